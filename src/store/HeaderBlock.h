#pragma once

#include "store/FilmRecord.h"

#include <QDateTime>
#include <QString>

// The properties of a database as they travel enciphered in the header
// record: "RW@pw@RO@pw@D@date@LV@ver@T@time@U@author@AP@ver@".
namespace store {

constexpr int MaxPasswordLength = 25;
constexpr int MaxPropertyTextLength = 300; // encodes to exactly 400 characters

struct Propertys {
    QString Version; // AP: program version that created the database
    QString LoadVersion; // LV: program version that last opened or saved it
    QString Author; // U
    QString RwPasswort; // RW: full access, empty = none
    QString RoPasswort; // RO: read-only, empty = none
    QString CDate; // D: creation date as short date text
    QString CTime; // T: creation time as time text

    bool operator==(const Propertys&) const = default;
};

// The property text WriteHeaderBlock stores. Passwords are cut to 25
// characters; when the text would exceed 300 characters the author is cut
// first, then over-long version, date and time texts, so the encoded block
// always fits into PropBlock.
QString buildPropertyText(const Propertys& props);

// Sets the fields the text carries and leaves the others as they were. A tag
// counts only as a whole piece between two "@" (or at the start), so a
// password ending in "U" never makes "U@" match inside it; the piece after a
// tag is its value, and pieces that are no tag are skipped, so "RW@p@q@RO@x@"
// still finds the read-only password "x". The first occurrence of a tag wins.
void applyPropertyText(const QString& text, Propertys& props);

// PropBlockLen above 400 reads as 400, a negative one as 0.
int usablePropBlockLength(qint32 propBlockLen);
QString decodePropertyText(const FilmRecord& header);

void ReadHeaderBlock(const FilmRecord& header, Propertys& props);
// Fills PropBlock/PropBlockLen, Nr, InUse and Name
// ("Interner Eintrag.LV@" + LoadVersion + "@"); other fields stay as they are.
void WriteHeaderBlock(FilmRecord& record, const Propertys& props);

// A value with "@" or a character Windows-1252 cannot hold does not come back
// as written (a password would then never match again); dialogs that take a
// password or author use this to refuse such input.
bool isStorablePropertyValue(const QString& value);

// Properties of a database without a header record: author "Unbekannt", no
// passwords, creation date and time from `now`, LoadVersion the program
// version. Version is left as it was.
void applyNoHeaderDefaults(Propertys& props, const QString& programVersion, const QDateTime& now);

} // namespace store
