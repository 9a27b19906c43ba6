#pragma once

#include "store/FilmRecord.h"
#include "store/Progress.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace platform {
class AtomicFileWriter;
}

// A file of records addressed by record index: the working copy in the temp
// folder, or a database file read directly. Failures throw
// platform::FileError with the real errno. A trailing partial record does
// not count and is never read.
namespace store {

class WorkingCopy {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Opens an existing file.
    explicit WorkingCopy(const QString& path, Mode mode = Mode::ReadWrite);
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    // Creates (or empties) the file, as "Neu erstellen" does.
    static void createEmpty(const QString& path);

    // Copies a database file to its working copy: through a temporary file
    // renamed into place (so copying a file onto itself is harmless), mode
    // 0600, and without the fsync a saved database needs; a working copy
    // does not outlive the program, and skipping the sync makes the open
    // of a large collection several times faster. Where the file system
    // can share extents (FICLONE) nothing is copied at all.
    static void copyFile(const QString& source, const QString& target);

    QString path() const { return m_path; }
    qint64 count() const; // whole records only
    qint64 fileSize() const;

    // The file's first bytes, at most maxBytes; fewer when it is shorter.
    QByteArray readHead(qint64 maxBytes) const;
    FilmRecord read(qint64 index) const;
    QByteArray readRaw(qint64 index) const;
    // index == count() appends; beyond that is an end-of-file error.
    void write(qint64 index, const FilmRecord& record);
    void writeRaw(qint64 index, const char* record);
    qint64 append(const FilmRecord& record); // returns the new index
    // Appends `count` encoded records in one write (an import appends
    // thousands; one size query and one system call per block rather than
    // per record). Returns the index of the first.
    qint64 appendRaw(const char* records, qint64 count);
    // Cuts the file back to its first `records` records, taking back what
    // was appended after them.
    void truncate(qint64 records);

    // A full pass in large blocks. The visitor gets each record's index and
    // its RecordSize raw bytes (valid only during the call) and returns false
    // to stop. Progress is throttled to every 50 ms.
    using Visitor = std::function<bool(qint64 index, const char* record)>;
    void forEachRecord(const Visitor& visit, const Progress& progress = {}) const;

private:
    void readAt(qint64 offset, char* buffer, qint64 size) const;
    void writeAt(qint64 offset, const char* buffer, qint64 size);

    QString m_path;
    int m_fd = -1;
};

// WorkingCopy::copyFile on a thread of its own, so the open can read the
// database file meanwhile: the copy has the same bytes, and nothing writes
// to the working copy before the copy is waited for. The target appears
// only when the copy is complete. Destroyed unwaited, it waits and drops
// any error.
class PendingCopy {
public:
    PendingCopy(const QString& source, const QString& target);
    ~PendingCopy();
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;

    // Waits until the copy is done; true when it succeeded.
    bool join();
    // Waits and throws the copy's error (platform::FileError) if it failed.
    void wait();
    bool isJoined() const { return m_joined; }

private:
    int m_source = -1;
    std::unique_ptr<platform::AtomicFileWriter> m_writer;
    std::exception_ptr m_error; // written by the thread
    bool m_joined = false;
    std::thread m_thread;
};

} // namespace store
