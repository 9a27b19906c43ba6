/*
 * Compares and sorts entry-list rows for a clicked column. Numeric columns compare as 32-bit
 * integers, taken from the text up to its first blank in column 0; other columns compare their
 * Windows-1252 bytes up to the first NUL. SortState keeps the last clicked position and one
 * direction flag per position. InhaltCompare compares two ListRow values from their texts.
 * sortRows works from the RowStore's stored bytes instead: it computes one key per row, sorts an
 * index permutation stably and then applies it with reorder.
 */
#include "browser/InhaltCompare.h"

#include "browser/ColumnSet.h"

#include "platform/Win1252.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <string_view>

namespace browser {

namespace {

// Column 0 carries cover marks after a blank (" C+", " C-", " >>").
qint32 numericKey(const QString& text, int tag)
{
    // Only column 0 is cut at the blank, so "12 C+" gives 12; other columns parse the whole text.
    const qsizetype blank = tag == 0 ? text.indexOf(QLatin1Char(' ')) : -1;
    bool ok = false;
    const qint32 value = (blank >= 0 ? text.left(blank) : text).toInt(&ok);
    // Text that is not a number, empty text included, sorts as 0.
    return ok ? value : 0;
}

// The stored bytes of a text up to its first NUL, which is what a
// byte-wise comparison of zero-terminated strings sees.
QByteArray byteKey(const QString& text)
{
    QByteArray bytes = platform::cp1252::fromUnicode(text);
    // Cutting at the NUL makes a text with an embedded NUL compare like the part before it.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

int compareBytes(const QByteArray& a, const QByteArray& b)
{
    const int result = std::memcmp(a.constData(), b.constData(), std::size_t(std::min(a.size(), b.size())));
    if (result != 0)
        return result < 0 ? -1 : 1;
    // When the shared prefix is equal, the shorter text sorts first: "ab" before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

template <typename T>
int compareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// numericKey on the row's stored bytes: plain digits are read directly,
// anything else goes through the text as above.
qint32 numericKey(QByteArrayView bytes, int tag)
{
    if (tag == 0) {
        const qsizetype blank = bytes.indexOf(' ');
        if (blank >= 0)
            bytes = bytes.first(blank);
    }
    // A lone "-" has no digits and falls through to the text path, which gives 0.
    const qsizetype sign = !bytes.isEmpty() && bytes.front() == '-' ? 1 : 0;
    const qsizetype digits = bytes.size() - sign;
    // Nine digits at most cannot overflow qint32 in the loop, since 999,999,999 is below 2^31.
    // Longer text, or text with a non-digit, goes through the text path, so the result matches the
    // QString overload.
    if (digits > 0 && digits <= 9) {
        qint32 value = 0;
        bool plain = true;
        for (qsizetype i = sign; i < bytes.size() && plain; ++i) {
            const char c = bytes[i];
            plain = c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        if (plain)
            return sign ? -value : value;
    }
    return numericKey(QString::fromUtf8(bytes), tag);
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

int compareViews(std::string_view a, std::string_view b)
{
    const int result = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (result != 0)
        return result < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

const QString& textOf(const ListRow& row, int subItem)
{
    static const QString empty;
    // A subItem outside the row's texts compares as empty text.
    return subItem >= 0 && subItem < row.subItems.size() ? row.subItems.at(subItem) : empty;
}

// Sorts the row indexes by keys computed once per row, then moves the rows.
template <typename Key, typename Compare>
std::vector<int> sortByKeys(RowStore& rows, const std::vector<Key>& keys, int direction, Compare compare)
{
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // A non-zero direction swaps the arguments instead of negating the result. The stable sort
    // keeps rows with equal keys in their current order, whichever the direction.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return direction == 0 ? compare(keys[std::size_t(a)], keys[std::size_t(b)]) < 0
                              : compare(keys[std::size_t(b)], keys[std::size_t(a)]) < 0;
    });
    // The keys are indexed by old row position, and some point into the rows, so the rows are
    // moved only after all comparisons are done.
    rows.reorder(order);
    return order;
}

} // namespace

int SortState::direction(int position) const
{
    return position >= 0 && std::size_t(position) < m_directions.size() ? m_directions[std::size_t(position)]
                                                                        : 0;
}

bool SortState::click(int position)
{
    // Position 0 and negative positions leave the state unchanged.
    if (position <= 0)
        return false;
    // The flag vector grows on demand and new positions start at 0, so the first flip sets a
    // position's flag to 1.
    if (std::size_t(position) >= m_directions.size())
        m_directions.resize(std::size_t(position) + 1, 0);
    m_position = position;
    m_directions[std::size_t(position)] ^= 1;
    return true;
}

int InhaltCompare(const ListRow& a, const ListRow& b, int tag, int subItem, int direction)
{
    // Since the key column compares equal, a stable sort on it leaves the order as it is.
    if (tag == KeyColumn)
        return 0;
    int result;
    if (isNumericColumn(tag))
        result = compareValues(numericKey(textOf(a, subItem), tag), numericKey(textOf(b, subItem), tag));
    else
        result = compareBytes(byteKey(textOf(a, subItem)), byteKey(textOf(b, subItem)));
    return direction == 0 ? result : -result;
}

std::vector<int> sortRows(RowStore& rows, int tag, int subItem, int direction)
{
    // For the key column the identity permutation is returned and the rows are not touched.
    if (tag == KeyColumn) {
        std::vector<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    if (isNumericColumn(tag)) {
        std::vector<qint32> keys;
        keys.reserve(rows.size());
        for (std::size_t row = 0; row < rows.size(); ++row)
            keys.push_back(numericKey(rows.textBytes(row, subItem), tag));
        return sortByKeys(rows, keys, direction, compareValues<qint32>);
    }
    // The stored bytes of an ASCII text are its UTF-8 bytes: those keys
    // point into the rows, only the others are converted.
    std::vector<std::string_view> keys;
    keys.reserve(rows.size());
    // A deque keeps each converted array in place while more are appended, so the string_views
    // taken from earlier entries stay valid.
    std::deque<QByteArray> converted;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const QByteArrayView bytes = rows.textBytes(row, subItem);
        if (isAscii(bytes)) {
            const qsizetype nul = bytes.indexOf('\0');
            // ASCII bytes are the same in Windows-1252, so the view, cut at the first NUL, equals
            // what byteKey would produce, without any conversion.
            keys.emplace_back(bytes.data(), std::size_t(nul >= 0 ? nul : bytes.size()));
        } else {
            converted.push_back(byteKey(QString::fromUtf8(bytes)));
            keys.emplace_back(converted.back().constData(), std::size_t(converted.back().size()));
        }
    }
    return sortByKeys(rows, keys, direction, compareViews);
}

} // namespace browser
