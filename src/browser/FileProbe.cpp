#include "browser/FileProbe.h"

#include "store/SideFiles.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace browser {

namespace {

QString withSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// The names of the regular files (or links to them) in a folder. readdir
// tells the kind of most entries itself, so a folder of 20,000 side files
// is read without a stat per file.
RawTextSet regularFileNames(const QString& folder)
{
    RawTextSet names;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info { };
            regular = ::stat((path + entry->d_name).constData(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (regular)
            names.insert(QByteArrayView(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

} // namespace

FileProbe FileProbe::snapshot(const QString& folder)
{
    FileProbe probe;
    probe.m_folder = withSlash(folder);
    // An empty folder text would read the current directory.
    if (!probe.m_folder.isEmpty())
        probe.m_snapshot = regularFileNames(probe.m_folder);
    return probe;
}

FileProbe FileProbe::direct(const QString& folder)
{
    FileProbe probe;
    probe.m_folder = withSlash(folder);
    return probe;
}

bool FileProbe::exists(const QString& name) const
{
    if (m_folder.isEmpty())
        return false;
    if (m_snapshot)
        return store::isSafeSideFileName(name) && m_snapshot->contains(QFile::encodeName(name));
    const QString path = store::sideFilePath(m_folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace browser
