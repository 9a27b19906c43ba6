#include "browser/DescriptionCache.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "richtext/DescriptionFiles.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace browser::search {
namespace {

struct FileKey {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0;

    bool operator==(const FileKey&) const = default;
};

qint64 nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileKey keyOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

qint64 now()
{
    timespec time{};
    ::clock_gettime(CLOCK_REALTIME, &time);
    return nanoseconds(time);
}

// A text with half a surrogate pair would not come back from UTF-8 as it
// was; such a text is not kept (the reader never makes one).
bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// upperAtoZ on bytes, eight at a time: a byte from 'a' to 'z' loses its
// 0x20 bit; bytes of 0x80 and above (all of a multi-byte UTF-8 sequence)
// stay as they are.
void upperAtoZBytes(const char* in, char* out, qsizetype size)
{
    constexpr quint64 Ones = 0x0101010101010101ULL;
    constexpr quint64 High = 0x8080808080808080ULL;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, in + i, 8);
        const quint64 low = word & ~High; // each byte below 0x80, so no carry between bytes
        const quint64 fromA = low + (0x80 - 'a') * Ones; // high bit: byte >= 'a'
        const quint64 pastZ = low + (0x80 - 'z' - 1) * Ones; // high bit: byte > 'z'
        const quint64 letters = fromA & ~pastZ & ~word & High;
        word ^= letters >> 2; // 0x80 >> 2 is the 0x20 of lower case
        std::memcpy(out + i, &word, 8);
    }
    for (; i < size; ++i) {
        const char c = in[i];
        out[i] = (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
    }
}

// The description's field text as the search without a cache makes it: an
// absent or refused file has none, other failures end the search.
QString readFieldText(const QString& path, bool& readable)
{
    readable = false;
    try {
        const QString text = descriptionFieldText(richtext::loadDescriptionPlainText(path));
        readable = true;
        return text;
    } catch (const platform::FileError& error) {
        if (error.code() == ENOENT || platform::isSideFileRefusal(error.code()))
            return QString();
        throw;
    }
}

} // namespace

struct DescriptionCache::Data {
    struct Entry {
        FileKey key;
        QByteArray text; // UTF-8
        quint64 generation = 0;
    };
    QHash<QString, Entry> entries;
    qint64 bytes = 0;
    qint64 filesRead = 0;
    quint64 generation = 0;
    qint64 settle = DefaultSettleNanoseconds;
    qint64 limit = DefaultLimitBytes;

    void erase(const QString& path)
    {
        const auto it = entries.constFind(path);
        if (it == entries.constEnd())
            return;
        bytes -= it->text.size();
        entries.erase(it);
    }

    // Keeps the text unless the limit forbids it even after the files this
    // search has not met are dropped.
    void keep(const QString& path, const FileKey& key, QByteArray text)
    {
        erase(path);
        if (bytes + text.size() > limit) {
            for (auto it = entries.begin(); it != entries.end();) {
                if (it->generation != generation) {
                    bytes -= it->text.size();
                    it = entries.erase(it);
                } else {
                    ++it;
                }
            }
            if (bytes + text.size() > limit)
                return;
        }
        bytes += text.size();
        entries.insert(path, Entry{key, std::move(text), generation});
    }
};

DescriptionCache::DescriptionCache()
    : m_data(std::make_unique<Data>())
{
}

DescriptionCache::~DescriptionCache() = default;

void DescriptionCache::setSettleTime(qint64 nanoseconds)
{
    m_data->settle = nanoseconds;
}

void DescriptionCache::setLimit(qint64 bytes)
{
    m_data->limit = bytes;
}

qsizetype DescriptionCache::files() const
{
    return m_data->entries.size();
}

qint64 DescriptionCache::bytes() const
{
    return m_data->bytes;
}

qint64 DescriptionCache::filesRead() const
{
    return m_data->filesRead;
}

void DescriptionCache::clear()
{
    m_data->entries.clear();
    m_data->bytes = 0;
}

struct DescriptionCache::Search::State {
    State(DescriptionCache::Data& cache, const SearchMatcher& matcher)
        : cache(cache)
        , matcher(matcher)
    {
    }

    DescriptionCache::Data& cache;
    const SearchMatcher& matcher;
    bool exactCase = false;
    bool byText = false; // the pattern does not survive UTF-8: compare as text
    QByteArray pattern; // UTF-8
    QByteArray folded; // the text being searched, a to z upper-cased

    bool matchesKept(const QByteArray& text)
    {
        if (byText)
            return matcher.matches(QString::fromUtf8(text));
        // An empty pattern occurs nowhere; it can only equal an empty text.
        if (pattern.isEmpty())
            return text.isEmpty();
        if (pattern.size() > text.size())
            return false;
        const char* haystack = text.constData();
        if (!exactCase) {
            // Upper-casing a to z byte by byte is upperAtoZ in UTF-8: no
            // byte of a multi-byte sequence lies below 0x80.
            folded.resize(text.size());
            upperAtoZBytes(haystack, folded.data(), text.size());
            haystack = folded.constData();
        }
        // UTF-8 synchronises itself: the pattern's bytes occur in the text's
        // bytes exactly where its characters occur in the text.
        return ::memmem(haystack, std::size_t(text.size()), pattern.constData(), std::size_t(pattern.size()))
               != nullptr;
    }
};

DescriptionCache::Search::Search(DescriptionCache& cache, const SearchMatcher& matcher)
    : m_state(std::make_unique<State>(*cache.m_data, matcher))
{
    ++m_state->cache.generation;
    m_state->exactCase = matcher.exactCase();
    m_state->byText = hasLoneSurrogate(matcher.pattern());
    m_state->pattern = matcher.pattern().toUtf8();
}

DescriptionCache::Search::~Search() = default;

bool DescriptionCache::Search::matches(const QString& path)
{
    Data& cache = m_state->cache;
    const qint64 readAt = now();
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        const FileKey key = keyOf(st);
        const auto it = cache.entries.find(path);
        if (it != cache.entries.end() && it->key == key) {
            it->generation = cache.generation;
            return m_state->matchesKept(it->text);
        }
        bool readable = false;
        ++cache.filesRead;
        const QString text = readFieldText(path, readable);
        const bool settled = qMax(key.modified, key.changed) < readAt - cache.settle;
        if (readable && settled && !hasLoneSurrogate(text)) {
            QByteArray utf8 = text.toUtf8();
            utf8.squeeze(); // the conversion reserves three bytes a character
            cache.keep(path, key, std::move(utf8));
        } else
            cache.erase(path);
        return m_state->matcher.matches(text);
    }
    // Gone, or no regular file: the read says what it is, as without a cache.
    cache.erase(path);
    bool readable = false;
    ++cache.filesRead;
    return m_state->matcher.matches(readFieldText(path, readable));
}

} // namespace browser::search
