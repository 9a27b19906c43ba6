#include "browser/FileProbe.h"

#include <QFileInfo>

namespace browser {

namespace {

QString withSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace

FileProbe FileProbe::snapshot(const QString& folder)
{
    FileProbe probe;
    probe.m_folder = withSlash(folder);
    // An empty folder text would read the current directory.
    if (!probe.m_folder.isEmpty())
        probe.m_snapshot.emplace(probe.m_folder);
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
        return m_snapshot->contains(name);
    const QString path = store::sideFilePath(m_folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace browser
