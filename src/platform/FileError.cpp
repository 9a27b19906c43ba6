/*
 * Maps errno values and this program's own negative codes to the German text that a FileError
 * carries as what(). Both constructors keep the code and path next to that text. fromErrno must be
 * called right after the failing call, before anything else can overwrite errno.
 */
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
    // The program's own codes are negative, so they can never collide with errno values, which are
    // positive.
    case FileError::EndOfFile:
        return QStringLiteral("Versuch hinter dem Dateiende zu lesen");
    case FileError::NotRegularFile:
        return QStringLiteral("Keine gewöhnliche Datei");
    case FileError::OutsideFolder:
        return QStringLiteral("Verweist auf eine Datei außerhalb des Bildordners");
    case FileError::TooLarge:
        return QStringLiteral("Die Datei ist größer als 64 MB");
    case FileError::HardLinked:
        return QStringLiteral("Die Datei hat weitere harte Verknüpfungen und wird deshalb nicht ersetzt");
    // Any code not listed above, negative ones included, gets the generic text with its number.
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

// what() is the caller's text, but code() still returns errorCode, so callers can branch on the
// code whatever the wording.
FileError::FileError(int errorCode, const QString& path, const QString& text)
    : std::runtime_error(text.toStdString())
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
