// The search matching and the search pass over a working copy.

#include "SearchDetailsKit.h"

#include "browser/SearchFields.h"
#include "browser/SearchMatcher.h"
#include "browser/SearchPass.h"

#include "platform/FileError.h"

#include <QTest>

#include <sys/stat.h>

using namespace browser::search;

// Lets store::FilmRecord be used as a QTest data column and be fetched with QFETCH in matching().
Q_DECLARE_METATYPE(store::FilmRecord)

namespace {

store::FilmRecord sample()
{
    // Darsteller slot 1 is left empty so the actor rows can check that empty slots are skipped.
    // LastView is 15 December 2006 as an OLE date, which "12.2006" finds.
    store::FilmRecord r = film(QStringLiteral("Die Brücke am Kwai"), 112);
    r.LastView = platform::toOleDate(QDate(2006, 12, 15));
    r.Format = QStringLiteral("DVD");
    r.Herkunft = QStringLiteral("Kaufhaus");
    r.Quelle = QStringLiteral("Fernsehen");
    r.Regisseur = QStringLiteral("David Lean");
    r.Darsteller[0] = QStringLiteral("Alec Guinness");
    r.Darsteller[2] = QStringLiteral("William Holden");
    r.Darsteller[3] = QStringLiteral("Jack Hawkins");
    r.Jahr = 1957;
    r.Genre = QStringLiteral("Krieg");
    return r;
}

store::FilmRecord withNumber(qint32 nr)
{
    // Only Nr differs from sample(), so a number row depends on nothing else in the record.
    store::FilmRecord r = sample();
    r.Nr = nr;
    return r;
}

store::FilmRecord withName(const QString& name)
{
    store::FilmRecord r = sample();
    r.Name = name;
    return r;
}

// A field index that isField rejects, such as -1, stands for an item text that was typed over and
// gets NoKind. Otherwise the kind comes from the bracket in that field's item text.
SearchRequest requestFor(int field, const QString& text, bool exactCase = false)
{
    SearchRequest request;
    request.text = text;
    request.fieldIndex = field;
    request.kind = isField(field) ? kindOf(fieldItems().at(field)) : NoKind;
    request.exactCase = exactCase;
    return request;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void fieldItemsAndKinds_data();
    void fieldItemsAndKinds();
    void upperCasesOnlyAtoZ();
    void descriptionLinesEachEndWithOneBlank_data();
    void descriptionLinesEachEndWithOneBlank();
    void matching_data();
    void matching();
    void passFindsOnlyLiveEntries();
    void passAgreesWithTheMatcher_data();
    void passAgreesWithTheMatcher();
    void passSearchesDescriptionFiles_data();
    void passSearchesDescriptionFiles();
    void passWithoutFieldReadsNothing();
    void passReportsFileErrorsAfterMatchesSoFar();
};

// clang-format off
void TestSearch::fieldItemsAndKinds_data()
{
    // Each item text ends with its kind in brackets: 0 for text, 1 for date, 2 for number, and
    // kindOf reads it back.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("kind");
    QTest::newRow("0") << 0 << "Zuletzt gesehen am ... (1)" << 1;
    QTest::newRow("1") << 1 << "Name (0)" << 0;
    QTest::newRow("2") << 2 << "Nummer (2)" << 2;
    QTest::newRow("3") << 3 << "Beschreibung (0)" << 0;
    QTest::newRow("4") << 4 << "Format (0)" << 0;
    QTest::newRow("5") << 5 << "Herkunft (0)" << 0;
    QTest::newRow("6") << 6 << "Quelle (0)" << 0;
    QTest::newRow("7") << 7 << "Regie (0)" << 0;
    QTest::newRow("8") << 8 << "Darsteller (0)" << 0;
    QTest::newRow("9") << 9 << "Jahr (2)" << 2;
}
// clang-format on

void TestSearch::fieldItemsAndKinds()
{
    QFETCH(int, index);
    QFETCH(QString, item);
    QFETCH(int, kind);
    QCOMPARE(fieldItems().size(), FieldCount);
    QCOMPARE(fieldItems().at(index), item);
    QCOMPARE(kindOf(item), kind);

    // Typed texts: the last bracket tested wins, none gives -1.
    QCOMPARE(kindOf(QStringLiteral("Name")), -1);
    // With two brackets, the result is 2 for "(2) (0)" and 1 for "(1) (0)", so the trailing (0)
    // does not override them.
    QCOMPARE(kindOf(QStringLiteral("x (2) (0)")), 2);
    QCOMPARE(kindOf(QStringLiteral("x (1) (0)")), 1);
}

void TestSearch::upperCasesOnlyAtoZ()
{
    // Only ASCII a to z are raised: ä, ö, ü, ß and é stay as they are, which is why umlaut case is
    // never folded when matching.
    QCOMPARE(upperAtoZ(QStringLiteral("azAZ09 äöüß éÄ-x")), QStringLiteral("AZAZ09 äöüß éÄ-X"));
}

// clang-format off
void TestSearch::descriptionLinesEachEndWithOneBlank_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("field");
    QTest::newRow("no text") << "" << "";
    QTest::newRow("one line") << "Ein Film" << "Ein Film ";
    // Every line gets one trailing blank, so the empty line leaves two blanks between "Zwei" and
    // "Drei"; empty text stays empty.
    QTest::newRow("lines") << "Eins\nZwei\n\nDrei" << "Eins Zwei  Drei ";
}
// clang-format on

void TestSearch::descriptionLinesEachEndWithOneBlank()
{
    QFETCH(QString, plain);
    QFETCH(QString, field);
    QCOMPARE(descriptionFieldText(plain), field);
}

// clang-format off
void TestSearch::matching_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exactCase");
    QTest::addColumn<store::FilmRecord>("record");
    QTest::addColumn<bool>("found");

    const store::FilmRecord r = sample();
    // Case rule.
    QTest::newRow("lower finds mixed case") << int(NameField) << "brü" << false << r << true;
    QTest::newRow("exact case: same case only") << int(NameField) << "brü" << true << r << false;
    QTest::newRow("exact case: same case") << int(NameField) << "Brü" << true << r << true;
    QTest::newRow("umlaut not folded: ä vs Ä") << int(NameField) << "ärger" << false
                                               << withName(QStringLiteral("ÄRGER")) << false;
    QTest::newRow("umlaut not folded: Ä vs ä") << int(NameField) << "ÄRGER" << false
                                               << withName(QStringLiteral("ärger")) << false;
    QTest::newRow("umlaut same") << int(NameField) << "ärger" << false
                                 << withName(QStringLiteral("Viel Ärger, viel ärger")) << true;
    QTest::newRow("whole text equal") << int(NameField) << "die brücke am kwai" << false << r << true;
    QTest::newRow("longer than field") << int(NameField) << "Die Brücke am Kwai 2" << false << r << false;
    // Numbers: the blanks of the search text go.
    QTest::newRow("nummer 1 2 finds 12") << int(NummerField) << "1 2" << false << withNumber(12) << true;
    QTest::newRow("nummer 1 2 finds 112") << int(NummerField) << "1 2" << false << withNumber(112) << true;
    QTest::newRow("nummer 1 2 finds 120") << int(NummerField) << "1 2" << false << withNumber(120) << true;
    QTest::newRow("nummer 1 2 not 21") << int(NummerField) << "1 2" << false << withNumber(21) << false;
    QTest::newRow("jahr blanks only find nothing") << int(JahrField) << "   " << false << r << false;
    QTest::newRow("jahr 19 57") << int(JahrField) << " 19 57 " << false << r << true;
    // Blanks stay in text fields.
    QTest::newRow("name keeps blanks") << int(NameField) << "brückeam" << false << r << false;
    // Date as German short date.
    QTest::newRow("date month") << int(LastViewField) << "12.2006" << false << r << true;
    QTest::newRow("date other month") << int(LastViewField) << "11.2006" << false << r << false;
    // Every field searches its own text only.
    QTest::newRow("format") << int(FormatField) << "dvd" << false << r << true;
    QTest::newRow("herkunft") << int(HerkunftField) << "kauf" << false << r << true;
    QTest::newRow("quelle") << int(QuelleField) << "fern" << false << r << true;
    QTest::newRow("regie") << int(RegieField) << "lean" << false << r << true;
    QTest::newRow("regie is not name") << int(RegieField) << "kwai" << false << r << false;
    QTest::newRow("name is not genre") << int(NameField) << "krieg" << false << r << false;
    QTest::newRow("nummer") << int(NummerField) << "11" << false << r << true;
    QTest::newRow("jahr") << int(JahrField) << "195" << false << r << true;
    QTest::newRow("beschreibung") << int(BeschreibungField) << "zweite zeile" << false << r << true;
    // Matches because the first line ends with one blank before the second line is appended,
    // giving "...Brücke. Zweite Zeile ".
    QTest::newRow("beschreibung across lines") << int(BeschreibungField) << "brücke. zweite" << false << r << true;
    // Actors: non-empty slots in order, each followed by one blank.
    QTest::newRow("actors adjacent") << int(DarstellerField) << "holden jack" << false << r << true;
    QTest::newRow("actors across an empty slot") << int(DarstellerField) << "guinness william" << false << r << true;
    QTest::newRow("actors reversed") << int(DarstellerField) << "hawkins william" << false << r << false;
    QTest::newRow("actor ends with blank") << int(DarstellerField) << "hawkins " << false << r << true;
    // No field (the item text was typed over): nothing is found.
    QTest::newRow("no field") << -1 << "brücke" << false << r << false;
}
// clang-format on

void TestSearch::matching()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, exactCase);
    QFETCH(store::FilmRecord, record);
    QFETCH(bool, found);

    // Counts the description calls, so the test can check that the matcher reads the description
    // for the description field only.
    int asked = 0;
    const DescriptionText description = [&](const store::FilmRecord&) {
        ++asked;
        return QStringLiteral("Ein Film über die Brücke.\nZweite Zeile");
    };
    const SearchMatcher matcher(requestFor(field, text, exactCase));
    QCOMPARE(matcher.matches(record, description), found);
    // The description is read for the description field only.
    QCOMPARE(asked, field == BeschreibungField ? 1 : 0);
}

void TestSearch::passFindsOnlyLiveEntries()
{
    OpenDatabase db;
    // A deleted record, a header record and a record with the header's number must all be skipped,
    // even though their names contain "Kwai".
    store::FilmRecord deleted = film(QStringLiteral("Kwai gelöscht"), 2);
    deleted.InUse = false;
    store::FilmRecord headerInUse = film(QStringLiteral("Kwai Kopf"), store::HeaderNr);
    store::FilmRecord header = headerRecord();
    header.Name = QStringLiteral("Kwai im Kopf");
    db.setEntries({film(QStringLiteral("Kwai 1"), 1), deleted, header, headerInUse,
                   film(QStringLiteral("Anderes"), 5), film(QStringLiteral("kwai 2"), 6)});

    QList<qint64> indexes;
    QStringList names;
    runSearch(db.database.workingCopyPath(), db.database.imageFolder(),
              requestFor(NameField, QStringLiteral("KWAI")),
              [&](qint64 index, const store::FilmRecord& record) {
                  indexes << index;
                  names << record.Name;
              });
    // Indexes are 1-based positions in the working copy, so "Kwai 1" is 1 and "kwai 2" is 6;
    // "Anderes" at 5 does not match.
    QCOMPARE(indexes, (QList<qint64>{1, 6}));
    QCOMPARE(names, (QStringList{QStringLiteral("Kwai 1"), QStringLiteral("kwai 2")}));
}

// clang-format off
void TestSearch::passAgreesWithTheMatcher_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exactCase");
    QTest::newRow("name") << int(NameField) << "brücke" << false;
    QTest::newRow("name exact") << int(NameField) << "Brücke" << true;
    QTest::newRow("nummer") << int(NummerField) << "2 0" << false;
    QTest::newRow("format") << int(FormatField) << "vhs" << false;
    QTest::newRow("herkunft") << int(HerkunftField) << "Kauf" << true;
    QTest::newRow("quelle") << int(QuelleField) << "sehen" << false;
    QTest::newRow("regie") << int(RegieField) << "leander" << false;
    QTest::newRow("actors") << int(DarstellerField) << "guinness william" << false;
    QTest::newRow("actor at the end") << int(DarstellerField) << "jack hawkins " << false;
    QTest::newRow("date") << int(LastViewField) << "12.2006" << false;
    QTest::newRow("jahr") << int(JahrField) << "99" << false;
}
// clang-format on

void TestSearch::passAgreesWithTheMatcher()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, exactCase);

    // The pass reads some fields straight from the record's bytes; it must
    // find what the matcher finds on the decoded records.
    QList<store::FilmRecord> entries{sample(), withNumber(12), withName(QStringLiteral("BRÜCKE")),
                                     withName(QStringLiteral("Andere Brücke"))};
    store::FilmRecord other = withNumber(120);
    other.Format = QStringLiteral("VHS");
    other.Herkunft = QStringLiteral("kaufen");
    other.Quelle = QString();
    other.Regisseur = QStringLiteral("Leander");
    other.Darsteller = {};
    // Only slot 7 is filled, so "jack hawkins " must not match this record through its lone
    // "Hawkins".
    other.Darsteller[7] = QStringLiteral("Hawkins");
    other.LastView = platform::toOleDate(QDate(2006, 11, 12));
    other.Jahr = 1995;
    entries << other;
    OpenDatabase db;
    db.setEntries(entries);

    const SearchRequest request = requestFor(field, text, exactCase);
    const SearchMatcher matcher(request);
    QList<qint64> expected;
    for (int i = 0; i < entries.size(); ++i) {
        // Expectations come from the record after an encode and decode round trip, so the matcher
        // judges exactly what the file holds, as the pass reads it.
        const store::FilmRecord stored = store::decodeRecord(store::encodeRecord(entries.at(i)).constData());
        // An empty description function suffices, because no row here uses the description field.
        if (matcher.matches(stored, {}))
            expected << i + 1;
    }
    QList<qint64> found;
    runSearch(db.database.workingCopyPath(), db.database.imageFolder(), request,
              [&](qint64 index, const store::FilmRecord& record) {
                  // Each reported record must equal the stored form of entries[index - 1], which
                  // ties the 1-based index to the record.
                  QCOMPARE(record,
                           store::decodeRecord(store::encodeRecord(entries.at(index - 1)).constData()));
                  found << index;
              });
    QCOMPARE(found, expected);
    // At least one record matches and at least one does not, so a pass that reports all or none
    // cannot pass.
    QVERIFY(!found.isEmpty());
    QVERIFY(found.size() < entries.size());
}

// clang-format off
void TestSearch::passSearchesDescriptionFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exactCase");
    QTest::addColumn<QStringList>("found");
    // The RTF file, the Latin-1 text file and the inside link match. The FIFO, the outside link,
    // the missing file, the empty name and the path that leaves the folder do not.
    QTest::newRow("word") << "brücke" << false
                          << QStringList{QStringLiteral("RTF"), QStringLiteral("Text"), QStringLiteral("Verweis innen")};
    QTest::newRow("exact") << "Brücke" << true << QStringList{QStringLiteral("RTF"), QStringLiteral("Verweis innen")};
    QTest::newRow("lines joined by a blank") << "Brücke. Zweite" << true
                                             << QStringList{QStringLiteral("RTF"), QStringLiteral("Verweis innen")};
    // "\\b" is an RTF control word, not text, so the search sees only the extracted words and
    // finds nothing.
    QTest::newRow("formatting is not text") << "\\b" << false << QStringList{};
}
// clang-format on

void TestSearch::passSearchesDescriptionFiles()
{
    QFETCH(QString, text);
    QFETCH(bool, exactCase);
    QFETCH(QStringList, found);

    OpenDatabase db;
    // \'fc is the cp1252 escape for ü, so the extracted text reads "Ein Film über die Brücke."
    // followed by "Zweite Zeile".
    writeBytes(db.imagePath(QStringLiteral("desc1.rtf")),
               "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 Ein Film \\'fcber die "
               "\\b Br\\'fccke\\b0 .\\par Zweite Zeile\\par}");
    // Not RTF: read as plain text, one paragraph per line.
    writeBytes(db.imagePath(QStringLiteral("desc2.txt")), "Eine BR\xfc"
                                                          "CKE\nim Text");
    // Side files of the wrong kind are no descriptions: a FIFO must not
    // hold the search up, a link out of the image folder must not be read
    // (its target would match), a link inside is read.
    QCOMPARE(::mkfifo(QFile::encodeName(db.imagePath(QStringLiteral("fifo.rtf"))).constData(), 0600), 0);
    writeBytes(db.dir.filePath(QStringLiteral("draussen.txt")), "Eine Br\xfc"
                                                                "cke. Zweite Zeile, aber draussen");
    // draussen.txt would match "Brücke. Zweite", so finding "Verweis aussen" would show the link
    // target outside the image folder was read.
    QVERIFY(QFile::link(db.dir.filePath(QStringLiteral("draussen.txt")),
                        db.imagePath(QStringLiteral("aussen.rtf"))));
    QVERIFY(
        QFile::link(db.imagePath(QStringLiteral("desc1.rtf")), db.imagePath(QStringLiteral("innen.rtf"))));
    auto entry = [](const QString& name, const QString& desc) {
        store::FilmRecord r = film(name);
        r.Name = name;
        r.DescFile = desc;
        return r;
    };
    // The entries run in file order, and the callback collects their names in the order the pass
    // reports them.
    db.setEntries({entry(QStringLiteral("RTF"), QStringLiteral("desc1.rtf")),
                   entry(QStringLiteral("Ohne Datei"), QStringLiteral("fehlt.rtf")),
                   entry(QStringLiteral("Ohne Beschreibung"), QString()),
                   entry(QStringLiteral("Ausserhalb"), QStringLiteral("../Sammlung.fmz")),
                   entry(QStringLiteral("Text"), QStringLiteral("desc2.txt")),
                   entry(QStringLiteral("FIFO"), QStringLiteral("fifo.rtf")),
                   entry(QStringLiteral("Verweis aussen"), QStringLiteral("aussen.rtf")),
                   entry(QStringLiteral("Verweis innen"), QStringLiteral("innen.rtf"))});

    QStringList names;
    runSearch(db.database.workingCopyPath(), db.database.imageFolder(),
              requestFor(BeschreibungField, text, exactCase),
              [&](qint64, const store::FilmRecord& record) { names << record.Name; });
    QCOMPARE(names, found);
}

void TestSearch::passWithoutFieldReadsNothing()
{
    bool called = false;
    // Not even a missing working copy is noticed: nothing is searched.
    runSearch(QStringLiteral("/nonexistent/Sammlung.fmz"), QString(), requestFor(-1, QStringLiteral("x")),
              [&](qint64, const store::FilmRecord&) { called = true; });
    QVERIFY(!called);
}

void TestSearch::passReportsFileErrorsAfterMatchesSoFar()
{
    OpenDatabase db;
    // More entries than one read block, so the file is read again after
    // the first matches.
    QList<store::FilmRecord> entries;
    // "film 1" matches Film 1, Film 10 to 19, Film 100 to 199 and Film 1000 to 1499, so matches
    // come from both early and late parts of the file.
    for (int i = 0; i < 1500; ++i)
        entries << film(QStringLiteral("Film %1").arg(i), i);
    db.setEntries(entries);

    QList<qint64> found;
    try {
        runSearch(db.database.workingCopyPath(), db.database.imageFolder(),
                  requestFor(NameField, QStringLiteral("film 1")),
                  [&](qint64 index, const store::FilmRecord&) {
                      // On the first match the file is cut to 100 records, so a later read past
                      // that end must raise FileError.
                      if (found.isEmpty())
                          QFile::resize(db.database.workingCopyPath(), store::RecordSize * 100);
                      found << index;
                  });
        QFAIL("a truncated working copy must end the search with a file error");
    } catch (const platform::FileError& error) {
        QCOMPARE(error.message(), QStringLiteral("Versuch hinter dem Dateiende zu lesen"));
    }
    // Matches already read before the failing read are still reported before the error. None come
    // from beyond index 1024.
    QVERIFY(found.size() > 1);
    QVERIFY(found.last() < 1024);

    // A working copy that does not exist raises FileError at once.
    QVERIFY_THROWS_EXCEPTION(platform::FileError,
                             runSearch(db.dir.filePath(QStringLiteral("fehlt.fmz")),
                                       db.database.imageFolder(), requestFor(NameField, QStringLiteral("x")),
                                       [](qint64, const store::FilmRecord&) {}));
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
