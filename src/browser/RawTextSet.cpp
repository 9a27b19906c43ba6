/*
 * Keeps a set of byte texts in a linear-probing hash table. Each slot holds a 32-bit hash and a
 * 1-based offset into one growing byte arena, where each text is stored as a two-byte
 * little-endian length followed by its bytes. find walks from the hash's slot to the matching slot
 * or to the first empty one, and both contains and insert rely on that. insert appends to the
 * arena and doubles the table once more than half its slots are used, so an empty slot always
 * exists and find's loop ends.
 */
#include "browser/RawTextSet.h"

#include <cstring>

namespace browser {

namespace {

// Seeds the hash with the length, so "ab" and "ab" plus a zero byte differ even though the
// zero-padded last word is the same; the result is the low 32 bits after the high half is folded
// in.
quint32 hashOf(QByteArrayView text)
{
    constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* bytes = text.data();
    qsizetype left = text.size();
    quint64 hash = (quint64(left) + 1) * kMultiplier;
    for (; left > 0; left -= 8, bytes += 8) {
        quint64 word = 0;
        // The last chunk may be shorter than 8 bytes; the rest of the word stays zero, and memcpy
        // avoids an unaligned read.
        std::memcpy(&word, bytes, std::size_t(qMin<qsizetype>(left, 8)));
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    }
    return quint32(hash);
}

} // namespace

bool RawTextSet::equals(const Slot& slot, QByteArrayView text) const
{
    // Slot.at is the offset plus one, so 1 is subtracted; the length's low byte comes first.
    const char* at = m_arena.data() + (slot.at - 1);
    const qsizetype length = qsizetype(quint8(at[0])) | (qsizetype(quint8(at[1])) << 8);
    return length == text.size() && std::memcmp(at + 2, text.data(), std::size_t(length)) == 0;
}

std::size_t RawTextSet::find(QByteArrayView text, quint32 hash) const
{
    // The table size is a power of two (it starts at 64 and only doubles), so masking wraps the
    // probe.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t index = hash & mask;
    for (;; index = (index + 1) & mask) {
        const Slot& slot = m_slots[index];
        // Comparing the stored hash first skips the arena read for almost every other slot on the
        // probe path.
        if (slot.at == 0 || (slot.hash == hash && equals(slot, text)))
            return index;
    }
}

bool RawTextSet::contains(QByteArrayView text) const
{
    return m_slots[find(text, hashOf(text))].at != 0;
}

bool RawTextSet::insert(QByteArrayView text)
{
    // The length must fit the two length bytes.
    Q_ASSERT(text.size() <= 0xffff);
    const quint32 hash = hashOf(text);
    const std::size_t index = find(text, hash);
    if (m_slots[index].at != 0)
        return false;
    const std::size_t offset = m_arena.size();
    m_arena.push_back(char(text.size() & 0xff));
    m_arena.push_back(char(text.size() >> 8));
    m_arena.insert(m_arena.end(), text.begin(), text.end());
    m_slots[index] = Slot{hash, quint32(offset + 1)};
    // For example, the 33rd text in 64 slots gives 66 > 64 and the table grows to 128.
    if (++m_count * 2 > qsizetype(m_slots.size()))
        grow();
    return true;
}

void RawTextSet::grow()
{
    // After the swap, m_slots is the empty doubled table and old holds the previous slots; texts
    // are already distinct, so they are placed by hash alone, and the arena is left unchanged.
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.at == 0)
            continue;
        std::size_t index = slot.hash & mask;
        while (m_slots[index].at != 0)
            index = (index + 1) & mask;
        m_slots[index] = slot;
    }
}

} // namespace browser
