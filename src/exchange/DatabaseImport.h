#pragma once

#include "exchange/ImportEntries.h"

#include <QString>

// Appending imported entries to a database file: the file is copied to a
// private working copy, the records are appended there, and the database is
// written back in one atomic step, so a failure adds nothing. Covers and
// descriptions the source carries become new files in the image folder;
// they are removed again when the database write fails.
namespace exchange {

struct FileImportOptions {
    QString programVersion; // LoadVersion of the written file
    double now = 0; // LastEdit of the new entries (OLE date)
};

// Creates the database when the path does not exist. The caller has checked
// the password. Throws platform::FileError; the report says what was added
// and skipped.
void importIntoDatabaseFile(const QString& databasePath, const QList<SourceEntry>& entries,
                            const FileImportOptions& options, ImportReport& report);

// What a database's live entries already use (highest Nr, side file names).
TargetState targetStateOf(const QString& workingCopyPath);

// A plain text as the rich-edit control stores it: one paragraph per line.
QByteArray plainTextRtf(const QString& text);

} // namespace exchange
