#pragma once

#include "store/FilmRecord.h"
#include "store/Progress.h"

#include <QByteArray>
#include <QString>
#include <atomic>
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

// WorkingCopy::copyFile on a thread of its own, so the database can be
// read from its own file meanwhile: the copy gets the same bytes, and nothing
// writes to the working copy before the copy is joined. The target appears
// only when the copy is complete. Cancelled or destroyed unjoined, the copy
// stops within the next 64 MB and its partial file is removed, so closing a
// large database does not wait for the rest of its bytes.
class PendingCopy {
public:
    PendingCopy(const QString& source, const QString& target);
    ~PendingCopy();
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;

    // The thread has ended: join() returns at once.
    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }
    // Waits until the copy is done; true when the target is complete.
    bool join();
    // Waits and throws the copy's error (platform::FileError) if it failed
    // or was cancelled.
    void wait();
    bool isJoined() const { return m_joined; }
    // Asks the copy to stop; it ends without a target.
    void cancel() { m_cancelled.store(true); }

    // For tests: runs on the copy's thread of every later PendingCopy before
    // anything is copied, with the copy's stop request; what it throws is
    // the copy's error. An empty hook removes it.
    using StartHook = std::function<void(const std::atomic<bool>& cancelled)>;
    static void setStartHook(StartHook hook);

private:
    void fill(const QString& source);

    QString m_target;
    int m_source = -1;
    std::unique_ptr<platform::AtomicFileWriter> m_writer;
    StartHook m_startHook;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    // Written by the thread before m_finished, read after the join.
    std::exception_ptr m_error;
    bool m_complete = false;
    bool m_joined = false;
    std::thread m_thread;
};

} // namespace store
