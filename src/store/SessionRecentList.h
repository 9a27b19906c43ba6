#pragma once

#include <QString>
#include <QStringList>

struct ConfigT;

// The recent list behind "Nochmal laden ...": full paths, most recent first.
// Menu captions are made from these by the window; the paths themselves are
// never read back from a caption, so a "&" in a path survives.
namespace store {

// Removes the path among the first ten entries (exact, case-sensitive) and
// puts it in front. The list is not limited during a run.
void addToRecentList(QStringList& list, const QString& path);

// The non-empty "Last load 0..9" settings whose files exist, in order;
// duplicates stay.
QStringList recentListFromSettings(const ConfigT& config);

// Program end: the first ten entries go into "Last load 0..9"; slots beyond
// the list's length keep their values; an empty list changes nothing.
void storeRecentList(const QStringList& list, ConfigT& config);

} // namespace store
