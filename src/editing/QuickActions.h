#pragma once

#include "store/SideFiles.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace store {
class Database;
}

// The main window's quick entry actions on the working copy, without
// widgets: the handlers in widgets/QuickActionCommands ask the user and
// update the list around these. File errors are not caught here.
namespace editing {

// Lschen1Click: marks the records at the keys deleted (InUse 0), whatever
// order the keys come in, queues their description and cover files for
// the next save and sets the changed flag. Never saves.
void deleteEntries(store::Database& database, const QList<qint64>& keys);

// Heutezuletztgesehen1Click: LastView and LastEdit := now, TotalView + 1.
// Leaves the record in the current-record buffer.
void watchedToday(store::Database& database, qint64 key, double now);

// ZwischenAblageClick: the text as a new description file of the entry
// (plain text as rich text), DescFile := its name, LastEdit := now. An
// earlier description file stays on disk, no longer referenced. Returns the
// new file name. The file is written before the record, so a record never
// names a description that failed to be written.
QString descriptionFromText(store::Database& database, qint64 key, const QString& text, const QDateTime& now,
                            const store::RandomSource& random);

// CoverhinzuClick's preselection: Name + ".jpg" when that file lies in the
// last picture folder, else nothing.
QString coverPreselection(const QString& lastPictureFolder, const QString& name);

// CoverhinzuClick after a file was chosen: copies it into the image folder
// under a new cover name and stores that name in the record (LastEdit
// stays). Returns the name.
QString attachCover(store::Database& database, qint64 key, const QString& chosenFile, const QDateTime& now);

} // namespace editing
