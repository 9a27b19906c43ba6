/*
 * Small path helpers that treat "/" as the only separator and return folders with exactly one
 * trailing slash, so that callers can join a folder and a file name by plain concatenation.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString tempFolder()
{
    return withTrailingSlash(QDir::tempPath());
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return withTrailingSlash(QCoreApplication::applicationDirPath());
    // Without an application object (early start, plain tools) the kernel
    // still knows where the executable lives.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return withTrailingSlash(QFileInfo(exe.symLinkTarget()).absolutePath());
}

QString withTrailingSlash(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    qsizetype end = folder.size();
    // "a//" becomes "a/"; "/" alone trims to nothing and comes back as "/".
    while (end > 0 && folder.at(end - 1) == QLatin1Char('/'))
        --end;
    return folder.left(end) + QLatin1Char('/');
}

QString fileNameOf(const QString& path)
{
    // Without a "/", lastIndexOf gives -1: the whole text is the name, and folderOf returns an
    // empty text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderOf(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace platform
