#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/ShellOpen.h"
#include "support/PermissionsApply.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

void writePlain(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readPlain(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Only the files a test made itself: no temp file may be left behind.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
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
    void makeFolder();
    void pathParts_data();
    void pathParts();
    void shellOpenStartsPrograms();

private:
    QTemporaryDir m_dir;
};

void TestFileIo::errorTexts_data()
{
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

void TestFileIo::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(fileErrorText(code), text);
    const FileError error(code, QStringLiteral("/x"));
    QCOMPARE(error.message(), text);
    QCOMPARE(error.code(), code);
    QCOMPARE(error.path(), QStringLiteral("/x"));
}

void TestFileIo::readErrors_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<int>("code");

    QTest::newRow("missing") << "nothing-here.fmz" << ENOENT;
    QTest::newRow("below a file") << "plain.txt/inner.fmz" << ENOTDIR;
    QTest::newRow("a folder") << "folder" << EISDIR;
}

void TestFileIo::readErrors()
{
    QFETCH(QString, relativePath);
    QFETCH(int, code);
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
    QByteArray data(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    const QString path = m_dir.filePath("large.bin");
    writePlain(path, data);
    QCOMPARE(readWholeFile(path), data);
}

void TestFileIo::atomicWriteCreatesFileWithUmaskMode()
{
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
    writePlain(path, "old contents, longer than the new ones");
    ::chmod(QFile::encodeName(path).constData(), 0604);

    writeFileAtomically(path, "new");
    QCOMPARE(readPlain(path), QByteArray("new"));
    QCOMPARE(modeOf(path), mode_t(0604));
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
        QCOMPARE(writer.written(), qint64(20));
        QCOMPARE(entriesOf(dir.path()).size(), 2);   // the temp file beside it
    }
    QCOMPARE(readPlain(path), QByteArray("old"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"db.fmz"});
}

void TestFileIo::writeIntoMissingFolderFails()
{
    try {
        writeFileAtomically(m_dir.filePath("no/such/folder/db.fmz"), "x");
        QFAIL("no FileError");
    } catch (const FileError& e) {
        QCOMPARE(e.code(), ENOENT);
    }
}

void TestFileIo::copyWholeFile()
{
    QTemporaryDir dir;
    QByteArray data(2 * 1024 * 1024 + 3, 'a');
    data[1024 * 1024] = 'b';
    writePlain(dir.filePath("source.fmz"), data);
    writePlain(dir.filePath("target.fmz"), "older target");

    platform::copyWholeFile(dir.filePath("source.fmz"), dir.filePath("target.fmz"));
    QCOMPARE(readPlain(dir.filePath("target.fmz")), data);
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
    QCOMPARE(readPlain(dir.filePath("target.fmz")), QByteArray("keep me"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"target.fmz"});
}

void TestFileIo::makeFolder()
{
    const QString nested = m_dir.filePath("a/b/c");
    platform::makeFolder(nested);
    QVERIFY(QFileInfo(nested).isDir());
    platform::makeFolder(nested + "/");   // existing: fine

    writePlain(m_dir.filePath("file"), "x");
    try {
        platform::makeFolder(m_dir.filePath("file/sub"));
        QFAIL("no FileError");
    } catch (const FileError& e) {
        QCOMPARE(e.code(), ENOTDIR);
    }
}

void TestFileIo::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "/x/Sammlung.fmz" << "/x/" << "Sammlung.fmz";
    QTest::newRow("no folder") << "Sammlung.fmz" << "" << "Sammlung.fmz";
    QTest::newRow("folder only") << "/x/y/" << "/x/y/" << "";
    QTest::newRow("root") << "/" << "/" << "";
}

void TestFileIo::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(folderOf(path), folder);
    QCOMPARE(fileNameOf(path), name);

    QCOMPARE(withTrailingSlash("/tmp"), QStringLiteral("/tmp/"));
    QCOMPARE(withTrailingSlash("/tmp//"), QStringLiteral("/tmp/"));
    QCOMPARE(withTrailingSlash(""), QString());
    QCOMPARE(tempFolder(), withTrailingSlash(QDir::tempPath()));
    QVERIFY(tempFolder().endsWith('/'));
    QVERIFY(QFileInfo(programFolder() + "tst_fileio").isFile());
}

void TestFileIo::shellOpenStartsPrograms()
{
    QTemporaryDir dir;
    const QString script = dir.filePath("ZUP");
    writePlain(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/started\"\n");
    ::chmod(QFile::encodeName(script).constData(), 0755);

    QVERIFY(shellOpen(script, {"\"/opt/Fimbrel\" mit Leerzeichen"}));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dir.filePath("started")).size() > 0, 10000);
    QCOMPARE(readPlain(dir.filePath("started")), QByteArray("\"/opt/Fimbrel\" mit Leerzeichen"));

    QVERIFY(!shellOpen(dir.filePath("missing")));
    QVERIFY(!shellOpen("   "));
}

QTEST_GUILESS_MAIN(TestFileIo)
#include "tst_fileio.moc"
