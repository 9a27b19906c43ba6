/*
 * Keeps the recent-file list: moving a path to the front during a run, reading it from the
 * numbered settings slots and writing the front of it back at the end.
 */
#include "store/SessionRecentList.h"

#include "settings/ConfigT.h"

#include <QFile>

namespace store {

void addToRecentList(QStringList& list, const QString& path)
{
    // Only the head is searched, so a copy of the path beyond RecentCount stays in the tail and
    // the list can hold it twice.
    QStringList head = list.mid(0, ConfigT::RecentCount);
    const QStringList tail = list.mid(ConfigT::RecentCount);
    head.removeAll(path);
    list = QStringList{path} + head + tail;
}

QStringList recentListFromSettings(const ConfigT& config)
{
    QStringList list;
    for (const QString& path : config.lastLoad) {
        if (!path.isEmpty() && QFile::exists(path))
            list << path;
    }
    return list;
}

void storeRecentList(const QStringList& list, ConfigT& config)
{
    // Slots from count on are not touched.
    const int count = std::min<int>(list.size(), ConfigT::RecentCount);
    for (int slot = 0; slot < count; ++slot)
        config.lastLoad[slot] = list.at(slot);
}

} // namespace store
