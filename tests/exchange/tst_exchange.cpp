// The import logic without a screen: CSV reading, column guessing and
// --map items, the editor's record rules with the report, and collection
// files (bare XML and zip) with their hostile forms.
#include "exchange/CollectionFile.h"
#include "exchange/CsvReader.h"
#include "exchange/DatabaseImport.h"
#include "exchange/ImportEntries.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/Win1252.h"
#include "store/WorkingCopy.h"
#include "support/DatabaseFiles.h"
#include "support/Records.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <zip.h>

using namespace exchange;

namespace {

// Builds a source entry from its line number and its field/value pairs.
SourceEntry entry(int line, QHash<QString, QString> values)
{
    SourceEntry e;
    e.line = line;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        e.values.insert(it.key(), it.value());
    return e;
}

QByteArray videoCollection(const QByteArray& entries, const QByteArray& tail = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
           "'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n"
           "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
           " <collection title=\"Filme\" type=\"3\">\n"
           + entries + tail + " </collection>\n</tellico>\n";
}

} // namespace

class TestExchange : public QObject {
    Q_OBJECT

private slots:
    void csvReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("lastRow");
        QTest::addColumn<QList<int>>("lines");
        // clang-format off
        QTest::newRow("bom, comma, crlf") << QByteArray("\xEF\xBB\xBFName,Jahr\r\nAlien,1979\r\nHeat,1995\r\n")
            << "," << QStringList{"Heat", "1995"} << QList<int>{2, 3};
        // A file that is not valid UTF-8 is still read; the expected "München" shows how this
        // row's bytes are decoded.
        QTest::newRow("windows-1252, semicolon") << QByteArray("Name;Regisseur\nM\xFCnchen;Spielberg\n")
            << ";" << QStringList{"München", "Spielberg"} << QList<int>{2};
        QTest::newRow("quotes hold separator, quote and line ends") << QByteArray("Name,Notiz\n\"a,b\",\"x\"\"y\nz\"\nc,d\n")
            << "," << QStringList{"c", "d"} << QList<int>{2, 4};
        QTest::newRow("mixed line ends and blank lines") << QByteArray("Name\r\nA\n\rB\r\r\nC")
            << "," << QStringList{"C"} << QList<int>{2, 4, 6};
        QTest::newRow("tab") << QByteArray("Name\tJahr\nA\t1\n") << "\t" << QStringList{"A", "1"} << QList<int>{2};
        // clang-format on
    }
    void csvReading()
    {
        QFETCH(QByteArray, bytes);
        // The separator is not given; readCsv picks it from the bytes.
        const CsvTable table = readCsv(bytes);
        QFETCH(QString, separator);
        QCOMPARE(QString(table.separator), separator);
        QFETCH(QList<int>, lines);
        // Each row keeps the source line it started on, which is what the report later cites.
        QCOMPARE(table.rows.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(table.rows.at(i).line, lines.at(i));
        QFETCH(QStringList, lastRow);
        QCOMPARE(table.rows.last().cells, lastRow);
        // 0 means every quote was closed.
        QCOMPARE(table.unclosedQuoteLine, 0);
    }

    void csvUnclosedQuoteKeepsEarlierRows()
    {
        const CsvTable table = readCsv("Name,Jahr\nA,1\n\"B,2\nC,3\n");
        QCOMPARE(table.rows.size(), 1);
        QCOMPARE(table.unclosedQuoteLine, 3);
        // A quote inside an unquoted header field does not start quoting, so "d,e" is still read
        // as its own first row.
        QCOMPARE(readCsv("a\"b,c\nd,e\n").rows.first().cells, QStringList({"d", "e"}));
    }

    void csvManyColumnsAndHugeField()
    {
        QByteArray bytes = "Name";
        for (int i = 0; i < 10000; ++i)
            bytes += ",c" + QByteArray::number(i);
        // 50 << 20 is 52,428,800 characters in one quoted field.
        bytes += "\n\"" + QByteArray(50 << 20, 'x') + "\",1\n";
        const CsvTable table = readCsv(bytes);
        QCOMPARE(table.header.size(), 10001);
        QCOMPARE(table.rows.first().cells.first().size(), 50 << 20);
        TargetState target;
        ImportReport report;
        const QList<store::FilmRecord> records =
            buildRecords(entriesFromTable(table, guessColumns(table.header)), target, 1.0, report);
        QCOMPARE(records.size(), 1);
        // The huge field lands in Name through the guessed "Name" header and is cut to 255
        // characters.
        QCOMPARE(records.first().Name.size(), 255);
    }

    void headerGuess_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("column");
        // clang-format off
        QTest::newRow("own export name") << QStringList{"Index", "Filmlaenge"} << "Filmlaenge" << 1;
        QTest::newRow("german") << QStringList{"Titel", "Länge (Min.)"} << "Filmlaenge" << 1;
        QTest::newRow("english") << QStringList{"Year", "Title"} << "Name" << 1;
        QTest::newRow("director") << QStringList{"Title", "Director"} << "Regisseur" << 1;
        QTest::newRow("numbered actor") << QStringList{"Title", "Actor 2"} << "Darsteller2" << 1;
        QTest::newRow("plain cast column") << QStringList{"Cast", "Title"} << "Darsteller" << 0;
        QTest::newRow("description") << QStringList{"Titel", "Handlung"} << "Beschreibung" << 1;
        // clang-format on
    }
    void headerGuess()
    {
        QFETCH(QStringList, header);
        QFETCH(QString, field);
        QFETCH(int, column);
        // The guess maps a field name to a 0-based column index, with -1 when the field was not
        // guessed.
        QCOMPARE(exchange::guessColumns(header).value(field, -1), column);
    }

    void mapItems_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("column");
        // clang-format off
        QTest::newRow("by header") << QStringList{"Name=Film"} << "" << "Name" << 2;
        QTest::newRow("by number") << QStringList{"jahr=2"} << "" << "Jahr" << 1;
        // A repeated Darsteller item fills the next actor field, so "Film" goes to Darsteller2.
        QTest::newRow("actors in order") << QStringList{"Darsteller=1", "Darsteller=Film"} << "" << "Darsteller2" << 2;
        QTest::newRow("unknown field") << QStringList{"Titel=1"} << "--map: unbekanntes Feld \"Titel\"" << "" << 0;
        QTest::newRow("no such column") << QStringList{"Name=9"} << "--map: keine Spalte \"9\" in der Quelle" << "" << 0;
        QTest::newRow("no equals") << QStringList{"Name"} << "--map erwartet FELD=SPALTE, nicht \"Name\"" << "" << 0;
        // clang-format on
    }
    void mapItems()
    {
        const QStringList header{"A", "B", "Film"};
        ColumnMap map = exchange::guessColumns(header);
        QFETCH(QString, error);
        QFETCH(QStringList, items);
        QFETCH(QString, field);
        QFETCH(int, column);
        // An empty string means success, and only then is the map checked.
        QCOMPARE(applyMapItems(map, header, items), error);
        if (error.isEmpty())
            QCOMPARE(map.value(field, -1), column);
    }

    void recordRulesAndReport()
    {
        const QList<SourceEntry> entries{
            entry(2, {{"Name", "Alien"}, {"Jahr", "1979"}}),
            entry(3, {{"Name", ""}}),
            entry(4, {{"Name", "Heat"}, {"Jahr", "neunzehn"}}),
            entry(5, {{"Name", "Ran"}, {"Nr", "0"}}),
            entry(6, {{"Name", "Brazil"}, {"Nr", "40"}, {"Regisseur", "Gilliam ✓"}}),
            entry(7, {{"Name", "Solaris"}, {"Imagename", "taken.jpg"}, {"DescFile", "../x.rtf"}}),
            entry(8, {{"Name", "Gone"}, {"InUse", "false"}}),
            entry(9, {{"Name", ""}}),
            entry(10, {{"Name", "Datum"},
                       {"GetOutAt", "05.03.2024 10:30"},
                       {"LastView", "2024-03-05T23:59:59.250"}}),
            entry(11, {{"Name", "Kein Datum"}, {"LastView", "2024-02-30"}}),
        };
        TargetState target;
        // With 12 as the highest number in use, entries without Nr get 13, 14 and so on.
        target.highestNr = 12;
        target.sideFileNames.insert("taken.jpg");
        ImportReport report;
        // 4000.5 is the "now" written to LastEdit.
        const QList<store::FilmRecord> records = buildRecords(entries, target, 4000.5, report);
        QCOMPARE(records.size(), 4);
        const store::FilmRecord& alien = records.at(0);
        QCOMPARE(alien.Nr, 13);
        QCOMPARE(alien.Jahr, 1979);
        QCOMPARE(alien.Genre, QString("Unbekannt"));
        QCOMPARE(alien.GetOutTo, QString("Nicht verliehen."));
        QCOMPARE(alien.LastEdit, 4000.5);
        QVERIFY(alien.InUse);
        // The given Nr 40 is kept, and "✓" is outside Windows-1252, so it becomes "?".
        QCOMPARE(records.at(1).Nr, 40);
        QCOMPARE(records.at(1).Regisseur, QString("Gilliam ?"));
        QCOMPARE(records.at(2).Nr, 41); // after the highest, the imported ones included
        // Solaris is kept, but without the image name that is already taken and without the
        // description path that leaves the folder.
        QVERIFY(records.at(2).Imagename.isEmpty());
        QVERIFY(records.at(2).DescFile.isEmpty());
        // 45356 is 2024-03-05, and 10:30 adds 0.4375 of a day.
        QCOMPARE(records.at(3).GetOutAt, 45356.4375);
        // 23:59:59.250 is 86399.25 seconds into the day, and the fraction is kept.
        QCOMPARE(records.at(3).LastView, 45356.0 + 86399.25 / 86400.0);
        // Datum received 42, so the target's highest number now counts the imported entries too.
        QCOMPARE(target.highestNr, 42);
        QCOMPARE(report.skippedRows(), 6);
        const QString text = report.text();
        QVERIFY2(text.startsWith("4 Einträge hinzugefügt.\n6 Zeilen übersprungen:\n"), qPrintable(text));
        // The report groups its lines by reason and lists every line number for each.
        for (const char* line :
             {"  kein Name: Zeilen 3, 9", "  \"Jahr\" ist keine ganze Zahl: Zeile 4",
              "  Nr ist nicht größer als 0: Zeile 5", "  \"LastView\" ist kein Datum: Zeile 11",
              "  gelöschter Eintrag (InUse false): Zeile 8",
              "1 Zeichen außerhalb von Windows-1252 durch \"?\" ersetzt.",
              "  Imagename gehört schon einem anderen Eintrag, nicht übernommen: Zeile 7",
              "  DescFile ist kein Dateiname im Bildordner, nicht übernommen: Zeile 7"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);

        // Large counts read the German way.
        ImportReport large;
        large.setAdded(96852);
        for (int line = 2; line < 1202; ++line)
            large.skip(QStringLiteral("kein Name"), line);
        QVERIFY2(large.text().startsWith("96.852 Einträge hinzugefügt.\n1.200 Zeilen übersprungen:"),
                 qPrintable(large.text()));
    }

    void actorsFromOneColumn()
    {
        // The semicolon is the separator, so the commas stay in one Cast cell. That cell is then
        // split into one actor per Darsteller field.
        const CsvTable table = readCsv("Title;Cast\nHeat;Al Pacino, Robert De Niro, Val Kilmer\n");
        TargetState target;
        ImportReport report;
        const auto records =
            buildRecords(entriesFromTable(table, exchange::guessColumns(table.header)), target, 1, report);
        QCOMPARE(records.first().Darsteller[0], QString("Al Pacino"));
        QCOMPARE(records.first().Darsteller[2], QString("Val Kilmer"));
    }

    void collectionXml()
    {
        QTemporaryDir dir;
        QByteArray cast;
        // Nine cast entries are built, but only eight actor fields are filled, so Darsteller9 must
        // be absent.
        for (int i = 1; i <= 9; ++i)
            cast += "<cast><column>Actor " + QByteArray::number(i) + "</column><column>Role</column></cast>";
        // These are the cover bytes. The collection embeds them as base64 under the id "c1.png".
        const QByteArray png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQV"
                                                      "R42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
        const QByteArray xml = videoCollection(
            "  <entry id=\"1\">\n"
            "   <title>Die Ritter &amp; das Schwert</title><medium>DVD</medium><year>1987</year>\n"
            "   <genres><genre>Abenteuer</genre><genre>Komödie</genre></genres>\n"
            "   <directors><director>Rob Reiner</director></directors>\n"
            "   <casts>"
                + cast
                + "</casts>\n"
                  "   <running-time>98</running-time><certification>FSK 12 (Germany)</certification>\n"
                  "   <rating>4</rating><comments>Erste Zeile\nZweite</comments><loaned>true</loaned>\n"
                  "   <nationalitys><nationality>USA</nationality></nationalitys><cover>c1.png</cover>\n"
                  "  </entry>\n"
                  "  <entry id=\"2\"><title>Ohne</title><cover>../../etc/passwd</cover></entry>\n",
            "  <images><image format=\"PNG\" id=\"c1.png\">" + png.toBase64()
                + "</image></images>\n"
                  "  <borrowers><borrower name=\"Jana\"><loan uid=\"u1\" entryRef=\"1\" "
                  "loanDate=\"2024-03-05\"/></borrower></borrowers>\n");
        const CollectionRead read = readCollectionXml(xml, dir.path());
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.entries.size(), 2);
        const SourceEntry& e = read.entries.first();
        // The first entry's line is 5, the line where its element begins after the fixed header.
        QCOMPARE(e.line, 5);
        QCOMPARE(e.values.value("Name"), QString("Die Ritter & das Schwert"));
        QCOMPARE(e.values.value("Format"), QString("DVD"));
        // Of the two genres only the first is kept.
        QCOMPARE(e.values.value("Genre"), QString("Abenteuer"));
        QCOMPARE(e.values.value("Darsteller8"), QString("Actor 8"));
        QVERIFY(!e.values.contains("Darsteller9"));
        // Only the number from the certification text is kept.
        QCOMPARE(e.values.value("Fsk"), QString("12"));
        QCOMPARE(e.description, QString("Erste Zeile\nZweite"));
        QCOMPARE(e.coverData, png);
        QCOMPARE(e.coverExtension, QString("png"));
        TargetState target;
        ImportReport report;
        const auto records = buildRecords(read.entries, target, 1, report);
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.first().Regisseur, QString("Rob Reiner"));
        QCOMPARE(records.first().Filmlaenge, 98);
        QCOMPARE(records.first().Note, 4);
        QCOMPARE(records.first().Herkunft, QString("USA"));
        // The borrower's loan is matched to entry 1 by entryRef. It sets GetOut, takes the
        // borrower's name, and turns the loan date into day 45356.
        QCOMPARE(records.first().GetOut, store::RecordBool(1));
        QCOMPARE(records.first().GetOutTo, QString("Jana"));
        QCOMPARE(records.first().GetOutAt, 45356.0);
        QVERIFY(read.entries.at(1).coverData.isEmpty()); // a path out of the folder is not followed
    }

    void badCollections_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("entity bomb") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
            "<tellico><collection type=\"3\" title=\"x\"><entry id=\"1\"><title>&b;</title></entry></collection></tellico>")
            << "Die Datei erklärt eigene XML-Entitäten und wird aus Sicherheitsgründen nicht gelesen.";
        QTest::newRow("external entity") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
            "<tellico><collection type=\"3\" title=\"x\"><entry id=\"1\"><title>&x;</title></entry></collection></tellico>")
            << "Die Datei erklärt eigene XML-Entitäten und wird aus Sicherheitsgründen nicht gelesen.";
        // Type 2 is refused with its number in the message. Of the types shown, only 3 is read as
        // a video collection.
        QTest::newRow("books") << QByteArray("<tellico><collection type=\"2\" title=\"b\"/></tellico>")
            << "Die Sammlung ist keine Video-Sammlung (Typ 2).";
        QTest::newRow("other xml") << QByteArray("<html><body/></html>")
            << "Die Datei ist keine Sammlungsdatei (XML mit einer Sammlung).";
        QTest::newRow("no collection") << QByteArray("<tellico/>") << "Die Datei enthält keine Sammlung.";
        // clang-format on
    }
    void badCollections()
    {
        QFETCH(QByteArray, xml);
        const CollectionRead read = readCollectionXml(xml, QString());
        QFETCH(QString, error);
        QCOMPARE(read.error, error);
        // On every error no entries are returned.
        QVERIFY(read.entries.isEmpty());
    }

    void collectionBrokenMidwayKeepsNothingAndSaysWhere()
    {
        const QByteArray xml = videoCollection("  <entry id=\"1\"><title>Ganz</title></entry>\n"
                                               "  <entry id=\"2\"><title>Kaputt</titel></entry>\n");
        const CollectionRead read = readCollectionXml(xml, QString());
        // The well-formed first entry is discarded as well, because a read that fails keeps
        // nothing.
        QVERIFY(read.entries.isEmpty());
        QVERIFY2(read.error.startsWith("Die Sammlungsdatei ist ab Zeile 6 nicht lesbar ("),
                 qPrintable(read.error));
        QVERIFY2(read.error.endsWith("); es wurde nichts importiert."), qPrintable(read.error));

        // Cut off in the middle of an entry: the last line read.
        const CollectionRead cut = readCollectionXml(xml.left(xml.indexOf("Kaputt")), QString());
        QVERIFY(cut.entries.isEmpty());
        QVERIFY2(cut.error.startsWith("Die Sammlungsdatei ist ab Zeile 6 nicht lesbar ("),
                 qPrintable(cut.error));
    }

    void collectionZip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("filme.tc");
        // Each call rebuilds the archive from scratch. With freep 0 libzip does not take ownership
        // of the buffers and reads them at zip_close, so the member data must stay alive until
        // then.
        auto makeZip = [&path](const QList<QPair<const char*, QByteArray>>& members) {
            QFile::remove(path);
            int error = 0;
            zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            QVERIFY(archive);
            for (const auto& [name, data] : members) {
                zip_source_t* source =
                    zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
                QVERIFY(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) >= 0);
            }
            QCOMPARE(zip_close(archive), 0);
        };
        const QByteArray jpeg("\xFF\xD8\xFF\xE0 not really a picture");
        const QByteArray xml =
            videoCollection("<entry id=\"7\"><title>Zip</title><cover>k.jpeg</cover></entry>");
        // The cover is looked up under images/ in the archive. The ".jpeg" name comes back with
        // the extension "jpg".
        makeZip({{"tellico.xml", xml}, {"images/k.jpeg", jpeg}});
        CollectionRead read = readCollectionFile(path);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.entries.first().coverData, jpeg);
        QCOMPARE(read.entries.first().coverExtension, QString("jpg"));

        // An archive without tellico.xml is refused with a message of its own.
        makeZip({{"other.xml", xml}});
        QCOMPARE(readCollectionFile(path).error,
                 QString("Die Zip-Datei enthält keine Sammlung (tellico.xml fehlt oder ist zu groß)."));
        // These few bytes are not a readable archive; readCollectionZip takes them in memory, with
        // no file involved.
        QCOMPARE(readCollectionZip("PK\x03\x04 broken").error,
                 QString("Die Zip-Datei ist beschädigt und kann nicht gelesen werden."));
    }

    // clang-format off
    void appendToWorkingCopyIsAllOrNothing_data()
    {
        // The stop is counted in calls to cancelled. With 1500 entries the blocks hold 512, 512
        // and 476 entries; entry 10 falls in block 1 and entry 1400 in block 3.
        QTest::addColumn<int>("stopAtCheck"); // 0: never
        QTest::addColumn<bool>("fails");      // throws a file error there instead of cancelling
        // Checks: 1 before building; in blocks of 512 entries one before
        // each side file and one before the block's write: 2 (entry 10's
        // description), 3 (block 1), 4 (block 2), 5 (entry 1400's), 6 (block 3).
        QTest::newRow("runs to the end") << 0 << false;
        QTest::newRow("cancelled after a side file, before any block") << 3 << false;
        QTest::newRow("cancelled after the first block") << 4 << false;
        QTest::newRow("failure after the first block") << 4 << true;
        QTest::newRow("failure after two blocks, between the side files") << 5 << true;
    }
    // clang-format on

    void appendToWorkingCopyIsAllOrNothing()
    {
        QFETCH(int, stopAtCheck);
        QFETCH(bool, fails);

        QTemporaryDir dir;
        const QString work = dir.filePath("work.fmz");
        const QString images = dir.filePath("Bilder/");
        // The working copy starts with one film whose Nr is 7, and its bytes are kept for
        // comparing after a stop.
        testsupport::writeWorkingCopy(work, {testsupport::film("Alt", 7)});
        const QByteArray before = platform::readWholeFile(work);
        QList<SourceEntry> entries;
        for (int i = 0; i < 1500; ++i)
            entries << entry(i + 2, {{"Name", QString("Film %1").arg(i)}});
        entries[10].description = "Eins";
        entries[1400].description = "Zwei";

        int checks = 0;
        AppendOptions options;
        options.now = 45000;
        options.imageFolder = images;
        // At the chosen call the callback either throws an EIO file error or returns true. The
        // code under test turns a true return into ImportCancelled.
        options.cancelled = [&] {
            if (++checks != stopAtCheck)
                return false;
            if (fails)
                throw platform::FileError(EIO, work);
            return true;
        };
        ImportReport report;
        bool cancelled = false, failed = false;
        QStringList written;
        try {
            written = appendToWorkingCopy(work, entries, options, report);
        } catch (const ImportCancelled&) {
            cancelled = true;
        } catch (const platform::FileError&) {
            failed = true;
        }
        // A full run makes six checks, and a stopped run makes none after the stop.
        QCOMPARE(checks, stopAtCheck ? stopAtCheck : 6);
        QCOMPARE(cancelled, stopAtCheck > 0 && !fails);
        QCOMPARE(failed, fails);
        const QStringList sideFiles = QDir(images).entryList(QDir::Files);
        // A stop at any point leaves the working copy byte for byte as before and no side files
        // behind, even after whole blocks were written.
        if (stopAtCheck > 0) {
            QCOMPARE(platform::readWholeFile(work), before);
            QVERIFY2(sideFiles.isEmpty(), qPrintable(sideFiles.join(", ")));
            QCOMPARE(report.added(), 0);
            return;
        }
        QCOMPARE(report.added(), 1500);
        // Each of the two descriptions gives one side file, and written lists their paths.
        QCOMPARE(written.size(), 2);
        QCOMPARE(sideFiles.size(), 2);
        const store::WorkingCopy file(work, store::WorkingCopy::Mode::ReadOnly);
        QCOMPARE(file.count(), 2 + 1500);
        // Imported rows start at index 2 here, and their numbers continue after 7.
        QCOMPARE(file.read(2).Nr, 8); // after the highest in use
        QCOMPARE(file.read(2).Name, QString("Film 0"));
        // Index 12 is entries[10], whose DescFile names the first written side file.
        QCOMPARE(file.read(12).DescFile, QFileInfo(written.first()).fileName());
        // Index 1501 is entries[1499], so its Nr is 8 + 1499 = 1507.
        QCOMPARE(file.read(1501).Nr, 1507);
    }

    void descriptionRtf()
    {
        // The input holds braces, a backslash, a newline and a non-ASCII letter.
        const QByteArray rtf = plainTextRtf("a{b}\\\nÄ");
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
        // Braces and the backslash are escaped, and every line, the last included, ends in \par
        // and CRLF. Ä becomes the hex escape \'c4.
        QVERIFY2(rtf.endsWith(" a\\{b\\}\\\\\\par\r\n\\'c4\\par\r\n}\r\n"), rtf.constData());
    }
};

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
