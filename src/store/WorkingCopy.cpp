#include "store/WorkingCopy.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace store {

using platform::FileError;

namespace {

// Large enough that a full pass costs a few hundred reads at 100,000 records.
constexpr qint64 RecordsPerBlock = 1024;

int openOrThrow(const QString& path, int flags, mode_t mode = 0)
{
    const QByteArray native = path.toLocal8Bit();
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError::fromErrno(path);
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw FileError(EISDIR, path);
    }
    return fd;
}

// Shares the source's extents with the still empty file at `path`
// (FICLONE) where the file system can; nothing is read or written then.
// Any failure (ext4, another file system, a second device) leaves the file
// empty for the copy.
bool cloneInto(const QString& path, int sourceFd)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool cloned = ::ioctl(fd, FICLONE, sourceFd) == 0;
    ::close(fd);
    return cloned;
}

} // namespace

WorkingCopy::WorkingCopy(const QString& path, Mode mode)
    : m_path(path)
{
    m_fd = openOrThrow(path, mode == Mode::ReadWrite ? O_RDWR : O_RDONLY);
}

WorkingCopy::~WorkingCopy()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WorkingCopy::createEmpty(const QString& path)
{
    ::close(openOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC, 0644));
}

namespace {

// The working copy's partial file, locked and tidied like every other, so a
// copy killed halfway leaves no second database in the temp folder for good.
std::unique_ptr<platform::AtomicFileWriter> workingCopyWriter(const QString& target)
{
    return std::make_unique<platform::AtomicFileWriter>(
        target, platform::AtomicFileWriter::Options{.sync = false, .fixedMode = 0600});
}

void fillAndCommit(platform::AtomicFileWriter& writer, int from, const QString& source)
{
    if (!cloneInto(writer.temporaryPath(), from))
        writer.copyFrom(from, source);
    writer.commit();
}

} // namespace

void WorkingCopy::copyFile(const QString& source, const QString& target)
{
    const int from = openOrThrow(source, O_RDONLY);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{from};
    fillAndCommit(*workingCopyWriter(target), from, source);
}

namespace {

PendingCopy::StartHook& startHook()
{
    static PendingCopy::StartHook hook;
    return hook;
}

} // namespace

void PendingCopy::setStartHook(StartHook hook)
{
    startHook() = std::move(hook);
}

PendingCopy::PendingCopy(const QString& source, const QString& target)
    : m_target(target)
    , m_startHook(startHook())
{
    // Opening both files happens here, so a missing source or temp folder
    // fails the open at once, before anything is shown; only the bytes are
    // copied on the thread.
    m_source = openOrThrow(source, O_RDONLY);
    try {
        m_writer = workingCopyWriter(target);
    } catch (...) {
        ::close(m_source);
        throw;
    }
    m_thread = std::thread([this, source] {
        try {
            if (m_startHook)
                m_startHook(m_cancelled);
            fill(source);
        } catch (...) {
            m_error = std::current_exception();
        }
        m_finished.store(true, std::memory_order_release);
    });
}

void PendingCopy::fill(const QString& source)
{
    const auto goOn = [this] { return !m_cancelled.load(); };
    if (!goOn())
        return;
    // Sharing extents takes no time, so only a real copy needs stopping.
    if (!cloneInto(m_writer->temporaryPath(), m_source) && !m_writer->copyFrom(m_source, source, goOn))
        return;
    if (!goOn())
        return;
    m_writer->commit();
    m_complete = true;
}

PendingCopy::~PendingCopy()
{
    cancel();
    join();
    m_writer.reset(); // an uncommitted partial file is removed
    ::close(m_source);
}

bool PendingCopy::join()
{
    if (!m_joined) {
        m_thread.join();
        m_joined = true;
    }
    return m_complete;
}

void PendingCopy::wait()
{
    if (join())
        return;
    if (m_error)
        std::rethrow_exception(m_error);
    throw FileError(ECANCELED, m_target);
}

qint64 WorkingCopy::fileSize() const
{
    struct stat info;
    if (::fstat(m_fd, &info) != 0)
        throw FileError::fromErrno(m_path);
    return info.st_size;
}

qint64 WorkingCopy::count() const
{
    return fileSize() / RecordSize;
}

void WorkingCopy::readAt(qint64 offset, char* buffer, qint64 size) const
{
    while (size > 0) {
        const ssize_t got = ::pread(m_fd, buffer, size, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(m_path);
        }
        if (got == 0)
            throw FileError::endOfFile(m_path);
        buffer += got;
        offset += got;
        size -= got;
    }
}

void WorkingCopy::writeAt(qint64 offset, const char* buffer, qint64 size)
{
    while (size > 0) {
        const ssize_t put = ::pwrite(m_fd, buffer, size, offset);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(m_path);
        }
        buffer += put;
        offset += put;
        size -= put;
    }
}

QByteArray WorkingCopy::readHead(qint64 maxBytes) const
{
    QByteArray bytes(qMin(maxBytes, fileSize()), Qt::Uninitialized);
    readAt(0, bytes.data(), bytes.size());
    return bytes;
}

QByteArray WorkingCopy::readRaw(qint64 index) const
{
    if (index < 0 || index >= count())
        throw FileError::endOfFile(m_path);
    QByteArray bytes(RecordSize, Qt::Uninitialized);
    readAt(index * RecordSize, bytes.data(), RecordSize);
    return bytes;
}

FilmRecord WorkingCopy::read(qint64 index) const
{
    return decodeRecord(readRaw(index).constData());
}

void WorkingCopy::writeRaw(qint64 index, const char* record)
{
    if (index < 0 || index > count())
        throw FileError::endOfFile(m_path);
    writeAt(index * RecordSize, record, RecordSize);
}

void WorkingCopy::write(qint64 index, const FilmRecord& record)
{
    char bytes[RecordSize];
    encodeRecord(record, bytes);
    writeRaw(index, bytes);
}

qint64 WorkingCopy::append(const FilmRecord& record)
{
    const qint64 index = count();
    write(index, record);
    return index;
}

qint64 WorkingCopy::appendRaw(const char* records, qint64 count)
{
    const qint64 index = this->count();
    writeAt(index * RecordSize, records, count * RecordSize);
    return index;
}

void WorkingCopy::truncate(qint64 records)
{
    while (::ftruncate(m_fd, records * RecordSize) != 0) {
        if (errno != EINTR)
            throw FileError::fromErrno(m_path);
    }
}

void WorkingCopy::forEachRecord(const Visitor& visit, const Progress& progress) const
{
    const qint64 total = count();
    ProgressThrottle throttle(progress);
    throttle.fire(0, total);
    // Sized to the file, and left uninitialised: every byte is read into.
    const std::unique_ptr<char[]> block(new char[qMin(RecordsPerBlock, qMax<qint64>(total, 1)) * RecordSize]);
    for (qint64 first = 0; first < total; first += RecordsPerBlock) {
        const qint64 inBlock = qMin(RecordsPerBlock, total - first);
        readAt(first * RecordSize, block.get(), inBlock * RecordSize);
        for (qint64 i = 0; i < inBlock; ++i) {
            if (!visit(first + i, block.get() + i * RecordSize))
                return;
            throttle.tick(first + i, total);
        }
    }
    throttle.fire(total, total);
}

} // namespace store
