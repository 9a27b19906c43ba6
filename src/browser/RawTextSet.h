#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <vector>

namespace browser {

// A set of texts as raw bytes (at most 65,535 each), for the questions a
// pass asks for every record: has this stored (Windows-1252) value been
// handed to the tree or a value list already, and does a file of this name
// (the folder's own bytes) exist. Open addressing over one byte arena keeps
// each answer to one or two cache lines and needs no string per text.
class RawTextSet {
public:
    // True when the bytes were not in the set; they are in it afterwards.
    bool insert(QByteArrayView text);
    bool contains(QByteArrayView text) const;
    qsizetype size() const { return m_count; }

private:
    struct Slot {
        quint32 hash = 0;
        quint32 at = 0; // arena offset + 1 of the length byte; 0 = empty
    };
    bool equals(const Slot& slot, QByteArrayView text) const;
    // The slot holding the text, or the empty slot where it would go.
    std::size_t find(QByteArrayView text, quint32 hash) const;
    void grow();

    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::vector<char> m_arena; // per text: its length (two bytes), then its bytes
    qsizetype m_count = 0;
};

} // namespace browser
