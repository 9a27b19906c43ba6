#include "FileError.h"

#include <cerrno>

namespace platform {

QString fileErrorText(int errorCode)
{
    switch (errorCode) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Datei nicht gefunden");
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return QStringLiteral("Dateizugriff verweigert");
    case FileError::EndOfFile:
        return QStringLiteral("Versuch hinter dem Dateiende zu lesen");
    default:
        return QStringLiteral("E/A-Fehler %1").arg(errorCode);
    }
}

FileError::FileError(int errorCode, const QString& path)
    : std::runtime_error(fileErrorText(errorCode).toStdString())
    , m_code(errorCode)
    , m_path(path)
{
}

FileError FileError::fromErrno(const QString& path)
{
    const int code = errno;
    // A failed call that left errno at 0 must not read as success.
    return FileError(code != 0 ? code : EIO, path);
}

FileError FileError::endOfFile(const QString& path)
{
    return FileError(EndOfFile, path);
}

} // namespace platform
