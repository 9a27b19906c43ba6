#pragma once

#include "browser/ListRow.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <iterator>
#include <memory>
#include <vector>

namespace browser {

// The rows of the entry list, kept compact: per row its key, its two images
// and where its texts lie; the texts themselves (UTF-8, length-prefixed)
// packed one row after the other in large shared blocks. A million rows
// would cost close to a gigabyte as one QString per cell; packed they cost
// the bytes of their characters, and the view turns into QString only the
// cells it shows.
//
// Rows are appended or replaced, never edited in place; a replaced row's
// old bytes stay in their block until the store is rebuilt or cleared.
class RowStore {
public:
    RowStore();
    ~RowStore();
    RowStore(RowStore&&) noexcept;
    RowStore& operator=(RowStore&&) noexcept;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // For tests and small lists: the rows of a vector, in its order.
    static RowStore of(const std::vector<ListRow>& rows);

    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    void reserve(std::size_t rows) { m_rows.reserve(rows); }
    void clear();

    qint64 key(std::size_t row) const { return m_rows[row].key; }
    int stateImage(std::size_t row) const { return m_rows[row].stateImage; }
    int image(std::size_t row) const { return m_rows[row].image; }
    bool isLent(std::size_t row) const;

    // Number of texts of the row (data columns, then the summary if any).
    int textCount(std::size_t row) const;
    // One text of the row; empty when the row has fewer texts.
    QString text(std::size_t row, int index) const;
    // The same text as its UTF-8 bytes, valid until the store changes.
    QByteArrayView textBytes(std::size_t row, int index) const;

    // The whole row as a value (every text made); for single rows.
    ListRow row(std::size_t row) const;
    ListRow operator[](std::size_t row) const { return this->row(row); }

    void append(const ListRow& row);
    void replace(std::size_t row, const ListRow& value);

    // Writes one row text by text, without a QStringList: begin, the texts
    // in order, finish.
    void beginRow(qint64 key, int stateImage, int image);
    void addText(QStringView text);
    // A record text as stored (Windows-1252), turned into UTF-8 directly.
    void addStoredText(QByteArrayView windows1252);
    void addDecimal(qint64 value);
    void addAscii(QByteArrayView ascii);
    void finishRow();

    // Puts the rows in the order given: result row i is the row order[i].
    void reorder(const std::vector<int>& order);
    // For a new column set: row text i becomes the old text from[i] (empty
    // for -1); a summary past `oldDataColumns` follows the new texts.
    void remapTexts(const std::vector<int>& from, int oldDataColumns);

    // Iteration yields each row as a value (see row()).
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ListRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ListRow;
        const_iterator(const RowStore* store, std::size_t at)
            : m_store(store)
            , m_at(at)
        {
        }
        ListRow operator*() const { return m_store->row(m_at); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        const RowStore* m_store;
        std::size_t m_at;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_rows.size()}; }

    // Bytes held for texts (blocks allocated), for the benchmark.
    std::size_t textBytesHeld() const;

private:
    struct Row {
        qint64 key = 0;
        quint32 block = 0;
        quint32 offset = 0;
        qint8 stateImage = 0;
        qint8 image = 0;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };

    const char* textsOf(std::size_t row) const;
    Row store(qint64 key, int stateImage, int image);

    std::vector<Row> m_rows;
    std::vector<Block> m_blocks;
    std::vector<char> m_pending; // the row being written
    int m_pendingTexts = 0;
    Row m_pendingRow;
    bool m_replacing = false;
    std::size_t m_replaceAt = 0;
};

} // namespace browser
