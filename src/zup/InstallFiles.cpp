/*
 * Decides permissions and writability for putting staged files into a program folder, and performs
 * the copy. installMode keeps the bits of the file being replaced or derives new ones from the
 * umask, prepareStagedFile applies them early for a later copy, and copyInstalledFile streams the
 * staged file through a platform::AtomicFileWriter with a fixed mode.
 */
#include "zup/InstallFiles.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zup {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Reads at most four bytes; a file that cannot be opened, or that starts with neither the ELF
// magic nor "#!", counts as no program.
bool isProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head
               == QByteArray("\x7F"
                             "ELF",
                             4)
           || head.startsWith("#!");
}

} // namespace

bool isWritableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // The effective ids and capabilities decide, as for the rename itself.
    return ::faccessat(AT_FDCWD, native(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

mode_t installMode(const QString& staged, const QString& target)
{
    struct stat st { };
    // Only a regular file at target lends its bits. With a umask of 022, a new program gets 0755
    // and any other file 0644.
    if (::stat(native(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0777;
    const mode_t full = isProgram(staged) ? 0777 : 0666;
    return full & ~platform::currentUmask();
}

void prepareStagedFile(const QString& staged, const QString& target)
{
    if (QFileInfo(staged).isFile())
        ::chmod(native(staged).constData(), installMode(staged, target));
}

void copyInstalledFile(const QString& staged, const QString& target, mode_t mode)
{
    // The descriptor is closed on both the throwing and the normal path; the catch rethrows
    // whatever the writer threw.
    const int fd = ::open(native(staged).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw platform::FileError::fromErrno(staged);
    try {
        platform::AtomicFileWriter::Options options;
        options.fixedMode = mode;
        platform::AtomicFileWriter writer(target, options);
        writer.copyFrom(fd, staged);
        writer.commit();
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

} // namespace zup
