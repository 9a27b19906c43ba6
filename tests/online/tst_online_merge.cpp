// The comparison table's columns, the pre-ticking and "Übernehmen" against
// a working copy.
#include "online/ResultMerge.h"

#include "editing/EditingFixture.h"
#include "richtext/DescriptionFiles.h"

#include <QtTest>

using namespace online;

namespace {

// Builds an online column that reads NotDelivered in every row except the given ones, so a test
// names only the rows it cares about.
TableColumn onlineOf(std::initializer_list<std::pair<int, QString>> values)
{
    TableColumn column;
    column.fill(NotDelivered);
    for (const auto& [row, value] : values)
        column[row] = value;
    return column;
}

// Fixed clock value. The take-over stamps and the generated cover name are derived from it.
const QDateTime Now(QDate(2026, 3, 14), QTime(15, 9, 26));

} // namespace

class TestOnlineMerge : public QObject {
    Q_OBJECT

    QStringList m_downloads;
    // Returned as the body of every fake download. An empty value makes the download report
    // failure.
    QByteArray m_picture = "JPEG";

    // Fake services for takeOver. The download records each requested URL and hands back
    // m_picture, and the clock always returns Now, so stamps and generated names are repeatable.
    TakeOverServices services()
    {
        TakeOverServices result;
        result.download = [this](const QString& url, QByteArray& body) {
            m_downloads << url;
            body = m_picture;
            return !m_picture.isEmpty();
        };
        result.clock = [] { return Now; };
        return result;
    }

private slots:
    // Both members live on the one test object across all test functions, so each test starts with
    // no recorded downloads and a non-empty picture.
    void init()
    {
        m_downloads.clear();
        m_picture = "JPEG";
    }

    void currentColumnSideFileStates()
    {
        OpenDatabase db;
        store::FilmRecord record = film(QStringLiteral("Der Film"), 1);
        // With no cover name set, the cover row says no cover exists. With a name whose file is
        // absent it says the file is missing, and an existing description file reads as present.
        QCOMPARE(currentColumn(record, db.database.imageFolder())[RowCover],
                 QStringLiteral("Kein Cover vorhanden."));
        record.Imagename = QStringLiteral("fehlt.jpg");
        record.DescFile = QStringLiteral("da.rtf");
        // Creating an empty file is enough for the description to count as present.
        QFile(db.imageFile(QStringLiteral("da.rtf"))).open(QIODevice::WriteOnly);
        const TableColumn column = currentColumn(record, db.database.imageFolder());
        QCOMPARE(column[RowCover], QStringLiteral("Coverdatei fehlt!"));
        QCOMPARE(column[RowBeschreibung], QStringLiteral("Vorhanden."));
        QCOMPARE(column[RowJahr], QStringLiteral("1959"));
        QCOMPARE(column[RowName], QStringLiteral("Der Film"));
    }

    void checkNews_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("online");
        QTest::addColumn<bool>("ticked");
        // clang-format off
        QTest::newRow("empty current, value online")  << int(RowRegie) << "" << "R" << true;
        QTest::newRow("empty current, k.A. online")   << int(RowRegie) << "" << "k.A." << false;
        QTest::newRow("Unbekannt is a default")       << int(RowGenre) << "Unbekannt" << "Drama" << true;
        QTest::newRow("0 is a default")               << int(RowFsk) << "0" << "12" << true;
        QTest::newRow("a value is kept")              << int(RowLaenge) << "90" << "98" << false;
        QTest::newRow("1981 ticked whatever online")  << int(RowJahr) << "1981" << "k.A." << true;
        QTest::newRow("name never ticked")            << int(RowName) << "" << "T" << false;
        QTest::newRow("no cover, cover online")       << int(RowCover) << "Kein Cover vorhanden." << "http://h/c.jpg" << true;
        QTest::newRow("cover missing, cover online")  << int(RowCover) << "Coverdatei fehlt!" << "http://h/c.jpg" << true;
        QTest::newRow("cover there")                  << int(RowCover) << "Vorhanden." << "http://h/c.jpg" << false;
        QTest::newRow("no description, k.A.")         << int(RowBeschreibung) << "Keine Beschreibung vorhanden." << "k.A." << false;
        QTest::newRow("description file missing")     << int(RowBeschreibung) << "Beschreibungsdatei fehlt!" << "<b>x</b>" << true;
        // clang-format on
    }
    void checkNews()
    {
        QFETCH(int, row);
        QFETCH(QString, current);
        QFETCH(QString, online);
        QFETCH(bool, ticked);
        TableColumn currentColumn;
        // Every other row holds a real value and reads k.A. online, so only the row under test can
        // be ticked.
        currentColumn.fill(QStringLiteral("da"));
        currentColumn[row] = current;
        const Ticks ticks = CheckNews(currentColumn, onlineOf({{row, online}}));
        for (int other = 0; other < ComparisonRowCount; ++other)
            QCOMPARE(ticks[other], other == row && ticked);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleanTitle");
        QTest::addColumn<QString>("urlFileName");
        QTest::addColumn<QString>("safe24");
        // clang-format off
        QTest::newRow("title with & and ?")  << "Tom & Jerry: Teil 2?" << "Tom und Jerry Teil 2" << "Tom & Jerry: Teil 2?" << "Tom & Jerry: Teil 2?";
        QTest::newRow("all nine removed")    << "a?b!c|d:e\\f/g²h³i^j" << "abcdefghij" << "g²h³i^j" << "a?b!c|d:efg²h³i^j";
        QTest::newRow("url")                 << "http://h/p/cover.jpg" << "httphpcover.jpg" << "cover.jpg" << "http:hpcover.jpg";
        QTest::newRow("dot dot")             << "../../etc/passwd" << "....etcpasswd" << "passwd" << ".etcpasswd";
        QTest::newRow("only dots")           << ".." << ".." << ".." << "_";
        QTest::newRow("control characters")  << "a\nb\tc\x01" << "a\nb\tc\x01" << "a\nb\tc\x01" << "abc";
        // A length of 24 cuts the 28 digits to the first 24.
        QTest::newRow("long")                << "1234567890123456789012345678" << "1234567890123456789012345678" << "1234567890123456789012345678" << "123456789012345678901234";
        // clang-format on
    }
    void fileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleanTitle);
        QFETCH(QString, urlFileName);
        QFETCH(QString, safe24);
        QCOMPARE(CleanFileTitle(text), cleanTitle);
        QCOMPARE(ExtractUrlFileName(text), urlFileName);
        QCOMPARE(safeFileName(text, 24), safe24);
    }

    void takeOverWritesCoverDescriptionAndFields()
    {
        store::FilmRecord record = film(QStringLiteral("Alt"), 1);
        record.Jahr = 1981;
        record.Imagename = QStringLiteral("alt.jpg");
        OpenDatabase db({film(QStringLiteral("Erster"), 0), record});
        QFile(db.imageFile(QStringLiteral("alt.jpg"))).open(QIODevice::WriteOnly);
        const QString downloads = db.folder(QStringLiteral("Downloads"));

        TakeOverInput input;
        input.recordIndex = 1;
        input.current = currentColumn(record, db.database.imageFolder());
        // Online values as an answer would give them, including a rating text, a cover URL with an
        // uppercase extension and HTML in the description.
        input.online = onlineOf({{RowName, "Tom & Jerry: Teil 2?"},
                                 {RowJahr, "2004"},
                                 {RowFirstActor + 1, "Zweiter Darsteller mit einem sehr langen Namen"},
                                 {RowLaenge, "98"},
                                 {RowFsk, "12"},
                                 {RowCover, "http://h/bilder/gross.JPG"},
                                 {RowBeschreibung, "Ein <b>großer</b> Film"}});
        // Start from the automatic ticks, then force the rows under test: name, cover,
        // description, rating and the second actor on, length off.
        input.ticked = CheckNews(input.current, input.online);
        input.ticked[RowName] = true;
        input.ticked[RowCover] = true;
        input.ticked[RowBeschreibung] = true;
        input.ticked[RowLaenge] = false;
        input.ticked[RowFsk] = true;
        input.ticked[RowFirstActor + 1] = true;
        input.itemNumber = QStringLiteral("B000TESTA1");
        input.downloadFolder = downloads;

        const TakeOverResult result = takeOver(db.database, input, services());

        QCOMPARE(m_downloads, QStringList{"http://h/bilder/gross.JPG"});
        // The download copy is named from the cleaned title plus the URL's extension, keeping its
        // case.
        QCOMPARE(result.downloadCopy, downloads + "Tom und Jerry Teil 2.JPG");
        QCOMPARE(readBytes(result.downloadCopy), QByteArray("JPEG"));
        const store::FilmRecord written = db.read(1);
        // The stored cover name is the clock's day, month, year, hour, minute and second digits
        // plus the URL's extension. The old cover file is removed.
        QCOMPARE(written.Imagename, QStringLiteral("14032026150926.JPG"));
        QCOMPARE(readBytes(db.imageFile(written.Imagename)), QByteArray("JPEG"));
        QVERIFY(!QFile::exists(db.imageFile(QStringLiteral("alt.jpg"))));
        // The description file is named after the item number and holds the HTML converted to rich
        // text, so its plain text has no tags.
        QCOMPARE(written.DescFile, QStringLiteral("B000TESTA1.rtf"));
        QTextDocument description;
        richtext::loadDescription(db.imageFile(written.DescFile), description);
        QCOMPARE(description.toPlainText(), QStringLiteral("Ein großer Film"));
        // The name is stored exactly as delivered; only file names are cleaned.
        QCOMPARE(written.Name, QStringLiteral("Tom & Jerry: Teil 2?"));
        QCOMPARE(written.Jahr, 2004);
        // The actor name is cut to its first 35 characters.
        QCOMPARE(written.Darsteller[1], QStringLiteral("Zweiter Darsteller mit einem sehr l"));
        QCOMPARE(written.Filmlaenge, record.Filmlaenge); // not ticked
        QCOMPARE(written.Fsk, 12);
        QCOMPARE(written.Regisseur, record.Regisseur);
        // Both stamps take the fake clock's value.
        QCOMPARE(written.LastEdit, platform::toOleDate(Now));
        QCOMPARE(written.OnlineAbgleich, platform::toOleDate(Now));
        QVERIFY(db.database.isChanged());
        // The neighbouring record stays untouched.
        QCOMPARE(db.read(0).Name, QStringLiteral("Erster"));
    }

    void nothingTickedStillStampsTheEntry()
    {
        const store::FilmRecord record = film(QStringLiteral("Alt"), 1);
        OpenDatabase db({record});
        TakeOverInput input;
        input.recordIndex = 0;
        input.current = currentColumn(record, db.database.imageFolder());
        // ticked stays at its default, which the test expects to tick no row.
        input.online = onlineOf({{RowName, "Neu"}, {RowCover, "http://h/c.jpg"}});
        input.downloadFolder = db.folder(QStringLiteral("Downloads"));
        store::FilmRecord expected = db.read(0);
        takeOver(db.database, input, services());
        // Only the two stamps may differ from the stored record, and no download may be requested.
        expected.LastEdit = expected.OnlineAbgleich = platform::toOleDate(Now);
        QVERIFY(db.read(0) == expected);
        QVERIFY(m_downloads.isEmpty());
    }

    // The answer names the files: nothing of it may lead out of the folders.
    void hostileNamesStayInTheirFolders()
    {
        const store::FilmRecord record = film(QStringLiteral("Alt"), 1);
        OpenDatabase db({record});
        const QString downloads = db.folder(QStringLiteral("Downloads"));
        m_picture.clear(); // a failed download stores empty files
        TakeOverInput input;
        input.recordIndex = 0;
        input.current = currentColumn(record, db.database.imageFolder());
        // A name of dots alone, a cover URL with backslashes and a control character, and an item
        // number climbing up directories all end up as file names.
        input.online =
            onlineOf({{RowName, ".."}, {RowCover, "http://h/x.\\..\\..\\evil\x01"}, {RowBeschreibung, "b"}});
        input.ticked[RowName] = input.ticked[RowCover] = input.ticked[RowBeschreibung] = true;
        input.itemNumber = QStringLiteral("../../../../tmp/ausbruch-mit-langem-namen");
        input.downloadFolder = downloads;
        const TakeOverResult result = takeOver(db.database, input, services());
        const store::FilmRecord written = db.read(0);
        // Each produced name must pass the store's own side-file check. The cover name stays
        // within 24 characters, and the description name loses its separators and all but one of
        // its leading dots.
        QVERIFY(store::isSafeSideFileName(written.Imagename));
        QVERIFY(store::isSafeSideFileName(written.DescFile));
        QVERIFY(written.Imagename.size() <= 24);
        QCOMPARE(written.DescFile, QStringLiteral(".tmpausbruch-mit-langem-name"));
        // Each written file stays directly in its own folder. The failed download still leaves an
        // empty cover file behind.
        QCOMPARE(QFileInfo(result.downloadCopy).absolutePath() + "/", downloads);
        QCOMPARE(QFileInfo(result.coverFile).absolutePath() + "/", db.database.imageFolder());
        QCOMPARE(readBytes(result.coverFile), QByteArray());
        QVERIFY(QFile::exists(result.descriptionFile));
    }

    void wrongNumberWritesNothing()
    {
        store::FilmRecord record = film(QStringLiteral("Alt"), 1);
        record.Imagename = QStringLiteral("alt.jpg");
        OpenDatabase db({record});
        QFile(db.imageFile(QStringLiteral("alt.jpg"))).open(QIODevice::WriteOnly);
        TakeOverInput input;
        input.recordIndex = 0;
        input.current = currentColumn(record, db.database.imageFolder());
        // A length with text after the number is the input this test expects takeOver to reject
        // with an exception.
        input.online = onlineOf({{RowLaenge, "98 Min."}, {RowCover, "http://h/c.jpg"}});
        input.ticked[RowLaenge] = input.ticked[RowCover] = true;
        input.downloadFolder = db.folder(QStringLiteral("Downloads"));
        const store::FilmRecord before = db.read(0);
        // The exception leaves the record, the old cover file and the changed flag as they were,
        // even though a cover was also ticked.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, takeOver(db.database, input, services()));
        QVERIFY(db.read(0) == before);
        QVERIFY(QFile::exists(db.imageFile(QStringLiteral("alt.jpg"))));
        QVERIFY(!db.database.isChanged());
    }

private:
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        // Gives a marker instead of an empty array when the file can't be opened, so a missing
        // file never matches an expected empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
    }
};

QTEST_GUILESS_MAIN(TestOnlineMerge)
#include "tst_online_merge.moc"
