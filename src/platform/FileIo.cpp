#include "FileIo.h"

#include "FileError.h"
#include "Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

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
        return; // the rename is done; a folder we cannot open cannot be synced either
    ::fsync(fd);
    ::close(fd);
}

// Blocks until the lock is ours; EINTR is no failure.
void lockExclusively(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) { }
}

bool tryLockExclusively(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// A partial file or staging folder whose lock we got may have been removed
// by a tidying writer between its creation and our lock; then it is no use.
bool stillLinked(int fd)
{
    struct stat st { };
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// A long copy looks at its stop request this often: 64 MB take a fraction
// of a second, so a cancelled copy of gigabytes ends about at once, and the
// extra system calls cost nothing against the bytes moved.
constexpr qint64 kStopCheckBytes = qint64(64) << 20;

enum class CopyOutcome { Done, Failed, Stopped };

// Kernel-side copy where the file system allows it, plain reads and writes
// otherwise. Failed leaves errno set; written counts bytes. goOn, when set,
// is asked before every kStopCheckBytes.
CopyOutcome copyContents(int from, int to, qint64& written, const std::function<bool()>& goOn)
{
    qint64 sinceCheck = kStopCheckBytes;
    const auto stopped = [&] {
        if (sinceCheck < kStopCheckBytes)
            return false;
        sinceCheck = 0;
        return goOn && !goOn();
    };
    for (;;) {
        if (stopped())
            return CopyOutcome::Stopped;
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(kStopCheckBytes), 0);
        if (n == 0)
            return CopyOutcome::Done;
        if (n > 0) {
            written += n;
            sinceCheck += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return CopyOutcome::Failed;
        break;
    }
    QByteArray buffer(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        if (stopped())
            return CopyOutcome::Stopped;
        const ssize_t got = readSome(from, buffer.data(), static_cast<size_t>(buffer.size()));
        if (got <= 0)
            return got == 0 ? CopyOutcome::Done : CopyOutcome::Failed;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.constData() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return CopyOutcome::Failed;
            done += put;
        }
        written += got;
        sinceCheck += got;
    }
}

// --- Side files ---

QString folderOrDot(const QString& path)
{
    const QString folder = folderOf(path);
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

QByteArray realPathOf(const QByteArray& native)
{
    char* resolved = ::realpath(native.constData(), nullptr);
    if (!resolved)
        return {};
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

bool liesInside(const QByteArray& realFile, const QByteArray& realFolder)
{
    const QByteArray prefix = realFolder.endsWith('/') ? realFolder : realFolder + '/';
    return realFile.startsWith(prefix) && realFile.size() > prefix.size();
}

struct SideFileCheck {
    int problem = 0; // 0 or the FileError code
    QByteArray realPath; // the file itself, every link resolved
    QByteArray realFolder;
    struct stat st { };
};

// Looks without opening: opening a FIFO waits for a writer, and opening a
// device can have effects of its own.
SideFileCheck checkSideFile(const QString& path, qint64 limit)
{
    SideFileCheck check;
    check.realFolder = realPathOf(nativePath(folderOrDot(path)));
    if (check.realFolder.isEmpty()) {
        check.problem = errno != 0 ? errno : ENOENT;
        return check;
    }
    check.realPath = realPathOf(nativePath(path));
    if (check.realPath.isEmpty()) {
        check.problem = errno != 0 ? errno : ENOENT;
        return check;
    }
    if (!liesInside(check.realPath, check.realFolder)) {
        check.problem = FileError::OutsideFolder;
        return check;
    }
    if (::stat(check.realPath.constData(), &check.st) != 0) {
        check.problem = errno;
        return check;
    }
    if (!S_ISREG(check.st.st_mode))
        check.problem = FileError::NotRegularFile;
    else if (limit >= 0 && check.st.st_size > limit)
        check.problem = FileError::TooLarge;
    return check;
}

// Opens the checked file. Whatever changed since the check is caught here:
// the last component is not followed again, a FIFO put in its place does
// not block the open, and the opened file must be the regular file that
// was checked, still inside the folder.
int openSideFile(const QString& path, qint64 limit)
{
    const SideFileCheck check = checkSideFile(path, limit);
    if (check.problem != 0)
        throw FileError(check.problem, path);
    int fd;
    do {
        fd = ::open(check.realPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError(errno == ELOOP ? FileError::OutsideFolder : errno, path);
    FileDescriptor guard(fd);
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        throw FileError::fromErrno(path);
    if (!S_ISREG(st.st_mode) || st.st_dev != check.st.st_dev || st.st_ino != check.st.st_ino)
        throw FileError(FileError::NotRegularFile, path);
    // Where the kernel says the open file is (without /proc the inode
    // check above has to do).
    const QByteArray opened = realPathOf("/proc/self/fd/" + QByteArray::number(fd));
    if (!opened.isEmpty() && !liesInside(opened, check.realFolder))
        throw FileError(FileError::OutsideFolder, path);
    if (limit >= 0 && st.st_size > limit)
        throw FileError(FileError::TooLarge, path);
    // Reads of a regular file never block; the flag only kept the open from
    // waiting, and is cleared so nothing else behaves differently.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return guard.release();
}

} // namespace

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

QByteArray readWholeFile(const QString& path)
{
    FileDescriptor fd(openForReading(path));
    struct stat st { };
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

QByteArray readSideFile(const QString& path)
{
    FileDescriptor fd(openSideFile(path, SideFileSizeLimit));
    struct stat st { };
    ::fstat(fd.get(), &st);
    QByteArray data;
    data.reserve(static_cast<qsizetype>(st.st_size));
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = readSome(fd.get(), chunk.data(), static_cast<size_t>(chunk.size()));
        if (n < 0)
            throw FileError::fromErrno(path);
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (data.size() + n > SideFileSizeLimit)
            throw FileError(FileError::TooLarge, path);
        data.append(chunk.constData(), n);
    }
    return data;
}

int sideFileProblem(const QString& path)
{
    return checkSideFile(path, SideFileSizeLimit).problem;
}

void copySideFile(const QString& source, const QString& target, bool tidy)
{
    FileDescriptor in(openSideFile(source, -1));
    AtomicFileWriter::Options options;
    options.tidy = tidy;
    AtomicFileWriter writer(target, options);
    writer.copyFrom(in.get(), source);
    writer.commit();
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
    writer.copyFrom(in.get(), source);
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
            struct stat st { };
            if (error != EEXIST)
                throw FileError(error, path);
            if (::stat(nativePath(current).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                throw FileError(ENOTDIR, path);
        }
        current += QLatin1Char('/');
    }
}

int makePrivateFolder(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        current += part;
        const QByteArray native = nativePath(current);
        if (::mkdir(native.constData(), 0700) == 0) {
            ::chmod(native.constData(), 0700); // whatever the umask made of it
        } else if (errno != EEXIST) {
            return errno;
        }
        current += QLatin1Char('/');
    }
    return 0;
}

// --- Leftovers of killed writers ---

namespace {

constexpr int kUniqueLength = 6; // the XXXXXX of mkstemp/mkdtemp

// Empties a staging folder (only plain entries: a writer puts files there)
// and removes it. Called with the folder's lock held.
void removeFolderContents(int parent, const char* name, int folderFd)
{
    const int listFd = ::dup(folderFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

QString AtomicFileWriter::temporaryPrefix(const QString& targetName)
{
    return QLatin1Char('.') + targetName + QStringLiteral(".fimbrel-");
}

namespace {

// A leftover's name: prefix + six characters; with an empty prefix any
// target's: "." + name + ".fimbrel-" + six characters.
bool isLeftoverName(const char* name, const QByteArray& prefix)
{
    const qsizetype length = qsizetype(std::strlen(name));
    if (!prefix.isEmpty())
        return length == prefix.size() + kUniqueLength
               && std::strncmp(name, prefix.constData(), size_t(prefix.size())) == 0;
    static const QByteArray infix = nativePath(AtomicFileWriter::temporaryPrefix(QString())).mid(1);
    const qsizetype at = length - kUniqueLength - infix.size();
    return name[0] == '.' && at > 1 && std::strncmp(name + at, infix.constData(), size_t(infix.size())) == 0;
}

int removeLeftovers(const QString& folderPath, const QByteArray& prefix)
{
    const int folderFd = ::open(nativePath(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    FileDescriptor folder(folderFd);
    const int listFd = ::dup(folderFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isLeftoverName(entry->d_name, prefix))
            continue;
        const int fd =
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        FileDescriptor leftover(fd);
        struct stat opened { };
        struct stat named { };
        // A locked one is being written right now. The name must still
        // lead to the file we locked, or we would remove a fresh one.
        if (!tryLockExclusively(fd) || ::fstat(fd, &opened) != 0
            || ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0
            || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
            continue;
        if (S_ISREG(opened.st_mode)) {
            if (::unlinkat(folderFd, entry->d_name, 0) == 0)
                ++removed;
        } else if (S_ISDIR(opened.st_mode)) {
            removeFolderContents(folderFd, entry->d_name, fd);
            if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0)
                ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

} // namespace

int removeStaleTemporaries(const QString& targetPath)
{
    QString target = targetPath;
    while (target.size() > 1 && target.endsWith(QLatin1Char('/')))
        target.chop(1);
    return removeLeftovers(folderOrDot(target),
                           nativePath(AtomicFileWriter::temporaryPrefix(fileNameOf(target))));
}

int removeStaleTemporariesIn(const QString& folder)
{
    return removeLeftovers(folder.isEmpty() ? QStringLiteral(".") : folder, QByteArray());
}

// --- AtomicFileWriter ---

AtomicFileWriter::AtomicFileWriter(const QString& targetPath)
    : AtomicFileWriter(targetPath, Options())
{
}

AtomicFileWriter::AtomicFileWriter(const QString& targetPath, Options options)
    : m_target(resolvedTarget(targetPath))
    , m_options(options)
{
    struct stat old { };
    const bool replacing = ::stat(nativePath(m_target).constData(), &old) == 0;
    if (replacing && S_ISREG(old.st_mode) && old.st_nlink > 1)
        throw FileError(FileError::HardLinked, m_target);

    if (m_options.tidy)
        removeStaleTemporaries(m_target);

    const QString folder = folderOf(m_target);
    const QByteArray pattern =
        nativePath(folder + temporaryPrefix(fileNameOf(m_target)) + QStringLiteral("XXXXXX"));
    for (;;) {
        QByteArray name = pattern;
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            throw FileError::fromErrno(m_target);
        lockExclusively(fd);
        if (stillLinked(fd)) {
            m_fd = fd;
            m_tempPath = QFile::decodeName(name);
            break;
        }
        ::close(fd); // removed by a tidying writer before we locked it
    }

    // mkstemp creates 0600 and owned by us; the new file takes the old one's
    // owner and group where we may set them (the group alone when only that
    // is allowed), then its permissions: a change of owner clears the
    // set-id bits, so the mode comes last.
    if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        if (::fchown(m_fd, old.st_uid, old.st_gid) != 0)
            ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
    }
    const mode_t mode = m_options.fixedMode != 0 ? m_options.fixedMode
                        : replacing              ? (old.st_mode & 07777)
                                                 : (0644 & ~currentUmask());
    if (::fchmod(m_fd, mode) != 0) {
        const FileError error = FileError::fromErrno(m_target);
        ::unlink(nativePath(m_tempPath).constData());
        ::close(m_fd);
        m_fd = -1;
        m_tempPath.clear();
        throw error;
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    // Removed while still locked, so no tidying writer can take it for a
    // leftover and no new writer can get its name in between.
    if (!m_committed && !m_tempPath.isEmpty())
        ::unlink(nativePath(m_tempPath).constData());
    if (m_fd >= 0)
        ::close(m_fd);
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
    if (m_options.sync && m_written / WriteBackChunk != before / WriteBackChunk)
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool AtomicFileWriter::copyFrom(int sourceFd, const QString& sourcePath, const std::function<bool()>& goOn)
{
    if (m_fd < 0)
        throw FileError(EBADF, m_target);
    const CopyOutcome outcome = copyContents(sourceFd, m_fd, m_written, goOn);
    if (outcome == CopyOutcome::Failed) {
        // Which side failed is not told apart by copy_file_range; a read
        // error is by far the likelier one for a source being copied.
        const int error = errno != 0 ? errno : EIO;
        throw FileError(error, error == ENOSPC || error == EDQUOT || error == EFBIG ? m_target : sourcePath);
    }
    return outcome == CopyOutcome::Done;
}

void AtomicFileWriter::commit()
{
    if (m_fd < 0)
        throw FileError(EBADF, m_target);
    if (m_options.sync && ::fsync(m_fd) != 0)
        throw FileError::fromErrno(m_target);
    // Renamed while still open and locked: unlocked, the partial file would
    // look like a killed writer's leftover to another writer.
    if (::rename(nativePath(m_tempPath).constData(), nativePath(m_target).constData()) != 0)
        throw FileError::fromErrno(m_target);
    m_committed = true;
    const int fd = m_fd;
    m_fd = -1;
    // Without the sync a late write error could still show up here.
    if (::close(fd) != 0 && !m_options.sync)
        throw FileError::fromErrno(m_target);
    if (m_options.sync)
        syncFolder(folderOf(m_target));
}

// --- StagingFolder ---

StagingFolder::StagingFolder(const QString& targetFolder)
{
    m_target = targetFolder;
    while (m_target.size() > 1 && m_target.endsWith(QLatin1Char('/')))
        m_target.chop(1);
    removeStaleTemporaries(m_target);
    const QByteArray pattern =
        nativePath(folderOf(m_target) + AtomicFileWriter::temporaryPrefix(fileNameOf(m_target))
                   + QStringLiteral("XXXXXX"));
    for (;;) {
        QByteArray name = pattern;
        if (!::mkdtemp(name.data()))
            throw FileError::fromErrno(m_target);
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const FileError error = FileError::fromErrno(m_target);
            ::rmdir(name.constData());
            throw error;
        }
        lockExclusively(fd);
        if (stillLinked(fd)) {
            m_fd = fd;
            m_path = QFile::decodeName(name) + QLatin1Char('/');
            break;
        }
        ::close(fd);
    }
}

StagingFolder::~StagingFolder()
{
    if (m_fd < 0)
        return;
    if (!m_moved) {
        const QByteArray native = nativePath(m_path.chopped(1));
        const int parent = ::open(nativePath(folderOrDot(m_path.chopped(1))).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent >= 0) {
            removeFolderContents(parent, native.constData() + native.lastIndexOf('/') + 1, m_fd);
            ::close(parent);
        }
    }
    ::close(m_fd);
}

void StagingFolder::writeFile(const QString& name, const QByteArray& data)
{
    const QString path = m_path + name;
    int fd;
    do {
        fd = ::openat(m_fd, nativePath(name).constData(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError::fromErrno(path);
    FileDescriptor file(fd);
    writeAll(fd, data.constData(), data.size(), path);
    if (::fsync(fd) != 0)
        throw FileError::fromErrno(path);
}

void StagingFolder::moveInto()
{
    const QByteArray staging = nativePath(m_path.chopped(1));
    const QByteArray target = nativePath(m_target);
    struct stat st { };
    if (::lstat(target.constData(), &st) != 0 && errno == ENOENT) {
        if (::rename(staging.constData(), target.constData()) != 0)
            throw FileError::fromErrno(m_target);
        // mkdtemp made it 0700; an image folder is an ordinary folder.
        ::chmod(target.constData(), 0777 & ~currentUmask());
    } else {
        const int targetFd = ::open(target.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (targetFd < 0)
            throw FileError::fromErrno(m_target);
        FileDescriptor targetFolder(targetFd);
        const int listFd = ::dup(m_fd);
        DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
        if (!dir) {
            if (listFd >= 0)
                ::close(listFd);
            throw FileError::fromErrno(m_target);
        }
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            if (::renameat(m_fd, entry->d_name, targetFd, entry->d_name) != 0) {
                const FileError error =
                    FileError::fromErrno(m_target + QLatin1Char('/') + QFile::decodeName(entry->d_name));
                ::closedir(dir);
                throw error;
            }
        }
        ::closedir(dir);
        ::rmdir(staging.constData());
    }
    m_moved = true;
    syncFolder(folderOf(m_target));
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
