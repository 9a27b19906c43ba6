#include "FileIo.h"

#include "FileError.h"
#include "Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kCopyChunk = 1 << 20;

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// Retries on EINTR so an interrupted call never passes for a failure.
ssize_t readSome(int fd, char* buffer, size_t size)
{
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

void writeAll(int fd, const char* data, qsizetype size, const QString& path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(path);
        }
        data += n;
        size -= n;
    }
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { if (m_fd >= 0) ::close(m_fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

int openForReading(const QString& path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError::fromErrno(path);
    return fd;
}

// The process umask cannot be read without changing it (racy with other
// threads), but the kernel reports it in /proc.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    return 022;
}

// Writes go to the file a symbolic link points at, so replacing it keeps
// the link.
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return path;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(nativePath(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;   // the rename is done; a folder we cannot open cannot be synced either
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QByteArray readWholeFile(const QString& path)
{
    FileDescriptor fd(openForReading(path));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw FileError::fromErrno(path);
    if (S_ISDIR(st.st_mode))
        throw FileError(EISDIR, path);

    QByteArray data;
    if (st.st_size > 0)
        data.reserve(static_cast<qsizetype>(st.st_size));
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = readSome(fd.get(), chunk.data(), static_cast<size_t>(chunk.size()));
        if (n < 0)
            throw FileError::fromErrno(path);
        if (n == 0)
            break;
        data.append(chunk.constData(), n);
    }
    return data;
}

void writeFileAtomically(const QString& path, const QByteArray& data)
{
    AtomicFileWriter writer(path);
    writer.write(data);
    writer.commit();
}

void copyWholeFile(const QString& source, const QString& target)
{
    FileDescriptor in(openForReading(source));
    AtomicFileWriter writer(target);
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = readSome(in.get(), chunk.data(), static_cast<size_t>(chunk.size()));
        if (n < 0)
            throw FileError::fromErrno(source);
        if (n == 0)
            break;
        writer.write(chunk.constData(), n);
    }
    writer.commit();
}

void makeFolder(const QString& path)
{
    if (path.isEmpty())
        throw FileError(ENOENT, path);
    const QStringList parts = path.split(QLatin1Char('/'));
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        current += part;
        if (::mkdir(nativePath(current).constData(), 0777) != 0) {
            const int error = errno;
            struct stat st {};
            if (error != EEXIST)
                throw FileError(error, path);
            if (::stat(nativePath(current).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                throw FileError(ENOTDIR, path);
        }
        current += QLatin1Char('/');
    }
}

AtomicFileWriter::AtomicFileWriter(const QString& targetPath)
    : m_target(resolvedTarget(targetPath))
{
    const QString folder = folderOf(m_target);
    QByteArray pattern = nativePath(folder + QLatin1Char('.') + fileNameOf(m_target) + QStringLiteral(".XXXXXX"));
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw FileError::fromErrno(m_target);
    m_tempPath = QFile::decodeName(pattern);

    // mkstemp creates 0600; the new file takes the old one's permissions,
    // or those of a freshly created file.
    struct stat st {};
    const mode_t mode = ::stat(nativePath(m_target).constData(), &st) == 0
                            ? (st.st_mode & 07777)
                            : (0644 & ~currentUmask());
    if (::fchmod(m_fd, mode) != 0) {
        const FileError error = FileError::fromErrno(m_target);
        ::close(m_fd);
        m_fd = -1;
        ::unlink(pattern.constData());
        m_tempPath.clear();
        throw error;
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_tempPath.isEmpty())
        ::unlink(nativePath(m_tempPath).constData());
}

void AtomicFileWriter::write(const char* data, qsizetype size)
{
    if (m_fd < 0)
        throw FileError(EBADF, m_target);
    writeAll(m_fd, data, size, m_target);
    // Start writing back what is complete every few megabytes, so the sync
    // at commit() has little left to wait for. A hint only: errors surface
    // at the sync.
    const qint64 before = m_written;
    m_written += size;
    constexpr qint64 WriteBackChunk = 8 * 1024 * 1024;
    if (m_written / WriteBackChunk != before / WriteBackChunk)
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void AtomicFileWriter::commit()
{
    if (m_fd < 0)
        throw FileError(EBADF, m_target);
    if (::fsync(m_fd) != 0)
        throw FileError::fromErrno(m_target);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw FileError::fromErrno(m_target);
    if (::rename(nativePath(m_tempPath).constData(), nativePath(m_target).constData()) != 0)
        throw FileError::fromErrno(m_target);
    m_committed = true;
    syncFolder(folderOf(m_target));
}

} // namespace platform
