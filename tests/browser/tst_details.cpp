// The details page generator, the details command and the pager's page rules.

#include "SearchDetailsKit.h"

#include "browser/BareListItems.h"
#include "browser/DetailsCommand.h"
#include "browser/DetailsGallery.h"
#include "browser/DetailsPageWriter.h"
#include "browser/PagerRules.h"

#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Win1252.h"

#include <QSet>
#include <QTest>

#include <sys/stat.h>

using namespace browser;
using namespace browser::details;
using pager::Page;

// Lets a FilmRecord be a QTest data column, as pageVariants_data needs.
Q_DECLARE_METATYPE(store::FilmRecord)

namespace {

// An image folder path with spaces and brackets; the page prints it unchanged in front of the
// cover name.
const QString Folder = QStringLiteral("/data/Sammlung (Image Folder)/");
// A finished description fragment: its entities have to reach the page unchanged, and its closing
// </li> has no opening tag.
const QString Fragment = QStringLiteral("<font size=\"2\" color=\"#080000\"><p align=\"left\">Ein Film "
                                        "&uuml;ber eine Br&uuml;cke.</font></li></p>");

// Fills every field the page prints. The film is lent out to "Anna" since 01.02.2024, and actor
// slot 1 stays empty between two filled slots.
store::FilmRecord sampleFilm()
{
    store::FilmRecord r = film(QStringLiteral("Die Brücke"), 12);
    r.Genre = QStringLiteral("Drama");
    r.Filmlaenge = 103;
    r.Fsk = 12;
    r.LastView = platform::toOleDate(QDate(2006, 12, 15), QTime(20, 15));
    r.TotalView = 3;
    r.Jahr = 1959;
    r.Regisseur = QStringLiteral("Bernhard Wicki");
    r.Darsteller[0] = QStringLiteral("Folker Bohnet");
    r.Darsteller[2] = QStringLiteral("Fritz Wepper");
    r.Format = QStringLiteral("DVD");
    r.Quelle = QStringLiteral("Kino");
    r.Herkunft = QStringLiteral("Kaufhaus");
    r.DiscCount = 1;
    r.Note = 5;
    r.ErrorCount = 2;
    r.ErrorDesc = QStringLiteral("Kratzer");
    r.GetOut = true;
    r.GetOutTo = QStringLiteral("Anna");
    r.GetOutAt = platform::toOleDate(QDate(2024, 2, 1));
    r.Stereo = true;
    r.Audio = true;
    r.LastEdit = platform::toOleDate(QDate(2024, 3, 5), QTime(10, 10, 10));
    r.OnlineAbgleich = 0;
    r.Imagename = QStringLiteral("20240305101010.jpg");
    return r;
}

// Builds the lines, encodes them as the file would be written and decodes them again, so checks
// see what the file holds. Splitting on CR LF leaves an empty last element, because the last line
// also ends in CR LF.
QStringList pageLines(const store::FilmRecord& record, int accessMode = store::FullAccess)
{
    return platform::cp1252::toUnicode(
               detailsPageBytes(detailsPageLines(record, {Folder, Fragment, accessMode})))
        .split(QStringLiteral("\r\n"));
}

// A pager that records what the page rules did to it.
class FakePages : public pager::PagerPages {
public:
    // Starts the way a fresh pager does: only the list page, and that page active.
    QList<Page> pages{Page::List};
    Page active = Page::List;
    QString caption = QStringLiteral("unset");
    bool boxVisible = false;

    bool contains(Page page) const override { return pages.contains(page); }
    // A page added twice fails the test; the page rules must ask contains first.
    void add(Page page) override
    {
        QVERIFY(!pages.contains(page));
        pages << page;
    }
    // Removing the active page fails the test, so the rules must turn away from a page before they
    // take it out.
    void remove(Page page) override
    {
        QVERIFY(pages.contains(page));
        QVERIFY(page != active);
        pages.removeOne(page);
    }
    // Only a page that is present can be activated.
    void activate(Page page) override
    {
        QVERIFY(pages.contains(page));
        active = page;
    }
    void setDetailsCaption(const QString& text) override { caption = text; }
    void setDetailBoxVisible(bool visible) override { boxVisible = visible; }
};

// Records every reload pattern and thumbnail selection in call order, so tests can check both the
// calls and their arguments.
class FakeGallery : public DetailsGallery {
public:
    QStringList reloads;
    QStringList selected;
    void reloadGallery(const QString& pattern) override { reloads << pattern; }
    void selectThumbnail(const QString& caption) override { selected << caption; }
};

} // namespace

class TestDetails : public QObject {
    Q_OBJECT

private slots:
    void pageFollowsTemplate_data();
    void pageFollowsTemplate();
    void pageVariants_data();
    void pageVariants();
    void recordTextsAreNotMarkup();
    void charactersOutsideTheCodePageStayReadable();
    void captions();
    void bareListItemsGetAList_data();
    void bareListItemsGetAList();

    // The command tests use OpenDatabase from the kit; record numbers given to run count from 1.
    void commandNeedsARowOrAGalleryEntry();
    void commandWritesPageAndListsItOnce();
    void commandUsesTheSystemTempFolderWithoutSetting();
    void commandDescriptionFragment();
    void commandReadsDescriptionsUnderTheSideFileRule_data();
    void commandReadsDescriptionsUnderTheSideFileRule();
    void commandAsksTheGalleryToFollow_data();
    void commandAsksTheGalleryToFollow();
    void commandFailuresLeaveTheOldPage();
    void galleryFindsRecordsByImageName();

    // These two tests drive the pager rules on FakePages.
    void updateTabs_data();
    void updateTabs();
    void pageChange();
};

// clang-format off
void TestDetails::pageFollowsTemplate_data()
{
    // One fixture per access mode, compared byte for byte.
    QTest::addColumn<int>("accessMode");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("full access") << int(store::FullAccess) << "details-full.html";
    QTest::newRow("read-only") << int(store::ReadOnlyAccess) << "details-readonly.html";
}
// clang-format on

void TestDetails::pageFollowsTemplate()
{
    QFETCH(int, accessMode);
    QFETCH(QString, fixture);
    const QByteArray expected = readBytes(QStringLiteral(FIMBREL_FIXTURES "/browser/") + fixture);
    // An empty expected page would make the byte comparison below prove little, so the fixture
    // must have content.
    QVERIFY(!expected.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Details.html"));
    // The old file gets content first, so a writer that kept part of it would show up in the full
    // comparison.
    writeBytes(path, "old page, longer than nothing");
    WriteDetailsPage(sampleFilm(), path, {Folder, Fragment, accessMode});
    const QByteArray written = readBytes(path);

    // Line by line first, so a difference names its line.
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = written.split('\n');
    // Compares decoded lines up to the shorter count; the counts are compared afterwards, so a
    // missing or extra line is still caught.
    for (qsizetype i = 0; i < qMin(want.size(), got.size()); ++i)
        QCOMPARE(platform::cp1252::toUnicode(got.at(i)), platform::cp1252::toUnicode(want.at(i)));
    QCOMPARE(got.size(), want.size());
    // Every line ends in CR LF, the umlauts are single Windows-1252 bytes.
    QCOMPARE(written, expected);
    // The ä must be the single byte 0xE4, not two UTF-8 bytes.
    QVERIFY(written.contains("Filml\xe4nge"));
    // Equal counts mean no line ends in a bare LF.
    QCOMPARE(written.count("\r\n"), written.count('\n'));
    QVERIFY(written.endsWith("</html>\r\n"));
}

// clang-format off
void TestDetails::pageVariants_data()
{
    QTest::addColumn<store::FilmRecord>("record");
    QTest::addColumn<int>("accessMode");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // GetOut is cleared but the borrower and the date are kept, so the status reads "Nicht
    // verliehen." while the last lending stays visible.
    store::FilmRecord returned = sampleFilm();
    returned.GetOut = false;
    QTest::newRow("lent before, not lent now") << returned << int(store::FullAccess)
        << QStringList{QStringLiteral("  <td width=\"200\"><b>Status:</b> <br>Nicht verliehen.</br></td>"),
                       QStringLiteral("  <td width=\"250\"><b>Zuletzt verliehen an:</b> <br>Anna</br></td>"),
                       QStringLiteral("  <td width=\"150\"><b>Zuletzt verliehen am:</b> <br>01.02.2024</br></td>")}
        << QStringList{QStringLiteral("Derzeit verliehen.")};

    // The borrower field holds the placeholder text itself; the page prints it as it stands in the
    // last-lent cell.
    store::FilmRecord neverLent = sampleFilm();
    neverLent.GetOut = false;
    neverLent.GetOutTo = QStringLiteral("Nicht verliehen.");
    QTest::newRow("never lent") << neverLent << int(store::FullAccess)
        << QStringList{QStringLiteral("  <td width=\"250\"><b>Zuletzt verliehen an:</b> <br>Nicht verliehen.</br></td>")}
        << QStringList{};

    // Read-only replaces the origin cell with a marker and leaves out the whole lending section,
    // borrower and origin included.
    QTest::newRow("read-only hides the lending") << sampleFilm() << int(store::ReadOnlyAccess)
        << QStringList{QStringLiteral("  <td width=\"260\"><b>Herkunft:</b> **READ-Only Modus**</td>")}
        << QStringList{QStringLiteral("Verleihinformationen"), QStringLiteral("Anna"), QStringLiteral("Kaufhaus")};
    // NoAccess gives the same page as read-only.
    QTest::newRow("no access counts as read-only") << sampleFilm() << int(store::NoAccess)
        << QStringList{QStringLiteral("  <td width=\"260\"><b>Herkunft:</b> **READ-Only Modus**</td>")}
        << QStringList{QStringLiteral("Verleihinformationen")};

    // With every slot empty, a placeholder stands in for the actor list.
    store::FilmRecord noActors = sampleFilm();
    noActors.Darsteller = {};
    QTest::newRow("no actors") << noActors << int(store::FullAccess)
        << QStringList{QStringLiteral("  <td width=\"420\"><b>Darsteller:</b> Keine Darsteller angegeben.</td>")}
        << QStringList{};

    store::FilmRecord allActors = sampleFilm();
    // Slot i gets the text i + 1, and the page joins them with commas and no blanks.
    for (int i = 0; i < store::ActorSlots; ++i)
        allActors.Darsteller[i] = QString::number(i + 1);
    QTest::newRow("all actor slots") << allActors << int(store::FullAccess)
        << QStringList{QStringLiteral("  <td width=\"420\"><b>Darsteller:</b> 1,2,3,4,5,6,7,8</td>")}
        << QStringList{};

    store::FilmRecord faultsOnly = sampleFilm();
    faultsOnly.ErrorDesc.clear();
    QTest::newRow("fault count without description") << faultsOnly << int(store::FullAccess)
        << QStringList{QStringLiteral("  <td width=\"260\"><b>Fehler:</b> 2</td>")} << QStringList{};

    // Each flag prints as "Ja." or "Nein."; Audio appears as "Mehrsprachig".
    store::FilmRecord flags = sampleFilm();
    flags.Stereo = false;
    flags.Dolby = true;
    flags.Audio = false;
    flags.Subtitles = true;
    QTest::newRow("extras") << flags << int(store::FullAccess)
        << QStringList{QStringLiteral("  <td width=\"150\"><b>Stereo:</b> Nein.</td>"),
                       QStringLiteral("  <td width=\"150\"><b>Dolby:</b> Ja.</td>"),
                       QStringLiteral("  <td width=\"150\"><b>Mehrsprachig:</b> Nein.</td>"),
                       QStringLiteral("  <td width=\"150\"><b>Untertitel:</b> Ja.</td>")}
        << QStringList{};

    // An empty cover name leaves the img tag in place, with the folder alone as its source.
    store::FilmRecord noCover = sampleFilm();
    noCover.Imagename.clear();
    QTest::newRow("no cover keeps the picture tag") << noCover << int(store::FullAccess)
        << QStringList{QStringLiteral("  <td width=\"238\"><img src=\"") + Folder
                       + QStringLiteral("\" width=\"234\" height=\"234\"></img></td>")}
        << QStringList{};
}
// clang-format on

void TestDetails::pageVariants()
{
    QFETCH(store::FilmRecord, record);
    QFETCH(int, accessMode);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QStringList lines = pageLines(record, accessMode);
    // Present texts must match whole lines, while absent texts must not occur anywhere in the
    // joined page.
    for (const QString& line : present)
        QVERIFY2(lines.contains(line), qPrintable(line));
    const QString page = lines.join(u'\n');
    for (const QString& text : absent)
        QVERIFY2(!page.contains(text), qPrintable(text));
}

// <, >, & and " in record texts become entities; the umlaut stays a character and is encoded
// later.
void TestDetails::recordTextsAreNotMarkup()
{
    store::FilmRecord r = sampleFilm();
    r.Name = QStringLiteral("<Ohne Titel> & \"Söhne\"");
    r.Regisseur = QStringLiteral("A<b");
    r.Darsteller = {};
    r.Darsteller[1] = QStringLiteral("X & Y");
    r.ErrorDesc = QStringLiteral("<script>");
    const QStringList lines = pageLines(r);
    QCOMPARE(lines.at(3),
             QStringLiteral(
                 "<title>Hintergrundinformationen zu &lt;Ohne Titel&gt; &amp; &quot;Söhne&quot;</title>"));
    QVERIFY(lines.contains(QStringLiteral("  <td width=\"400\"><b>Name:</b> <i><font size=\"4\">"
                                          "&lt;Ohne Titel&gt; &amp; &quot;Söhne&quot;</font></i></td>")));
    QVERIFY(lines.contains(QStringLiteral("  <td width=\"200\"><b>Regie:</b> A&lt;b</td>")));
    QVERIFY(lines.contains(QStringLiteral("  <td width=\"420\"><b>Darsteller:</b> X &amp; Y</td>")));
    QVERIFY(lines.contains(QStringLiteral("  <td width=\"260\"><b>Fehler:</b> 2, &lt;script&gt;</td>")));
    // The description is HTML already and goes in unchanged.
    QVERIFY(lines.contains(QStringLiteral("  <td width=\"500\">") + Fragment + QStringLiteral("</td>")));
}

// A character outside Windows-1252 becomes a numeric reference: Ω is U+03A9, so &#937;. The emoji
// is one reference, &#128512;, not two for its surrogate halves, while ä and € map to their single
// bytes.
void TestDetails::charactersOutsideTheCodePageStayReadable()
{
    const QStringList lines = {QStringLiteral("Ω ä € ") + QString::fromUcs4(U"\U0001F600")};
    QCOMPARE(detailsPageBytes(lines), QByteArray("&#937; \xe4 \x80 &#128512;\r\n"));
}

// Captions are "Details zu " plus the name; NoEntryCaption is a Latin-1 constant.
void TestDetails::captions()
{
    QCOMPARE(detailsCaption(QStringLiteral("Die Brücke")), QStringLiteral("Details zu Die Brücke"));
    QCOMPARE(QString::fromLatin1(NoEntryCaption), QStringLiteral("Kein Eintrag Eingelesen."));
}

// clang-format off
void TestDetails::bareListItemsGetAList_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");

    // What the description fragment writes for two bullets and a line after them.
    QTest::newRow("a run of items shares one list")
        << "<p align=\"left\"><li>a\r\n</li><li>b\r\n</li></font><br>c</font></li></p>"
        << "<p align=\"left\"><ul><li>a\r\n</li><li>b\r\n</li></ul></font><br>c</font></li></p>";
    // Items separated by other markup get a list each.
    QTest::newRow("items apart get a list each")
        << "<li>a</li><br><li>b</li>" << "<ul><li>a</li></ul><br><ul><li>b</li></ul>";
    // A closing </li> without an opening tag gets no list.
    QTest::newRow("the closing item tag of every fragment stays alone")
        << Fragment << Fragment;
    // Items already inside ul or ol stay unchanged.
    QTest::newRow("items of a list of the page stay as they are")
        << "<ul><li>a</li></ul><ol><li>b</li></ol>" << "<ul><li>a</li></ul><ol><li>b</li></ol>";
    // An unclosed item gets its </ul> before the closing </td>.
    QTest::newRow("an item left open ends with its cell")
        << "<td><li>a</td></tr>" << "<td><ul><li>a</ul></td></tr>";
    // An item still open at the end of the text is closed there.
    QTest::newRow("an item open at the end") << "<li>a" << "<ul><li>a</ul>";
    // Tag names are matched whatever their case.
    QTest::newRow("tags in capitals") << "<LI>a</LI>" << "<ul><LI>a</LI></ul>";
    // A "<" followed by a blank does not start a tag.
    QTest::newRow("a less-than sign in text is no tag") << "1 < 2 <li>x</li>" << "1 < 2 <ul><li>x</li></ul>";
    // "<link>" starts with "<li" but is no list item.
    QTest::newRow("link is no list item") << "<link>x" << "<link>x";
}
// clang-format on

void TestDetails::bareListItemsGetAList()
{
    QFETCH(QString, html);
    QFETCH(QString, shown);
    QCOMPARE(withListsAroundBareItems(html), shown);
}

void TestDetails::commandNeedsARowOrAGalleryEntry()
{
    OpenDatabase db;
    db.setEntries({sampleFilm()});
    DetailsCommand command(db.config, db.database);
    // With no row and no remembered gallery entry, run returns empty and writes nothing, so no
    // temp file is listed either.
    QVERIFY(!command.run(std::nullopt));
    QVERIFY(!QFile::exists(command.pagePath()));
    QVERIFY(db.database.tempFiles().isEmpty());
}

void TestDetails::commandWritesPageAndListsItOnce()
{
    OpenDatabase db;
    store::FilmRecord other = film(QStringLiteral("Anderer Film"), 7);
    db.setEntries({sampleFilm(), other});
    // The working copy is listed first, so the test can check that the page is added after it and
    // only once.
    db.database.addTempFile(db.database.workingCopyPath());
    DetailsCommand command(db.config, db.database);

    // Number 1 is the first entry, the sample film.
    const auto shown = command.run(1);
    QVERIFY(shown);
    QCOMPARE(shown->recordIndex, 1);
    QCOMPARE(shown->pagePath, db.config.tempDirectory + QStringLiteral("Details.html"));
    QCOMPARE(shown->caption, QStringLiteral("Details zu Die Brücke"));
    // The current record equals the sample after an encode and decode, since that is the form the
    // working copy stores.
    QCOMPARE(db.database.current(), store::decodeRecord(store::encodeRecord(sampleFilm()).constData()));
    const QStringList lines =
        platform::cp1252::toUnicode(readBytes(shown->pagePath)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.at(3), QStringLiteral("<title>Hintergrundinformationen zu Die Brücke</title>"));
    QCOMPARE(lines.at(9),
             QStringLiteral("  <td width=\"238\"><img src=\"") + db.database.imageFolder()
                 + QStringLiteral("20240305101010.jpg\" width=\"234\" height=\"234\"></img></td>"));

    // The second run writes to the same page file.
    QCOMPARE(command.run(2)->caption, QStringLiteral("Details zu Anderer Film"));
    QVERIFY(readBytes(shown->pagePath).contains("Anderer Film"));
    // The page path appears once in the list, after the working copy, even after two runs.
    QCOMPARE(db.database.tempFiles(), (QStringList{db.database.workingCopyPath(), shown->pagePath}));
}

void TestDetails::commandUsesTheSystemTempFolderWithoutSetting()
{
    OpenDatabase db;
    db.setEntries({sampleFilm()});
    db.config.tempDirectory.clear();
    DetailsCommand command(db.config, db.database);
    QCOMPARE(command.pagePath(), platform::tempFolder() + QStringLiteral("Details.html"));
}

void TestDetails::commandDescriptionFragment()
{
    OpenDatabase db;
    store::FilmRecord described = sampleFilm();
    described.DescFile = QStringLiteral("beschreibung.rtf");
    store::FilmRecord missing = sampleFilm();
    missing.DescFile = QStringLiteral("fehlt.rtf");
    db.setEntries({described, missing});
    // The RTF's escaped ü and its bold run come out as &uuml; inside <b>.
    writeBytes(db.imagePath(described.DescFile),
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 Eine \\b Br\\'fccke\\b0\\par}");
    DetailsCommand command(db.config, db.database);

    QVERIFY(command.run(1));
    QVERIFY2(command.descriptionFragment().contains(QStringLiteral("<b>Br&uuml;cke</b>")),
             qPrintable(command.descriptionFragment()));
    // A description file that does not exist gives the placeholder fragment, and the page carries
    // it in the description cell.
    QVERIFY(command.run(2));
    QCOMPARE(command.descriptionFragment(),
             QStringLiteral("<font size=\"2\" color=\"#080000\"><p align=\"left\">"
                            "Keine Beschreibung vorhanden.</font></li></p>"));
    QVERIFY(readBytes(command.pagePath()).contains("Keine Beschreibung vorhanden.</font></li></p></td>\r\n"));
}

// clang-format off
void TestDetails::commandReadsDescriptionsUnderTheSideFileRule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");   // in the fragment; empty: the command fails
    QTest::addColumn<QString>("error");
    // A plain read would block on a FIFO with no writer.
    QTest::newRow("FIFO: no description, no wait") << "fifo" << "Keine Beschreibung vorhanden." << "";
    // /dev/zero never ends, so reading it in full would not finish.
    QTest::newRow("link to /dev/zero: no description") << "zero" << "Keine Beschreibung vorhanden." << "";
    // Only this case throws; the message names the rule.
    QTest::newRow("link out of the folder: refused") << "outside" << ""
                                                     << "Verweist auf eine Datei außerhalb des Bildordners";
    QTest::newRow("link inside the folder: read") << "inside" << "Drinnen" << "";
}
// clang-format on

void TestDetails::commandReadsDescriptionsUnderTheSideFileRule()
{
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    OpenDatabase db;
    store::FilmRecord described = sampleFilm();
    described.DescFile = QStringLiteral("beschreibung.rtf");
    db.setEntries({described});
    const QString path = db.imagePath(described.DescFile);
    // The secret lies in the database folder, outside the image folder.
    writeBytes(db.dir.filePath(QStringLiteral("geheim.txt")), "root:geheim");
    writeBytes(db.imagePath(QStringLiteral("echt.rtf")), "{\\rtf1 Drinnen\\par}");
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("outside"))
        QVERIFY(QFile::link(db.dir.filePath(QStringLiteral("geheim.txt")), path));
    else
        QVERIFY(QFile::link(db.imagePath(QStringLiteral("echt.rtf")), path));
    DetailsCommand command(db.config, db.database);

    // A failing run must throw FileError with exactly this message.
    if (!error.isEmpty()) {
        try {
            command.run(1);
            QFAIL("no FileError");
        } catch (const platform::FileError& e) {
            QCOMPARE(e.message(), error);
        }
        // Either no page exists, or it holds none of the secret.
        QVERIFY(!QFile::exists(command.pagePath()) || !readBytes(command.pagePath()).contains("geheim"));
        return;
    }
    QVERIFY(command.run(1));
    QVERIFY2(command.descriptionFragment().contains(shown), qPrintable(command.descriptionFragment()));
}

// clang-format off
void TestDetails::commandAsksTheGalleryToFollow_data()
{
    QTest::addColumn<bool>("thumbnails");
    QTest::addColumn<bool>("coverExists");
    QTest::addColumn<bool>("follow");
    // The cover is selected only when thumbnails are on and the cover file exists.
    QTest::newRow("gallery on, cover there") << true << true << true;
    QTest::newRow("gallery on, cover missing") << true << false << false;
    QTest::newRow("gallery off") << false << true << false;
}
// clang-format on

void TestDetails::commandAsksTheGalleryToFollow()
{
    QFETCH(bool, thumbnails);
    QFETCH(bool, coverExists);
    QFETCH(bool, follow);
    OpenDatabase db;
    db.config.displayBrowserThumbnails = thumbnails;
    db.setEntries({sampleFilm()});
    // The file only has to exist; its content is never read as a picture here.
    if (coverExists)
        writeBytes(db.imagePath(sampleFilm().Imagename), "not a picture");
    DetailsCommand command(db.config, db.database);
    const auto shown = command.run(1);
    QVERIFY(shown);
    QCOMPARE(shown->coverToSelect.has_value(), follow);
    if (follow)
        QCOMPARE(*shown->coverToSelect, sampleFilm().Imagename);
}

void TestDetails::commandFailuresLeaveTheOldPage()
{
    OpenDatabase db;
    db.setEntries({sampleFilm()});
    DetailsCommand command(db.config, db.database);
    QVERIFY(command.run(1));
    const QByteArray page = readBytes(command.pagePath());

    // A record index the working copy does not have.
    QVERIFY_THROWS_EXCEPTION(platform::FileError, command.run(5));
    // A page file that cannot be written.
    const QString keptPage = command.pagePath();
    // This folder does not exist, so the page cannot be written there.
    db.config.tempDirectory = db.dir.filePath(QStringLiteral("fehlt/"));
    QVERIFY_THROWS_EXCEPTION(platform::FileError, command.run(1));
    // The failed runs left the old page's bytes and the temp file list unchanged.
    QCOMPARE(readBytes(keptPage), page);
    QCOMPARE(db.database.tempFiles(), QStringList{keptPage});
}

void TestDetails::galleryFindsRecordsByImageName()
{
    OpenDatabase db;
    store::FilmRecord deleted = film(QStringLiteral("Gelöscht"));
    deleted.InUse = false;
    deleted.Imagename = QStringLiteral("a.jpg");
    store::FilmRecord live = film(QStringLiteral("Da"));
    live.Imagename = QStringLiteral("a.jpg");
    store::FilmRecord upper = film(QStringLiteral("Gross"));
    upper.Imagename = QStringLiteral("B.jpg");
    db.setEntries({deleted, live, upper});

    // Deleted entries count, the first one wins, the case must match.
    QCOMPARE(findRecordByImageName(db.database.workingCopyPath(), QStringLiteral("a.jpg")), 1);
    QCOMPARE(findRecordByImageName(db.database.workingCopyPath(), QStringLiteral("B.jpg")), 3);
    QCOMPARE(findRecordByImageName(db.database.workingCopyPath(), QStringLiteral("b.jpg")), -1);

    // The remembered entry goes before the list's row; -1 falls back to it.
    DetailsCommand command(db.config, db.database);
    // A remembered entry goes before the row number given to run.
    command.galleryEntry = 3;
    QCOMPARE(command.run(2)->caption, QStringLiteral("Details zu Gross"));
    command.galleryEntry = -1;
    QCOMPARE(command.run(2)->caption, QStringLiteral("Details zu Da"));
    command.galleryEntry = 1;
    // With no row at all, the remembered entry is still shown, even when it is deleted.
    QCOMPARE(command.run(std::nullopt)->caption, QStringLiteral("Details zu Gelöscht"));
}

// clang-format off
void TestDetails::updateTabs_data()
{
    QTest::addColumn<QList<Page>>("before");
    QTest::addColumn<bool>("thumbnails");
    QTest::addColumn<QList<Page>>("after");
    using P = QList<Page>;
    // Each row gives the pages before, the thumbnail setting and the pages afterwards; a details
    // page is always removed.
    QTest::newRow("cover added") << P{Page::List} << true << P{Page::List, Page::Cover};
    QTest::newRow("cover kept") << P{Page::List, Page::Cover} << true << P{Page::List, Page::Cover};
    QTest::newRow("cover removed") << P{Page::List, Page::Cover} << false << P{Page::List};
    QTest::newRow("no cover stays") << P{Page::List} << false << P{Page::List};
    QTest::newRow("details removed, cover kept") << P{Page::List, Page::Cover, Page::Details} << true
                                                 << P{Page::List, Page::Cover};
    QTest::newRow("details removed before cover added") << P{Page::List, Page::Details} << true
                                                        << P{Page::List, Page::Cover};
}
// clang-format on

void TestDetails::updateTabs()
{
    QFETCH(QList<Page>, before);
    QFETCH(bool, thumbnails);
    QFETCH(QList<Page>, after);
    FakePages pages;
    pages.pages = before;
    ConfigT config;
    config.displayBrowserThumbnails = thumbnails;
    pager::UpdateTabs(pages, config);
    QCOMPARE(pages.pages, after);
}

void TestDetails::pageChange()
{
    FakePages pages;
    pages.pages = {Page::List, Page::Cover};
    FakeGallery gallery;

    // Adds the details page, activates it, sets the caption and shows the detail box.
    pager::showDetailsPage(pages, QStringLiteral("Details zu A"));
    QCOMPARE(pages.pages, (QList<Page>{Page::List, Page::Cover, Page::Details}));
    QCOMPARE(pages.active, Page::Details);
    QCOMPARE(pages.caption, QStringLiteral("Details zu A"));
    QVERIFY(pages.boxVisible);
    // Turning to the details page itself removes nothing.
    pager::PagerChange(pages, Page::Details, &gallery);
    QCOMPARE(pages.pages.size(), 3);

    // Turning to the list takes the details page away and empties it.
    pages.active = Page::List;
    // The list is made active first, as FakePages refuses to remove the active page.
    pager::PagerChange(pages, Page::List, &gallery);
    QCOMPARE(pages.pages, (QList<Page>{Page::List, Page::Cover}));
    // The caption goes back to NoEntryCaption and the box is hidden; the list page does not reload
    // the gallery.
    QCOMPARE(pages.caption, QStringLiteral("Kein Eintrag Eingelesen."));
    QVERIFY(!pages.boxVisible);
    QVERIFY(gallery.reloads.isEmpty());
    // The details page is already gone; a remove call here would fail the test in FakePages.
    pager::PagerChange(pages, Page::List, &gallery); // no details page: nothing to remove

    // Turning to the covers reloads them and takes the details page away.
    pager::showDetailsPage(pages, QStringLiteral("Details zu B"));
    pages.active = Page::Cover;
    // Reloads the gallery with "*.*" but leaves the caption as it was, unlike the turn to the
    // list.
    pager::PagerChange(pages, Page::Cover, &gallery);
    QCOMPARE(pages.pages, (QList<Page>{Page::List, Page::Cover}));
    QCOMPARE(gallery.reloads, QStringList{QStringLiteral("*.*")});
    QCOMPARE(pages.caption, QStringLiteral("Details zu B"));
    // Without a gallery the rules still hold.
    pager::showDetailsPage(pages, QStringLiteral("Details zu C"));
    pages.active = Page::Cover;
    // With no gallery the details page still goes away.
    pager::PagerChange(pages, Page::Cover, nullptr);
    QVERIFY(!pages.contains(Page::Details));
}

QTEST_MAIN(TestDetails)
#include "tst_details.moc"
