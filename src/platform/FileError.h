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
class FileError : public std::runtime_error {
public:
    static constexpr int EndOfFile = -1;   // pseudo error code for short reads

    FileError(int errorCode, const QString& path);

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
