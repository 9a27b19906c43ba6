/*
 * Checks that FileVersionText finds a four-part version marker anywhere in a file's bytes,
 * including where a 4 MiB read chunk cuts it. It also checks that the function returns "?.?.?.?"
 * for broken values, missing files, files without a marker, empty files and directories. Every
 * slot writes its input with writeFile into the one temporary directory the test object owns.
 * marker() builds the searched bytes as a fixed 19-byte pattern, the value and a closing NUL.
 * ownBinary ties ownFileVersion to a version the build supplies and to a scan of the running
 * executable.
 */
#include "platform/VersionMarker.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

namespace {

// The scanner reads 4 MiB at a time.
constexpr qsizetype kChunk = 4 << 20;

// Built at run time so that this test binary carries no marker of its own
// beside the real one.
QByteArray marker(const QByteArray& value)
{
    // The two literals make a 19-byte pattern. With the 12-character value used below, the whole
    // marker is 19 + 12 + 1 = 32 bytes, and the chunk-border offsets are counted from that.
    QByteArray bytes("KORVANA");
    bytes += "FILEVERSION=";
    bytes += value;
    bytes += '\0';
    return bytes;
}

QString writeFile(const QTemporaryDir& dir, const QByteArray& data)
{
    // The static counter gives each call a new name, file1.bin, file2.bin and so on, so files
    // written by earlier rows or slots into the shared directory are never overwritten.
    static int counter = 0;
    const QString path = dir.filePath(QStringLiteral("file%1.bin").arg(++counter));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}

} // namespace

class TestVersionMarker : public QObject {
    Q_OBJECT

private slots:
    void markerAnywhereInFile_data();
    void markerAnywhereInFile();
    void invalidValues_data();
    void invalidValues();
    void missingFileOrNoMarker();
    void ownBinary();

private:
    // Created once with the test object and shared by every slot. QTemporaryDir removes it with
    // its contents when the object is destroyed.
    QTemporaryDir m_dir;
};

// clang-format off
void TestVersionMarker::markerAnywhereInFile_data()
{
    QTest::addColumn<qsizetype>("offset");

    QTest::newRow("at the start") << qsizetype(0);
    // Only the first 5 of the 19 pattern bytes lie before the border, so the scanner must carry
    // the pattern across chunks.
    QTest::newRow("pattern cut by the chunk border") << kChunk - 5;
    // The pattern ends at kChunk - 3, so the border falls after "2.1" and the rest of the value is
    // in the second chunk.
    QTest::newRow("value cut by the chunk border") << kChunk - 22;
    // 31 bytes of pattern and value end exactly at kChunk, so the terminating NUL is the first
    // byte of the second chunk.
    QTest::newRow("NUL right at the border") << kChunk - 31;
    QTest::newRow("in the second chunk") << kChunk + 100;
}
// clang-format on

void TestVersionMarker::markerAnywhereInFile()
{
    QFETCH(qsizetype, offset);
    QByteArray data(offset, 'K'); // many near-misses of the pattern's start
    data += marker("2.10.0.65535");
    // The trailing NULs keep the marker away from the end of the file, so the value has to end at
    // its own NUL.
    data += QByteArray(1000, '\0');
    QCOMPARE(FileVersionText(writeFile(m_dir, data)), QStringLiteral("2.10.0.65535"));
}

// clang-format off
void TestVersionMarker::invalidValues_data()
{
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("three numbers") << QByteArray("1.2.3");
    QTest::newRow("five numbers") << QByteArray("1.2.3.4.5");
    // 70000 is above 65535, the largest value a 16-bit part can hold.
    QTest::newRow("over 16 bits") << QByteArray("70000.0.0.0");
    QTest::newRow("letters") << QByteArray("1.2.x.4");
    QTest::newRow("empty part") << QByteArray("1..3.4");
    // The 40 nines continue the fourth part, which puts the NUL 47 bytes after the value's start
    // instead of 7.
    QTest::newRow("no NUL nearby") << QByteArray("1.2.3.4").append(QByteArray(40, '9'));
}
// clang-format on

void TestVersionMarker::invalidValues()
{
    QFETCH(QByteArray, value);
    // The "junk" prefix moves the marker off offset 0, so these rows also exercise the search past
    // the file's start.
    const QByteArray bad = QByteArray("junk") + marker(value);
    QCOMPARE(FileVersionText(writeFile(m_dir, bad)), QStringLiteral("?.?.?.?"));
    // A valid marker after a broken one is still found.
    QCOMPARE(FileVersionText(writeFile(m_dir, bad + marker("1.0.5.2"))), QStringLiteral("1.0.5.2"));
}

void TestVersionMarker::missingFileOrNoMarker()
{
    QCOMPARE(FileVersionText(m_dir.filePath("missing.so")), QStringLiteral("?.?.?.?"));
    // kChunk + 10 bytes make the scanner read a full chunk and then a short second one without
    // finding a match.
    QCOMPARE(FileVersionText(writeFile(m_dir, QByteArray(kChunk + 10, 'x'))), QStringLiteral("?.?.?.?"));
    QCOMPARE(FileVersionText(writeFile(m_dir, QByteArray())), QStringLiteral("?.?.?.?"));
    // Passing the directory's own path covers a path that exists but cannot be read as a file.
    QCOMPARE(FileVersionText(m_dir.path()), QStringLiteral("?.?.?.?"));
}

void TestVersionMarker::ownBinary()
{
    // FIMBREL_FILE_VERSION_EXPECTED has to come from the build as a string literal, because
    // QStringLiteral only accepts one.
    QCOMPARE(ownFileVersion(), QStringLiteral(FIMBREL_FILE_VERSION_EXPECTED));
    QCOMPARE(FileVersionText(QCoreApplication::applicationFilePath()), ownFileVersion());
    QCOMPARE(FileVersionText(QStringLiteral("  ")), ownFileVersion()); // empty: the running program
    QVERIFY(legalCopyright().contains(QStringLiteral("Korvana")));
}

QTEST_GUILESS_MAIN(TestVersionMarker)
#include "tst_versionmarker.moc"
