#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// One record of a database file: 1832 bytes, no file header, no index.
// Field names are the ones the whole program uses for them.
namespace store {

constexpr int RecordSize = 1832;
constexpr qint32 HeaderNr = -19137;
constexpr int PropBlockSize = 400;
constexpr int ActorSlots = 8;

// A boolean byte of the record as stored: 0 false, 1 true. A damaged record
// may hold any other value; the rules that ask "not 0" count it as true,
// those that ask "is 1" (the list's "Ja") do not, and writing the record back
// keeps it.
using RecordBool = quint8;

struct FilmRecord {
    double OnlineAbgleich = 0; // date-times: OLE automation dates
    double LastView = 0;
    qint32 TotalView = 0;
    double LastEdit = 0;
    QString Name; // text 255
    qint32 Nr = 0;
    QString Genre; // text 50
    RecordBool GetOut = 0;
    QString GetOutTo; // text 255
    double GetOutAt = 0;
    QByteArray PropBlock; // header record only: up to 400 encoded characters
    qint32 PropBlockLen = 0; // header record only
    qint32 ErrorCount = 0;
    QString Format; // text 30
    RecordBool Stereo = 0;
    RecordBool Dolby = 0;
    RecordBool Audio = 0;
    RecordBool Subtitles = 0;
    qint32 Jahr = 0;
    std::array<QString, ActorSlots> Darsteller; // text 35 each; empty = no actor
    QString Regisseur; // text 50
    qint32 Filmlaenge = 0;
    QString Imagename; // text 24, bare file name in the image folder
    qint32 Fsk = 0;
    QString ErrorDesc; // text 255
    qint32 DiscCount = 0;
    qint32 Note = 0;
    bool InUse = false;
    QString Reserve; // text 20, only old-file conversion fills it
    QString Herkunft; // text 40
    QString Quelle; // text 40
    QString DescFile; // text 28, bare file name in the image folder

    bool operator==(const FilmRecord&) const = default;
};

// Where each short text lives in the record and how many characters fit.
struct TextField {
    const char* name;
    int offset;
    int capacity;
};
// Every short text of the layout, actors as "Darsteller1".."Darsteller8".
const QList<TextField>& textFields();

// The short texts by their place in textFields().
enum class Text {
    Name,
    Genre,
    GetOutTo,
    Format,
    Darsteller1,
    Regisseur = Darsteller1 + ActorSlots,
    Imagename,
    ErrorDesc,
    Reserve,
    Herkunft,
    Quelle,
    DescFile,
};
constexpr Text actorText(int slot)
{
    return Text(int(Text::Darsteller1) + slot);
}
using TextMask = quint32;
constexpr TextMask textBit(Text text)
{
    return TextMask(1) << int(text);
}
constexpr TextMask AllActorTexts = ((TextMask(1) << ActorSlots) - 1) << int(Text::Darsteller1);

// The stored Windows-1252 bytes of one short text, cut to its capacity as
// decoding cuts it: equal bytes always decode to equal texts.
QByteArrayView storedText(const char* record, Text text);

// Field access straight on the raw bytes, for full passes that only need to
// tell record kinds apart and must not build strings for every record.
qint32 rawNr(const char* record);
bool rawInUse(const char* record);
RecordBool rawGetOut(const char* record);

enum class RecordKind { Header, Deleted, Live };
RecordKind kindOf(qint32 nr, bool inUse);
RecordKind kindOf(const char* record);
inline RecordKind kindOf(const FilmRecord& r)
{
    return kindOf(r.Nr, r.InUse);
}

// decode reads exactly RecordSize bytes. A length byte beyond a text's
// capacity is read as the capacity (validateRecord reports it). The lending
// and sound flags keep their byte (RecordBool); a non-zero InUse byte reads
// as true.
FilmRecord decodeRecord(const char* record);
// decodeRecord for full passes that show entries: leaves out the header
// record's property block and the Reserve text, which no list, tree or
// value list shows (they stay empty).
FilmRecord decodeShownFields(const char* record);
// For a pass that turns a few texts of every record into strings: numbers,
// dates and flags as decodeRecord reads them, only the texts in `texts`
// (the others, the property block and Reserve unless asked, stay empty).
FilmRecord decodeTexts(const char* record, TextMask texts);
// Texts are cut to their capacity after conversion to Windows-1252; padding
// and unused bytes are zero, so equal records give equal bytes.
QByteArray encodeRecord(const FilmRecord& record);
void encodeRecord(const FilmRecord& record, char* out);

// Structural faults of one raw record that decoding silently repairs.
struct RecordFault {
    enum Kind { TextTooLong, BadBoolean };
    Kind kind;
    QString field; // field name, e.g. "Name" or "Darsteller3"
    int value; // the length byte or the boolean byte found
    int limit; // the capacity (texts) or 1 (booleans)
};
QList<RecordFault> validateRecord(const char* record);

} // namespace store
