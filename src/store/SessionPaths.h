#pragma once

#include <QString>
#include <QStringList>

// Where the working copy of a database lives, and the care that keeps it
// from ever being a file the user keeps.
namespace store {

// Whether two paths name the same file; also when the file does not exist
// yet (same real folder, same name).
bool isSameFile(const QString& a, const QString& b);

// Temp folder + the file name of the database. A database that itself lives
// in the temp folder (or a known database there, e.g. from the recent list)
// would be its own working copy and be deleted with the temp files at the
// end, so then "Arbeitskopie " is put in front of the name until it names
// none of them. The working copy of another database of the same name is
// simply replaced.
QString workingCopyPathFor(const QString& tempFolder, const QString& databasePath,
                           const QStringList& knownDatabases = {});

} // namespace store
