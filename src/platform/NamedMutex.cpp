#include "NamedMutex.h"

#include "FileIo.h"
#include "Paths.h"
#include "Registry.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString mutexFolder()
{
    return folderOf(Registry::hivePath()) + QStringLiteral("mutex/");
}

// A mutex name is one file name, whatever characters it holds.
QString fileNameFor(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    safe.replace(QChar(0), QLatin1Char('_'));
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return safe + QStringLiteral(".lock");
}

// The folder beside the hive holds who runs; like the hive's own folder it
// is private (0700), whichever of the two is created first.
bool ensureMutexFolder()
{
    const QString folder = mutexFolder();
    struct stat st { };
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return makePrivateFolder(folder) == 0;
}

int tryLock(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

} // namespace

QString NamedMutex::lockFilePath(const QString& name)
{
    return mutexFolder() + fileNameFor(name);
}

NamedMutex::NamedMutex(const QString& name)
{
    if (!ensureMutexFolder())
        return;
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    const int error = tryLock(fd);
    if (error == 0) {
        m_fd = fd;
        return;
    }
    ::close(fd);
    m_alreadyExisted = (error == EWOULDBLOCK);
}

NamedMutex::~NamedMutex()
{
    // The lock file stays: removing it would let a second process lock a
    // fresh file while a third still holds the old one.
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

bool NamedMutex::isHeld(const QString& name)
{
    const QByteArray path = QFile::encodeName(lockFilePath(name));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false; // never created, so never taken
    const int error = tryLock(fd);
    if (error == 0)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return error == EWOULDBLOCK;
}

} // namespace platform
