/*
 * Tests saving rich-text descriptions to files and loading them back. It also covers reading a
 * description's plain text and HTML straight from a path. Documents are built through the shared
 * test support and written into a temporary directory that init replaces before every test slot.
 * Load and save failures must raise platform::FileError with a German message and leave the
 * document untouched. The read-only helpers descriptionPlainText and descriptionHtml return an
 * empty string on a missing path or a directory. Files that are not RTF are still read, as plain
 * text.
 */
#include "RichTextTestSupport.h"

#include "platform/FileError.h"
#include "richtext/DescriptionFiles.h"
#include "richtext/RtfToHtml.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace richtext;
using namespace testsupport;

class DescriptionFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void saveAndLoad();
    void saveReplacesTheFile();
    void failures_data();
    void failures();
    void notRtfIsReadAsText();
    void plainTextAndHtmlOfAFile();

private:
    // Held through a pointer so that init can replace it: each slot then starts with an empty
    // folder and the old one is deleted.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

void DescriptionFilesTest::init()
{
    // Qt Test calls init before every test slot. saveReplacesTheFile relies on this when it
    // expects exactly one file in the folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void DescriptionFilesTest::saveAndLoad()
{
    // readDocument also checks that rtfPlainText of the fixture matches the document's text, so a
    // failure here may come from that check and not from saving.
    const auto original = readDocument(fixture("richedit.rtf"));
    saveDescription(path("2024011512000012345.rtf"), *original);

    QFile file(path("2024011512000012345.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The written file must begin with this exact header, font table included, so other readers of
    // the saved files see the same start.
    QVERIFY(file.readAll().startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl"));

    const auto loaded = newDocument();
    loadDescription(path("2024011512000012345.rtf"), *loaded);
    QCOMPARE(plainTextOf(*loaded), plainTextOf(*original));
    // Comparing the HTML as well as the text makes sure formatting, not only characters, survives
    // the save and load.
    QCOMPARE(RTFtoHTML(*loaded), RTFtoHTML(*original));
}

void DescriptionFilesTest::saveReplacesTheFile()
{
    const auto document = newDocument();
    setPlainText(*document, "neu");
    QFile old(path("a.rtf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // 5000 bytes of 'x' are far longer than what the new document writes. If saving wrote over the
    // old file in place, its tail would still show up in the read text.
    old.write(QByteArray(5000, 'x'));
    old.close();

    saveDescription(path("a.rtf"), *document);
    QCOMPARE(descriptionPlainText(path("a.rtf")), QString("neu"));
    // Besides "a.rtf", no other file may be left in the folder after saving.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"a.rtf"});
}

// clang-format off
void DescriptionFilesTest::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("message");

    // The message column is compared verbatim with FileError::message(), so these German strings
    // must match the text the error carries.
    QTest::newRow("load missing file") << "fehlt.rtf" << false << "Datei nicht gefunden";
    QTest::newRow("load from missing folder") << "fehlt/x.rtf" << false << "Datei nicht gefunden";
    // A missing folder is not created when saving: the save fails with the same message as a load
    // from that path.
    QTest::newRow("save into missing folder") << "fehlt/x.rtf" << true << "Datei nicht gefunden";
}
// clang-format on

void DescriptionFilesTest::failures()
{
    QFETCH(QString, name);
    QFETCH(bool, saving);
    QFETCH(QString, message);
    const auto document = newDocument();
    setPlainText(*document, "Inhalt");
    try {
        if (saving)
            saveDescription(path(name), *document);
        else
            loadDescription(path(name), *document);
        // Reached only if the call returned normally. A successful call therefore fails the row.
        QFAIL("no FileError");
    } catch (const platform::FileError& error) {
        QCOMPARE(error.message(), message);
    }
    // A failed load leaves the document as it was.
    QCOMPARE(plainTextOf(*document), QString("Inhalt"));
}

void DescriptionFilesTest::notRtfIsReadAsText()
{
    QFile file(path("alt.rtf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes carry no RTF header, CRLF line ends and a Latin-1 0xE4, so they test both the
    // plain-text fallback and its decoding.
    file.write("Erste Zeile\r\nZweite Zeile mit \xe4\r\n");
    file.close();
    // Each CRLF becomes a single newline, the trailing line end is dropped, and 0xE4 is read as ä.
    QCOMPARE(descriptionPlainText(path("alt.rtf")), u"Erste Zeile\nZweite Zeile mit ä"_qs);
}

void DescriptionFilesTest::plainTextAndHtmlOfAFile()
{
    const QString fixtureFile = fixturePath("richedit.rtf");
    // The expected text is stored as a UTF-8 fixture beside the RTF, so editing richedit.rtf means
    // updating richedit.txt too.
    QCOMPARE(descriptionPlainText(fixtureFile), QString::fromUtf8(fixture("richedit.txt")));
    QCOMPARE(descriptionHtml(fixtureFile), RTFtoHTML(*readDocument(fixture("richedit.rtf"))));
    QVERIFY(descriptionHtml(fixtureFile)
                .startsWith("<font size=\"3\" color=\"#080000\"><p align=\"center\"><b>"));

    // These calls return an empty string and are not expected to throw, unlike loadDescription.
    QCOMPARE(descriptionPlainText(path("fehlt.rtf")), QString());
    QCOMPARE(descriptionHtml(path("fehlt.rtf")), QString());
    QCOMPARE(descriptionPlainText(m_dir->path()), QString());
    QCOMPARE(descriptionHtml(m_dir->path()), QString());
}

QTEST_MAIN(DescriptionFilesTest)
#include "tst_descriptionfiles.moc"
