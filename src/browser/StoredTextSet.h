#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <vector>

namespace browser {

// The stored (Windows-1252) texts a pass has already handed on. Offering a
// value a second time never changes a value list or the content tree, so a
// pass asks this set first and decodes a text only the first time it meets
// its bytes: a dozen times per record, almost always for a value seen
// before. Open addressing over one byte arena keeps each answer to one or
// two cache lines.
class StoredTextSet {
public:
    // True when the bytes were not in the set; they are in it afterwards.
    bool insert(QByteArrayView text);
    qsizetype size() const { return m_count; }

private:
    struct Slot {
        quint32 hash = 0;
        quint32 at = 0; // arena offset + 1 of the length byte; 0 = empty
    };
    bool equals(const Slot& slot, QByteArrayView text) const;
    void grow();

    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::vector<char> m_arena; // per text: its length (two bytes), then its bytes
    qsizetype m_count = 0;
};

} // namespace browser
