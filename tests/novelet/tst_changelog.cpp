// The change log's records: reading files written independently of the
// plug-in, damaged files, the readable source and the build tool.

#include "ChangeLogBytes.h"
#include "support/FileBytes.h"

#include "novelet/ChangeLogFile.h"
#include "novelet/ChangeSource.h"
#include "platform/FileError.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace novelet;
namespace cb = changelogbytes;

// Registered so that ChangeRecord can be a QTest data column in
// damagedFieldsStayInTheirBounds_data.
Q_DECLARE_METATYPE(novelet::ChangeRecord)

class TestChangeLog : public QObject {
    Q_OBJECT
private slots:
    void readsIndependentRecords();
    void cutFilesAreFileErrors_data();
    void cutFilesAreFileErrors();
    void damagedFieldsStayInTheirBounds_data();
    void damagedFieldsStayInTheirBounds();
    void writtenRecordsMatchTheLayout();
    void source_data();
    void source();
    void toolWritesTheLog();
    void toolRefusesABadSource();
    void shippedChangeLogIsTheSource();

private:
    // One temporary folder serves all slots. Files are overwritten by name between tests and
    // removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestChangeLog::readsIndependentRecords()
{
    // "Überarbeitet" and "€" are single Windows-1252 bytes (0xDC, 0x80).
    const QByteArray bytes = cb::record("Fimbrel", 1, "\xDC" "berarbeitet: Preis in \x80", "Zo\xEB", "1.0.5.2")
        + cb::record("fimbrel-cli", 3, "Fehler behoben", "", "1.0.10.0");
    const QString path = m_dir.filePath(QStringLiteral("Changes.qnw"));
    writeBytes(path, bytes);

    // Two 704-byte records give exactly two items, in file order.
    const QList<ChangeRecord> records = readChangeLog(path);
    QCOMPARE(records.size(), 2);
    // The Windows-1252 bytes come back as Unicode: 0xDC as Ü, 0x80 as €, 0xEB as ë.
    QCOMPARE(records[0], (ChangeRecord{QStringLiteral("Fimbrel"), 1, QStringLiteral("Überarbeitet: Preis in €"),
                                       QStringLiteral("Zoë"), QStringLiteral("1.0.5.2")}));
    // An empty Danke field gives an empty string, so it equals QString().
    QCOMPARE(records[1], (ChangeRecord{QStringLiteral("fimbrel-cli"), 3, QStringLiteral("Fehler behoben"), QString(),
                                       QStringLiteral("1.0.10.0")}));

    // An empty log is a log without items, not a damaged one.
    writeBytes(path, QByteArray());
    QVERIFY(readChangeLog(path).isEmpty());
}

void TestChangeLog::cutFilesAreFileErrors_data()
{
    QTest::addColumn<int>("length");
    // Each length is not a multiple of 704 and must fail. For example, 704 + 300 = 1004 leaves a
    // second record of only 300 bytes, and 17 falls short of even the first record.
    const int two = 2 * cb::RecordSize;
    QTest::newRow("cut in the middle of the second record") << cb::RecordSize + 300;
    QTest::newRow("one byte short of two records") << two - 1;
    QTest::newRow("one byte beyond two records") << two + 1;
    QTest::newRow("less than one record") << 17;
}

void TestChangeLog::cutFilesAreFileErrors()
{
    QFETCH(int, length);
    // Three records, 2112 bytes, so every cut length lies inside the data.
    const QByteArray whole = cb::record("Fimbrel", 0, "Eins", "", "1.0") + cb::record("Fimbrel", 0, "Zwei", "", "1.0")
        + cb::record("Fimbrel", 0, "Drei", "", "1.0");
    const QString path = m_dir.filePath(QStringLiteral("cut.qnw"));
    writeBytes(path, whole.left(length));
    try {
        readChangeLog(path);
        // Reached only if readChangeLog returned instead of throwing.
        QFAIL("a cut change log was read");
    } catch (const platform::FileError& e) {
        // The error must carry the end-of-file code, its German message and the path of the
        // damaged file.
        QCOMPARE(e.code(), platform::FileError::EndOfFile);
        QCOMPARE(e.message(), QStringLiteral("Versuch hinter dem Dateiende zu lesen"));
        QCOMPARE(e.path(), path);
    }
}

void TestChangeLog::damagedFieldsStayInTheirBounds_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<ChangeRecord>("expected");

    // The base record fills every field to its end and the bytes around the
    // fields with other letters, so a read past a field shows in the text.
    const QString text600 = QString(QStringLiteral("0123456789")).repeated(60);
    // Expected values for the unpatched record: the three-character prefixes from putShort and the
    // first ten digits, matching TextLaenge 10.
    const ChangeRecord base{QStringLiteral("Fim"), 4, text600.left(10), QStringLiteral("Eva"), QStringLiteral("1.0")};
    // Copies base and applies one change, so each row's expectation differs from base only in the
    // patched field.
    auto with = [&](auto change) {
        ChangeRecord r = base;
        change(r);
        return r;
    };
    // Encodes a patch in little-endian order, the same byte order putInt writes.
    auto int32 = [](qint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian<qint32>(v, b.data());
        return b;
    };

    // 5000 is clamped to the 600-byte text field, so the reader does not run into TextLaenge and
    // the fields beyond it.
    QTest::newRow("TextLaenge 5000 reads the 600 characters of the field")
        << cb::OffTextLaenge << int32(5000) << with([&](ChangeRecord& r) { r.Text = text600; });
    // A negative length yields an empty text rather than an error.
    QTest::newRow("TextLaenge -3 reads no text")
        << cb::OffTextLaenge << int32(-3) << with([](ChangeRecord& r) { r.Text.clear(); });
    QTest::newRow("TextLaenge 600 is the whole field")
        << cb::OffTextLaenge << int32(600) << with([&](ChangeRecord& r) { r.Text = text600; });
    // A length byte of 31 exceeds the 30 content bytes after it. The reader takes 30: 'Fim' plus
    // the 27 'p' fillers that follow.
    QTest::newRow("Programm length 31 reads its 30 characters")
        << cb::OffProgramm << QByteArray(1, char(31))
        << with([](ChangeRecord& r) { r.Programm = QStringLiteral("Fim") + QString(27, QLatin1Char('p')); });
    QTest::newRow("Danke length 255 reads its 30 characters")
        << cb::OffDanke << QByteArray(1, char(255))
        << with([](ChangeRecord& r) { r.Danke = QStringLiteral("Eva") + QString(27, QLatin1Char('d')); });
    // The version field's 30 characters run from 672 to 701, inside the 704-byte record. Since
    // this record is the file's last, a length of 200 would point past the end of the file.
    QTest::newRow("ChangeVersion length 200 in the last bytes of the file reads 30 characters")
        << cb::OffChangeVersion << QByteArray(1, char(200))
        << with([](ChangeRecord& r) { r.ChangeVersion = QStringLiteral("1.0") + QString(27, QLatin1Char('v')); });
    // Art is not checked against the kind words; -7 is kept as it is.
    QTest::newRow("kind codes outside the symbols are kept as read")
        << cb::OffArt << int32(-7) << with([](ChangeRecord& r) { r.Art = -7; });
}

void TestChangeLog::damagedFieldsStayInTheirBounds()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, patch);
    QFETCH(ChangeRecord, expected);

    // Fillers go in first and the short fields after them. putShort then overwrites only the
    // length byte and the first three characters, leaving 'p', 'd' and 'v' beyond 'Fim', 'Eva' and
    // '1.0'.
    QByteArray r(cb::RecordSize, 'X');
    r.replace(cb::OffProgramm + 1, 30, QByteArray(30, 'p'));
    r.replace(cb::OffText, 600, QByteArray("0123456789").repeated(60));
    r.replace(cb::OffDanke + 1, 30, QByteArray(30, 'd'));
    r.replace(cb::OffChangeVersion + 1, 30, QByteArray(30, 'v'));
    cb::putShort(r, cb::OffProgramm, "Fim");
    cb::putInt(r, cb::OffArt, 4);
    cb::putInt(r, cb::OffTextLaenge, 10);
    cb::putShort(r, cb::OffDanke, "Eva");
    cb::putShort(r, cb::OffChangeVersion, "1.0");
    // The patch replaces the same number of bytes at its offset, so the record stays 704 bytes
    // long.
    r.replace(offset, patch.size(), patch);

    // The damaged record is the last one, so a read beyond it leaves the file.
    const QString path = m_dir.filePath(QStringLiteral("damaged.qnw"));
    // A normal record comes first, so the damaged record is the second one, records[1].
    writeBytes(path, cb::record("Fimbrel", 0, "davor", "", "1.0") + r);
    const QList<ChangeRecord> records = readChangeLog(path);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[1], expected);
}

void TestChangeLog::writtenRecordsMatchTheLayout()
{
    const ChangeRecord record{QStringLiteral("Novelet"), 5, QStringLiteral("Größe geprüft"), QStringLiteral("Zoë"),
                              QStringLiteral("1.0.5.2")};
    // The reverse direction: ö, ß, ü and ë become the single bytes 0xF6, 0xDF, 0xFC and 0xEB, laid
    // out as ChangeLogBytes writes them.
    QByteArray expected = cb::record("Novelet", 5, "Gr\xF6\xDF" "e gepr\xFC" "ft", "Zo\xEB", "1.0.5.2");
    QCOMPARE(encodeChangeRecord(record), expected);
}

void TestChangeLog::source_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("errorLine");   // 0: no error
    QTest::addColumn<QList<ChangeRecord>>("records");

    const QList<ChangeRecord> none;
    // Lines starting with # and blank lines are skipped, fields are trimmed, and a fifth field
    // becomes Danke. Here 'neu' gives kind 0 and 'Fehler' gives kind 3.
    QTest::newRow("items with and without thanks, comments and blank lines skipped")
        << QStringLiteral("# Programm | Version | Art | Text | Danke\n\n"
                          "Fimbrel | 1.0.5.2 | neu | Suche nach Titeln\n"
                          "  fimbrel-cli|1.0.5.2|Fehler|Export ohne Abbruch |Eva  \n")
        << 0
        << QList<ChangeRecord>{
               {QStringLiteral("Fimbrel"), 0, QStringLiteral("Suche nach Titeln"), {}, QStringLiteral("1.0.5.2")},
               {QStringLiteral("fimbrel-cli"), 3, QStringLiteral("Export ohne Abbruch"), QStringLiteral("Eva"),
                QStringLiteral("1.0.5.2")}};
    // The six kind words map to 0 through 5 in this order. Lower-case 'fehler' is accepted here
    // and 'Fehler' above, so case does not matter for that word.
    QTest::newRow("every kind word")
        << QStringLiteral("A|1|neu|t\nA|1|überarbeitet|t\nA|1|entfernt|t\nA|1|fehler|t\nA|1|info|t\nA|1|sicherheit|t\n")
        << 0
        << QList<ChangeRecord>{{"A", 0, "t", {}, "1"}, {"A", 1, "t", {}, "1"}, {"A", 2, "t", {}, "1"},
                               {"A", 3, "t", {}, "1"}, {"A", 4, "t", {}, "1"}, {"A", 5, "t", {}, "1"}};
    // The error line counts source lines: the second line has only three fields.
    QTest::newRow("too few fields") << QStringLiteral("A|1|neu|t\nA|1|neu\n") << 2 << none;
    QTest::newRow("too many fields") << QStringLiteral("A|1|neu|t|Eva|mehr\n") << 1 << none;
    // Blank lines are counted, so the unknown kind on the third line is reported as 3.
    QTest::newRow("unknown kind") << QStringLiteral("\n\nA|1|neuigkeit|t\n") << 3 << none;
    // A text made only of blanks is empty after trimming and is refused.
    QTest::newRow("empty text") << QStringLiteral("A|1|neu|  \n") << 1 << none;
    // 601 characters, one more than the 600-byte text field holds.
    QTest::newRow("text beyond 600 characters")
        << (QStringLiteral("A|1|neu|") + QString(601, QLatin1Char('x'))) << 1 << none;
    // 31 characters, one more than the 30 the program field holds.
    QTest::newRow("program name beyond 30 characters")
        << (QString(31, QLatin1Char('P')) + QStringLiteral("|1|neu|t")) << 1 << none;
    // The arrow has no Windows-1252 byte, so it cannot be written to the record.
    QTest::newRow("character outside Windows-1252") << QStringLiteral("A|1|neu|Pfeil → hier") << 1 << none;
}

void TestChangeLog::source()
{
    QFETCH(QString, text);
    QFETCH(int, errorLine);
    QFETCH(QList<ChangeRecord>, records);
    try {
        // When parsing succeeds the row must expect no error (0). When it throws, the reported
        // line must match the row's line.
        QCOMPARE(parseChangeSource(text), records);
        QCOMPARE(errorLine, 0);
    } catch (const ChangeSourceError& e) {
        QCOMPARE(e.line(), errorLine);
    }
}

void TestChangeLog::toolWritesTheLog()
{
    const QString source = m_dir.filePath(QStringLiteral("quelle.txt"));
    const QString target = m_dir.filePath(QStringLiteral("out/Changes.qnw"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
    // The source is UTF-8 (ü as C3 BC, ë as C3 AB). The log must hold them as the single bytes FC
    // and EB.
    writeBytes(source, "# Kopf\nNovelet | 1.0.5.2 | neu | Fenster \xC3\xBC" "ber Neuerungen | Zo\xC3\xAB\n"
                       "Fimbrel | 1.0.5.2 | info | Zweite Zeile\n");
    QProcess tool;
    // The tool takes the source first and the target second.
    tool.start(QStringLiteral(NOVELET_CHANGES_TOOL), {source, target});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    // The output must match independently built records byte for byte: 'info' gives kind 4, and
    // the missing thanks gives an empty field.
    QCOMPARE(readBytes(target), cb::record("Novelet", 0, "Fenster \xFC" "ber Neuerungen", "Zo\xEB", "1.0.5.2")
                                    + cb::record("Fimbrel", 4, "Zweite Zeile", "", "1.0.5.2"));
}

void TestChangeLog::toolRefusesABadSource()
{
    const QString source = m_dir.filePath(QStringLiteral("falsch.txt"));
    const QString target = m_dir.filePath(QStringLiteral("falsch.qnw"));
    // A target with known content shows whether a failed run touched it.
    writeBytes(target, "alt");
    // The second source line has only three fields.
    writeBytes(source, "Fimbrel | 1.0 | neu | gut\nFimbrel | 1.0 | gut\n");
    QProcess tool;
    tool.start(QStringLiteral(NOVELET_CHANGES_TOOL), {source, target});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 1);
    // The message begins with the source path and the failing line, in the form path:2: .
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).startsWith(source + QStringLiteral(":2: ")));
    QCOMPARE(readBytes(target), QByteArray("alt"));   // the old log stays whole
}

void TestChangeLog::shippedChangeLogIsTheSource()
{
    // The installed log and the text source must give identical records, so the shipped file
    // cannot drift from its source.
    const QList<ChangeRecord> shipped = readChangeLog(QStringLiteral(FIMBREL_BIN_DIR "/Changes.qnw"));
    const QList<ChangeRecord> source =
        parseChangeSource(QString::fromUtf8(readBytes(QStringLiteral(NOVELET_CHANGE_SOURCE))));
    QVERIFY(!shipped.isEmpty());
    QCOMPARE(shipped, source);
    // Every shipped record must name one of the three programs and carry a four-part numeric
    // version.
    for (const ChangeRecord& r : shipped) {
        QVERIFY2(QStringList({QStringLiteral("Fimbrel"), QStringLiteral("fimbrel-cli"), QStringLiteral("Novelet")})
                     .contains(r.Programm),
                 qPrintable(r.Programm));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(r.ChangeVersion).hasMatch(),
                 qPrintable(r.ChangeVersion));
    }
}

QTEST_GUILESS_MAIN(TestChangeLog)
#include "tst_changelog.moc"
