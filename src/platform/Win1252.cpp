#include "Win1252.h"

#include <array>

namespace platform::cp1252 {

namespace {

// 0x80-0x9F; the five bytes Windows-1252 leaves undefined stand for the C1
// control characters of the same number, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kReplacement = '?';

// The byte of a character, or -1 when Windows-1252 has none.
int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(kHighControlRange.size()); ++i) {
        if (kHighControlRange[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

bool canEncode(QChar c)
{
    return byteOf(c.unicode()) >= 0;
}

char fromUnicode(QChar c)
{
    const int byte = byteOf(c.unicode());
    return byte >= 0 ? static_cast<char>(byte) : kReplacement;
}

QByteArray fromUnicode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            bytes.append(kReplacement); // one character outside the BMP, one "?"
            ++i;
            continue;
        }
        bytes.append(fromUnicode(c));
    }
    return bytes;
}

namespace {

// Every byte's character: a full pass decodes millions of them.
constexpr std::array<char16_t, 256> makeByteTable()
{
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[std::size_t(byte)] =
            byte >= 0x80 && byte <= 0x9F ? kHighControlRange[std::size_t(byte - 0x80)] : char16_t(byte);
    return table;
}
constexpr std::array<char16_t, 256> kByteTable = makeByteTable();

} // namespace

QChar toUnicode(unsigned char byte)
{
    return QChar(kByteTable[byte]);
}

QString toUnicode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = kByteTable[in[i]];
    return text;
}

} // namespace platform::cp1252
