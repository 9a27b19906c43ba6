#pragma once

#include <QByteArray>
#include <QString>

// Whole-file helpers that report failures as FileError with the real errno.
namespace platform {

QByteArray readWholeFile(const QString& path);

// Writes a complete new file beside the target and renames it over the
// target in one step, so the target is either the old file or the whole new
// one, never a mixture. Keeps the permissions of a file it replaces.
void writeFileAtomically(const QString& path, const QByteArray& data);

// Copies a whole file to a target path, replacing the target atomically.
void copyWholeFile(const QString& source, const QString& target);

// Creates a folder with all missing parents; FileError when that fails.
void makeFolder(const QString& path);

// Streams a new file into place: write() as often as needed, then commit()
// renames it over the target. Destroyed without commit(), the target is
// untouched and the partial file removed.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& targetPath);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(const char* data, qsizetype size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    void commit();
    qint64 written() const { return m_written; }

private:
    QString m_target;
    QString m_tempPath;
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_committed = false;
};

} // namespace platform
