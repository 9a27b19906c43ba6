/*
 * Exercises the platform file layer: errno codes mapped to German messages, whole-file reads and
 * copies, atomic replacement through a temporary file beside the target, staging folders, folder
 * creation, path helpers and shell launching. Most tests work in a fresh QTemporaryDir and end by
 * listing its entries, so a temporary left behind fails the test. The binary also serves as its
 * own child process. main checks for --write-and-wait or --stage-and-wait before Qt Test starts.
 * leftoversOfKilledWriters starts such a child, waits for its "writing" line, kills it mid-write
 * and then checks what the next writer of the same target tidies up.
 */
#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/ShellOpen.h"
#include "support/PermissionsApply.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Fixture files are written with plain QFile, so the setup does not depend on the code under test.
// A failed open records a failure and returns from this helper, but the calling test function
// keeps running.
void writePlain(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A file that cannot be opened yields the marker "<missing>" instead of an empty array, so a
// missing file never matches expected content by accident.
QByteArray readPlain(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Keeps the permission bits plus the set-id and sticky bits (mask 07777) and drops the file type.
// The stat result is not checked, so a path that cannot be read gives 0 from the zero-initialised
// struct.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Only the files a test made itself: no temp file may be left behind.
QStringList entriesOf(const QString& folder)
{
    // Hidden is included so dot-named temporaries are counted. The name sort is case-sensitive
    // here, so the expected lists put "Sicherung.fmz" before "db.fmz" and ".Sammlung.fmz.backup"
    // first.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Returns the whole stat record, unchecked like modeOf, so the tests can compare owner, group and
// link count.
struct stat statOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Child mode: start replacing the target, say so, and wait to be killed
// in the middle of the write.
int writeAndWait(const char* target)
{
    // The writer stays open and uncommitted while the process sleeps, so its temporary file stays
    // on disk for the parent to see.
    AtomicFileWriter writer(QString::fromLocal8Bit(target));
    writer.write(QByteArray(1024 * 1024, 'n'));
    std::printf("writing\n");
    // stdout is a pipe to the parent and so is fully buffered. Without the flush, the parent's
    // waitForReadyRead would see nothing and time out.
    std::fflush(stdout);
    // The loop never ends; the child only leaves by being killed.
    for (;;)
        QThread::sleep(60);
}

// Child mode: the same with a staging folder for several files.
int stageAndWait(const char* targetFolder)
{
    // The staging folder holds one written file while the child waits to be killed.
    StagingFolder staging{QString::fromLocal8Bit(targetFolder)};
    staging.writeFile(QStringLiteral("cover.jpg"), QByteArray(4096, 'c'));
    std::printf("writing\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

// Starts a child in one of the modes above and waits until it writes.
bool startWriter(QProcess& child, const QString& mode, const QString& target)
{
    // Starts this same test binary with the mode and the target as exactly two arguments, which
    // main dispatches before Qt Test starts.
    child.start(QCoreApplication::applicationFilePath(), {mode, target});
    // Succeeds only if the child's first line, within 20 seconds, is exactly "writing". At that
    // point its write is already under way.
    return child.waitForReadyRead(20000) && child.readLine().trimmed() == "writing";
}

// Sends SIGKILL directly, so the child gets no chance to run destructors or remove its temporary.
// Waiting for it to finish lets the kernel release what it held before the next writer looks.
void killHard(QProcess& child)
{
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(20000);
}

} // namespace

class TestFileIo : public QObject {
    Q_OBJECT

private slots:
    void errorTexts_data();
    void errorTexts();
    void readErrors_data();
    void readErrors();
    void readDeniedFolder();
    void readWholeFileReadsLargeFile();

    void atomicWriteCreatesFileWithUmaskMode();
    void atomicWriteKeepsModeOfReplacedFile();
    void atomicWriteFollowsSymlink();
    void writerWithoutCommitLeavesTargetAlone();
    void writeIntoMissingFolderFails();
    void copyWholeFile();
    void copyFromMissingSourceKeepsTarget();
    void atomicWriteKeepsOwnerAndGroup();
    void atomicWriteRefusesHardLinkedTarget();
    void leftoversOfKilledWriters_data();
    void leftoversOfKilledWriters();
    void stagingFolderMovesIntoPlace_data();
    void stagingFolderMovesIntoPlace();
    void makeFolder();
    void makePrivateFolderIgnoresUmask();
    void pathParts_data();
    void pathParts();
    void shellOpenStartsPrograms();

private:
    // Lives for the whole run and is shared by several test functions, so they use distinct names
    // in it. Tests that count entries make their own QTemporaryDir instead.
    QTemporaryDir m_dir;
};

// clang-format off
void TestFileIo::errorTexts_data()
{
    // ENOENT and ENOTDIR share one "not found" text, four codes share "access denied", and
    // FileError::EndOfFile has its own text. A code with no text of its own, such as ENOSPC, falls
    // back to an I/O-error text with the number appended.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("ENOENT") << ENOENT << "Datei nicht gefunden";
    QTest::newRow("ENOTDIR") << ENOTDIR << "Datei nicht gefunden";
    QTest::newRow("EACCES") << EACCES << "Dateizugriff verweigert";
    QTest::newRow("EPERM") << EPERM << "Dateizugriff verweigert";
    QTest::newRow("EROFS") << EROFS << "Dateizugriff verweigert";
    QTest::newRow("ETXTBSY") << ETXTBSY << "Dateizugriff verweigert";
    QTest::newRow("end of file") << int(FileError::EndOfFile) << "Versuch hinter dem Dateiende zu lesen";
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("E/A-Fehler %1").arg(ENOSPC);
}
// clang-format on

void TestFileIo::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    // The free function and the exception must agree on the text, and the exception keeps its code
    // and path unchanged.
    QCOMPARE(fileErrorText(code), text);
    const FileError error(code, QStringLiteral("/x"));
    QCOMPARE(error.message(), text);
    QCOMPARE(error.code(), code);
    QCOMPARE(error.path(), QStringLiteral("/x"));
}

// clang-format off
void TestFileIo::readErrors_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<int>("code");

    QTest::newRow("missing") << "nothing-here.fmz" << ENOENT;
    QTest::newRow("below a file") << "plain.txt/inner.fmz" << ENOTDIR;
    QTest::newRow("a folder") << "folder" << EISDIR;
}
// clang-format on

void TestFileIo::readErrors()
{
    QFETCH(QString, relativePath);
    QFETCH(int, code);
    // These fixtures give each row its cause: a name below a plain file fails with ENOTDIR, and a
    // directory fails with EISDIR.
    writePlain(m_dir.filePath("plain.txt"), "x");
    QDir(m_dir.path()).mkpath("folder");

    try {
        readWholeFile(m_dir.filePath(relativePath));
        QFAIL("no FileError");
    } catch (const FileError& e) {
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), fileErrorText(code));
    }
}

void TestFileIo::readDeniedFolder()
{
    // With mode 0 the folder denies search permission, so opening a file inside it is refused and
    // the test expects the "access denied" text.
    const QString folder = m_dir.filePath("locked");
    QDir().mkpath(folder);
    writePlain(folder + "/a.fmz", "x");
    ::chmod(QFile::encodeName(folder).constData(), 0);
    try {
        const PermissionsApply permissions;
        readWholeFile(folder + "/a.fmz");
        QFAIL("no FileError");
    } catch (const FileError& e) {
        QCOMPARE(e.message(), QStringLiteral("Dateizugriff verweigert"));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

void TestFileIo::readWholeFileReadsLargeFile()
{
    // 3 MiB plus 17 bytes is not a whole number of mebibytes. char(i * 7) repeats only every 256
    // bytes, so a misplaced, dropped or repeated chunk changes the content.
    QByteArray data(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    const QString path = m_dir.filePath("large.bin");
    writePlain(path, data);
    QCOMPARE(readWholeFile(path), data);
}

void TestFileIo::atomicWriteCreatesFileWithUmaskMode()
{
    // A umask of 027 takes group write and all other bits away from the usual 0666 of a new
    // regular file, giving 0640. The test expects exactly that, so a new target must get its mode
    // from the umask.
    const mode_t old = ::umask(027);
    const QString path = m_dir.filePath("fresh.txt");
    writeFileAtomically(path, "hello");
    ::umask(old);
    QCOMPARE(readPlain(path), QByteArray("hello"));
    QCOMPARE(modeOf(path), mode_t(0640));
}

void TestFileIo::atomicWriteKeepsModeOfReplacedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db.fmz");
    // The old content is longer than the new, so trailing bytes left by an in-place overwrite
    // would show in readPlain. Mode 0604 differs from any umask default, so it must be carried
    // over from the replaced file.
    writePlain(path, "old contents, longer than the new ones");
    ::chmod(QFile::encodeName(path).constData(), 0604);

    writeFileAtomically(path, "new");
    QCOMPARE(readPlain(path), QByteArray("new"));
    QCOMPARE(modeOf(path), mode_t(0604));
    // Only the target remains, so the temporary file was moved into place or removed.
    QCOMPARE(entriesOf(dir.path()), QStringList{"db.fmz"});
}

void TestFileIo::atomicWriteFollowsSymlink()
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.fmz");
    const QString link = dir.filePath("link.fmz");
    writePlain(real, "old");
    QVERIFY(QFile::link(real, link));

    writeFileAtomically(link, "new");
    // The link itself must survive as a link; the new content lands in the file it points to.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readPlain(real), QByteArray("new"));
}

void TestFileIo::writerWithoutCommitLeavesTargetAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db.fmz");
    writePlain(path, "old");
    {
        AtomicFileWriter writer(path);
        writer.write("partial new contents");
        // 20 is the byte length of "partial new contents", and written() reports exactly that
        // before any commit.
        QCOMPARE(writer.written(), qint64(20));
        QCOMPARE(entriesOf(dir.path()).size(), 2); // the temp file beside it
    }
    // Leaving the scope without commit() never touches the target: the old content stays and the
    // temporary beside it is removed.
    QCOMPARE(readPlain(path), QByteArray("old"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"db.fmz"});
}

void TestFileIo::writeIntoMissingFolderFails()
{
    try {
        // None of the three folder levels exists. The writer does not create them and reports
        // ENOENT.
        writeFileAtomically(m_dir.filePath("no/such/folder/db.fmz"), "x");
        QFAIL("no FileError");
    } catch (const FileError& e) {
        QCOMPARE(e.code(), ENOENT);
    }
}

void TestFileIo::copyWholeFile()
{
    QTemporaryDir dir;
    // A single 'b' in the middle of 2 MiB plus 3 bytes of 'a' makes a dropped or shifted chunk
    // change the copy.
    QByteArray data(2 * 1024 * 1024 + 3, 'a');
    data[1024 * 1024] = 'b';
    writePlain(dir.filePath("source.fmz"), data);
    writePlain(dir.filePath("target.fmz"), "older target");

    platform::copyWholeFile(dir.filePath("source.fmz"), dir.filePath("target.fmz"));
    QCOMPARE(readPlain(dir.filePath("target.fmz")), data);
    // No temporary file remains beside the copied target.
    QCOMPARE(entriesOf(dir.path()), (QStringList{"source.fmz", "target.fmz"}));
}

void TestFileIo::copyFromMissingSourceKeepsTarget()
{
    QTemporaryDir dir;
    writePlain(dir.filePath("target.fmz"), "keep me");
    try {
        platform::copyWholeFile(dir.filePath("missing.fmz"), dir.filePath("target.fmz"));
        QFAIL("no FileError");
    } catch (const FileError& e) {
        QCOMPARE(e.message(), QStringLiteral("Datei nicht gefunden"));
    }
    // A copy that fails at the source leaves the old target intact and creates no file.
    QCOMPARE(readPlain(dir.filePath("target.fmz")), QByteArray("keep me"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"target.fmz"});
}

void TestFileIo::atomicWriteKeepsOwnerAndGroup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db.fmz");
    writePlain(path, "old");
    // Root may give the file to anybody; others only to one of their groups.
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    // Root may chown to any number, so ids that need not exist as a user or group work as well.
    if (owner == 0) {
        owner = 4321;
        group = 8765;
    } else {
        // Otherwise the test looks for a supplementary group other than the effective one, and the
        // loop stops at the first such group. getgroups returns -1 when there are more than 64
        // groups, so the loop is skipped and the test is skipped too.
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int i = 0; i < count && group == ::getegid(); ++i)
            group = groups[i];
        if (group == ::getegid())
            QSKIP("no second group to give the file to");
    }
    QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, group), 0);
    // Set-id bits too: a change of owner would clear them if the mode came first.
    ::chmod(QFile::encodeName(path).constData(), 02640);

    // The replacement must carry over the owner, the group and the full mode, including the setgid
    // bit 02000.
    writeFileAtomically(path, "new");
    QCOMPARE(readPlain(path), QByteArray("new"));
    QCOMPARE(statOf(path).st_uid, owner);
    QCOMPARE(statOf(path).st_gid, group);
    QCOMPARE(modeOf(path), mode_t(02640));
}

void TestFileIo::atomicWriteRefusesHardLinkedTarget()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("db.fmz");
    const QString other = dir.filePath("Sicherung.fmz");
    writePlain(path, "old");
    // link() gives the same inode a second name, so st_nlink becomes 2. Renaming a new file onto
    // one name would leave the other name on the old content, so the writer is expected to refuse
    // with FileError::HardLinked instead.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    try {
        writeFileAtomically(path, "new");
        QFAIL("no FileError");
    } catch (const FileError& e) {
        QCOMPARE(e.code(), int(FileError::HardLinked));
        QVERIFY(e.message().contains(QStringLiteral("harte Verknüpfungen")));
    }
    // Both names still show one and the same old content.
    QCOMPARE(readPlain(path), QByteArray("old"));
    QCOMPARE(readPlain(other), QByteArray("old"));
    QCOMPARE(statOf(path).st_nlink, nlink_t(2));
    QCOMPARE(entriesOf(dir.path()), (QStringList{"Sicherung.fmz", "db.fmz"}));
}

// clang-format off
void TestFileIo::leftoversOfKilledWriters_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("killed");
    QTest::addColumn<bool>("wholeFolder");   // tidied by removeStaleTemporariesIn, then written untidily
    // A killed writer's leftovers are removed by the next writer of the same target, and a live
    // writer's leftovers are kept. The last two rows tidy the whole folder with
    // removeStaleTemporariesIn and then write with tidying turned off.
    QTest::newRow("killed file writer: removed by the next") << "--write-and-wait" << true << false;
    QTest::newRow("running file writer: its file stays") << "--write-and-wait" << false << false;
    QTest::newRow("killed staging: removed by the next") << "--stage-and-wait" << true << false;
    QTest::newRow("running staging: its folder stays") << "--stage-and-wait" << false << false;
    QTest::newRow("killed file writer: removed with the folder's") << "--write-and-wait" << true << true;
    QTest::newRow("running file writer: stays when the folder is tidied") << "--write-and-wait" << false << true;
}
// clang-format on

void TestFileIo::leftoversOfKilledWriters()
{
    QFETCH(QString, mode);
    QFETCH(bool, killed);
    QFETCH(bool, wholeFolder);
    const bool staging = mode == QLatin1String("--stage-and-wait");
    QTemporaryDir dir;
    // For staging, the target is a folder that does not exist yet; for a file writer, it is a file
    // with old content.
    const QString target = dir.filePath(staging ? "Sammlung (Image Folder)" : "Sammlung.fmz");
    if (!staging)
        writePlain(target, "old");
    // A dot-named file of the user's that looks like a temporary name. Every expected listing
    // keeps it, so no tidy-up may remove it.
    writePlain(dir.filePath(".Sammlung.fmz.backup"), "a file of the user's, not a leftover");

    QProcess child;
    QVERIFY(startWriter(child, mode, target));
    const QStringList during = entriesOf(dir.path());
    // For a file writer the folder holds the backup file, the target and the child's temporary, 3
    // entries. For staging it holds the backup file and the staging folder, 2 entries, because the
    // target folder does not exist yet.
    QCOMPARE(during.size(), staging ? 2 : 3);
    if (killed)
        killHard(child);

    // The next writer of the same target.
    if (staging) {
        StagingFolder next(target);
        next.writeFile(QStringLiteral("a.rtf"), "{\\rtf1 a}");
        next.moveInto();
    } else if (wholeFolder) {
        // The folder-wide call must remove the dead writer's temporary on its own, because the
        // writer that follows has tidy set to false.
        removeStaleTemporariesIn(dir.path());
        AtomicFileWriter::Options untidy;
        untidy.tidy = false;
        AtomicFileWriter next(target, untidy);
        next.write("new");
        next.commit();
    } else {
        writeFileAtomically(target, "new");
    }
    // A live child's entries must survive the next write. Only after it is killed does a further
    // write remove them.
    if (!killed) {
        for (const QString& name : during) // the live writer's part is untouched
            QVERIFY2(entriesOf(dir.path()).contains(name), qPrintable(name));
        killHard(child);
        // Killing does not remove anything, so the dead writer's leftovers are still there until
        // the next write.
        QVERIFY(!entriesOf(dir.path()).isEmpty());
        // Once that writer is gone too, the next write tidies up.
        if (staging) {
            StagingFolder last(target);
            // Moving with no files written only tidies up. a.rtf stays from the earlier move, as
            // the final check expects.
            last.moveInto();
        } else {
            writeFileAtomically(target, "new");
        }
    }
    const QStringList expected = staging ? QStringList{".Sammlung.fmz.backup", "Sammlung (Image Folder)"}
                                         : QStringList{".Sammlung.fmz.backup", "Sammlung.fmz"};
    QCOMPARE(entriesOf(dir.path()), expected);
    if (staging)
        QCOMPARE(entriesOf(target), QStringList{"a.rtf"});
    else
        QCOMPARE(readPlain(target), QByteArray("new"));
}

// clang-format off
void TestFileIo::stagingFolderMovesIntoPlace_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("expected");
    // A new target folder is moved in whole. In an existing folder the files arrive one by one:
    // a.rtf is replaced and alt.jpg stays. Without moveInto both old files stay.
    QTest::newRow("new folder: moved whole") << false << true << QStringList{"a.rtf", "b.jpg"};
    QTest::newRow("existing folder: file by file, others kept")
        << true << true << QStringList{"a.rtf", "alt.jpg", "b.jpg"};
    QTest::newRow("not moved: nothing arrives, nothing stays") << true << false << QStringList{"alt.jpg"};
}
// clang-format on

void TestFileIo::stagingFolderMovesIntoPlace()
{
    QFETCH(bool, targetExists);
    QFETCH(bool, moved);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString target = dir.filePath("Sammlung (Image Folder)");
    if (targetExists) {
        QVERIFY(QDir().mkpath(target));
        writePlain(target + "/alt.jpg", "old cover");
        writePlain(target + "/a.rtf", "old description");
    }
    {
        // The trailing slash must still name the target itself, because the staging folder appears
        // beside it, not inside it.
        StagingFolder staging(target + "/");
        staging.writeFile("a.rtf", "{\\rtf1 new}");
        staging.writeFile("b.jpg", "new cover");
        // The staging folder sits beside the target in the temporary directory: 1 entry when the
        // target is new, 2 when it already exists.
        QCOMPARE(entriesOf(dir.path()).size(), targetExists ? 2 : 1); // hidden beside the target
        if (moved)
            staging.moveInto();
    }
    if (!moved)
        expected << "a.rtf"; // the old one stays as it was
    expected.sort();
    QCOMPARE(entriesOf(target), expected);
    // The staging folder is gone in every row, including when it was discarded without moving.
    QCOMPARE(entriesOf(dir.path()), QStringList{"Sammlung (Image Folder)"});
    if (moved)
        QCOMPARE(readPlain(target + "/a.rtf"), QByteArray("{\\rtf1 new}"));
}

void TestFileIo::makePrivateFolderIgnoresUmask()
{
    // With umask 0 any mode other than 0700 would show up. makePrivateFolder returns an error
    // number, 0 on success, rather than throwing.
    const mode_t old = ::umask(0);
    const QString nested = m_dir.filePath("privat/a/b");
    const int error = makePrivateFolder(nested);
    ::umask(old);
    QCOMPARE(error, 0);
    // The intermediate folders get 0700 as well, not just the last one.
    QCOMPARE(modeOf(m_dir.filePath("privat")), mode_t(0700));
    QCOMPARE(modeOf(nested), mode_t(0700));
    QCOMPARE(makePrivateFolder(nested), 0); // existing: fine
}

void TestFileIo::makeFolder()
{
    const QString nested = m_dir.filePath("a/b/c");
    // Unlike makePrivateFolder, makeFolder reports failures by throwing FileError. It creates the
    // missing parent folders.
    platform::makeFolder(nested);
    QVERIFY(QFileInfo(nested).isDir());
    platform::makeFolder(nested + "/"); // existing: fine

    writePlain(m_dir.filePath("file"), "x");
    try {
        // A plain file as a path component makes the call fail with ENOTDIR.
        platform::makeFolder(m_dir.filePath("file/sub"));
        QFAIL("no FileError");
    } catch (const FileError& e) {
        QCOMPARE(e.code(), ENOTDIR);
    }
}

// clang-format off
void TestFileIo::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    // The folder part keeps its trailing slash. A path without a slash has an empty folder, and a
    // path ending in a slash has an empty name.
    QTest::newRow("plain") << "/x/Sammlung.fmz" << "/x/" << "Sammlung.fmz";
    QTest::newRow("no folder") << "Sammlung.fmz" << "" << "Sammlung.fmz";
    QTest::newRow("folder only") << "/x/y/" << "/x/y/" << "";
    QTest::newRow("root") << "/" << "/" << "";
}
// clang-format on

void TestFileIo::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(folderOf(path), folder);
    QCOMPARE(fileNameOf(path), name);

    // Repeated trailing slashes collapse into one, and an empty path stays empty instead of
    // becoming "/".
    QCOMPARE(withTrailingSlash("/tmp"), QStringLiteral("/tmp/"));
    QCOMPARE(withTrailingSlash("/tmp//"), QStringLiteral("/tmp/"));
    QCOMPARE(withTrailingSlash(""), QString());
    QCOMPARE(tempFolder(), withTrailingSlash(QDir::tempPath()));
    QVERIFY(tempFolder().endsWith('/'));
    // programFolder ends in a slash as well, since the binary's name is appended to it directly.
    QVERIFY(QFileInfo(programFolder() + "tst_fileio").isFile());
}

void TestFileIo::shellOpenStartsPrograms()
{
    QTemporaryDir dir;
    const QString script = dir.filePath("ZUP");
    // The script writes its first argument into "started" beside itself, so the test can see what
    // arrived.
    writePlain(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/started\"\n");
    ::chmod(QFile::encodeName(script).constData(), 0755);

    // The argument contains quotes and spaces, and the comparison below checks that it arrives
    // unchanged as one argument.
    QVERIFY(shellOpen(script, {"\"/opt/Fimbrel\" mit Leerzeichen"}));
    // shellOpen returns before the program has run, so the test polls until the file has content.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dir.filePath("started")).size() > 0, 10000);
    QCOMPARE(readPlain(dir.filePath("started")), QByteArray("\"/opt/Fimbrel\" mit Leerzeichen"));

    // A missing program and a blank path make shellOpen return false instead of throwing.
    QVERIFY(!shellOpen(dir.filePath("missing")));
    QVERIFY(!shellOpen("   "));
}

int main(int argc, char** argv)
{
    // The child modes need exactly two arguments and are handled before QCoreApplication exists,
    // so a child never runs the tests.
    if (argc == 3 && std::strcmp(argv[1], "--write-and-wait") == 0)
        return writeAndWait(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--stage-and-wait") == 0)
        return stageAndWait(argv[2]);
    QCoreApplication app(argc, argv);
    TestFileIo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fileio.moc"
