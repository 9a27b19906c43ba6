// The program's export without a screen: which fields a CSV offers and
// writes, the rows it takes, the HTML catalogue (escaping, thumbnails, the
// side-file rule, descriptions), the list read through its model, and the
// print's page layout.
#include "exchange/CsvReader.h"
#include "exchange/ExportColumns.h"
#include "exchange/ImportEntries.h"
#include "exchange/ListExport.h"
#include "exchange/ListPrint.h"
#include "exchange/ShownList.h"

#include "platform/FileError.h"
#include "store/WorkingCopy.h"
#include "support/DatabaseFiles.h"
#include "support/Records.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace exchange;

namespace {

// KeyRole is the role under which every model cell in shownListFollowsTheViewsOrder stores its
// entry key, and TagRole is the role under which every header stores its field number.
// readShownList is given the same pair, so the numbers here and there must match.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int TagRole = Qt::UserRole + 5;

// Returns an empty array when the file cannot be opened. A missing target then fails the byte
// comparison against any non-empty expectation instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns only from this void helper. A failed open marks the test as failed, but the
// caller still goes on afterwards.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Keeps the order of the choices, so a comparison against a list checks both which fields match
// the flag and the sequence they come in.
QStringList namesOf(const QList<FieldChoice>& choices, bool checked)
{
    QStringList names;
    for (const FieldChoice& choice : choices) {
        if (choice.checked == checked)
            names << choice.name;
    }
    return names;
}

// A shown list over the records at these indexes, its texts taken from
// nowhere but the list (the catalogue must show what the list shows).
ShownList shownList(const QList<qint64>& keys, const QList<ShownColumn>& columns = {{1, "Name"}, {6, "Jahr"}})
{
    // Each cell text is "header-key". For example, column "Jahr" with key 2 gives "Jahr-2", so a
    // check can tell which row and column of the list a catalogue cell came from. The keys are
    // taken as given, even 0 or indexes beyond the file.
    ShownList list;
    list.columns = columns;
    for (qint64 key : keys) {
        list.keys << key;
        QStringList texts;
        for (const ShownColumn& column : columns)
            texts << QStringLiteral("%1-%2").arg(column.header).arg(key);
        list.cells << texts;
    }
    return list;
}

} // namespace

// Every slot with a _data twin runs once per newRow. init runs before each of those runs, so every
// row starts from a fresh temporary folder and the same four-entry working copy.
class TestExchangeExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fieldChoicesPutTheListsColumnsFirst_data();
    void fieldChoicesPutTheListsColumnsFirst();
    void csvHasTheChosenFieldsAndRows_data();
    void csvHasTheChosenFieldsAndRows();
    void failedExportLeavesTheOldFile();
    void csvOfEveryFieldImportsAsTheSameEntry();
    void htmlTextAndLinksAreEscaped_data();
    void htmlTextAndLinksAreEscaped();
    void catalogueShowsTheListSafely();
    void catalogueWithoutCoversMakesNoFolder();
    void shownListFollowsTheViewsOrder_data();
    void shownListFollowsTheViewsOrder();
    void columnsFitThePageWidth_data();
    void columnsFitThePageWidth();
    void pagesHoldTheRowsUnderTheirHeader_data();
    void pagesHoldTheRowsUnderTheirHeader();
    void printedPdfHasThePlannedPages();

private:
    // imageFolder ends with a slash, so a file name can be appended directly, as in imageFolder()
    // + "cover1.png".
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString imageFolder() const { return path(QStringLiteral("images/")); }
    // Pairs the working copy path with the image folder. The test that needs an unreadable source
    // builds its own ExportSource instead.
    ExportSource source() const { return {path(QStringLiteral("work.fmz")), imageFolder()}; }
    // Replaced in every init. Resetting the unique_ptr destroys the previous QTemporaryDir, which
    // removes that folder and everything left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExchangeExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // mkpath creates the image folder up front, so later tests can save covers and description
    // files into it without creating it first.
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(imageFolder()));
    // Index 0 is the header; 1..4 entries, 3 deleted.
    store::FilmRecord first = testsupport::film(QStringLiteral("Alpha, \"der Erste\""), 10);
    first.Jahr = 1999;
    first.Regisseur = QStringLiteral("Regie\nmit Umbruch");
    store::FilmRecord second = testsupport::film(QStringLiteral("Bäreninsel"), 20);
    second.Jahr = 2004;
    second.Darsteller[0] = QStringLiteral("Eine");
    second.Darsteller[1] = QStringLiteral("Zweite");
    store::FilmRecord deleted = testsupport::film(QStringLiteral("Gelöscht"), 30);
    // With InUse cleared, entry 3 counts as deleted. An all-rows export skips it, and so does a
    // shown list that still holds key 3.
    deleted.InUse = false;
    store::FilmRecord fourth = testsupport::film(QStringLiteral("Delta"), 40);
    // Writes the header and then these four records, so keys 1 to 4 name them in this order.
    testsupport::writeWorkingCopy(source().workingCopyPath, {first, second, deleted, fourth});
}

// clang-format off
void TestExchangeExport::fieldChoicesPutTheListsColumnsFirst_data()
{
    // listTags are the field numbers of the list's columns in display order. checked holds the
    // names expected to be preselected, in that same order.
    QTest::addColumn<QList<int>>("listTags");
    QTest::addColumn<QStringList>("checked");

    QTest::newRow("the list's columns in the list's order") << QList<int>{1, 0, 6} << QStringList{"Name", "Nr", "Jahr"};
    // Field 10 is offered as a single "Darsteller" choice, even though the CSV spreads it over
    // numbered columns.
    QTest::newRow("headers that differ from the field names") << QList<int>{9, 8, 10, 20}
        << QStringList{"Regisseur", "Filmlaenge", "Darsteller", "GetOutTo"};
    QTest::newRow("a column shown twice is chosen once") << QList<int>{1, 1, 2} << QStringList{"Name", "Genre"};
    // 26 and -7 are not field numbers, so they add nothing; only field 3 leads to a checked
    // choice.
    QTest::newRow("no column number, no field") << QList<int>{26, -7, 3} << QStringList{"Format"};
    QTest::newRow("an empty list preselects nothing") << QList<int>{} << QStringList{};
}
// clang-format on

void TestExchangeExport::fieldChoicesPutTheListsColumnsFirst()
{
    QFETCH(QList<int>, listTags);
    QFETCH(QStringList, checked);

    const QList<FieldChoice> choices = csvFieldChoices(listTags);
    // The first comparison checks the checked names and their order. The second takes only the
    // first checked.size() choices and finds all of them checked, so the checked choices lead the
    // list.
    QCOMPARE(namesOf(choices, true), checked);
    QCOMPARE(namesOf(choices.mid(0, checked.size()), true), checked);
    // Every field of the command-line export once, the description last.
    QStringList all;
    for (const FieldChoice& choice : choices)
        all << choice.name;
    QStringList expected;
    // recordFields(DateStyle::Iso) supplies the full field list. The description is not among
    // those fields, so it is added here to match the extra choice that comes last.
    for (const ExportField& field : recordFields(DateStyle::Iso))
        expected << field.name;
    expected << QStringLiteral("Beschreibung");
    // Comparing the sets ignores order; comparing the sizes after that rules out any name being
    // offered twice.
    QCOMPARE(QSet<QString>(all.begin(), all.end()), QSet<QString>(expected.begin(), expected.end()));
    QCOMPARE(all.size(), expected.size());
    QCOMPARE(choices.last(), (FieldChoice{QStringLiteral("Beschreibung"), false}));
}

// clang-format off
void TestExchangeExport::csvHasTheChosenFieldsAndRows_data()
{
    QTest::addColumn<QStringList>("fields");
    // Holds an ExportRows value as an int; the test casts it back with ExportRows(rows).
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<qint64>>("shownKeys");
    QTest::addColumn<QByteArray>("expected");

    // Each record ends in CRLF. A field containing a comma or quote is quoted, with inner quotes
    // doubled. The line break inside the director stays a bare LF within quotes, and entry 2's
    // empty director leaves a trailing comma.
    QTest::newRow("shown rows in the list's order, quoting as RFC 4180")
        << QStringList{"Name", "Jahr", "Regisseur"} << int(ExportRows::Shown) << QList<qint64>{2, 1}
        << QByteArray("Name,Jahr,Regisseur\r\n"
                      "B\xc3\xa4reninsel,2004,\r\n"
                      "\"Alpha, \"\"der Erste\"\"\",1999,\"Regie\nmit Umbruch\"\r\n");
    // With All, the shown key 4 plays no part: rows come in file order 1, 2, 4, and the deleted 3
    // is left out.
    QTest::newRow("all entries in file order, the deleted one left out")
        << QStringList{"Nr", "Name"} << int(ExportRows::All) << QList<qint64>{4}
        << QByteArray("Nr,Name\r\n10,\"Alpha, \"\"der Erste\"\"\"\r\n20,B\xc3\xa4reninsel\r\n40,Delta\r\n");
    // Key 3 is deleted, 99 lies beyond the file and 0 is the header, so only entry 4 produces a
    // row.
    QTest::newRow("a shown row whose entry is gone since, or out of the file, is skipped")
        << QStringList{"Nr"} << int(ExportRows::Shown) << QList<qint64>{3, 4, 99, 0}
        << QByteArray("Nr\r\n40\r\n");
    // One chosen "Darsteller" becomes Darsteller1 to Darsteller8, with empty cells for unused
    // slots. "Kein Feld" gives no column at all.
    QTest::newRow("actors spread over numbered columns, unknown names left out")
        << QStringList{"Darsteller", "Kein Feld", "Nr"} << int(ExportRows::Shown) << QList<qint64>{2}
        << QByteArray("Darsteller1,Darsteller2,Darsteller3,Darsteller4,Darsteller5,Darsteller6,Darsteller7,"
                      "Darsteller8,Nr\r\nEine,Zweite,,,,,,,20\r\n");
}
// clang-format on

void TestExchangeExport::csvHasTheChosenFieldsAndRows()
{
    QFETCH(QStringList, fields);
    QFETCH(int, rows);
    QFETCH(QList<qint64>, shownKeys);
    QFETCH(QByteArray, expected);

    const QString target = path(QStringLiteral("out.csv"));
    // Starts at -1, so the final check proves that the progress callback was called at least once.
    qint64 lastDone = -1;
    const ExportReport report = exportCsv(source(), shownList(shownKeys), ExportRows(rows), fields, target,
                                          [&lastDone](qint64 done, qint64 total) {
                                              // Inside the lambda, QVERIFY returns only from the
                                              // lambda, but the failure is still recorded for the
                                              // test.
                                              QVERIFY(done <= total);
                                              lastDone = done;
                                          });
    QCOMPARE(readAll(target), expected);
    // The number of entries is the number of CRLFs minus the header line. In the first row the
    // quoted LF is not counted: 3 CRLFs give 2 entries.
    QCOMPARE(report.entries, qint64(expected.count("\r\n") - 1));
    QVERIFY(report.problems.isEmpty());
    QVERIFY(lastDone >= 0);
    // Hidden files are listed too, so a temporary or backup file left beside the target would show
    // up and fail the comparison. The images folder is not a file and is not listed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"out.csv", "work.fmz"}));
}

void TestExchangeExport::failedExportLeavesTheOldFile()
{
    const QString target = path(QStringLiteral("old.csv"));
    // This content must survive both failed exports below byte for byte.
    writeFile(target, "alter Inhalt\n");
    // Names a working copy that does not exist, so reading the source fails before anything can be
    // written.
    const ExportSource missing{path(QStringLiteral("nicht-da.fmz")), imageFolder()};
    // Both the CSV export and the catalogue export report the unreadable source by throwing
    // platform::FileError.
    QVERIFY_THROWS_EXCEPTION(platform::FileError,
                             exportCsv(missing, shownList({1}), ExportRows::Shown, {"Name"}, target));
    QVERIFY_THROWS_EXCEPTION(platform::FileError,
                             writeCatalogue(missing, shownList({1}), target, CatalogueOptions{}));
    QCOMPARE(readAll(target), QByteArray("alter Inhalt\n"));
    // AllEntries also lists folders, so a cover folder or temporary file left by either failed
    // export would appear here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"images", "old.csv", "work.fmz"}));
}

void TestExchangeExport::csvOfEveryFieldImportsAsTheSameEntry()
{
    // Overwrites the init records with this single entry. Its name holds a semicolon, quotes, a
    // comma and a line break, the characters CSV parsing can trip over.
    store::FilmRecord full = testsupport::film(QStringLiteral("Voll; \"besetzt\", mit Umbruch\nZeile 2"), 77);
    // Fractional values here and in GetOutAt require the round trip to keep the digits after the
    // point.
    full.LastView = 45000.5;
    full.TotalView = 3;
    full.Genre = QStringLiteral("Drama");
    full.GetOut = 1;
    full.GetOutTo = QStringLiteral("Jörg, der Nachbar");
    full.GetOutAt = 45123.25;
    full.ErrorCount = 2;
    full.Format = QStringLiteral("DVD");
    full.Stereo = 1;
    full.Subtitles = 1;
    full.Jahr = 1987;
    // The empty third actor must come back as an empty third slot, with the fourth actor still in
    // place.
    full.Darsteller = {QStringLiteral("Eins"), QStringLiteral("Zwei"), QString(), QStringLiteral("Vier")};
    full.Regisseur = QStringLiteral("Regie");
    full.Filmlaenge = 118;
    full.Fsk = 12;
    full.ErrorDesc = QStringLiteral("Kratzer");
    full.DiscCount = 2;
    full.Note = 5;
    full.Herkunft = QStringLiteral("Kauf");
    full.Quelle = QStringLiteral("Laden");
    testsupport::writeWorkingCopy(source().workingCopyPath, {full});

    QStringList everyField;
    for (const FieldChoice& choice : csvFieldChoices({}))
        everyField << choice.name;
    // Only the record fields are exported. Of the choices, "Beschreibung" alone is not a
    // recordFields name, and the comparison below works on record fields only.
    everyField.removeAll(QStringLiteral("Beschreibung"));
    const QString target = path(QStringLiteral("alle.csv"));
    exportCsv(source(), shownList({1}), ExportRows::Shown, everyField, target);

    // Read back as the import reads our own CSV: no mapping given.
    const CsvTable table = readCsv(readAll(target));
    TargetState state;
    ImportReport report;
    const QList<store::FilmRecord> records =
        buildRecords(entriesFromTable(table, guessColumns(table.header)), state, 46000.0, report);
    // Exactly one record is built: the single row was neither skipped nor split.
    QCOMPARE(records.size(), 1);
    store::FilmRecord back = records[0];
    // A new entry gets its own edit and online dates, and the header's
    // property block (no field of an entry) as the record builder leaves
    // it; the rest is the same.
    back.LastEdit = full.LastEdit;
    back.OnlineAbgleich = full.OnlineAbgleich;
    back.PropBlock = full.PropBlock;
    // Field by field first, so a difference names its field.
    const QList<ExportField> fields = recordFields(DateStyle::Raw);
    for (const ExportField& field : fields) {
        // Both entries share index 1 and an empty third member, so only the records can make the
        // values differ.
        const ExportEntry before{1, full, {}}, after{1, back, {}};
        QVERIFY2(field.value(before) == field.value(after), qPrintable(field.name));
    }
    // The whole-record comparison comes last and catches any member that no export field covers.
    QCOMPARE(back, full);
}

// clang-format off
void TestExchangeExport::htmlTextAndLinksAreEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("link");

    // The link encodes the text as one path segment, so parentheses and the slash are
    // percent-encoded as well. The file name after the slash is kept as given.
    QTest::newRow("markup") << "<script>alert(1)</script>" << "&lt;script&gt;alert(1)&lt;/script&gt;"
                            << "%3Cscript%3Ealert%281%29%3C%2Fscript%3E/000001.jpg";
    QTest::newRow("ampersand and quotes") << "Tom & \"Jerry\"" << "Tom &amp; &quot;Jerry&quot;"
                                          << "Tom%20%26%20%22Jerry%22/000001.jpg";
    QTest::newRow("umlauts stay, the link encodes them") << "Bären-Cover" << "Bären-Cover"
                                                         << "B%C3%A4ren-Cover/000001.jpg";
    QTest::newRow("# and ? would end the path") << "Teil #2?-Cover" << "Teil #2?-Cover"
                                                << "Teil%20%232%3F-Cover/000001.jpg";
    // A literal "%" becomes "%25", so a browser reads it back as the same character rather than as
    // the start of an escape.
    QTest::newRow("a percent sign is no escape") << "100%-Cover" << "100%-Cover" << "100%25-Cover/000001.jpg";
}
// clang-format on

void TestExchangeExport::htmlTextAndLinksAreEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QString, link);
    // htmlText covers the page text. coverLink builds the relative image path from the same text,
    // used as a folder name.
    QCOMPARE(htmlText(text), html);
    QCOMPARE(coverLink(text, QStringLiteral("000001.jpg")), link);
}

void TestExchangeExport::catalogueShowsTheListSafely()
{
    // Entry 1: a cover 300x450 and an RTF description with markup in its
    // text; entry 2: a cover that links out of the image folder; entry 4:
    // a cover name that climbs out of it.
    QImage cover(300, 450, QImage::Format_RGB32);
    // A 300x450 cover scaled to a height of 120 keeps its 2:3 shape and comes out at 80x120, as
    // checked further down.
    cover.fill(Qt::darkBlue);
    QVERIFY(cover.save(imageFolder() + QStringLiteral("cover1.png")));
    // outside.png lies beside the image folder, not inside it.
    QVERIFY(cover.save(path(QStringLiteral("outside.png"))));
    // cover2.png sits in the image folder but is a symlink to the outside file. It is the case the
    // single reported problem below names.
    QVERIFY(QFile::link(path(QStringLiteral("outside.png")), imageFolder() + QStringLiteral("cover2.png")));
    // The RTF holds a bold run and script markup as plain text. The bold must reach the page as
    // <b>, while the script must arrive only in escaped form.
    writeFile(imageFolder() + QStringLiteral("desc1.rtf"),
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Ein \\b fetter\\b0  Satz "
              "<script>alert(1)</script>\\par}");
    {
        // The block ends this WorkingCopy's life before writeCatalogue reads the same file.
        store::WorkingCopy file(source().workingCopyPath);
        store::FilmRecord one = file.read(1);
        one.Imagename = QStringLiteral("cover1.png");
        one.DescFile = QStringLiteral("desc1.rtf");
        file.write(1, one);
        store::FilmRecord two = file.read(2);
        two.Imagename = QStringLiteral("cover2.png");
        file.write(2, two);
        store::FilmRecord four = file.read(4);
        // The relative climb lands on outside.png. The checks below show that the page neither
        // links it nor names it.
        four.Imagename = QStringLiteral("../outside.png");
        file.write(4, four);
    }
    // The list's order 4, 1, 2 differs from the file order. The header "Name <b>" must come out
    // escaped.
    ShownList list = shownList({4, 1, 2}, {{1, "Name <b>"}, {9, "Regie"}});
    // Row 1 is entry 1. Its name cell is replaced with markup, and the page must show this text,
    // escaped, rather than the record's name.
    list.cells[1][0] = QStringLiteral("<img src=x onerror=alert(1)> & Co");

    // The space and "#" in the target name must appear encoded in the cover folder link, as
    // "Mein%20Katalog%20%231-Cover".
    const QString target = path(QStringLiteral("Mein Katalog #1.html"));
    CatalogueOptions options;
    options.title = QStringLiteral("Filme <i>& mehr</i>");
    // madeAt is fixed, so the line that gives the creation time can be compared exactly, with the
    // day, month and zero-padded time.
    options.madeAt = QDateTime(QDate(2026, 12, 13), QTime(9, 5));
    const ExportReport report = writeCatalogue(source(), list, target, options);
    const QString page = QString::fromUtf8(readAll(target));

    // All three shown rows count as entries, including the two whose covers were refused.
    QCOMPARE(report.entries, qint64(3));
    QCOMPARE(report.problems.size(), 1);
    QVERIFY2(report.problems[0].contains(QStringLiteral("cover2.png")), qPrintable(report.problems[0]));
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">")));
    QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(page.contains(QStringLiteral("<title>Filme &lt;i&gt;&amp; mehr&lt;/i&gt;</title>")));
    QVERIFY(page.contains(QStringLiteral("3 Einträge, erstellt am 13.12.2026 um 09:05")));
    // With covers on, a cover column leads the header row, and the list's headers are escaped.
    QVERIFY(
        page.contains(QStringLiteral("<th class=\"cover\">Cover</th><th>Name &lt;b&gt;</th><th>Regie</th>")));
    // Rows in the list's order with the list's texts, escaped.
    const qsizetype row4 = page.indexOf(QStringLiteral("<td>Name &lt;b&gt;-4</td>"));
    const qsizetype row1 =
        page.indexOf(QStringLiteral("<td>&lt;img src=x onerror=alert(1)&gt; &amp; Co</td>"));
    const qsizetype row2 = page.indexOf(QStringLiteral("<td>Name &lt;b&gt;-2</td>"));
    // row4 > 0 proves the first row was found at all; the rest proves the rows follow the list,
    // not the file.
    QVERIFY(row4 > 0 && row1 > row4 && row2 > row1);
    // The page holds one <tbody> for each of the three shown rows.
    QCOMPARE(page.count(QStringLiteral("<tbody>")), 3);
    // No markup from the data: the only script-like text is escaped.
    QVERIFY(!page.contains(QStringLiteral("<script")));
    QVERIFY(!page.contains(QStringLiteral("onerror=alert(1)>")));
    // The description through the rich-text engine, bold kept.
    QVERIFY2(page.contains(QStringLiteral("<b>fetter</b>")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    // colspan 3 spans the cover column plus the list's two columns, so the description row runs
    // across the whole table.
    QVERIFY(page.contains(QStringLiteral("<tr class=\"description\"><td colspan=\"3\">")));

    // One thumbnail, the second row's, named by the row, scaled to 120.
    const QString folder = path(QStringLiteral("Mein Katalog #1-Cover"));
    const QStringList thumbs = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(thumbs.size(), 1);
    // The thumbnail is named by the row's position, counting from 1, not by the key. Entry 1 is
    // the list's second row, so its file starts with "000002.".
    QVERIFY(thumbs[0].startsWith(QStringLiteral("000002.")));
    const QSize size = QImageReader(folder + QLatin1Char('/') + thumbs[0]).size();
    // The height is scaled to 120, and the width follows the same ratio: 300 * 120 / 450 = 80.
    QCOMPARE(size, QSize(80, 120));
    QCOMPARE(page.count(QStringLiteral("<img ")), 1);
    QVERIFY(page.contains(QStringLiteral("<img src=\"Mein%20Katalog%20%231-Cover/%1\" alt=\"\" width=\"80\" "
                                         "height=\"120\">")
                              .arg(thumbs[0])));
    // The page holds neither the outside file's name nor the source cover's name; it links only
    // the new thumbnail.
    QVERIFY(!page.contains(QStringLiteral("outside")));
    QVERIFY(!page.contains(QStringLiteral("cover1.png")));
}

void TestExchangeExport::catalogueWithoutCoversMakesNoFolder()
{
    QImage cover(40, 60, QImage::Format_RGB32);
    cover.fill(Qt::red);
    // The cover exists, so with covers switched off, only the options can keep it out of the page.
    QVERIFY(cover.save(imageFolder() + QStringLiteral("cover1.png")));
    {
        store::WorkingCopy file(source().workingCopyPath);
        store::FilmRecord one = file.read(1);
        one.Imagename = QStringLiteral("cover1.png");
        file.write(1, one);
    }
    CatalogueOptions options;
    options.covers = false;
    options.descriptions = false;
    const QString target = path(QStringLiteral("k.html"));
    writeCatalogue(source(), shownList({1, 2}), target, options);
    const QString page = QString::fromUtf8(readAll(target));
    QVERIFY(!page.contains(QStringLiteral("<img")));
    QVERIFY(!page.contains(QStringLiteral("class=\"cover\"")));
    // Without covers, the header row starts directly with the list's first column.
    QVERIFY(page.contains(QStringLiteral("<thead><tr><th>Name</th><th>Jahr</th></tr></thead>")));
    // No "-Cover" folder is made when covers are off, even though entry 1 has a cover.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("k-Cover"))));
    // An empty list is still a whole page.
    writeCatalogue(source(), shownList({}), target, options);
    QVERIFY(readAll(target).endsWith("</table>\n</body>\n</html>\n"));
    QVERIFY(readAll(target).contains("0 Einträge"));
}

// clang-format off
void TestExchangeExport::shownListFollowsTheViewsOrder_data()
{
    QTest::addColumn<QList<int>>("tags");         // the model's columns
    QTest::addColumn<QList<int>>("order");        // the view's order
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("firstRow");

    // The key column holds tag -1 and is dropped while other columns are shown; the others follow
    // the view's order 2, 0, 1.
    QTest::newRow("display order, key column left out") << QList<int>{-1, 1, 6} << QList<int>{2, 0, 1}
        << QStringList{"H6", "H1"} << QStringList{"r0c2", "r0c1"};
    // 7 lies beyond the model's three columns and is skipped. Column 1 listed twice appears once,
    // and column 2 does not appear in the order at all.
    QTest::newRow("hidden and unknown columns left out") << QList<int>{-1, 1, 6} << QList<int>{1, 7, 1}
        << QStringList{"H1"} << QStringList{"r0c1"};
    // When it is the only column, the key column is kept and headed "Index", because its own
    // header is empty.
    QTest::newRow("the key column alone stays, headed Index") << QList<int>{-1} << QList<int>{0}
        << QStringList{"Index"} << QStringList{"r0c0"};
}
// clang-format on

void TestExchangeExport::shownListFollowsTheViewsOrder()
{
    QFETCH(QList<int>, tags);
    QFETCH(QList<int>, order);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, firstRow);

    QStandardItemModel model(2, int(tags.size()));
    for (int c = 0; c < tags.size(); ++c) {
        // The key column gets an empty display header, and every other column gets "H" plus its
        // tag, for example "H6".
        model.setHeaderData(c, Qt::Horizontal, tags[c] < 0 ? QString() : QStringLiteral("H%1").arg(tags[c]));
        model.setHeaderData(c, Qt::Horizontal, tags[c], TagRole);
        for (int r = 0; r < 2; ++r) {
            model.setData(model.index(r, c), QStringLiteral("r%1c%2").arg(r).arg(c));
            // Every cell of row r carries key 70 + r, so the keys read 70 and 71 whichever columns
            // end up shown.
            model.setData(model.index(r, c), 70 + r, KeyRole);
        }
    }
    const ShownList list = readShownList(model, order, {KeyRole, TagRole});
    QStringList shownHeaders;
    for (const ShownColumn& column : list.columns)
        shownHeaders << column.header;
    QCOMPARE(shownHeaders, headers);
    QCOMPARE(list.keys, (QList<qint64>{70, 71}));
    // value(0) yields an empty list when there is no row, so a missing row fails the comparison
    // instead of indexing out of range.
    QCOMPARE(list.cells.value(0), firstRow);
}

// clang-format off
void TestExchangeExport::columnsFitThePageWidth_data()
{
    QTest::addColumn<QList<double>>("wanted");
    QTest::addColumn<double>("available");
    QTest::addColumn<QList<double>>("widths");

    QTest::newRow("they fit: as wanted") << QList<double>{100, 200} << 400.0 << QList<double>{100, 200};
    // 50 fits under an even share and keeps its width. The remaining 450 - 50 = 400 is split
    // between the two widest, 200 each.
    QTest::newRow("too wide: the widest share the rest") << QList<double>{50, 300, 500} << 450.0
                                                         << QList<double>{50, 200, 200};
    // The three narrow columns take 10 + 20 + 30 = 60, which leaves 160 - 60 = 100 for the widest.
    QTest::newRow("too wide: narrow ones keep theirs") << QList<double>{10, 20, 1000, 30} << 160.0
                                                       << QList<double>{10, 20, 100, 30};
    // Four columns at the minimum of 30 would need 120, more than the 100 available, so each gets
    // 100 / 4 = 25.
    QTest::newRow("below the minimum each: equal shares") << QList<double>{100, 100, 100, 100} << 100.0
                                                          << QList<double>{25, 25, 25, 25};
    QTest::newRow("no columns") << QList<double>{} << 100.0 << QList<double>{};
}
// clang-format on

void TestExchangeExport::columnsFitThePageWidth()
{
    QFETCH(QList<double>, wanted);
    QFETCH(double, available);
    QFETCH(QList<double>, widths);
    // The third argument is the minimum column width of 30 that these rows are worked out against.
    QCOMPARE(fitColumnWidths(wanted, available, 30.0), widths);
}

// clang-format off
void TestExchangeExport::pagesHoldTheRowsUnderTheirHeader_data()
{
    QTest::addColumn<double>("tableHeight");
    QTest::addColumn<qsizetype>("rows");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("pages");

    // With the table at 100 and both heights at 10, the header takes 10, leaving room for 90 / 10
    // = 9 rows. 18 rows then fill 2 pages.
    QTest::newRow("header and 9 rows of 10") << 100.0 << qsizetype(18) << 9 << 2;
    // 27 / 9 fills exactly 3 pages, with no empty page after them.
    QTest::newRow("exactly full pages") << 100.0 << qsizetype(27) << 9 << 3;
    // Even with no rows, there is one page that carries the header.
    QTest::newRow("empty list: one page with the header") << 100.0 << qsizetype(0) << 9 << 1;
    // A height of 5 holds not even one row, yet each page still takes one row, so 3 rows need 3
    // pages.
    QTest::newRow("a page smaller than a row still takes one") << 5.0 << qsizetype(3) << 1 << 3;
}
// clang-format on

void TestExchangeExport::pagesHoldTheRowsUnderTheirHeader()
{
    QFETCH(double, tableHeight);
    QFETCH(qsizetype, rows);
    QFETCH(int, perPage);
    QFETCH(int, pages);
    QCOMPARE(rowsPerPage(tableHeight, 10.0, 10.0), perPage);
    QCOMPARE(pageCountFor(rows, perPage), pages);
}

void TestExchangeExport::printedPdfHasThePlannedPages()
{
    QList<qint64> keys;
    // Keys 0 to 249 include the header index 0. Printing uses only the list's texts, not the file.
    for (qint64 k = 0; k < 250; ++k)
        keys << k;
    const ShownList list = shownList(keys, {{1, "Name"}, {9, "Regie"}, {6, "Jahr"}});
    const QString pdf = path(QStringLiteral("liste.pdf"));
    int pages = 0;
    {
        // The scope destroys the writer, which finishes the PDF before its bytes are read.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        pages = printList(list, writer, {QStringLiteral("Filme"), 9.0});
    }
    QVERIFY2(pages > 1, "250 rows need more than one page");
    QVERIFY(pages < 20);
    const QByteArray bytes = readAll(pdf);
    // Counts the page objects in the PDF: "/Type /Page" followed by a newline, CR, ">" or space.
    // "/Type /Pages" is not matched, because an "s" follows.
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page>")
                 + bytes.count("/Type /Page ")),
             pages);
}

QTEST_MAIN(TestExchangeExport)
#include "tst_exchange_export.moc"
