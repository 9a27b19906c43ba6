#pragma once

#include <QString>
#include <unordered_set>

namespace browser {

// A set of texts for the full pass, which asks it a dozen times per record:
// FNV-1a over the UTF-16 code units is several times cheaper than the
// general-purpose string hash for the short texts of a record.
struct TextHash {
    std::size_t operator()(const QString& text) const noexcept
    {
        quint64 hash = 14695981039346656037ull;
        for (const QChar c : text) {
            hash ^= c.unicode();
            hash *= 1099511628211ull;
        }
        return std::size_t(hash);
    }
};

using TextSet = std::unordered_set<QString, TextHash>;

} // namespace browser
