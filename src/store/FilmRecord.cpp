/*
 * Converts between the fixed-size binary film record and FilmRecord, and checks raw records for
 * bad bytes. Numbers are stored little-endian; dates are stored as the bit pattern of a double;
 * flags are single bytes. Each text field is a length byte followed by up to its capacity bytes of
 * Windows-1252 text. kTextFields maps each Text value to its offset and capacity. The decoders,
 * storedText and validateRecord use that table; the encoder writes each field by hand, so the two
 * must be changed together.
 */
#include "store/FilmRecord.h"

#include "platform/Win1252.h"

#include <QtEndian>
#include <cstring>
#include <iterator>

namespace store {

namespace {

// Offsets of the fixed layout.
enum Offset {
    // A text field takes 1 + capacity bytes, so each offset must leave room for the field before
    // it: Name at 32 with capacity 255 ends at 287, so Nr starts at 288.
    OffOnlineAbgleich = 0,
    OffLastView = 8,
    OffTotalView = 16,
    OffLastEdit = 24,
    OffName = 32,
    OffNr = 288,
    OffGenre = 292,
    OffGetOut = 343,
    OffGetOutTo = 344,
    OffGetOutAt = 600,
    OffPropBlock = 608,
    OffPropBlockLen = 1008,
    OffErrorCount = 1012,
    OffFormat = 1016,
    OffStereo = 1048,
    OffDolby = 1049,
    OffAudio = 1050,
    OffSubtitles = 1051,
    OffJahr = 1052,
    OffDarsteller = 1056,
    OffRegisseur = 1344,
    OffFilmlaenge = 1396,
    OffImagename = 1400,
    OffFsk = 1428,
    OffErrorDesc = 1432,
    OffDiscCount = 1688,
    OffNote = 1692,
    OffInUse = 1696,
    OffReserve = 1697,
    OffHerkunft = 1718,
    OffQuelle = 1759,
    OffDescFile = 1800,
};
// Each of the eight actor slots is 36 bytes: a length byte plus 35 characters. 1056 + 8 × 36 =
// 1344, which is where Regisseur starts.
constexpr int ActorStride = 36;
constexpr int ActorCapacity = 35;

struct BoolField {
    const char* name;
    int offset;
};
// The one-byte flags that validateRecord checks for values other than 0 and 1.
constexpr BoolField boolFields[] = {
    {"GetOut", OffGetOut}, {"Stereo", OffStereo},       {"Dolby", OffDolby},
    {"Audio", OffAudio},   {"Subtitles", OffSubtitles}, {"InUse", OffInUse},
};

qint32 getInt(const char* rec, int offset)
{
    return qFromLittleEndian<qint32>(rec + offset);
}

void putInt(char* rec, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, rec + offset);
}

// Copying the raw bits through memcpy moves the double's bit pattern unchanged from the
// little-endian bytes, without an unsafe pointer cast.
double getDate(const char* rec, int offset)
{
    const quint64 bits = qFromLittleEndian<quint64>(rec + offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void putDate(char* rec, int offset, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, rec + offset);
}

// Any byte other than 0 counts as true, so InUse reads as in use even when the stored byte is not
// 1.
bool getBool(const char* rec, int offset)
{
    return rec[offset] != 0;
}

void putBool(char* rec, int offset, bool value)
{
    rec[offset] = value ? 1 : 0;
}

// Keeps the raw byte, so a stored value above 1 survives decoding and can be written back
// unchanged by putByte.
RecordBool getByte(const char* rec, int offset)
{
    return static_cast<RecordBool>(rec[offset]);
}

void putByte(char* rec, int offset, RecordBool value)
{
    rec[offset] = static_cast<char>(value);
}

// In the order of Text.
constexpr TextField kTextFields[] = {
    {"Name", OffName, 255},
    {"Genre", OffGenre, 50},
    {"GetOutTo", OffGetOutTo, 255},
    {"Format", OffFormat, 30},
    {"Darsteller1", OffDarsteller + 0 * ActorStride, ActorCapacity},
    {"Darsteller2", OffDarsteller + 1 * ActorStride, ActorCapacity},
    {"Darsteller3", OffDarsteller + 2 * ActorStride, ActorCapacity},
    {"Darsteller4", OffDarsteller + 3 * ActorStride, ActorCapacity},
    {"Darsteller5", OffDarsteller + 4 * ActorStride, ActorCapacity},
    {"Darsteller6", OffDarsteller + 5 * ActorStride, ActorCapacity},
    {"Darsteller7", OffDarsteller + 6 * ActorStride, ActorCapacity},
    {"Darsteller8", OffDarsteller + 7 * ActorStride, ActorCapacity},
    {"Regisseur", OffRegisseur, 50},
    {"Imagename", OffImagename, 24},
    {"ErrorDesc", OffErrorDesc, 255},
    {"Reserve", OffReserve, 20},
    {"Herkunft", OffHerkunft, 40},
    {"Quelle", OffQuelle, 40},
    {"DescFile", OffDescFile, 28},
};
static_assert(std::size(kTextFields) == std::size_t(Text::DescFile) + 1);

// Text is cut to capacity bytes after encoding. Because Windows-1252 uses one byte per character,
// this means at most capacity characters. The rest of the field is not cleared here; encodeRecord
// has already zeroed it.
void putText(char* rec, int offset, int capacity, const QString& text)
{
    const QByteArray bytes = platform::cp1252::fromUnicode(text).left(capacity);
    rec[offset] = static_cast<char>(bytes.size());
    std::memcpy(rec + offset + 1, bytes.constData(), bytes.size());
}

} // namespace

// Built once on first use, in the same order as kTextFields and therefore indexed by Text.
const QList<TextField>& textFields()
{
    static const QList<TextField> fields(std::begin(kTextFields), std::end(kTextFields));
    return fields;
}

// The length byte is limited to the field's capacity, so a damaged length such as 200 in Genre
// (capacity 50) yields 50 bytes. It never reads into the next field. validateRecord reports such a
// length.
QByteArrayView storedText(const char* record, Text text)
{
    const TextField& field = kTextFields[int(text)];
    const int length = qMin<int>(static_cast<unsigned char>(record[field.offset]), field.capacity);
    return QByteArrayView(record + field.offset + 1, length);
}

qint32 rawNr(const char* record)
{
    return getInt(record, OffNr);
}

bool rawInUse(const char* record)
{
    return getBool(record, OffInUse);
}

RecordBool rawGetOut(const char* record)
{
    return getByte(record, OffGetOut);
}

// Not in use with the header number means a header record; not in use with any other number means
// a deleted entry. Only an in-use record without the header number is live.
RecordKind kindOf(qint32 nr, bool inUse)
{
    if (!inUse)
        return nr == HeaderNr ? RecordKind::Header : RecordKind::Deleted;
    // In use but carrying the header number: no reader lists it and no save
    // keeps it, which is what a deleted entry is.
    return nr == HeaderNr ? RecordKind::Deleted : RecordKind::Live;
}

RecordKind kindOf(const char* record)
{
    return kindOf(rawNr(record), rawInUse(record));
}

namespace {

// One bit for each text field, from Name through DescFile. ShownTexts leaves out only Reserve.
constexpr TextMask AllTexts = (TextMask(1) << (int(Text::DescFile) + 1)) - 1;
constexpr TextMask ShownTexts = AllTexts & ~textBit(Text::Reserve);

// A field outside the mask is left as an empty QString and is not decoded, so a partial decode
// costs only the texts it asks for.
QString getText(const char* rec, Text text, TextMask texts)
{
    if (!(texts & textBit(text)))
        return QString();
    return platform::cp1252::toUnicode(storedText(rec, text));
}

FilmRecord decode(const char* rec, TextMask texts, bool withPropBlock)
{
    FilmRecord r;
    r.OnlineAbgleich = getDate(rec, OffOnlineAbgleich);
    r.LastView = getDate(rec, OffLastView);
    r.TotalView = getInt(rec, OffTotalView);
    r.LastEdit = getDate(rec, OffLastEdit);
    r.Name = getText(rec, Text::Name, texts);
    r.Nr = getInt(rec, OffNr);
    r.Genre = getText(rec, Text::Genre, texts);
    r.GetOut = getByte(rec, OffGetOut);
    r.GetOutTo = getText(rec, Text::GetOutTo, texts);
    r.GetOutAt = getDate(rec, OffGetOutAt);
    // Without the block, PropBlock stays empty. PropBlockLen is still read, so a partly decoded
    // record must not be encoded back over a full one.
    if (withPropBlock)
        r.PropBlock = QByteArray(rec + OffPropBlock, PropBlockSize);
    r.PropBlockLen = getInt(rec, OffPropBlockLen);
    r.ErrorCount = getInt(rec, OffErrorCount);
    r.Format = getText(rec, Text::Format, texts);
    r.Stereo = getByte(rec, OffStereo);
    r.Dolby = getByte(rec, OffDolby);
    r.Audio = getByte(rec, OffAudio);
    r.Subtitles = getByte(rec, OffSubtitles);
    r.Jahr = getInt(rec, OffJahr);
    for (int k = 0; k < ActorSlots; ++k)
        r.Darsteller[k] = getText(rec, actorText(k), texts);
    r.Regisseur = getText(rec, Text::Regisseur, texts);
    r.Filmlaenge = getInt(rec, OffFilmlaenge);
    r.Imagename = getText(rec, Text::Imagename, texts);
    r.Fsk = getInt(rec, OffFsk);
    r.ErrorDesc = getText(rec, Text::ErrorDesc, texts);
    r.DiscCount = getInt(rec, OffDiscCount);
    r.Note = getInt(rec, OffNote);
    r.InUse = getBool(rec, OffInUse);
    r.Reserve = getText(rec, Text::Reserve, texts);
    r.Herkunft = getText(rec, Text::Herkunft, texts);
    r.Quelle = getText(rec, Text::Quelle, texts);
    r.DescFile = getText(rec, Text::DescFile, texts);
    return r;
}

} // namespace

FilmRecord decodeRecord(const char* rec)
{
    return decode(rec, AllTexts, true);
}

// Every text except Reserve, and no property block.
FilmRecord decodeShownFields(const char* rec)
{
    return decode(rec, ShownTexts, false);
}

FilmRecord decodeTexts(const char* rec, TextMask texts)
{
    return decode(rec, texts, false);
}

void encodeRecord(const FilmRecord& r, char* rec)
{
    // Clearing the whole record first leaves zeros in unused text bytes, in a short property block
    // and in bytes that belong to no field, so the same FilmRecord always gives the same bytes.
    std::memset(rec, 0, RecordSize);
    putDate(rec, OffOnlineAbgleich, r.OnlineAbgleich);
    putDate(rec, OffLastView, r.LastView);
    putInt(rec, OffTotalView, r.TotalView);
    putDate(rec, OffLastEdit, r.LastEdit);
    putText(rec, OffName, 255, r.Name);
    putInt(rec, OffNr, r.Nr);
    putText(rec, OffGenre, 50, r.Genre);
    putByte(rec, OffGetOut, r.GetOut);
    putText(rec, OffGetOutTo, 255, r.GetOutTo);
    putDate(rec, OffGetOutAt, r.GetOutAt);
    // Copies at most PropBlockSize bytes. A longer block is cut off; a shorter one leaves the rest
    // of the area zero.
    std::memcpy(rec + OffPropBlock, r.PropBlock.constData(),
                qMin<qsizetype>(r.PropBlock.size(), PropBlockSize));
    putInt(rec, OffPropBlockLen, r.PropBlockLen);
    putInt(rec, OffErrorCount, r.ErrorCount);
    putText(rec, OffFormat, 30, r.Format);
    putByte(rec, OffStereo, r.Stereo);
    putByte(rec, OffDolby, r.Dolby);
    putByte(rec, OffAudio, r.Audio);
    putByte(rec, OffSubtitles, r.Subtitles);
    putInt(rec, OffJahr, r.Jahr);
    for (int k = 0; k < ActorSlots; ++k)
        putText(rec, OffDarsteller + k * ActorStride, ActorCapacity, r.Darsteller[k]);
    putText(rec, OffRegisseur, 50, r.Regisseur);
    putInt(rec, OffFilmlaenge, r.Filmlaenge);
    putText(rec, OffImagename, 24, r.Imagename);
    putInt(rec, OffFsk, r.Fsk);
    putText(rec, OffErrorDesc, 255, r.ErrorDesc);
    putInt(rec, OffDiscCount, r.DiscCount);
    putInt(rec, OffNote, r.Note);
    putBool(rec, OffInUse, r.InUse);
    putText(rec, OffReserve, 20, r.Reserve);
    putText(rec, OffHerkunft, 40, r.Herkunft);
    putText(rec, OffQuelle, 40, r.Quelle);
    putText(rec, OffDescFile, 28, r.DescFile);
}

QByteArray encodeRecord(const FilmRecord& record)
{
    QByteArray bytes(RecordSize, '\0');
    encodeRecord(record, bytes.data());
    return bytes;
}

// Reads the raw bytes and does not clamp them as storedText does. Every faulty field is listed
// with its found value and its limit, and a sound record gives an empty list.
QList<RecordFault> validateRecord(const char* rec)
{
    QList<RecordFault> faults;
    for (const TextField& field : textFields()) {
        // The byte is read unsigned, so a length such as 255 does not turn negative and slip past
        // the check.
        const int length = static_cast<unsigned char>(rec[field.offset]);
        if (length > field.capacity)
            faults.append(
                {RecordFault::TextTooLong, QString::fromLatin1(field.name), length, field.capacity});
    }
    for (const BoolField& field : boolFields) {
        const int value = static_cast<unsigned char>(rec[field.offset]);
        if (value > 1)
            faults.append({RecordFault::BadBoolean, QString::fromLatin1(field.name), value, 1});
    }
    return faults;
}

} // namespace store
