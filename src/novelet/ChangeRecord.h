#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One item of the change log "Changes.qnw": a fixed record of 704 bytes, no
// file header. Texts are Windows-1252; the short ones carry their length in
// their first byte.
//
//   offset  width  field
//        0     31  Programm       length byte + up to 30 characters
//       31      1  (unused)
//       32      4  Art            int32 LE, kind code = picture index
//       36    600  Text           characters, the first TextLaenge in use
//      636      4  TextLaenge     int32 LE, 0..600
//      640     31  Danke          length byte + up to 30 characters
//      671     31  ChangeVersion  length byte + up to 30 characters
//      702      2  (unused)
namespace novelet {

constexpr int ChangeRecordSize = 704;
constexpr int ShortTextCapacity = 30;
constexpr int ChangeTextCapacity = 600;

// The kinds a change item can have; the value is also the picture index of
// its symbol (see the legend).
enum ChangeKind : qint32 {
    NeueFunktion = 0,
    UeberarbeiteteFunktion = 1,
    EntfernteFunktion = 2,
    BehobenerFehler = 3,
    AllgemeineInformation = 4,
    Sicherheit = 5,
};

// Picture indexes beyond the change kinds.
constexpr int IconAnwendung = 6;
constexpr int IconVersion = 7;
constexpr int IconDanksagung = 8;
constexpr int NoIcon = -1;
constexpr int SymbolCount = 9;

struct ChangeRecord {
    QString Programm;
    qint32 Art = NeueFunktion;
    QString Text; // only the characters in use
    QString Danke; // empty: nobody thanked
    QString ChangeVersion;

    bool operator==(const ChangeRecord&) const = default;
};

// Reads one record from exactly ChangeRecordSize bytes. Every field is read
// within its own bounds: a length byte beyond 30 counts as 30, a TextLaenge
// beyond 600 as 600 and one below 0 as 0, so a damaged record yields texts
// and never a read outside the record.
ChangeRecord decodeChangeRecord(const char* bytes);

// The 704 bytes of a record; texts longer than their field are cut, unused
// bytes are zero.
QByteArray encodeChangeRecord(const ChangeRecord& record);

// Whether a record's texts fit their fields unchanged (Windows-1252 and
// within their capacities). Empty when they do, else the German reason.
QString changeRecordProblem(const ChangeRecord& record);

} // namespace novelet
