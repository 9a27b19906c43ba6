#pragma once

#include <QList>
#include <QString>

// Structural problems of a database file, as the check command reports them.
// Reads the file only; never changes it.
namespace store {

struct CheckProblem {
    enum Kind {
        VersionUnreadable, // the version probe fails (an "LV@" too near the end)
        OldFormat, // written by an old program version: needs conversion
        PartialRecord, // file size not a multiple of the record size
        TextTooLong, // length byte beyond the text's capacity
        BadBoolean, // boolean byte other than 0 or 1
        SeveralHeaders,
        BadHeaderBlock, // PropBlockLen out of range or block not decodable
        UnsafeSideFileName, // a side-file name that would leave the image folder
        MissingSideFile, // named cover or description file not there
    };
    Kind kind;
    qint64 record = -1; // record index, -1 for the whole file
    QString text; // German description for the user
};

struct CheckReport {
    qint64 fileSize = 0;
    qint64 records = 0;
    qint64 headers = 0;
    QList<CheckProblem> problems;
};

// Throws platform::FileError when the file cannot be read.
CheckReport checkDatabase(const QString& databasePath);

// Texts from a file may hold control characters (C0, DEL, and the C1 codes
// that undefined Windows-1252 bytes decode to); for a terminal they become
// "?", so a crafted name cannot clear the screen, set the window title or
// forge lines of the report.
QString printable(QString text);

// Whether a header's block decodes: PropBlockLen within 0..400, only
// alphabet characters, no single left-over character, and a property text
// of tag/value pairs with known tags. Empty text when fine, else the reason.
QString headerBlockFault(const char* headerRecord);

} // namespace store
