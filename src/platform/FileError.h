#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// A failed file operation. what() is the German text the user sees, mapped
// from errno in one place:
//   ENOENT, ENOTDIR                -> "Datei nicht gefunden"
//   EACCES, EPERM, EROFS, ETXTBSY  -> "Dateizugriff verweigert"
//   reading past the end           -> "Versuch hinter dem Dateiende zu lesen"
//   anything else                  -> "E/A-Fehler %d" (the errno value)
// and the refusals of this program's own rules (negative pseudo codes below).
class FileError : public std::runtime_error {
public:
    static constexpr int EndOfFile = -1; // short read
    static constexpr int NotRegularFile = -2; // a side file that is a FIFO, device, folder...
    static constexpr int OutsideFolder = -3; // a link from the image folder to somewhere else
    static constexpr int TooLarge = -4; // a side file beyond SideFileSizeLimit
    static constexpr int HardLinked = -5; // a file to replace that has further names

    FileError(int errorCode, const QString& path);
    // The same failure told in the caller's own words (which should quote
    // fileErrorText(errorCode)): what() is text; code and path stay.
    FileError(int errorCode, const QString& path, const QString& text);

    // Captures errno right after a failed system call.
    static FileError fromErrno(const QString& path);
    static FileError endOfFile(const QString& path);

    int code() const { return m_code; }
    QString path() const { return m_path; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
    QString m_path;
};

QString fileErrorText(int errorCode);

} // namespace platform
