// The details page in the pager on the offscreen platform: the list's
// double click, the page rules on the real tab widget, the viewer and the
// gallery's route into it.

#include "SearchDetailsKit.h"

#include "browser/DetailsGallery.h"
#include "browser/DisplayMode.h"
#include "browser/EntryListModel.h"
#include "browser/widgets/BrowserIcons.h"
#include "browser/widgets/DetailsController.h"
#include "browser/widgets/DetailsPage.h"
#include "browser/widgets/DetailsViewer.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/EntryListView.h"
#include "browser/widgets/PagerTabs.h"
#include "browser/widgets/SearchPanel.h"

#include <QImage>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>

using namespace browser;

namespace {

// Stands in for the thumbnail gallery and only records the calls made to it. Tests can then check
// which pattern was reloaded and which cover caption was selected, in call order.
class FakeGallery : public DetailsGallery {
public:
    // Each pattern handed to reloadGallery; switching to the cover page is expected to append
    // exactly one "*.*".
    QStringList reloads;
    // Captions handed to selectThumbnail; it stays at one entry when the second entry's cover file
    // does not exist.
    QStringList selected;
    void reloadGallery(const QString& pattern) override { reloads << pattern; }
    void selectThumbnail(const QString& caption) override { selected << caption; }
};

// The pager as the main window builds it: list and cover page, and the
// details controller over them; two entries, the first with a cover.
struct PagerFixture {
    // Members are built in declaration order, so db and shell exist before browser, which is given
    // db.config, db.database and shell.
    OpenDatabase db;
    RecordingShell shell;
    EntryBrowser browser{db.config, db.database, shell};
    QTabWidget pager;
    // The pages have no parent here; addTab in the constructor hands them to pager, which deletes
    // them with itself.
    QWidget* listPage = new QWidget;
    QWidget* coverPage = new QWidget;
    // Created in the constructor body rather than here, because the controller is given the pager
    // and both pages, and those must already be tabs.
    std::unique_ptr<DetailsController> details;
    FakeGallery gallery;

    // An empty imageFolder keeps the database's own image folder. Otherwise db.adopt is given that
    // name under db.dir, and imagePath then resolves covers there, so the cover below is saved
    // into that folder.
    explicit PagerFixture(const QString& imageFolder = {})
    {
        if (!imageFolder.isEmpty()) {
            db.adopt(db.dir.filePath(imageFolder));
        }
        // Both settings are set before the controller is built, so the pager starts with list and
        // cover page (count 2). The cover page stays only while displayBrowserThumbnails is true.
        db.config.viewColumn[1] = true;
        db.config.displayBrowserThumbnails = true;
        // The "<1>" must survive as text: the tab caption shows it as is, and the viewer's plain
        // text must contain it too.
        store::FilmRecord first = film(QStringLiteral("Die Brücke <1>"), 1);
        first.Imagename = QStringLiteral("cover.png");
        store::FilmRecord second = film(QStringLiteral("Das Boot"), 2);
        // fehlt.png is never written, so the second entry's cover is missing unless a test puts a
        // FIFO or a link at that path.
        second.Imagename = QStringLiteral("fehlt.png");
        db.setEntries({first, second});
        // An 8 by 8 red picture; tests check both its size and its red pixel to tell it apart from
        // the placeholder and from a blue image.
        QImage cover(8, 8, QImage::Format_RGB32);
        cover.fill(Qt::red);
        cover.save(db.imagePath(QStringLiteral("cover.png")));

        pager.addTab(listPage, QStringLiteral("Listenansicht"));
        pager.addTab(coverPage, QStringLiteral("Coveransicht"));
        details = std::make_unique<DetailsController>(db.config, db.database, browser, shell, &pager,
                                                      listPage, coverPage);
        details->setGallery(&gallery);
        // Fills the list view, so rows 0 and 1 exist for selectRow and for the double-click
        // handlers that read the selection.
        browser.SetColumns();
        browser.InhaltAnzeigen2();
    }

    void selectRow(int row) { browser.inhalt()->selectRow(row); }
    DetailsPage* page() const { return details->detailsPage(); }
    // The controller removes the details page from the pager rather than hiding it, so indexOf
    // gives -1 whenever the page is not shown.
    bool detailsShown() const { return pager.indexOf(page()) >= 0; }
    // Only meaningful while the page is shown; with index -1 QTabWidget returns an empty caption.
    QString detailsCaption() const { return pager.tabText(pager.indexOf(page())); }
};

// The pictures the viewer's document names, with what loading them gives.
QList<QVariant> pictures(QTextDocument* document)
{
    QList<QVariant> result;
    // An image sits in the document as its own fragment with an image character format, so each
    // fragment of each block is checked. Each image tag adds one entry: whatever the document's
    // resource lookup gives for that name.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                result << document->resource(QTextDocument::ImageResource,
                                             QUrl(format.toImageFormat().name()));
        }
    }
    return result;
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestDetailsPage : public QObject {
    Q_OBJECT

private slots:
    void doubleClickShowsTheEntryAndTheListTakesItBack();
    void viewerShowsCoverFromAnyFolderName_data();
    void viewerShowsCoverFromAnyFolderName();
    void viewerShowsOnlyCoversTheSideFileRuleLetsThrough_data();
    void viewerShowsOnlyCoversTheSideFileRuleLetsThrough();
    void coverPageReloadsGalleryAndPageSetFollowsSettings();
    void galleryDoubleClickAndItsFallback();
    void doubleClickOnAnEmptyPartOfTheList();
    void failureKeepsThePreviousPage();
    void viewerShowsBulletsAsTheEditorDoes();
    void tabsShowTheirPictures();
    void viewerHasItsFixedPitchFont();
    void searchThenDetailsThenBack();
};

void TestDetailsPage::doubleClickShowsTheEntryAndTheListTakesItBack()
{
    // Each test builds a fresh fixture, so the pager always starts with just the list and cover
    // pages, and no details page has been shown yet.
    PagerFixture f;
    QCOMPARE(f.pager.count(), 2);
    QVERIFY(!f.detailsShown());
    // Checks that the browser holds a page rule to call; the test invokes it later while the
    // details page is shown.
    QVERIFY(f.browser.applyPageRule);

    // Without a selected row nothing happens.
    f.details->InhaltDblClick();
    QVERIFY(!f.detailsShown());

    f.selectRow(0);
    f.details->InhaltDblClick();
    QVERIFY(f.detailsShown());
    QCOMPARE(f.pager.currentWidget(), f.page());
    QCOMPARE(f.detailsCaption(), QStringLiteral("Details zu Die Brücke <1>"));
    QVERIFY(f.page()->detailBoxVisible());
    DetailsViewer* viewer = f.page()->viewer();
    QCOMPARE(viewer->objectName(), QStringLiteral("HTMLViewer1"));
    // The page is written as Details.html into config.tempDirectory. The database records it as
    // its only temporary file, and the second double click writes the same name, so the count
    // stays at 1.
    QCOMPARE(viewer->shownFile(), f.db.config.tempDirectory + QStringLiteral("Details.html"));
    const QString text = viewer->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Name: Die Brücke <1>")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Filmlänge in Minuten:")));
    QVERIFY(text.contains(QStringLiteral("Keine Beschreibung vorhanden.")));
    QCOMPARE(f.db.database.tempFiles(), QStringList{viewer->shownFile()});
    // cover.png exists, so the gallery is told to select that thumbnail, once.
    QCOMPARE(f.gallery.selected, QStringList{QStringLiteral("cover.png")});
    // A refresh leaves the details page alone while it is shown.
    f.browser.applyPageRule();
    QVERIFY(f.detailsShown());

    // Back to the list: the details page goes, emptied.
    f.pager.setCurrentWidget(f.listPage);
    QVERIFY(!f.detailsShown());
    QVERIFY(!f.page()->detailBoxVisible());
    QCOMPARE(f.details->tabs().detailsCaption(), QStringLiteral("Kein Eintrag Eingelesen."));

    // The second entry: its cover is missing, so the gallery stays.
    f.selectRow(1);
    f.details->InhaltDblClick();
    QCOMPARE(f.detailsCaption(), QStringLiteral("Details zu Das Boot"));
    // Still one selection: the missing fehlt.png gives the gallery nothing to select, so its
    // previous selection stays.
    QCOMPARE(f.gallery.selected.size(), 1);
    QCOMPARE(f.db.database.tempFiles().size(), 1);
    // Three tabs: list, cover and the details page added again after it was dropped.
    QCOMPARE(f.pager.count(), 3);
    // Its close button turns back to the list.
    emit f.pager.tabCloseRequested(f.pager.indexOf(f.page()));
    QCOMPARE(f.pager.currentWidget(), f.listPage);
    QVERIFY(!f.detailsShown());
}

// clang-format off
void TestDetailsPage::viewerShowsCoverFromAnyFolderName_data()
{
    // Blanks, brackets, #, % and ? all have meanings in URLs. The viewer must still find the cover
    // in such a folder, without reporting an error.
    QTest::addColumn<QString>("imageFolder");
    QTest::newRow("blanks and brackets") << "Sammlung (Image Folder)/";
    QTest::newRow("hash, percent, umlaut") << "Sammlung #1 100% Größe (Image Folder)/";
    QTest::newRow("question mark") << "Was? (Image Folder)/";
}
// clang-format on

void TestDetailsPage::viewerShowsCoverFromAnyFolderName()
{
    QFETCH(QString, imageFolder);
    PagerFixture f(imageFolder);
    f.selectRow(0);
    f.details->InhaltDblClick();
    // The shell collects reported errors; an empty list means the picture was found without any
    // message.
    QVERIFY(f.shell.errors.isEmpty());
    const QList<QVariant> shown = pictures(f.page()->viewer()->document());
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().canConvert<QImage>());
    // The 8 by 8 size shows the real cover was loaded rather than the placeholder picture.
    QCOMPARE(shown.first().value<QImage>().size(), QSize(8, 8));

    // A missing cover still has its picture tag, drawn as a placeholder.
    f.selectRow(1);
    f.details->InhaltDblClick();
    const QList<QVariant> missing = pictures(f.page()->viewer()->document());
    QCOMPARE(missing.size(), 1);
    QCOMPARE(missing.first().value<QImage>(), DetailsViewer::placeholderPicture());
}

// clang-format off
void TestDetailsPage::viewerShowsOnlyCoversTheSideFileRuleLetsThrough_data()
{
    // kind says what replaces fehlt.png; picture says whether a real image should then be shown.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("picture");
    // A FIFO has no writer here, so anything that opened it for reading would block and the test
    // would hang.
    QTest::newRow("FIFO: placeholder, no wait") << "fifo" << false;
    QTest::newRow("link out of the folder: placeholder") << "outside" << false;
    QTest::newRow("link inside the folder: shown") << "inside" << true;
}
// clang-format on

void TestDetailsPage::viewerShowsOnlyCoversTheSideFileRuleLetsThrough()
{
    QFETCH(QString, kind);
    QFETCH(bool, picture);
    PagerFixture f;
    // The second entry's cover "fehlt.png" becomes something else.
    const QString path = f.db.imagePath(QStringLiteral("fehlt.png"));
    QImage outside(8, 8, QImage::Format_RGB32);
    outside.fill(Qt::blue);
    // fremd.png is blue and lies in db.dir, outside the image folder; if the outside link were
    // followed, the pixel would be blue instead of the placeholder.
    QVERIFY(outside.save(f.db.dir.filePath(QStringLiteral("fremd.png"))));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("outside"))
        QVERIFY(QFile::link(f.db.dir.filePath(QStringLiteral("fremd.png")), path));
    else
        QVERIFY(QFile::link(f.db.imagePath(QStringLiteral("cover.png")), path));

    f.selectRow(1);
    f.details->InhaltDblClick();
    // Painting makes the viewer ask for its pictures, so a FIFO that blocked would hang here
    // rather than pass unnoticed.
    f.page()->viewer()->grab(); // laid out and drawn, placeholder included
    QVERIFY(f.shell.errors.isEmpty());
    const QList<QVariant> shown = pictures(f.page()->viewer()->document());
    QCOMPARE(shown.size(), 1);
    if (picture)
        QCOMPARE(shown.first().value<QImage>().pixelColor(0, 0), QColor(Qt::red));
    else
        QCOMPARE(shown.first().value<QImage>(), DetailsViewer::placeholderPicture());
}

void TestDetailsPage::coverPageReloadsGalleryAndPageSetFollowsSettings()
{
    PagerFixture f;
    f.selectRow(0);
    f.details->InhaltDblClick();
    // Switching to the cover page reloads the gallery with "*.*" once and drops the details page.
    f.pager.setCurrentWidget(f.coverPage);
    QCOMPARE(f.gallery.reloads, QStringList{QStringLiteral("*.*")});
    QVERIFY(!f.detailsShown());

    // Without thumbnails the cover page goes; the details page works alone.
    f.pager.setCurrentWidget(f.listPage);
    // The setting alone changes nothing; UpdateTabsExecute applies it and takes the cover page
    // out, leaving only the list.
    f.db.config.displayBrowserThumbnails = false;
    f.details->UpdateTabsExecute();
    QCOMPARE(f.pager.count(), 1);
    // Without a gallery the double click must still work; there is simply no thumbnail to select.
    f.details->setGallery(nullptr);
    f.details->InhaltDblClick();
    QCOMPARE(f.pager.count(), 2);
    QCOMPARE(f.pager.currentWidget(), f.page());
    // UpdateTabsExecute also drops a shown details page and returns to the list, so one tab
    // remains.
    f.details->UpdateTabsExecute();
    QCOMPARE(f.pager.count(), 1);
    QCOMPARE(f.pager.currentWidget(), f.listPage);

    f.db.config.displayBrowserThumbnails = true;
    // Turning thumbnails back on puts the cover page back at index 1, right after the list.
    f.details->UpdateTabsExecute();
    QCOMPARE(f.pager.count(), 2);
    QCOMPARE(f.pager.tabText(1), QStringLiteral("Coveransicht"));
}

void TestDetailsPage::galleryDoubleClickAndItsFallback()
{
    PagerFixture f;
    // A thumbnail of an entry: its details, whatever row is selected.
    f.selectRow(1);
    // The thumbnail's full path names the first entry's cover, so that entry is shown although row
    // 1 is selected, and galleryEntry records 1.
    f.details->ThumbnailList1DblClick(f.db.imagePath(QStringLiteral("cover.png")));
    QCOMPARE(f.detailsCaption(), QStringLiteral("Details zu Die Brücke <1>"));
    QCOMPARE(f.details->command().galleryEntry, 1);
    // Entering the list forgets the remembered entry.
    f.browser.InhaltEnter();
    QCOMPARE(f.details->command().galleryEntry, -1);

    // A thumbnail of no entry falls back to the selected row.
    f.details->ThumbnailList1DblClick(f.db.imagePath(QStringLiteral("fremd.png")));
    QCOMPARE(f.details->command().galleryEntry, -1);
    QCOMPARE(f.detailsCaption(), QStringLiteral("Details zu Das Boot"));

    // Leaving the gallery forgets it too; with no row selected nothing happens.
    f.details->ThumbnailList1DblClick(QStringLiteral("cover.png"));
    // Leaving the gallery resets galleryEntry whatever the previous double click set it to.
    f.details->ThumbnailList1Exit();
    QCOMPARE(f.details->command().galleryEntry, -1);
    f.pager.setCurrentWidget(f.listPage);
    // With no selected row and a thumbnail that matches no entry, there is nothing to fall back
    // to, so no page appears.
    f.browser.inhalt()->clearSelection();
    f.details->ThumbnailList1DblClick(QStringLiteral("fremd.png"));
    QVERIFY(!f.detailsShown());
}

void TestDetailsPage::doubleClickOnAnEmptyPartOfTheList()
{
    PagerFixture f;
    // A 400 by 300 view is taller than two rows, so a point 5 pixels above the viewport's bottom
    // hits no row.
    f.browser.inhalt()->resize(400, 300);
    f.selectRow(1);
    QWidget* viewport = f.browser.inhalt()->viewport();
    const QPointF below(10, viewport->height() - 5);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, below, viewport->mapToGlobal(below), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &doubleClick);
    // Polls while running the event loop, so it also passes if the list reacts through a queued
    // step. The selected row 1 is shown even though the click hit no row.
    QTRY_VERIFY(f.detailsShown());
    QCOMPARE(f.detailsCaption(), QStringLiteral("Details zu Das Boot"));
}

void TestDetailsPage::failureKeepsThePreviousPage()
{
    PagerFixture f;
    f.selectRow(0);
    f.details->InhaltDblClick();
    const QString shownText = f.page()->viewer()->toPlainText();

    // Without the working copy the second entry cannot be read, so the details command fails.
    QFile::remove(f.db.database.workingCopyPath());
    f.selectRow(1);
    f.details->InhaltDblClick();
    // Selecting the row reads it too; the details command reports its own failure.
    QVERIFY(!f.shell.errors.isEmpty());
    // The command's own message names the missing working copy path and is the last one reported.
    QCOMPARE(f.shell.errors.last(), "Datei nicht gefunden\n\nDatei: " + f.db.database.workingCopyPath());
    // On failure the viewer text and caption stay those of the first entry, so the old page is
    // kept unchanged.
    QCOMPARE(f.page()->viewer()->toPlainText(), shownText);
    QCOMPARE(f.detailsCaption(), QStringLiteral("Details zu Die Brücke <1>"));
}

void TestDetailsPage::searchThenDetailsThenBack()
{
    PagerFixture f;
    DisplayMode mode;
    // The panel works on the same browser as the fixture, so its search result is what the list
    // and the details controller see.
    SearchPanel panel(f.db.config, f.db.database, f.browser, f.shell, f.db.prompter, mode);
    panel.suchtext()->setText(QStringLiteral("boot"));
    QTest::mouseClick(panel.suchen2(), Qt::LeftButton);
    // Only "Das Boot" contains "boot" in any case, so one row is left and row 0 is that entry.
    QCOMPARE(f.browser.model().rowCount(), 1);

    f.selectRow(0);
    f.details->InhaltDblClick();
    QCOMPARE(f.detailsCaption(), QStringLiteral("Details zu Das Boot"));

    // A refresh on the list page drops the details page and repeats the search.
    f.pager.setCurrentWidget(f.listPage);
    // The refresh runs on the list page, so the details page goes. The search is repeated, leaving
    // the one row with key 2.
    f.browser.InhaltAnzeigen();
    QVERIFY(!f.detailsShown());
    QCOMPARE(f.browser.model().rowCount(), 1);
    QCOMPARE(f.browser.model().row(0).key, 2);
}

void TestDetailsPage::viewerShowsBulletsAsTheEditorDoes()
{
    PagerFixture f;
    // Two bulleted paragraphs and a plain one, as the editor saves them.
    store::FilmRecord described = film(QStringLiteral("Mit Liste"), 3);
    described.DescFile = QStringLiteral("liste.rtf");
    // The description file lives in the image folder. \pn\pnlvlblt marks the paragraphs as
    // bulleted, and \pard ends that, so "Danach" is plain.
    writeBytes(f.db.imagePath(described.DescFile),
               R"({\rtf1\fs20{\*\pn\pnlvlblt}Eins\par Zwei\par\pard Danach})");
    // Replaces the fixture's two entries; InhaltAnzeigen2 reloads the list so row 0 is this entry.
    f.db.setEntries({described});
    f.browser.InhaltAnzeigen2();
    f.selectRow(0);
    f.details->InhaltDblClick();

    QMap<QString, int> listStyle; // paragraph text -> list style, 0 for none
    for (QTextBlock block = f.page()->viewer()->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text().trimmed();
        if (text == u"Eins" || text == u"Zwei" || text == u"Danach")
            listStyle[text] = block.textList() ? int(block.textList()->format().style()) : 0;
    }
    QCOMPARE(listStyle.value(QStringLiteral("Eins")), int(QTextListFormat::ListDisc));
    QCOMPARE(listStyle.value(QStringLiteral("Zwei")), int(QTextListFormat::ListDisc));
    // The default -1 tells "paragraph not found" apart from 0, which means "found but not in a
    // list".
    QCOMPARE(listStyle.value(QStringLiteral("Danach"), -1), 0);
}

void TestDetailsPage::viewerHasItsFixedPitchFont()
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("fest.html"));
    // Both tt and pre text must come out fixed pitch; "normal " has its own fragment and does not
    // contain "fest".
    writeBytes(page, "<html><body><p>normal <tt>fest</tt></p><pre>auch fest</pre></body></html>");
    DetailsViewer viewer;
    viewer.showFile(page);
    QStringList fixed;
    for (QTextBlock block = viewer.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(QStringLiteral("fest")))
                fixed << it.fragment().charFormat().fontFamilies().toStringList().value(0);
        }
    }
    // Exactly two fragments contain "fest", and both use Courier New; the document's default face
    // is Times New Roman.
    QCOMPARE(fixed, (QStringList{QStringLiteral("Courier New"), QStringLiteral("Courier New")}));
    QCOMPARE(viewer.document()->defaultFont().family(), QStringLiteral("Times New Roman"));
}

void TestDetailsPage::tabsShowTheirPictures()
{
    PagerFixture f;
    f.selectRow(0);
    f.details->InhaltDblClick();
    // Three tabs: list, cover and details page.
    QCOMPARE(f.pager.count(), 3);
    // A picture index without a picture of its own draws a "?".
    const QImage placeholder = browser::pictureIcon(-1).pixmap(16, 16).toImage();
    QSet<size_t> distinct;
    for (int tab = 0; tab < f.pager.count(); ++tab) {
        const QImage image = f.pager.tabIcon(tab).pixmap(16, 16).toImage();
        QVERIFY2(!image.isNull() && image != placeholder, qPrintable(f.pager.tabText(tab)));
        // Hashes the pixel bytes of each 16 by 16 icon; three distinct hashes mean no two tabs
        // share a picture.
        distinct.insert(qHashBits(image.constBits(), std::size_t(image.sizeInBytes())));
    }
    QCOMPARE(distinct.size(), 3);
}

// QTEST_MAIN creates the application object that the widgets need. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDetailsPage)
#include "tst_detailspage.moc"
