// The one rule every reader of cover and description files goes through.
// A reader that waited on a FIFO or read /dev/zero would hang this test
// (and ctest's timeout would report it), so nothing here uses a timer.
#include "platform/FileError.h"
#include "platform/FileIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

// Tests the shared rule for side files in the image folder. A file must be regular, must resolve
// to a path inside the folder and must not be larger than SideFileSizeLimit; otherwise it is
// refused with a FileError code and a German message.
class TestSideFileRule : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readersFollowTheRule_data();
    void readersFollowTheRule();
    void sizeLimitIsInclusive();

private:
    QTemporaryDir m_dir;
    QString m_images; // the image folder, ends with "/"
};

namespace {

void writePlain(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The link text is stored exactly as given, so a relative target is resolved from the link's own
// folder.
void symlink(const QString& target, const QString& link)
{
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

} // namespace

void TestSideFileRule::initTestCase()
{
    // The path ends with "/", so the helpers below can simply append file names.
    m_images = m_dir.filePath("Sammlung (Image Folder)/");
    QVERIFY(QDir().mkpath(m_images + "Unterordner"));
    writePlain(m_images + "beschreibung.rtf", "{\\rtf1 Film}");
    writePlain(m_dir.filePath("geheim.txt"), "root:geheim");
    // Opening this FIFO for a blocking read would never return, so the rule must refuse it before
    // opening.
    QCOMPARE(::mkfifo(QFile::encodeName(m_images + "fifo.rtf").constData(), 0600), 0);
    symlink(m_images + "beschreibung.rtf", m_images + "verweis-innen.rtf");
    // This link leaves the folder through ".." and comes back in. It counts as inside because the
    // resolved target lies in the folder.
    symlink("../Sammlung (Image Folder)/beschreibung.rtf", m_images + "verweis-hinaus-und-zurueck.rtf");
    // /dev/zero is refused as lying outside the folder, before its file type is considered.
    symlink("/dev/zero", m_images + "null.rtf");
    symlink(m_dir.filePath("geheim.txt"), m_images + "verweis-aussen.rtf");
    symlink(m_images + "fifo.rtf", m_images + "verweis-fifo.rtf");
    // The target "fehlt.rtf" is never created, so this link is broken.
    symlink(m_images + "fehlt.rtf", m_images + "verweis-ins-leere.rtf");
    // A sparse file: its size is all that matters, nothing is written.
    QFile huge(m_images + "riesig.rtf");
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is enough, because only the size is checked.
    QVERIFY(huge.resize(SideFileSizeLimit + 1));
}

// clang-format off
void TestSideFileRule::readersFollowTheRule_data()
{
    QTest::addColumn<QString>("name");
    // 0 means no problem. FileError refusal codes are negative and system errors such as ENOENT
    // are positive, as the isSideFileRefusal check below relies on.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("regular file is read") << "beschreibung.rtf" << 0 << "";
    QTest::newRow("link inside the folder is followed") << "verweis-innen.rtf" << 0 << "";
    QTest::newRow("link out and back in is inside") << "verweis-hinaus-und-zurueck.rtf" << 0 << "";
    QTest::newRow("FIFO is refused, not waited on") << "fifo.rtf" << int(FileError::NotRegularFile)
                                                     << "Keine gewöhnliche Datei";
    QTest::newRow("link to a FIFO is refused") << "verweis-fifo.rtf" << int(FileError::NotRegularFile)
                                                << "Keine gewöhnliche Datei";
    QTest::newRow("link to /dev/zero is refused") << "null.rtf" << int(FileError::OutsideFolder)
                                                   << "Verweist auf eine Datei außerhalb des Bildordners";
    QTest::newRow("link out of the folder is refused") << "verweis-aussen.rtf" << int(FileError::OutsideFolder)
                                                        << "Verweist auf eine Datei außerhalb des Bildordners";
    QTest::newRow("folder is refused") << "Unterordner" << int(FileError::NotRegularFile)
                                       << "Keine gewöhnliche Datei";
    QTest::newRow("beyond 64 MB is refused") << "riesig.rtf" << int(FileError::TooLarge)
                                             << "Die Datei ist größer als 64 MB";
    QTest::newRow("missing file") << "fehlt.rtf" << ENOENT << "Datei nicht gefunden";
    QTest::newRow("broken link") << "verweis-ins-leere.rtf" << ENOENT << "Datei nicht gefunden";
}
// clang-format on

void TestSideFileRule::readersFollowTheRule()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, text);
    const QString path = m_images + name;
    // The copy goes into a separate "Kopie" folder, one file per row, so rows do not see each
    // other's copies.
    const QString copy = m_dir.filePath("Kopie/") + name;
    QVERIFY(QDir().mkpath(m_dir.filePath("Kopie")));

    QCOMPARE(sideFileProblem(path), code);
    if (code == 0) {
        QCOMPARE(readSideFile(path), QByteArray("{\\rtf1 Film}"));
        copySideFile(path, copy);
        QCOMPARE(readSideFile(copy), QByteArray("{\\rtf1 Film}"));
        return;
    }
    // Refusals and system errors both throw, but only refusals count as refusals, i.e. negative
    // codes.
    QCOMPARE(isSideFileRefusal(code), code < 0);
    // Both readSideFile and copySideFile must throw with the same code and text.
    for (int reader = 0; reader < 2; ++reader) {
        try {
            if (reader == 0)
                readSideFile(path);
            else
                copySideFile(path, copy);
            if (reader == 1 && code == FileError::TooLarge)
                continue; // a copy streams: the size limit is the readers'
            QFAIL("no FileError");
        } catch (const FileError& e) {
            QCOMPARE(e.code(), code);
            QCOMPARE(e.message(), text);
        }
    }
    // A refused or failed copy leaves no file behind. The exception is TooLarge, where the copy
    // succeeds.
    QVERIFY(!QFile(copy).exists() || code == FileError::TooLarge);
}

void TestSideFileRule::sizeLimitIsInclusive()
{
    const QString path = m_images + "genau-64-MB.rtf";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A size exactly at SideFileSizeLimit passes both the check and the full read.
        QVERIFY(file.resize(SideFileSizeLimit));
    }
    QCOMPARE(sideFileProblem(path), 0);
    QCOMPARE(readSideFile(path).size(), SideFileSizeLimit);
    QFile::remove(path);
}

QTEST_GUILESS_MAIN(TestSideFileRule)
#include "tst_sidefilerule.moc"
