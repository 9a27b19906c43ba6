/*
 * Finds the version text a database file carries after its first "LV@" and classifies the record
 * layouts of old files. FileVersionOfDatabase opens the file through ReadOnlyFile and lets findTag
 * scan it chunk by chunk while the progress throttle ticks. It then reads the bytes after the tag
 * and checks them with isWholeNumber. isOlderVersion, oldLayoutOf and oldLayoutRecordSize work on
 * the resulting text alone, by plain string comparison, and open no file.
 */
#include "store/VersionProbe.h"

#include "platform/FileError.h"
#include "platform/Win1252.h"

#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

using platform::FileError;

namespace {

constexpr qint64 ChunkSize = 10000;
constexpr int VersionBytes = 16;
const QByteArray Tag("LV@");
const QString NoVersion = QStringLiteral("0.0.0.0");

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
        : m_path(path)
    {
        do {
            m_fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            throw FileError::fromErrno(path);
        struct stat info;
        if (::fstat(m_fd, &info) != 0)
            throw FileError::fromErrno(path);
        // Opening a directory read-only can succeed, so this fstat check turns it into an EISDIR
        // error before any read is tried.
        if (S_ISDIR(info.st_mode))
            throw FileError(EISDIR, path);
    }
    ~ReadOnlyFile() { ::close(m_fd); }

    // Reads up to `size` bytes; fewer only at the end of the file.
    qint64 read(qint64 offset, char* buffer, qint64 size) const
    {
        qint64 total = 0;
        while (total < size) {
            const ssize_t got = ::pread(m_fd, buffer + total, size - total, offset + total);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError::fromErrno(m_path);
            }
            // A zero return is the end of the file; the short count goes back to the caller, which
            // decides whether that is an error.
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }

    qint64 size() const
    {
        struct stat info;
        if (::fstat(m_fd, &info) != 0)
            throw FileError::fromErrno(m_path);
        return info.st_size;
    }

private:
    QString m_path;
    int m_fd = -1;
};

// Offset of the first "LV@", or -1. Keeps the last two bytes of a chunk in
// front of the next one, so a tag cut by a chunk border is still found.
qint64 findTag(const ReadOnlyFile& file, const Progress& keepAlive)
{
    const qint64 total = file.size();
    ProgressThrottle throttle(keepAlive);
    throttle.fire(0, total);
    QByteArray window;
    qint64 windowStart = 0;
    char chunk[ChunkSize];
    for (qint64 offset = 0;;) {
        throttle.tick(offset, total);
        const qint64 got = file.read(offset, chunk, ChunkSize);
        if (got <= 0)
            return -1;
        window.append(chunk, got);
        // Example: a 10001-byte file with the tag at 9998. The first chunk ends in "LV", which is
        // kept with windowStart 9998. The second read gives "@", and "LV@" is found at window
        // index 0, so 9998 is returned.
        const qsizetype at = window.indexOf(Tag);
        if (at >= 0)
            return windowStart + at;
        offset += got;
        const qsizetype keep = qMin<qsizetype>(Tag.size() - 1, window.size());
        windowStart = offset - keep;
        window = window.right(keep);
    }
}

bool isWholeNumber(const QString& text)
{
    // The pattern allows only an optional sign and digits. toInt then also rejects digit strings
    // beyond int, e.g. "12345678901", which fail the whole check.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

} // namespace

QString FileVersionOfDatabase(const QString& path, const Progress& keepAlive)
{
    const ReadOnlyFile file(path);
    const qint64 at = findTag(file, keepAlive);
    if (at < 0)
        return NoVersion;

    char bytes[VersionBytes];
    // The tag must be followed by 16 full bytes even when the version ends earlier at an "@";
    // fewer throws end of file.
    if (file.read(at + Tag.size(), bytes, VersionBytes) < VersionBytes)
        throw FileError::endOfFile(path);
    QByteArrayView view(bytes, VersionBytes);
    const qsizetype separator = view.indexOf('@');
    if (separator >= 0)
        view = view.first(separator);
    const QString version = platform::cp1252::toUnicode(view);

    QString digits = version;
    digits.remove(QLatin1Char('.'));
    if (!version.isEmpty() && !isWholeNumber(digits))
        return NoVersion;
    return version;
}

bool isOlderVersion(const QString& fileVersion, const QString& programVersion)
{
    return QString::compare(fileVersion, programVersion, Qt::CaseSensitive) < 0;
}

int oldLayoutOf(const QString& v)
{
    auto within = [&v](const char* low, const char* high) {
        return QString::compare(v, QLatin1String(low)) >= 0 && QString::compare(v, QLatin1String(high)) <= 0;
    };
    int layout = 0;
    if (within("0.0.0.0", "1.0.3.95"))
        layout = 1;
    if (within("1.0.3.95", "1.0.3.99"))
        layout = 2;
    if (within("1.0.4.0", "1.0.4.7"))
        layout = 3;
    return layout;
}

int oldLayoutRecordSize(int layout)
{
    switch (layout) {
    case 1:
        return 6952;
    case 2:
        return 7336;
    case 3:
        return 7368;
    // Layout 0 and any value other than 1 to 3 get this size.
    default:
        return 1832;
    }
}

} // namespace store
