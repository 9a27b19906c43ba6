/*
 * Converts one 704-byte change record to and from a ChangeRecord, and checks whether a record's
 * texts would survive that conversion unchanged. decodeChangeRecord reads each field at its fixed
 * offset and clamps every stored length, so it reads only inside the record. encodeChangeRecord
 * starts from zeroed bytes and writes each field in place, cutting texts to their capacity.
 * changeRecordProblem reports what such cutting or the Windows-1252 conversion would lose.
 */
#include "novelet/ChangeRecord.h"

#include "platform/Win1252.h"

#include <QtEndian>
#include <algorithm>

namespace novelet {

namespace {

constexpr int OffProgramm = 0;
constexpr int OffArt = 32;
constexpr int OffText = 36;
constexpr int OffTextLaenge = 636;
constexpr int OffDanke = 640;
// The last short field ends at 671 + 31 = 702, so the final two bytes stay zero.
constexpr int OffChangeVersion = 671;

QString readShortText(const char* bytes, int offset)
{
    // A damaged length byte of 200 reads as 30, so the read never leaves the 31-byte field.
    const int length = std::min<int>(quint8(bytes[offset]), ShortTextCapacity);
    return platform::cp1252::toUnicode(QByteArrayView(bytes + offset + 1, length));
}

void writeShortText(QByteArray& out, int offset, const QString& text)
{
    const QByteArray bytes = platform::cp1252::fromUnicode(text).left(ShortTextCapacity);
    // The length byte holds the byte count after the cut, so it is at most 30.
    out[offset] = char(bytes.size());
    std::copy(bytes.begin(), bytes.end(), out.begin() + offset + 1);
}

bool encodable(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return platform::cp1252::canEncode(c); });
}

} // namespace

ChangeRecord decodeChangeRecord(const char* bytes)
{
    ChangeRecord r;
    r.Programm = readShortText(bytes, OffProgramm);
    r.Art = qFromLittleEndian<qint32>(bytes + OffArt);
    const qint32 textLaenge = qFromLittleEndian<qint32>(bytes + OffTextLaenge);
    // A stored TextLaenge of -5 reads as 0 characters, and one of 1000 reads as 600.
    const int inUse = std::clamp<qint32>(textLaenge, 0, ChangeTextCapacity);
    r.Text = platform::cp1252::toUnicode(QByteArrayView(bytes + OffText, inUse));
    r.Danke = readShortText(bytes, OffDanke);
    r.ChangeVersion = readShortText(bytes, OffChangeVersion);
    return r;
}

QByteArray encodeChangeRecord(const ChangeRecord& record)
{
    // Starting from zeros leaves the unused bytes and every byte behind a shorter text zero.
    QByteArray out(ChangeRecordSize, '\0');
    writeShortText(out, OffProgramm, record.Programm);
    qToLittleEndian<qint32>(record.Art, out.data() + OffArt);
    const QByteArray text = platform::cp1252::fromUnicode(record.Text).left(ChangeTextCapacity);
    std::copy(text.begin(), text.end(), out.begin() + OffText);
    // The stored length is the count after the cut, so a 650-character text is written as 600.
    qToLittleEndian<qint32>(qint32(text.size()), out.data() + OffTextLaenge);
    writeShortText(out, OffDanke, record.Danke);
    writeShortText(out, OffChangeVersion, record.ChangeVersion);
    return out;
}

QString changeRecordProblem(const ChangeRecord& record)
{
    // The fields are checked in table order, and the first problem found is returned.
    // ChangeVersion is reported under the word "Version".
    const struct {
        const char* field;
        const QString& text;
        int capacity;
    } fields[] = {
        {"Programm", record.Programm, ShortTextCapacity},
        {"Text", record.Text, ChangeTextCapacity},
        {"Danke", record.Danke, ShortTextCapacity},
        {"Version", record.ChangeVersion, ShortTextCapacity},
    };
    for (const auto& f : fields) {
        if (!encodable(f.text))
            return QStringLiteral("%1: enthält Zeichen außerhalb von Windows-1252")
                .arg(QLatin1String(f.field));
        if (f.text.size() > f.capacity)
            return QStringLiteral("%1: länger als %2 Zeichen").arg(QLatin1String(f.field)).arg(f.capacity);
    }
    // Picture indexes beyond the kinds, such as 7, are rejected here.
    if (record.Art < NeueFunktion || record.Art > Sicherheit)
        return QStringLiteral("Art: %1 ist keine Art einer Änderung").arg(record.Art);
    return {};
}

} // namespace novelet
