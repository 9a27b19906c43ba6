/*
 * Packs the entry list's rows so each row costs one small index entry plus the bytes of its texts.
 * A row is written by beginRow, then addText, addStoredText, addDecimal or addAscii calls, then
 * finishRow, which must close every begun row. The texts collect in a pending buffer as a varint
 * count followed by length-prefixed UTF-8, and finishRow copies that buffer whole into the last
 * block, opening a new one when it does not fit, and records the block and offset in m_rows.
 * Readers walk the same layout from textsOf; replace, reorder and remapTexts change only where
 * rows point, or rebuild the store.
 */
#include "browser/RowStore.h"

#include "browser/DecimalDigits.h"

#include "platform/Win1252.h"

#include <cstring>

namespace browser {

namespace {

// Large enough that a million rows need a few dozen allocations, small
// enough that the last, partly used block wastes little.
constexpr std::size_t kBlockSize = std::size_t(4) << 20;

// Writes 7 bits per byte, low bits first, with the high bit marking that more bytes follow; 300
// becomes 0xAC 0x02.
void putCount(std::vector<char>& out, std::size_t value)
{
    while (value >= 0x80) {
        out.push_back(char(0x80 | (value & 0x7f)));
        value >>= 7;
    }
    out.push_back(char(value));
}

// Reverses putCount and leaves `in` just past the count's last byte.
std::size_t takeCount(const char*& in)
{
    std::size_t value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*in++);
        value |= std::size_t(byte & 0x7f) << shift;
        if (byte < 0x80)
            return value;
        shift += 7;
    }
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xd800 && c < 0xdc00;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xdc00 && c < 0xe000;
}

// UTF-8 as QString::toUtf8 writes it (a lone surrogate becomes U+FFFD),
// its length in bytes first, straight into the row being written.
void putUtf8(std::vector<char>& out, QStringView text)
{
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    // A first pass counts the UTF-8 bytes, so the length prefix can be written before the content
    // and `out` is resized only once.
    std::size_t bytes = 0;
    for (const char16_t* at = begin; at != end; ++at) {
        if (*at < 0x80)
            bytes += 1;
        else if (*at < 0x800)
            bytes += 2;
        else if (isHighSurrogate(*at) && at + 1 != end && isLowSurrogate(at[1])) {
            bytes += 4;
            ++at;
        } else
            bytes += 3;
    }
    putCount(out, bytes);
    const std::size_t start = out.size();
    out.resize(start + bytes);
    char* to = out.data() + start;
    for (const char16_t* at = begin; at != end; ++at) {
        char32_t code = *at;
        if (code < 0x80) {
            *to++ = char(code);
            continue;
        }
        if (isHighSurrogate(*at) && at + 1 != end && isLowSurrogate(at[1])) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xd800) << 10) + (at[1] - 0xdc00);
            ++at;
        } else if (code >= 0xd800 && code < 0xe000) {
            code = 0xfffd;
        }
        // Writes the lead byte and any middle bytes; the final continuation byte below is shared
        // by every non-ASCII case.
        if (code < 0x800) {
            *to++ = char(0xc0 | (code >> 6));
        } else if (code < 0x10000) {
            *to++ = char(0xe0 | (code >> 12));
            *to++ = char(0x80 | ((code >> 6) & 0x3f));
        } else {
            *to++ = char(0xf0 | (code >> 18));
            *to++ = char(0x80 | ((code >> 12) & 0x3f));
            *to++ = char(0x80 | ((code >> 6) & 0x3f));
        }
        *to++ = char(0x80 | (code & 0x3f));
    }
}

} // namespace

RowStore::RowStore() = default;
RowStore::~RowStore() = default;
RowStore::RowStore(RowStore&&) noexcept = default;
RowStore& RowStore::operator=(RowStore&&) noexcept = default;

RowStore RowStore::of(const std::vector<ListRow>& rows)
{
    RowStore store;
    store.reserve(rows.size());
    for (const ListRow& row : rows)
        store.append(row);
    return store;
}

// Assigning {} also releases m_rows' capacity; the pending row is left as it is.
void RowStore::clear()
{
    m_rows = {};
    m_blocks.clear();
    m_blocks.shrink_to_fit();
}

// Depends on the state image, which uses the lent images only with full access, so under read-only
// access no row counts as lent.
bool RowStore::isLent(std::size_t row) const
{
    const int state = stateImage(row);
    return state == images::LentWithDescription || state == images::LentNoDescription;
}

const char* RowStore::textsOf(std::size_t row) const
{
    const Row& entry = m_rows[row];
    return m_blocks[entry.block].bytes.get() + entry.offset;
}

int RowStore::textCount(std::size_t row) const
{
    const char* at = textsOf(row);
    return int(takeCount(at));
}

// Reaches text `index` by reading each earlier length and jumping past it, so the cost grows with
// the index.
QByteArrayView RowStore::textBytes(std::size_t row, int index) const
{
    const char* at = textsOf(row);
    const int count = int(takeCount(at));
    if (index < 0 || index >= count)
        return {};
    for (int i = 0; i < index; ++i)
        at += takeCount(at);
    const std::size_t length = takeCount(at);
    return QByteArrayView(at, qsizetype(length));
}

QString RowStore::text(std::size_t row, int index) const
{
    const QByteArrayView bytes = textBytes(row, index);
    // Both a missing and an empty text give a null QString, as row() does.
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
}

ListRow RowStore::row(std::size_t row) const
{
    ListRow value;
    value.key = key(row);
    value.stateImage = stateImage(row);
    value.image = image(row);
    const char* at = textsOf(row);
    const int count = int(takeCount(at));
    value.subItems.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::size_t length = takeCount(at);
        value.subItems.append(length == 0 ? QString() : QString::fromUtf8(at, qsizetype(length)));
        at += length;
    }
    return value;
}

// The row's block and offset are filled in only by finishRow.
void RowStore::beginRow(qint64 key, int stateImage, int image)
{
    m_pending.clear();
    m_pending.push_back(0); // the text count, one byte until it is known
    m_pendingTexts = 0;
    // The image numbers are narrowed to qint8.
    m_pendingRow = Row{key, 0, 0, qint8(stateImage), qint8(image)};
}

void RowStore::addText(QStringView text)
{
    putUtf8(m_pending, text);
    ++m_pendingTexts;
}

void RowStore::addStoredText(QByteArrayView windows1252)
{
    // Most stored texts are plain ASCII and are their own UTF-8.
    bool ascii = true;
    for (const char byte : windows1252)
        ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
    if (ascii) {
        addAscii(windows1252);
        return;
    }
    // A record's texts hold at most 255 bytes: converted on the stack.
    char16_t wide[256];
    // More than the stack buffer holds goes through the general conversion.
    if (windows1252.size() > qsizetype(std::size(wide))) {
        addText(platform::cp1252::toUnicode(windows1252));
        return;
    }
    for (qsizetype i = 0; i < windows1252.size(); ++i)
        wide[i] = platform::cp1252::toUnicode(static_cast<unsigned char>(windows1252[i])).unicode();
    addText(QStringView(wide, windows1252.size()));
}

void RowStore::addDecimal(qint64 value)
{
    char buffer[20];
    const char* start = decimalDigits(value, buffer);
    // decimalDigits writes the digits at the buffer's end and returns where they start.
    addAscii(QByteArrayView(start, buffer + sizeof buffer - start));
}

void RowStore::addAscii(QByteArrayView ascii)
{
    putCount(m_pending, std::size_t(ascii.size()));
    m_pending.insert(m_pending.end(), ascii.begin(), ascii.end());
    ++m_pendingTexts;
}

void RowStore::finishRow()
{
    // The single placeholder byte is swapped for the full varint; 200 texts become 0xC8 0x01.
    if (m_pendingTexts >= 0x80) {
        // More texts than one count byte holds: write the count in full.
        std::vector<char> count;
        putCount(count, std::size_t(m_pendingTexts));
        m_pending.erase(m_pending.begin());
        m_pending.insert(m_pending.begin(), count.begin(), count.end());
    } else {
        m_pending[0] = char(m_pendingTexts);
    }
    const std::size_t needed = m_pending.size();
    // A row never spans blocks: a row larger than kBlockSize gets a block of exactly its size, and
    // the unused tail of the previous block stays empty.
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < needed) {
        Block block;
        block.size = qMax(kBlockSize, needed);
        block.bytes.reset(new char[block.size]);
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    std::memcpy(block.bytes.get() + block.used, m_pending.data(), needed);
    m_pendingRow.block = quint32(m_blocks.size() - 1);
    m_pendingRow.offset = quint32(block.used);
    block.used += needed;
    // On replace, the old row's bytes stay in their block and are no longer referenced.
    if (m_replacing) {
        m_rows[m_replaceAt] = m_pendingRow;
        m_replacing = false;
    } else {
        m_rows.push_back(m_pendingRow);
    }
}

void RowStore::append(const ListRow& row)
{
    beginRow(row.key, row.stateImage, row.image);
    for (const QString& text : row.subItems)
        addText(text);
    finishRow();
}

// finishRow reads and clears the flag, so it affects only this one row.
void RowStore::replace(std::size_t row, const ListRow& value)
{
    m_replacing = true;
    m_replaceAt = row;
    append(value);
}

// Only the small Row entries move; the text bytes stay where they are. The result has order.size()
// rows, so an index can appear twice or be left out.
void RowStore::reorder(const std::vector<int>& order)
{
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (int index : order)
        sorted.push_back(m_rows[std::size_t(index)]);
    m_rows = std::move(sorted);
}

// Builds a fresh store and moves it in, which also drops the bytes left behind by replaced rows.
// With from = {2, -1, 0}, a row's new texts are old text 2, an empty text and old text 0.
void RowStore::remapTexts(const std::vector<int>& from, int oldDataColumns)
{
    RowStore remapped;
    remapped.reserve(m_rows.size());
    std::vector<QByteArrayView> texts;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        texts.clear();
        const char* at = textsOf(row);
        const int count = int(takeCount(at));
        for (int i = 0; i < count; ++i) {
            const std::size_t length = takeCount(at);
            texts.emplace_back(at, qsizetype(length));
            at += length;
        }
        const Row& entry = m_rows[row];
        remapped.beginRow(entry.key, entry.stateImage, entry.image);
        // The bytes are copied as they are: they are UTF-8 already.
        auto copy = [&remapped](QByteArrayView bytes) {
            putCount(remapped.m_pending, std::size_t(bytes.size()));
            remapped.m_pending.insert(remapped.m_pending.end(), bytes.begin(), bytes.end());
            ++remapped.m_pendingTexts;
        };
        for (int index : from)
            copy(index >= 0 && index < count ? texts[std::size_t(index)] : QByteArrayView());
        // Text oldDataColumns is the old summary; it is kept only when present and not empty.
        if (count > oldDataColumns && !texts[std::size_t(oldDataColumns)].isEmpty())
            copy(texts[std::size_t(oldDataColumns)]);
        remapped.finishRow();
    }
    *this = std::move(remapped);
}

// Counts whole allocated blocks, including unused tails and the bytes of replaced rows.
std::size_t RowStore::textBytesHeld() const
{
    std::size_t held = 0;
    for (const Block& block : m_blocks)
        held += block.size;
    return held;
}

} // namespace browser
