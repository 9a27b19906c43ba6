#include "main/MenuHooks.h"

#include "platform/ShellOpen.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace mainwin {

QString homepageAddress()
{
    return QStringLiteral("http://www.korvana.de/fimbrel/");
}

QString updaterPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("ZUP");
}

bool startUpdater(const QString& updater, const QString& mainProgramPath)
{
    // The update program expects the path quoted, as one argument.
    return platform::shellOpen(updater, {QLatin1Char('"') + mainProgramPath + QLatin1Char('"')});
}

QString newsPluginPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("libNovelet.so");
}

bool showNews(const QString& pluginPath)
{
    if (!QFileInfo(pluginPath).isFile())
        return false;
    // An absolute path, so the loader never searches elsewhere for it. The
    // library stays loaded: its window classes may still be referenced by
    // Qt's bookkeeping after the call returns.
    void* handle = dlopen(QFile::encodeName(pluginPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    using Formular = void (*)();
    auto formular = reinterpret_cast<Formular>(dlsym(handle, "DLLFormular"));
    if (!formular)
        return false;
    formular();
    return true;
}

} // namespace mainwin
