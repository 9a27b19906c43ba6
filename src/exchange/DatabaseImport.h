#pragma once

#include "exchange/ImportEntries.h"

#include "store/Progress.h"

#include <QString>
#include <QStringList>
#include <functional>

// Appending imported entries to a database file: the file is copied to a
// private working copy, the records are appended there, and the database is
// written back in one atomic step, so a failure adds nothing. Covers and
// descriptions the source carries become new files in the image folder;
// they are removed again when the database write fails.
namespace exchange {

struct FileImportOptions {
    QString programVersion; // LoadVersion of the written file
    double now = 0; // LastEdit of the new entries (OLE date)
    std::function<bool()> cancelled; // see AppendOptions
    store::Progress progress;
};

// Thrown by appendToWorkingCopy when asked to stop.
struct ImportCancelled { };

struct AppendOptions {
    double now = 0; // LastEdit of the new entries (OLE date)
    QString imageFolder; // for covers and descriptions, with trailing "/"
    std::function<bool()> cancelled; // asked between blocks; true stops
    store::Progress progress; // records done of all
};

// Appends the entries to a working copy by the record rules, Nr after the
// highest in use there: side files first, then the records in blocks. When
// a step fails or the import is cancelled, the working copy is cut back to
// the records it had and the side files written are removed before the
// exception goes on, so it is as it was. Returns the side files written
// (image folder + name), for a caller whose later step may still fail.
QStringList appendToWorkingCopy(const QString& workingCopyPath, const QList<SourceEntry>& entries,
                                const AppendOptions& options, ImportReport& report);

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
