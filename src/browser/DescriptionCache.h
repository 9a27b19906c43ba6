#pragma once

#include "browser/SearchMatcher.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace browser::search {

// The texts of description files as the description search sees them
// (descriptionFieldText of the plain text), kept for the session, so that a
// search reads only the files that are new or changed since it last read
// them. A file counts as unchanged while its path, size, modification and
// status-change times (to the nanosecond), device and inode are what they
// were when it was read; the kernel sets the status-change time on every
// write and rename and nobody can set it back, so a file rewritten with the
// same size and its old modification time restored is still read again.
//
// A file is read again also when it was changed less than the settle time
// before it was read: a write in the same tick of the file system's clock
// would leave size and times as they were (two seconds covers FAT's
// timestamps too). Texts are kept as UTF-8 up to a limit in bytes; when it
// is reached, the texts of files the current search has not met are
// dropped, and beyond that a file is read at every search.
//
// Nothing is written to disk: the texts are the user's descriptions, and a
// first search reads 10,000 descriptions of 10 KB in one to two seconds
// on a busy two-core machine (docs/performance.md).
class DescriptionCache {
public:
    static constexpr qint64 DefaultSettleNanoseconds = 2'000'000'000;
    static constexpr qint64 DefaultLimitBytes = 256LL * 1024 * 1024;

    DescriptionCache();
    ~DescriptionCache();
    DescriptionCache(const DescriptionCache&) = delete;
    DescriptionCache& operator=(const DescriptionCache&) = delete;

    // For tests: files changed at least this long ago are kept.
    void setSettleTime(qint64 nanoseconds);
    void setLimit(qint64 bytes);

    qsizetype files() const;
    qint64 bytes() const;
    // Description files read (not taken from the cache) since construction.
    qint64 filesRead() const;
    void clear();

    // One search over the cache: the pattern is prepared once.
    class Search {
    public:
        Search(DescriptionCache& cache, const SearchMatcher& matcher);
        ~Search();
        Search(const Search&) = delete;
        Search& operator=(const Search&) = delete;

        // Whether the description file at path (image folder + name) matches
        // as SearchMatcher::matches matches its field text. A missing file
        // or one the side-file rule refuses is an empty text.
        // Throws platform::FileError as loadDescription for other failures.
        bool matches(const QString& path);

    private:
        struct State;
        std::unique_ptr<State> m_state;
    };

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

} // namespace browser::search
