#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>

// Whole-file helpers that report failures as FileError with the real errno.
namespace platform {

QByteArray readWholeFile(const QString& path);

// Writes a complete new file beside the target and renames it over the
// target in one step, so the target is either the old file or the whole new
// one, never a mixture. Keeps the permissions, owner and group of a file it
// replaces (see AtomicFileWriter).
void writeFileAtomically(const QString& path, const QByteArray& data);

// Copies a whole file to a target path, replacing the target atomically.
void copyWholeFile(const QString& source, const QString& target);

// The process umask, read without changing it.
mode_t currentUmask();

// Creates a folder with all missing parents; FileError when that fails.
void makeFolder(const QString& path);
// The same, but every folder it creates gets mode 0700 whatever the umask
// (folders that exist are left as they are). Returns errno, or 0.
int makePrivateFolder(const QString& path);

// --- Side files ---
//
// A record names its cover and description by a bare file name in the image
// folder; the file found there is read only when it is what it claims to
// be: a regular file (no FIFO, device, socket or folder, which could block
// or never end), whose real location with every symbolic link resolved lies
// inside that folder (a link to /etc/... is refused), and at most
// SideFileSizeLimit bytes long. Every reader of side files goes through
// these, so the rule is the same everywhere. Refusals are FileErrors with
// the codes NotRegularFile, OutsideFolder and TooLarge; nothing here ever
// waits for a writer of a FIFO.

inline constexpr qint64 SideFileSizeLimit = 64 * 1024 * 1024;

// path is folder + file name; the folder is the one the file must lie in.
QByteArray readSideFile(const QString& path);
// 0 when readSideFile would read the file, else the FileError code it would
// throw. Opens nothing.
int sideFileProblem(const QString& path);
// Copies a side file to target (replaced atomically) under the same rule,
// but of any size: a copy streams and holds nothing in memory.
void copySideFile(const QString& source, const QString& target, bool tidy = true);
// Whether a FileError code is one of the side-file rule's refusals.
inline bool isSideFileRefusal(int code)
{
    return code <= -2 && code >= -4; // NotRegularFile, OutsideFolder, TooLarge
}

// --- Writing ---

// Streams a new file into place: write() as often as needed, then commit()
// renames it over the target. Destroyed without commit(), the target is
// untouched and the partial file removed.
//
// The new file takes the mode, owner and group of the file it replaces (the
// owner and group as far as this process may set them). A target with more
// than one hard link is refused (FileError HardLinked): renaming over it
// would leave the other names with the old content.
//
// The partial file is hidden beside the target (".<name>.fimbrel-XXXXXX")
// and locked while it is written. A writer that is killed leaves it behind
// unlocked; the next writer of the same target removes such leftovers.
class AtomicFileWriter {
public:
    struct Options {
        bool sync = true; // fsync file and folder: off only for scratch copies
        mode_t fixedMode = 0; // non-zero: this mode instead of the replaced file's
        // Remove the target's leftovers first (one look through its folder).
        // A writer of many files into one folder tidies the whole folder once
        // with removeStaleTemporariesIn instead.
        bool tidy = true;
    };

    explicit AtomicFileWriter(const QString& targetPath);
    AtomicFileWriter(const QString& targetPath, Options options);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(const char* data, qsizetype size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    // Appends everything readable from an open file (kernel-side copy where
    // the file system allows it). sourcePath names it in errors. goOn, when
    // set, is asked before each 64 MB; false stops the copy, and copyFrom
    // returns false with the file incomplete (not to be committed).
    bool copyFrom(int sourceFd, const QString& sourcePath, const std::function<bool()>& goOn = {});
    void commit();
    qint64 written() const { return m_written; }
    QString temporaryPath() const { return m_tempPath; }

    // The name pattern's fixed part: leftovers of a target start with it.
    static QString temporaryPrefix(const QString& targetName);

private:
    QString m_target;
    QString m_tempPath;
    Options m_options;
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_committed = false;
};

// Removes the leftovers of killed writers of target (see AtomicFileWriter);
// a leftover whose writer still runs is locked and stays. Returns how many
// were removed. Errors are ignored: this only tidies up.
int removeStaleTemporaries(const QString& targetPath);
// The same for the leftovers of every target in a folder.
int removeStaleTemporariesIn(const QString& folder);

// A temporary folder beside a target folder, for writers that put several
// files in place at once. Locked like AtomicFileWriter's partial file, so a
// killed writer's folder is removed by the next writer of the same target.
// Destroyed without release(), the folder and the files in it are removed.
class StagingFolder {
public:
    explicit StagingFolder(const QString& targetFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    QString path() const { return m_path; } // ends with "/"
    // Writes one new file into the folder (no atomic step needed: nobody
    // looks into the folder until it is moved).
    void writeFile(const QString& name, const QByteArray& data);
    // Moves the files into the target folder: the whole folder in one rename
    // when the target does not exist yet, else file by file (replacing
    // files of the same name). The staging folder is gone afterwards.
    void moveInto();

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
    bool m_moved = false;
};

// Files bigger than the process may write (ulimit -f) make the kernel send
// SIGXFSZ, which ends a program without a word. Ignored, the write fails
// with EFBIG and the usual file error reaches the user. Call once at start.
void ignoreFileSizeSignal();

} // namespace platform
