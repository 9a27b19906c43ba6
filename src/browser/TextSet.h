#pragma once

#include <QString>
#include <cstring>
#include <unordered_set>

namespace browser {

// A set of texts for the full pass, which asks it a dozen times per record:
// mixing the UTF-16 text eight bytes at a time is several times cheaper than
// the general-purpose string hash for the short texts of a record.
struct TextHash {
    std::size_t operator()(const QString& text) const noexcept
    {
        constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
        const char* bytes = reinterpret_cast<const char*>(text.constData());
        qsizetype left = text.size() * qsizetype(sizeof(QChar));
        quint64 hash = quint64(left) * kMultiplier;
        for (; left > 0; left -= 8, bytes += 8) {
            quint64 word = 0;
            std::memcpy(&word, bytes, std::size_t(qMin<qsizetype>(left, 8)));
            hash = (hash ^ word) * kMultiplier;
            hash ^= hash >> 32;
        }
        return std::size_t(hash);
    }
};

using TextSet = std::unordered_set<QString, TextHash>;

} // namespace browser
