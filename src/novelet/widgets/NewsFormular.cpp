/*
 * Runs the news window as a modal dialog. It records the plug-in's version, adds that version to
 * the title, and fills the window from the folder's change log or a missing-file notice. While
 * exec runs, a guarded pointer to the window lets the exported calls reach it.
 */
#include "novelet/widgets/NewsFormular.h"

#include "novelet/ChangeLogFile.h"
#include "novelet/VersionRecord.h"
#include "novelet/widgets/NewsWindow.h"

#include "platform/Registry.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <memory>

namespace novelet {

namespace {

QPointer<NewsWindow> s_openWindow;

} // namespace

void showNewsFormular(const QString& pluginPath, const QString& programFolder)
{
    // Over the host's window, so it is centred on it and blocks it.
    auto window = std::make_unique<NewsWindow>(QApplication::activeWindow());

    {
        // The registry object lives only in this block, so it is gone before the window is built
        // up and shown.
        platform::Registry registry;
        recordPluginVersion(registry, pluginPath);
    }

    window->setWindowTitle(window->windowTitle() + QStringLiteral(" (libNovelet.so v")
                           + versionTextOrUnknown(pluginPath) + QLatin1Char(')'));

    const QString changeLog = programFolder + changeLogFileName();
    if (QFileInfo::exists(changeLog))
        window->showChangeLog(readChangeLog(changeLog));
    else
        window->showMissingChangeLog(programFolder);

    s_openWindow = window.get();
    window->exec();
    s_openWindow = nullptr;
}

NewsWindow* openNewsWindow()
{
    return s_openWindow.data();
}

void clearOpenNewsList()
{
    if (s_openWindow)
        s_openWindow->clearList();
}

} // namespace novelet
