// The news window's rules without a screen: wrapping texts into rows, the
// sorted tree, what a click on a node lists, and the version record.

#include "support/FileBytes.h"

#include "novelet/NewsRows.h"
#include "novelet/NewsTree.h"
#include "novelet/VersionRecord.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace novelet;

// Registered so that ClickedNode can be a QTest data column in click_data.
Q_DECLARE_METATYPE(novelet::ClickedNode)

namespace {

// Rows as "icon|text", so a failing comparison shows them readably.
QStringList rowTexts(const QList<NewsRow>& rows)
{
    QStringList out;
    for (const NewsRow& r : rows)
        out << QString::number(r.icon) + QLatin1Char('|') + r.text;
    return out;
}

// Expected rows use the same icon|text form. kDank's %1 is filled with the thanks name, and kEnd
// is the empty row that closes each item.
const QString kDank = QStringLiteral("8|Besonderer Dank geht hier an %1 für die Unterstützung");
const QString kThema = QStringLiteral("-1|bei diesem Thema.");
const QString kEnd = QStringLiteral("-1|");

// Four items in file order, two programs sharing a version text.
QList<ChangeRecord> sampleLog()
{
    // The order matters: the tree sorts these records, while the click listings keep file order.
    return {
        {QStringLiteral("Fimbrel"), 3, QStringLiteral("Suche findet Umlaute"), {}, QStringLiteral("1.0.9.0")},
        {QStringLiteral("Novelet"), 0, QStringLiteral("Fenster der Neuerungen"), {}, QStringLiteral("1.0.9.0")},
        {QStringLiteral("Fimbrel"), 0, QStringLiteral("Ausleihe"), QStringLiteral("Eva"), QStringLiteral("1.0.10.0")},
        {QStringLiteral("fimbrel-cli"), 1, QStringLiteral("Export schneller"), {}, QStringLiteral("1.0.9.0")},
        {QStringLiteral("Fimbrel"), 1, QStringLiteral("Bearbeiten"), {}, QStringLiteral("1.0.9.0")},
    };
}

// A file that carries the version marker (built at run time, so this test
// binary carries no second one).
void writePluginFile(const QString& path, const QByteArray& version)
{
    QByteArray bytes("\x7f" "ELF and more");
    // An empty version writes no marker at all, for the plug-in-without-version row. Otherwise the
    // value is ended by a NUL byte.
    if (!version.isEmpty()) {
        bytes += QByteArray("KORVANA") + "FILEVERSION=" + version;
        bytes += '\0';
    }
    writeBytes(path, bytes);
}

} // namespace

class TestNewsRules : public QObject {
    Q_OBJECT
private slots:
    void wrap_data();
    void wrap();
    void treeIsSortedAndKeyedByProgram();
    void click_data();
    void click();
    void missingChangeLogMessage();
    void versionRecord_data();
    void versionRecord();
};

void TestNewsRules::wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("thanks");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("rows");

    // With 'aaa bbb ccc' and width 8, the blanks within the first 8 characters are at 3 and 7. The
    // cut falls behind the second-to-last one, giving 'aaa ', and 'bbb ccc' then fits in 8.
    QTest::newRow("cut at the second-to-last blank within the width")
        << QStringLiteral("aaa bbb ccc") << QString() << 8 << QStringList{"5|aaa ", "-1|bbb ccc", kEnd};
    QTest::newRow("a text of exactly the width stays one row")
        << QStringLiteral("aaaa bbbb") << QString() << 9 << QStringList{"5|aaaa bbbb", kEnd};
    // With no blank, the text is cut into pieces of exactly 4 characters.
    QTest::newRow("no blank within the width: cut after width characters")
        << QStringLiteral("abcdefghij") << QString() << 4 << QStringList{"5|abcd", "-1|efgh", "-1|ij", kEnd};
    // The only blank, at 6, is used, so the cut goes right behind it.
    QTest::newRow("one blank within the width: cut behind it")
        << QStringLiteral("abcdef ghijkl") << QString() << 8 << QStringList{"5|abcdef ", "-1|ghijkl", kEnd};
    QTest::newRow("thanks name adds the two thanks rows")
        << QStringLiteral("kurz") << QStringLiteral("Eva") << 70
        << QStringList{"5|kurz", kDank.arg("Eva"), kThema, kEnd};
    // The prefix is dropped, so only 'Eva' goes into the thanks row.
    QTest::newRow("a leading \"Danke an: \" is not part of the name")
        << QStringLiteral("kurz") << QStringLiteral("Danke an: Eva") << 70
        << QStringList{"5|kurz", kDank.arg("Eva"), kThema, kEnd};
    QTest::newRow("\"Danke an: \" alone thanks nobody")
        << QStringLiteral("kurz") << QStringLiteral("Danke an: ") << 70 << QStringList{"5|kurz", kEnd};
    QTest::newRow("empty text still makes its row") << QString() << QString() << 70 << QStringList{"5|", kEnd};
}

void TestNewsRules::wrap()
{
    QFETCH(QString, text);
    QFETCH(QString, thanks);
    QFETCH(int, width);
    QFETCH(QStringList, rows);
    // A row already in the list shows that AddWrappedText appends rather than replaces.
    QList<NewsRow> list{{0, QStringLiteral("davor")}};
    // 5 is the icon of the text's first row; continuation rows get -1.
    AddWrappedText(list, text, thanks, width, 5);
    QCOMPARE(rowTexts(list), QStringList{"0|davor"} + rows);
}

void TestNewsRules::treeIsSortedAndKeyedByProgram()
{
    const QList<NewsNode> tree = buildNewsTree(sampleLog());
    const QList<NewsNode> expected{
        {"Fimbrel", 6,
         {
             {"1.0.10.0", 7, {{"Ausleihe", 0, {{"Danke an: Eva", 8, {}}}}}},
             {"1.0.9.0", 7, {{"Bearbeiten", 1, {}}, {"Suche findet Umlaute", 3, {}}}},
         }},
        {"fimbrel-cli", 6, {{"1.0.9.0", 7, {{"Export schneller", 1, {}}}}}},
        {"Novelet", 6, {{"1.0.9.0", 7, {{"Fenster der Neuerungen", 0, {}}}}}},
    };
    QCOMPARE(tree, expected);
}

void TestNewsRules::click_data()
{
    QTest::addColumn<ClickedNode>("node");
    QTest::addColumn<bool>("clearList");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("version node lists its program's items of that version only")
        << ClickedNode{"1.0.9.0", 7, true, "Fimbrel", true, "Suche findet Umlaute"} << true
        << QStringList{"6|Neuerungen in Fimbrel, Version 1.0.9.0", kEnd, "3|Suche findet Umlaute", kEnd,
                       "1|Bearbeiten", kEnd};
    QTest::newRow("program node lists all its items with their versions")
        << ClickedNode{"Fimbrel", 6, false, {}, true, "1.0.10.0"} << true
        << QStringList{"6|Alle Nerungen von Fimbrel", kEnd, "3|V1.0.9.0: Suche findet Umlaute", kEnd,
                       "0|V1.0.10.0: Ausleihe",     kDank.arg("Eva"), kThema, kEnd,
                       "1|V1.0.9.0: Bearbeiten",    kEnd};
    QTest::newRow("item node with its thanks child")
        << ClickedNode{"Ausleihe", 0, true, "1.0.10.0", true, "Danke an: Eva"} << true
        << QStringList{"0|Ausleihe", kDank.arg("Eva"), kThema, kEnd};
    QTest::newRow("thanks node shows its own text")
        << ClickedNode{"Danke an: Eva", 8, true, "Ausleihe", false, {}} << true
        << QStringList{"8|Danke an: Eva", kEnd};
    // The dots are removed from the name ('J.R.R.T' becomes 'JRRT'), and this click adds to the
    // list instead of clearing it.
    QTest::newRow("thanks node with three dots adds to the list")
        << ClickedNode{"Danke an: J.R.R.T", 8, true, "Ausleihe", false, {}} << false
        << QStringList{"8|Danke an: J.R.R.T", kDank.arg("JRRT"), kThema, kEnd};
    // A program without items in the log gets only its header and the closing row.
    QTest::newRow("version text of a program without items")
        << ClickedNode{"2.0.0.0", 7, true, "Fremd", false, {}} << true
        << QStringList{"6|Neuerungen in Fremd, Version 2.0.0.0", kEnd};
}

void TestNewsRules::click()
{
    QFETCH(ClickedNode, node);
    QFETCH(bool, clearList);
    QFETCH(QStringList, rows);
    const ClickOutcome outcome = treeClickRows(node, sampleLog());
    QCOMPARE(outcome.clearList, clearList);
    QCOMPARE(rowTexts(outcome.rows), rows);
}

void TestNewsRules::missingChangeLogMessage()
{
    const QStringList rows = rowTexts(missingChangeLogRows(QStringLiteral("/opt/fimbrel/")));
    QCOMPARE(rows.first(), QStringLiteral("3|Schwerwiegender Fehler!"));
    QCOMPARE(rows.at(1), kEnd);
    QString message;
    // Each row between the header pair and the closing row is '-1|' plus a piece of the message of
    // at most 70 characters. The blanks stay at the ends of pieces, so joining the mid(3) parts
    // restores the sentence.
    for (qsizetype i = 2; i < rows.size() - 1; ++i) {
        QVERIFY2(rows.at(i).size() - 3 <= 70, qPrintable(rows.at(i)));   // "-1|" + at most 70 characters
        message += rows.at(i).mid(3);
    }
    QCOMPARE(message, QStringLiteral("Im Verzeichnis \"/opt/fimbrel/\" wurde die Datei \"Changes.qnw\" nicht gefunden, "
                                     "diese ist jedoch zur Benutzung der libNovelet.so zwingend erforderlich, eine "
                                     "Ausführung ohne diese Datei ist nicht möglich."));
    QCOMPARE(rows.last(), kEnd);
}

void TestNewsRules::versionRecord_data()
{
    QTest::addColumn<QString>("currentBefore");   // "-" for no record yet
    QTest::addColumn<QByteArray>("fileVersion");  // empty: no version marker
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("old");             // "-" for no "Old" value

    QTest::newRow("first use records the version") << "-" << QByteArray("1.0.5.2") << "1.0.5.2" << "";
    QTest::newRow("a higher version raises Current")
        << "1.0.5.1" << QByteArray("1.0.5.2") << "1.0.5.2" << "1.0.5.1";
    QTest::newRow("1.0.0.10 does not raise 1.0.0.9 (compared as text)")
        << "1.0.0.9" << QByteArray("1.0.0.10") << "1.0.0.9" << "-";
    QTest::newRow("the same version changes nothing") << "1.0.5.2" << QByteArray("1.0.5.2") << "1.0.5.2" << "-";
    // With no marker, Current gets this message and Old is written as an empty value.
    QTest::newRow("a plug-in without version marker")
        << "-" << QByteArray() << "Keine Versionsangaben gefunden." << "";
}

void TestNewsRules::versionRecord()
{
    QFETCH(QString, currentBefore);
    QFETCH(QByteArray, fileVersion);
    QFETCH(QString, current);
    QFETCH(QString, old);

    QTemporaryDir dir;
    const QString plugin = dir.filePath(QStringLiteral("libNovelet.so"));
    writePluginFile(plugin, fileVersion);
    // The Registry is opened on its own hive file inside the temporary folder.
    platform::Registry registry(dir.filePath(QStringLiteral("hive.sqlite")));
    const QString key = QStringLiteral("Software\\Korvana\\Fimbo\\Versions\\libNovelet.so");
    // Seeds the previous Current value only for rows that have one.
    if (currentBefore != QLatin1String("-")) {
        registry.openKey(key, true);
        registry.writeString(QStringLiteral("Current"), currentBefore);
        registry.closeKey();
    }

    recordPluginVersion(registry, plugin);

    QVERIFY(registry.openKey(key, false));
    QCOMPARE(registry.readString(QStringLiteral("Name")), QStringLiteral("libNovelet.so"));
    QCOMPARE(registry.readString(QStringLiteral("Current")), current);
    // Old must exist exactly when the row gives a value. The '' rows expect it to be present and
    // empty.
    QCOMPARE(registry.valueExists(QStringLiteral("Old")), old != QLatin1String("-"));
    if (old != QLatin1String("-"))
        QCOMPARE(registry.readString(QStringLiteral("Old")), old);
}

QTEST_GUILESS_MAIN(TestNewsRules)
#include "tst_newsrules.moc"
