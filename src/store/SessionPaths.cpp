/*
 * Works out where a database's working copy is put: the temp folder plus the database's file name,
 * made longer until it names neither the database nor any listed database. Paths are compared by
 * their real location, so two spellings of one file match even before the file exists.
 */
#include "store/SessionPaths.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace store {

namespace {

// The real folder (symbolic links resolved where it exists) and the name.
QString locationKey(const QFileInfo& file)
{
    // canonicalPath is empty for a folder that does not exist; the cleaned absolute path then
    // stands in, so links are resolved only where the folder is real.
    QString folder = QDir(file.absolutePath()).canonicalPath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(file.absolutePath());
    return folder + QLatin1Char('/') + file.fileName();
}

} // namespace

bool isSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fileA(a);
    const QFileInfo fileB(b);
    // canonicalFilePath is empty for a missing file, so only two existing files are compared this
    // way; otherwise folder and name decide.
    if (fileA.exists() && fileB.exists())
        return fileA.canonicalFilePath() == fileB.canonicalFilePath();
    return locationKey(fileA) == locationKey(fileB);
}

QString workingCopyPathFor(const QString& tempFolder, const QString& databasePath,
                           const QStringList& knownDatabases)
{
    const QString folder = platform::withTrailingSlash(tempFolder);
    QString name = platform::fileNameOf(databasePath);
    auto isUserFile = [&](const QString& candidate) {
        if (isSameFile(candidate, databasePath))
            return true;
        for (const QString& known : knownDatabases) {
            if (isSameFile(candidate, known))
                return true;
        }
        return false;
    };
    // For example, temp folder "/tmp" with database "/tmp/a.fmz" gives "/tmp/Arbeitskopie a.fmz",
    // and the prefix is added again while that also names a listed database.
    while (isUserFile(folder + name))
        name.prepend(QStringLiteral("Arbeitskopie "));
    return folder + name;
}

} // namespace store
