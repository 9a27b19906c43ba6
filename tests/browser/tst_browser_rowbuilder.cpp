/*
 * Checks how browser::buildRow and browser::cellText turn a store::FilmRecord into the list's cell
 * texts, images, summary and background, and checks the date-text and day-count helpers.
 * initTestCase builds, once, a temporary image folder and picture folder of empty files whose
 * existence alone matters, and points lastPictureFolder at the second. One ConfigT serves all
 * cases; coverMarks and lending set what they need and put it back at their end. context() makes a
 * RowContext for a whole pass or for a single row, with the test kit's fixed current time, so day
 * counts and dates do not depend on the clock.
 */
#include "BrowserTestKit.h"

#include "browser/ColumnSet.h"
#include "browser/EntryListModel.h"
#include "browser/RowBuilder.h"

#include "store/HeaderScan.h"

#include <QtTest>

#include <cmath>
#include <limits>

using browser::ColumnList;
using browser::ColumnSpec;
using browser::ListRow;
using browser::RowContext;
using store::FilmRecord;

namespace {

// Builds one column per tag in the given order, headed by columnHeader(tag). Rows built from these
// carry no sub-item for the tag -1 column, so subItems index 0 belongs to the first non-negative
// tag, as coverMarks and lending expect.
ColumnList columnsOf(const QList<int>& tags)
{
    ColumnList columns;
    for (int tag : tags)
        columns.push_back({tag, browser::columnHeader(tag), 50, 40, tag < 0 ? 74 : 0});
    return columns;
}

// Creates an empty file. A failed open marks the test as failed, but since QVERIFY only returns
// from this helper, the caller keeps going.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Snapshot selects RowContext::forPass and Direct selects forSingleRow; coverMarks requires both
// to give the same text.
enum class Probe { Snapshot, Direct };

} // namespace

Q_DECLARE_METATYPE(Probe)

class TestRowBuilder : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Shared by every case in this class, so a setting one case changes stays changed for the
    // cases after it unless put back.
    ConfigT m_config = testkit::browserConfig();

    // Both paths end in a separator, so file names are appended directly; the image folder's name
    // contains spaces and parentheses.
    QString imageFolder() const { return m_dir.filePath(QStringLiteral("Sammlung (Image Folder)/")); }
    QString pictureFolder() const { return m_dir.filePath(QStringLiteral("Bilder/")); }

    RowContext context(Probe probe, int access = store::FullAccess) const
    {
        // fixedNow() serves as the current time for all day counts, and access defaults to full
        // access.
        return probe == Probe::Snapshot
                   ? RowContext::forPass(m_config, access, imageFolder(), testkit::fixedNow())
                   : RowContext::forSingleRow(m_config, access, imageFolder(), testkit::fixedNow());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(imageFolder()));
        QVERIFY(QDir().mkpath(pictureFolder()));
        touch(imageFolder() + "cover.jpg");
        touch(imageFolder() + "Käfer – Teil 2.jpg");
        touch(imageFolder() + "desc.rtf");
        touch(pictureFolder() + "Gefunden.gif");
        touch(pictureFolder() + "Auch.jpeg");
        // A directory named like a picture, for the case where the cover name points at a folder.
        QVERIFY(QDir().mkpath(imageFolder() + "folder.jpg")); // a folder is no cover
        // Candidate covers are looked up here by entry name: "Gefunden" and "Auch" have pictures,
        // "Film" has none.
        m_config.lastPictureFolder = pictureFolder();
    }

    // Column 0: " C" when a cover is named, "+" when its file exists, "-"
    // when not; " >>" for a picture named after the entry in the last
    // picture folder when "Mark Entrys for add Cover" is on.
    // clang-format off
    void coverMarks_data()
    {
        QTest::addColumn<QString>("imagename");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<QString>("expected");

        // Every expected text starts with "12"; only the marks after it vary.
        QTest::newRow("cover file exists") << "cover.jpg" << "Film" << true << "12 C+";
        QTest::newRow("cover file missing") << "weg.jpg" << "Film" << true << "12 C-";
        QTest::newRow("cover name with umlaut and dash") << "Käfer – Teil 2.jpg" << "Film" << true << "12 C+";
        // The name must match in case: "Cover.jpg" counts as missing although "cover.jpg" exists.
        QTest::newRow("cover name differs in case") << "Cover.jpg" << "Film" << true << "12 C-";
        QTest::newRow("cover file is a folder") << "folder.jpg" << "Film" << true << "12 C-";
        // The file exists when reached through "..", yet the mark is "-", so a name that leaves
        // the image folder is treated as missing.
        QTest::newRow("name leaves the folder") << "../Bilder/Gefunden.gif" << "Film" << true << "12 C-";
        // With no cover named, a picture in the picture folder whose base name equals the entry
        // name gives ">>", for .gif and .jpeg alike.
        QTest::newRow("candidate .gif") << "" << "Gefunden" << true << "12 >>";
        QTest::newRow("candidate .jpeg") << "" << "Auch" << true << "12 >>";
        QTest::newRow("candidate, setting off") << "" << "Gefunden" << false << "12";
        QTest::newRow("no candidate") << "" << "Film" << true << "12";
        // A named cover, even a missing one, decides the mark, and no candidate is looked for.
        QTest::newRow("named cover wins over candidate") << "weg.jpg" << "Gefunden" << true << "12 C-";
    }
    // clang-format on

    void coverMarks()
    {
        QFETCH(QString, imagename);
        QFETCH(QString, name);
        QFETCH(bool, mark);
        QFETCH(QString, expected);

        m_config.markEntrysForAddCover = mark;
        FilmRecord record = testkit::film(name, 12);
        record.Imagename = imagename;
        // A pass over snapshots and a single row over the file system agree.
        for (Probe probe : {Probe::Snapshot, Probe::Direct}) {
            // Key, record and columns are the same for both probes, so only the context differs.
            const ListRow row = browser::buildRow(record, 3, columnsOf({-1, 0}), context(probe));
            QCOMPARE(row.subItems.value(0), expected);
        }
        // Put back so later cases see the setting off.
        m_config.markEntrysForAddCover = false;
    }

    // Lending in the row: name suffix, state image, overdue image, summary
    // and background, in full and read-only access.
    // clang-format off
    void lending_data()
    {
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("lent");
        QTest::addColumn<double>("days");
        QTest::addColumn<bool>("description");
        QTest::addColumn<bool>("highlight");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stateImage");
        QTest::addColumn<int>("image");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QColor>("background");

        const int full = store::FullAccess;
        const int readOnly = store::ReadOnlyAccess;
        const QColor red(255, 0, 0), yellow(255, 255, 0), none;
        const QString lentSince = QStringLiteral("Verliehen an: Hans seit: ");

        // The fixed current time falls on 01.03.2024: 31 days back is 30.01.2024 and 30 days back
        // is 31.01.2024, since February 2024 has 29 days. Only rows past 30 days get image 60 and
        // red; at 30 days the row is yellow with image -1.
        QTest::newRow("31 days: overdue, red")
            << full << true << 31.0 << false << true
            << "Film [Verliehen an: Hans, seit: 30.01.2024 = 31 Tage]" << 3 << 60
            << lentSince + "30.01.2024" << red;
        QTest::newRow("30 days: lent, yellow")
            << full << true << 30.0 << true << true
            << "Film [Verliehen an: Hans, seit: 31.01.2024 = 30 Tage]" << 1 << -1
            << "Beschreibung: JA " + lentSince + "31.01.2024" << yellow;
        // 30.5 days shows 30 and stays yellow, while 31.5 rounds to 32 and turns red, both by
        // rounding halves to even.
        QTest::newRow("30.5 days rounds to even 30")
            << full << true << 30.5 << false << true
            << "Film [Verliehen an: Hans, seit: 31.01.2024 = 30 Tage]" << 3 << -1
            << lentSince + "31.01.2024" << yellow;
        QTest::newRow("31.5 days rounds to even 32")
            << full << true << 31.5 << false << true
            << "Film [Verliehen an: Hans, seit: 30.01.2024 = 32 Tage]" << 3 << 60
            << lentSince + "30.01.2024" << red;
        QTest::newRow("highlight off: no colour")
            << full << true << 40.0 << false << false
            << "Film [Verliehen an: Hans, seit: 21.01.2024 = 40 Tage]" << 3 << 60
            << lentSince + "21.01.2024" << none;
        // Without lending, the summary still names the borrower field as "Nicht verliehen." with
        // date 30.12.1899, the day of OLE date 0.
        QTest::newRow("not lent: summary still names the borrower field")
            << full << false << 0.0 << true << true << "Film" << 0 << -1
            << "Beschreibung: JA Verliehen an: Nicht verliehen. seit: 30.12.1899" << none;
        // Read-only access hides the lending suffix, image and summary text, and an empty summary
        // adds no sub-item, leaving two.
        QTest::newRow("read-only: lending not shown")
            << readOnly << true << 40.0 << false << true << "Film" << 2 << -1 << "" << none;
        // The description part ends with a space even when nothing follows it.
        QTest::newRow("read-only with description")
            << readOnly << true << 40.0 << true << true << "Film" << 0 << -1
            << "Beschreibung: JA " << none;
    }
    // clang-format on

    void lending()
    {
        QFETCH(int, access);
        QFETCH(bool, lent);
        QFETCH(double, days);
        QFETCH(bool, description);
        QFETCH(bool, highlight);
        QFETCH(QString, name);
        QFETCH(int, stateImage);
        QFETCH(int, image);
        QFETCH(QString, summary);
        QFETCH(QColor, background);

        // Both settings are set for this case only and put back at its end.
        m_config.displayDetailinfo = true;
        m_config.highlightLongestGetout = highlight;
        FilmRecord record = testkit::film(QStringLiteral("Film"), 7);
        // A record that is not lent stays the plain testkit::film, whose name shows no lending
        // suffix.
        if (lent) {
            record = testkit::lentFilm(QStringLiteral("Film"), 7, QStringLiteral("Hans"), days);
        }
        record.DescFile = description ? QStringLiteral("desc.rtf") : QString();

        const ColumnList columns = columnsOf({-1, 1, 2});
        const ListRow row = browser::buildRow(record, 4, columns, context(Probe::Snapshot, access));
        QCOMPARE(row.key, 4);
        QCOMPARE(row.subItems.value(0), name);
        QCOMPARE(row.subItems.value(1), QStringLiteral("Drama"));
        QCOMPARE(row.stateImage, stateImage);
        QCOMPARE(row.image, image);
        QCOMPARE(row.summary(2), summary);
        // A non-empty summary is stored as a third sub-item after the two column texts.
        QCOMPARE(row.subItems.size(), summary.isEmpty() ? 2 : 3);

        browser::EntryListModel model(m_config);
        // The background comes from the model, using the row and the highlight setting in
        // m_config.
        QCOMPARE(model.background(row), background);
        m_config.displayDetailinfo = false;
        m_config.highlightLongestGetout = true;
    }

    void coverInSummary()
    {
        FilmRecord record = testkit::film(QStringLiteral("Film"), 1);
        record.Imagename = QStringLiteral("cover.jpg");
        record.DescFile = QStringLiteral("desc.rtf");
        const ListRow row =
            browser::buildRow(record, 0, columnsOf({-1, 1}), context(Probe::Direct, store::ReadOnlyAccess));
        // Read-only access still lists cover and description, cover first, each as "JA " with a
        // trailing space.
        QCOMPARE(row.summary(1), QStringLiteral("Cover: JA Beschreibung: JA "));
    }

    // clang-format off
    void cellTexts_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("expected");

        QTest::newRow("2 Genre") << 2 << "Drama";
        QTest::newRow("3 Format") << 3 << "DVD";
        QTest::newRow("4 Quelle") << 4 << "Kauf";
        QTest::newRow("5 Herkunft") << 5 << "USA";
        QTest::newRow("6 Jahr") << 6 << "1999";
        QTest::newRow("7 Fsk") << 7 << "12";
        // The length is shown as stored, sign included.
        QTest::newRow("8 Dauer") << 8 << "-95";
        QTest::newRow("9 Regie") << 9 << "Regie A";
        // The empty middle actor slot is skipped rather than shown as an extra ", ".
        QTest::newRow("10 actors, empty slots skipped") << 10 << "Anna, Bert";
        // A date left at zero shows 30.12.1899, OLE day 0.
        QTest::newRow("11 never seen: 30.12.1899") << 11 << "30.12.1899";
        QTest::newRow("12 Wie oft?") << 12 << "1234567";
        // LastEdit is -1.25. Below zero an OLE date takes its integer part as the day and its
        // fraction as the time of day, so this is 29.12.1899 06:00 and shows 29.12.1899, not the
        // 28.12.1899 that flooring would give.
        QTest::newRow("13 before 1899 with time of day") << 13 << "29.12.1899";
        QTest::newRow("14 Disk.Anzahl") << 14 << "2";
        QTest::newRow("15 Stereo") << 15 << "Ja";
        QTest::newRow("16 Dolby") << 16 << "Nein";
        QTest::newRow("17 Audio") << 17 << "Ja";
        QTest::newRow("18 Untertitel") << 18 << "Nein";
        QTest::newRow("19 Verliehen") << 19 << "Nein";
        QTest::newRow("20 Verliehen an") << 20 << "Nicht verliehen.";
        // GetOutAt is 23:59 on 01.03.2024, and only the date is shown.
        QTest::newRow("21 Verliehen am") << 21 << "01.03.2024";
        QTest::newRow("22 Note") << 22 << "5";
        QTest::newRow("23 Fehleranzahl") << 23 << "3";
        // Markup characters and the umlaut come out unescaped.
        QTest::newRow("24 Fehlerbeschr.") << 24 << "Kratzer <&> ü";
        // The NaN put into OnlineAbgleich gives an empty cell instead of a date.
        QTest::newRow("25 damaged date: empty") << 25 << "";
        // An unknown tag gives an empty text.
        QTest::newRow("99 no such column") << 99 << "";
    }
    // clang-format on

    void cellTexts()
    {
        QFETCH(int, tag);
        QFETCH(QString, expected);

        FilmRecord r = testkit::film(QStringLiteral("Film"), 1);
        r.Filmlaenge = -95;
        r.Darsteller = {QStringLiteral("Anna"), QString(), QStringLiteral("Bert")};
        r.TotalView = 1234567;
        r.LastEdit = -1.25;
        r.DiscCount = 2;
        r.Stereo = true;
        r.Audio = true;
        r.GetOutAt = platform::toOleDate(QDate(2024, 3, 1), QTime(23, 59));
        r.ErrorCount = 3;
        r.ErrorDesc = QStringLiteral("Kratzer <&> ü");
        r.OnlineAbgleich = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(browser::cellText(r, tag, context(Probe::Direct)), expected);
    }

    // A damaged record's boolean byte (neither 0 nor 1) is no "Ja" in the
    // list; the name's lending part asks "not 0" and still shows it.
    // clang-format off
    void booleanBytes_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("flagCell");
        QTest::addColumn<bool>("nameShowsLending");

        QTest::newRow("0: Nein") << 0 << "Nein" << false;
        QTest::newRow("1: Ja") << 1 << "Ja" << true;
        QTest::newRow("2: Nein, but lent") << 2 << "Nein" << true;
        QTest::newRow("255: Nein, but lent") << 255 << "Nein" << true;
    }
    // clang-format on

    void booleanBytes()
    {
        QFETCH(int, byte);
        QFETCH(QString, flagCell);
        QFETCH(bool, nameShowsLending);

        // The record is encoded to raw bytes, five one-byte fields are overwritten and the record
        // is decoded again, so the damaged value reaches cellText as it would from a file.
        QByteArray raw = store::encodeRecord(testkit::film(QStringLiteral("Film"), 1));
        for (const int offset : {343, 1048, 1049, 1050, 1051}) // GetOut, Stereo, Dolby, Audio, Subtitles
            raw[offset] = char(byte);
        const FilmRecord r = store::decodeRecord(raw.constData());
        // Tags 15 to 18 read the four flag bytes and tag 19 reads the GetOut byte, so all five
        // cells must show the same text.
        for (const int tag : {15, 16, 17, 18, 19})
            QCOMPARE(browser::cellText(r, tag, context(Probe::Direct)), flagCell);
        // Detail info is switched on so the name column carries its lending part.
        m_config.displayDetailinfo = true;
        QCOMPARE(browser::cellText(r, 1, context(Probe::Direct))
                     .startsWith(QStringLiteral("Film [Verliehen an: ")),
                 nameShowsLending);
        // Writing the record back keeps the byte.
        QCOMPARE(store::encodeRecord(r), raw);
    }

    // The list's fast date text gives the day the OLE date converter gives.
    // clang-format off
    void shortDateAgreesWithConverter_data()
    {
        QTest::addColumn<double>("ole");
        const double day = platform::toOleDate(QDate(2024, 3, 1));
        QTest::newRow("zero") << 0.0;
        QTest::newRow("noon") << day + 0.5;
        // 0.4 ms short of midnight, the day depends on how the fraction is rounded, and both
        // functions must land on the same day.
        QTest::newRow("half a millisecond before midnight") << day + (86400000.0 - 0.4) / 86400000.0;
        QTest::newRow("before 1899") << -1.25;
        // These rows test the two ends of the date range, year 100 and year 9999.
        QTest::newRow("year 100") << -657434.0;
        QTest::newRow("year 9999") << 2958465.5;
    }
    // clang-format on

    void shortDateAgreesWithConverter()
    {
        QFETCH(double, ole);
        QCOMPARE(browser::oleShortDate(ole), platform::fromOleDate(ole).date().toString("dd.MM.yyyy"));
    }

    // clang-format off
    void daysLentRoundsHalfToEven_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("0.5") << 0.5 << qint64(0);
        QTest::newRow("1.5") << 1.5 << qint64(2);
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("2.51") << 2.51 << qint64(3);
        QTest::newRow("lent in the future") << -3.5 << qint64(-4);
    }
    // clang-format on

    void daysLentRoundsHalfToEven()
    {
        QFETCH(double, days);
        QFETCH(qint64, expected);
        // The later date comes first, so with 100 as the lending day the result is the rounded
        // difference. Halves go to the even neighbour (0.5 to 0, 1.5 and 2.5 to 2, -3.5 to -4),
        // and anything past a half rounds away, as 2.51 does to 3.
        QCOMPARE(browser::daysLent(100.0 + days, 100.0), expected);
    }
};

// QTEST_GUILESS_MAIN runs the cases without a GUI application.
QTEST_GUILESS_MAIN(TestRowBuilder)
#include "tst_browser_rowbuilder.moc"
