/*
 * Exercises the list page's EntryBrowser against a real working copy in a temp folder. init builds
 * the default settings, a Database adopting the copy with full access and the loaded flag, a file
 * of a header and four records, and a browser reporting to a RecordingShell, then sets its
 * columns; each test then runs a full pass (InhaltAnzeigen or InhaltAnzeigen2) and compares the
 * model's rows and cells, the content tree and what the shell recorded: panel texts, progress
 * calls, reminders and errors. Further tests cover single rows through FilmAnzeigen, selection,
 * tree double clicks, dragging and resizing headers, sorting, icons, and files failing or the page
 * closing during a pass.
 */
#include "BrowserTestKit.h"

#include "browser/EntryListModel.h"
#include "browser/widgets/BrowserIcons.h"
#include "browser/widgets/ContentTreeView.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/EntryListView.h"

#include "store/Database.h"
#include "store/DatabaseView.h"
#include "support/SilentDatabaseView.h"
#include "store/HeaderScan.h"

#include "platform/FileError.h"
#include "support/ScriptedPrompter.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <unistd.h>

using browser::EntryBrowser;
using browser::EntryListModel;
using browser::RowMode;
using store::FilmRecord;

namespace {

// Looks up a node of the two-level tree by its text: among top-level nodes when parent is empty,
// otherwise among the children of the top-level node named parent; the first match wins, nullptr
// when there is none.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& parent, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        if (parent.isEmpty() && top->text(0) == text)
            return top;
        if (top->text(0) != parent)
            continue;
        for (int c = 0; c < top->childCount(); ++c) {
            if (top->child(c)->text(0) == text)
                return top->child(c);
        }
    }
    return nullptr;
}

// The list's keys in display order; a key is the entry's record index in the working copy.
QList<qint64> keysOf(const EntryListModel& model)
{
    QList<qint64> keys;
    for (const auto& row : model.rows())
        keys << row.key;
    return keys;
}

// Column position of a tag in the model.
int columnOf(const EntryListModel& model, int tag)
{
    // -1 when the tag is not among the model's columns.
    for (std::size_t i = 0; i < model.columns().size(); ++i) {
        if (model.columns()[i].tag == tag)
            return int(i);
    }
    return -1;
}

} // namespace

class TestEntryBrowser : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ConfigT m_config;
    platform::ScriptedPrompter m_prompter;
    SilentView m_view;
    testkit::RecordingShell m_shell;
    // Rebuilt in each init; the browser is built on this database, so cleanup resets m_browser,
    // and the browser is torn down before a new database replaces this one.
    std::unique_ptr<store::Database> m_database;
    std::unique_ptr<EntryBrowser> m_browser;

    QString workingCopy() const { return m_dir.filePath(QStringLiteral("Arbeitskopie.fmz")); }
    EntryListModel& model() { return m_browser->model(); }
    // The database path and the working copy path differ on purpose; the tests vary only the
    // access mode and the loaded flag.
    void adopt(store::AccessMode access, bool loaded)
    {
        store::AdoptedCopy copy;
        copy.databasePath = m_dir.filePath("Sammlung.fmz");
        copy.workingCopyPath = workingCopy();
        copy.imageFolder = m_dir.filePath("Sammlung (Image Folder)/");
        copy.accessMode = access;
        copy.loaded = loaded;
        m_database->adoptWorkingCopy(copy);
    }

    // Header, "Eins" (Drama), a deleted entry, "Zwei" lent 40 days to Hans
    // (Action), "Drei" (Drama): keys 1, 3, 4.
    void writeDatabase()
    {
        FilmRecord deleted = testkit::film("Weg", 9);
        deleted.InUse = false;
        FilmRecord zwei = testkit::lentFilm("Zwei", 2, "Hans", 40, platform::oleNow());
        zwei.Genre = "Action";
        testkit::writeWorkingCopy(workingCopy(),
                                  {testkit::film("Eins", 1), deleted, zwei, testkit::film("Drei", 3)});
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        m_config = testkit::browserConfig();
        m_shell = testkit::RecordingShell();
        // The database uses m_config by reference, so a change a test makes to m_config is seen by
        // both the database and the browser.
        m_database = std::make_unique<store::Database>(m_config, m_prompter, m_view, "1.0.5.2");
        adopt(store::FullAccess, true);
        writeDatabase();
        m_browser = std::make_unique<EntryBrowser>(m_config, *m_database, m_shell);
        // Columns must be set before the first pass; the model's column positions depend on them.
        m_browser->SetColumns();
    }

    void cleanup() { m_browser.reset(); }

    void fullPassFillsThePage()
    {
        m_browser->InhaltAnzeigen();

        QCOMPARE(keysOf(model()), (QList<qint64>{1, 3, 4}));
        QCOMPARE(model().cellText(1, columnOf(model(), 1)), QStringLiteral("Zwei"));
        QCOMPARE(m_shell.panelText[platform::Panel::EntryCount],
                 QStringLiteral("3 Einträge werden dargestellt."));
        QCOMPARE(m_shell.panelText[platform::Panel::ChangedState], QStringLiteral("Datei unverändert"));
        QVERIFY(!m_shell.saveEnabled);
        // The progress maximum counts every record in the file: header, three live entries and the
        // deleted one make 5.
        QCOMPARE(m_shell.progressMaximum, 5);
        QCOMPARE(m_shell.calls, (QStringList{"beginProgress", "closeSplash", "endProgress"}));

        QTreeWidget* tree = m_browser->inhaltTree();
        QCOMPARE(tree->topLevelItemCount(), 11);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Alles Anzeigen"));
        QVERIFY(node(tree, "Genres", "Action"));
        // The deleted entry's values do not reach the tree.
        QVERIFY(!node(tree, "Darsteller", "Weg"));

        QCOMPARE(m_shell.messages.size(), 1);
        QCOMPARE(m_shell.messages[0].second, QStringLiteral("Erinnerung"));
        QVERIFY(m_shell.messages[0].first.startsWith(
            "Folgende Filme sind zu lang Verliehen:\r(3) Nr.: 2 / Name: Zwei"));
        QCOMPARE(m_browser->overdueList().size(), 1);
        // Genres in order of first appearance: Drama from Eins, then Action from Zwei; Drei's
        // Drama adds nothing.
        QCOMPARE(m_browser->valueLists().genres.values(), (QStringList{"Drama", "Action"}));

        // Every later full pass reminds again while the loaded flag is set.
        m_browser->InhaltAnzeigen2();
        QCOMPARE(m_shell.messages.size(), 2);
        // With the loaded flag cleared, the next full pass gives no reminder.
        adopt(store::FullAccess, false);
        m_browser->InhaltAnzeigen2();
        QCOMPARE(m_shell.messages.size(), 2);
    }

    void readOnlyShowsNoReminder()
    {
        adopt(store::ReadOnlyAccess, true);
        m_browser->InhaltAnzeigen();
        QCOMPARE(m_shell.messages.size(), 0);
        QVERIFY(node(m_browser->inhaltTree(), "Akt. Verleihadressen", "Hans"));
        // In read-only mode Zwei's row carries no overdue mark image (-1), though its lender is
        // still listed in the tree.
        QCOMPARE(model().row(1).image, -1);
    }

    void refreshRepeatsTheSearch()
    {
        QStringList order;
        m_browser->applyPageRule = [&] { order << "page"; };
        m_browser->resetSearchPanel = [&] { order << "search panel"; };
        m_browser->repeatSearch = [&] {
            order << "search";
            return true;
        };
        // Marks the entry as written, which makes the next InhaltAnzeigen take the refresh path
        // instead of a plain full pass.
        m_browser->showWritten({.recordIndex = 1, .isNew = false, .listRow = 0});
        QVERIFY(m_browser->entryChanged());
        m_browser->InhaltAnzeigen();
        // Page rule, search panel reset and search run in that order; the repeated search adds no
        // rows here, so the list stays empty and the changed flag is cleared.
        QCOMPARE(order, (QStringList{"page", "search panel", "search"}));
        QVERIFY(!m_browser->entryChanged());
        QCOMPARE(model().rowCount(), 0);

        // When the search hook reports false, the full pass lists all three entries.
        m_browser->repeatSearch = [] { return false; };
        m_browser->InhaltAnzeigen();
        QCOMPARE(model().rowCount(), 3);
    }

    void filmAnzeigenModes()
    {
        m_browser->InhaltAnzeigen2();
        const int name = columnOf(model(), 1);

        // Append adds the record under key 5 at the end, whatever its Nr.
        m_browser->FilmAnzeigen(testkit::film("Neu", 8), RowMode::Append, 5);
        QCOMPARE(keysOf(model()), (QList<qint64>{1, 3, 4, 5}));

        // Replace rebuilds the given row where it is.
        m_browser->FilmAnzeigen(testkit::film("Geändert", 2), RowMode::Replace, 3, 1);
        QCOMPARE(keysOf(model()), (QList<qint64>{1, 3, 4, 5}));
        QCOMPARE(model().cellText(1, name), QStringLiteral("Geändert"));
        QCOMPARE(model().cellText(0, name), QStringLiteral("Eins"));
        QCOMPARE(model().cellText(2, name), QStringLiteral("Drei"));

        // Row 99 lies beyond the list: nothing is added or replaced, and the entry count text
        // still says 4.
        m_browser->FilmAnzeigen(testkit::film("Nirgends", 2), RowMode::Replace, 3, 99);
        QCOMPARE(model().rowCount(), 4);
        QCOMPARE(m_shell.panelText[platform::Panel::EntryCount],
                 QStringLiteral("4 Einträge werden dargestellt."));
    }

    void newEntryScrollsIntoView()
    {
        QList<FilmRecord> many;
        for (int i = 0; i < 200; ++i)
            many << testkit::film(QStringLiteral("Film %1").arg(i), i);
        testkit::writeWorkingCopy(workingCopy(), many);
        m_browser->InhaltAnzeigen2();
        browser::EntryListView* view = m_browser->inhalt();
        view->resize(400, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->verticalScrollBar()->value(), 0);

        // AppendAndShow adds key 201 below 200 rows and scrolls the view until the new last row
        // intersects the viewport.
        m_browser->FilmAnzeigen(testkit::film("Ganz unten", 500), RowMode::AppendAndShow, 201);
        const QModelIndex last = model().index(model().rowCount() - 1, 0);
        QCOMPARE(model().data(last, EntryListModel::KeyRole).toLongLong(), 201);
        QVERIFY(view->viewport()->rect().intersects(view->visualRect(last)));
        // Every row has the same height.
        QCOMPARE(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }

    // clang-format off
    void selectionReadsTheRecord_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("not lent") << 0 << "Eins" << "Nicht verliehen.";
        QTest::newRow("lent") << 1 << "Zwei" << "Verliehen an: Hans";
    }
    // clang-format on

    void selectionReadsTheRecord()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, caption);

        m_browser->InhaltAnzeigen2();
        m_browser->inhalt()->selectRow(row);
        // Selecting a row reads its record into the database's current entry and sets the lending
        // caption from it.
        QCOMPARE(m_database->current().Name, name);
        QCOMPARE(m_shell.lendingCaption, caption);
        QCOMPARE(m_browser->selectedKeys(), QList<qint64>{model().row(row).key});
    }

    // A record gone behind the program's back: the error is shown, the
    // program and the list go on.
    void selectionOfAVanishedRecord()
    {
        m_browser->InhaltAnzeigen2();
        // Only the header and Eins remain; row 2 is Drei at record index 4, now beyond the end of
        // the file.
        QVERIFY(::truncate(QFile::encodeName(workingCopy()).constData(), 2 * store::RecordSize) == 0);
        m_browser->inhalt()->selectRow(2);
        // The read error reaches the shell as message plus file name, and the list keeps all three
        // rows.
        QCOMPARE(m_shell.errors,
                 QStringList{"Versuch hinter dem Dateiende zu lesen\n\nDatei: " + workingCopy()});
        QCOMPARE(model().rowCount(), 3);
    }

    void changedFlagInStatusBar()
    {
        m_database->markChanged();
        m_browser->InhaltAnzeigen2();
        QCOMPARE(m_shell.panelText[platform::Panel::ChangedState], QStringLiteral("Datei geändert"));
        // A changed database shows the changed text and icon, enables the panel button and the
        // save action.
        QCOMPARE(m_shell.panelIcon[platform::Panel::ChangedState], platform::StatusIcon::Changed);
        QVERIFY(m_shell.changedPanelButton);
        QVERIFY(m_shell.saveEnabled);
    }

    void treeDoubleClick()
    {
        m_browser->InhaltAnzeigen2();
        QTreeWidget* tree = m_browser->inhaltTree();

        // Right after a pass "Alles Anzeigen" is the remembered node; it
        // lists all entries all the same (a search may have emptied the list).
        m_browser->showRows({});
        m_browser->InhaltTreeDblClick(tree->topLevelItem(0));
        QCOMPARE(keysOf(model()), (QList<qint64>{1, 3, 4}));

        m_browser->InhaltTreeDblClick(node(tree, "Genres", "Action"));
        QCOMPARE(keysOf(model()), QList<qint64>{3});
        // The same node again does nothing.
        m_browser->showRows({});
        // Double-clicking the remembered node again does nothing, so the emptied list stays empty.
        m_browser->InhaltTreeDblClick(node(tree, "Genres", "Action"));
        QCOMPARE(model().rowCount(), 0);
        // A category node in between does nothing itself but lets the value filter again.
        m_browser->InhaltTreeDblClick(node(tree, "", "Genres"));
        QCOMPARE(model().rowCount(), 0);
        m_browser->InhaltTreeDblClick(node(tree, "Genres", "Action"));
        QCOMPARE(keysOf(model()), QList<qint64>{3});

        m_browser->InhaltTreeDblClick(node(tree, "Akt. Verleihadressen", "* Zulang Verliehen *"));
        // The overdue node lists only Zwei, key 3.
        QCOMPARE(keysOf(model()), QList<qint64>{3});
        m_browser->InhaltTreeDblClick(tree->topLevelItem(0));
        QCOMPARE(keysOf(model()), (QList<qint64>{1, 3, 4}));
        QCOMPARE(m_shell.panelText[platform::Panel::EntryCount],
                 QStringLiteral("3 Einträge werden dargestellt."));
    }

    void headerDragStoresTheOrder()
    {
        m_browser->InhaltAnzeigen2();
        browser::EntryListView* view = m_browser->inhalt();
        m_browser->inhalt()->selectRow(1);
        // Drag "Name" (position 2) to the end.
        QHeaderView* header = view->horizontalHeader();
        // "Name" is at visual position 2, after the key column and "Nr."; moving it to the end
        // rewrites the stored position text at once.
        header->moveSection(2, header->count() - 1);
        QCOMPARE(m_config.columnPositions, QStringLiteral("-1,0,2,3,14,4,8,11,12,1,"));

        // The model is rebuilt in the new order after the move, so the test waits for it;
        // afterwards logical and visual sections match again.
        QTRY_COMPARE(model().columns().back().tag, 1);
        for (int i = 0; i < header->count(); ++i)
            QCOMPARE(header->logicalIndex(i), i);
        QCOMPARE(model().headerData(header->count() - 1, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model().cellText(1, header->count() - 1), QStringLiteral("Zwei"));
        // The key column now comes first and shows Zwei's record index; the selection follows the
        // key, not the row.
        QCOMPARE(model().cellText(1, 0), QStringLiteral("3"));
        QCOMPARE(m_browser->selectedKeys(), QList<qint64>{3});
    }

    void focusExitStoresFirstWidths()
    {
        m_browser->InhaltAnzeigen2();
        QHeaderView* header = m_browser->inhalt()->horizontalHeader();
        header->resizeSection(columnOf(model(), 1), 300); // Name
        header->resizeSection(columnOf(model(), 8), 90); // Dauer: kept until the window closes
        header->resizeSection(columnOf(model(), 4), 10); // below the minimum of 40
        // Leaving the list stores widths: Name keeps 300, column 4 is raised to its minimum of 40,
        // column 8 stays 35 in the settings; settings are written once.
        m_browser->InhaltExit();

        QCOMPARE(m_config.columnWidth[1], 300);
        QCOMPARE(m_config.columnWidth[4], 40);
        QCOMPARE(m_config.columnWidth[8], 35);
        QCOMPARE(m_shell.count("writeSettings"), 1);

        const auto layout = m_browser->columnLayout();
        QCOMPARE(layout.size(), 10);
        // Pairs of tag and width in display order; by the default order positions 6 and 7 hold
        // tags 4 and 8, and tag 8 keeps the 90 set in the header.
        QCOMPARE(layout[0], (QPair<int, int>(-1, 74)));
        QCOMPARE(layout[1], (QPair<int, int>(0, 50)));
        QCOMPARE(layout[6], (QPair<int, int>(4, 40)));
        QCOMPARE(layout[7], (QPair<int, int>(8, 90)));
    }

    void missingWorkingCopy()
    {
        m_browser->InhaltAnzeigen2();
        QFile::remove(workingCopy());
        // A missing working copy throws out of the pass; progress is ended all the same and no
        // rows are left.
        QVERIFY_THROWS_EXCEPTION(platform::FileError, m_browser->InhaltAnzeigen2());
        QCOMPARE(m_shell.count("beginProgress"), m_shell.count("endProgress"));
        QCOMPARE(model().rowCount(), 0);
    }

    void fileCutShortDuringThePass()
    {
        m_shell.onKeepAlive = [this] {
            // Cleared first so the keep-alive callback truncates the file only once during the
            // pass.
            m_shell.onKeepAlive = nullptr;
            QVERIFY(::truncate(QFile::encodeName(workingCopy()).constData(), 0) == 0);
        };
        try {
            m_browser->InhaltAnzeigen2();
            QFAIL("no error");
        } catch (const platform::FileError& error) {
            QCOMPARE(error.message(), QStringLiteral("Versuch hinter dem Dateiende zu lesen"));
        }
        QCOMPARE(m_shell.count("endProgress"), 1);
        // After the read error the tree still holds its 11 top-level nodes.
        QCOMPARE(m_browser->inhaltTree()->topLevelItemCount(), 11);
    }

    // Closing the database while a pass lets the window work: the pass
    // ends without filling the closed page.
    void closedDuringThePass()
    {
        m_shell.onKeepAlive = [this] {
            m_shell.onKeepAlive = nullptr;
            // Closing the page from the keep-alive callback: the pass must see it and stop without
            // showing rows, columns or a reminder.
            m_browser->clear();
        };
        m_browser->InhaltAnzeigen2();
        QCOMPARE(model().rowCount(), 0);
        QCOMPARE(model().columnCount(), 0);
        QCOMPARE(m_shell.messages.size(), 0);
        QCOMPARE(m_shell.count("endProgress"), 1);
        QVERIFY(m_browser->columnLayout().isEmpty());
    }

    // Each picture index has a badge of its own; the row's first column
    // shows the state image with room for the overdue mark.
    void iconsAreDrawn()
    {
        QSet<size_t> distinct;
        for (int index : {7, 23, 25, 45, 47, 48, 54, 56, 60, 66, 72, 73, 74, 75, 85}) {
            const QImage image = browser::pictureIcon(index).pixmap(16, 16).toImage();
            QVERIFY2(!image.isNull(), qPrintable(QString::number(index)));
            // Each picture index's badge is hashed by its pixels; 15 indexes must give 15
            // different images.
            distinct.insert(qHashBits(image.constBits(), std::size_t(image.sizeInBytes())));
        }
        QCOMPARE(distinct.size(), 15);
        const QIcon plain = browser::rowDecoration(1, -1).value<QIcon>();
        const QIcon overdue = browser::rowDecoration(1, 60).value<QIcon>();
        // The row decoration is 34 by 16 pixels; an overdue value of 60 changes it from the plain
        // one.
        QCOMPARE(plain.availableSizes(), QList<QSize>{QSize(34, 16)});
        QVERIFY(plain.pixmap(34, 16).toImage() != overdue.pixmap(34, 16).toImage());
        QVERIFY(browser::stateIcon(0).pixmap(16, 16).toImage()
                != browser::stateIcon(2).pixmap(16, 16).toImage());
    }

    // clang-format off
    void numbersAndDatesShowInFull_data()
    {
        QTest::addColumn<int>("tag");
        QTest::newRow("key column: a five-digit record index") << -1;
        QTest::newRow("Nr.: a five-digit number with its cover mark") << 0;
        QTest::newRow("Zuletzt?: a date") << 11;
        QTest::newRow("Disk.Anzahl: its header") << 14;
    }
    // clang-format on
    void numbersAndDatesShowInFull()
    {
        QFETCH(int, tag);
        FilmRecord wide = testkit::film("Breit", 12345);
        // A five-digit Nr., a cover mark and a date are the widest texts these columns hold.
        wide.Imagename = "fehlt.jpg"; // " C-": named, not in the image folder
        wide.LastView = platform::toOleDate(QDate(2021, 2, 20));
        testkit::writeWorkingCopy(workingCopy(), {wide});
        // The list's font as the program starts with it.
        m_config.fonts[0].name = QStringLiteral("MS Sans Serif");
        m_config.fonts[0].size = 8;
        m_config.fonts[0].height = -11;
        m_browser->applyViewSettings();
        m_browser->SetColumns();
        browser::EntryListView* view = m_browser->inhalt();
        view->resize(900, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));

        m_browser->InhaltAnzeigen2();
        // Key 99999 gives the key column a five-digit value to fit.
        m_browser->FilmAnzeigen(wide, RowMode::Append, 99999); // a row with a five-digit key

        const int column = columnOf(model(), tag);
        QVERIFY(column >= 0);
        // What every row shown needs, grid line included, and the header.
        const int needed = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
        QVERIFY2(view->columnWidth(column) >= needed,
                 qPrintable(QStringLiteral("\"%1\" needs %2 pixels, has %3")
                                .arg(model().cellText(model().rowCount() - 1, column))
                                .arg(needed)
                                .arg(view->columnWidth(column))));
        QVERIFY(view->columnWidth(column) >= view->horizontalHeader()->sectionSizeHint(column));
    }

    void headerShowsTheSort()
    {
        browser::EntryListView* view = m_browser->inhalt();
        view->resize(900, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        m_browser->InhaltAnzeigen2();
        QHeaderView* header = view->horizontalHeader();
        auto click = [&](int column) {
            // Clicks 10 pixels into the section at half the header's height.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        };
        QVERIFY(!header->isSortIndicatorShown());

        const int name = columnOf(model(), 1);
        click(name); // the first click sorts descending
        // Descending by name: Zwei, Eins, Drei gives keys 3, 1, 4; the second click ascends to
        // Drei, Eins, Zwei, keys 4, 1, 3.
        QCOMPARE(keysOf(model()), (QList<qint64>{3, 1, 4}));
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), name);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        click(name);
        QCOMPARE(keysOf(model()), (QList<qint64>{4, 1, 3}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

        // The key column sorts nothing, and the arrow stays where the sort is.
        click(columnOf(model(), -1));
        QCOMPARE(header->sortIndicatorSection(), name);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

        // A new row is not sorted in, and a refresh lists in file order: no arrow.
        m_browser->FilmAnzeigen(testkit::film("Aaa", 7), RowMode::Append, 9);
        // Appending a row ends the sort, so the arrow disappears; a refresh lists in file order
        // and drops it too.
        QVERIFY(!header->isSortIndicatorShown());
        click(name);
        QVERIFY(header->isSortIndicatorShown());
        m_browser->InhaltAnzeigen2();
        QVERIFY(!header->isSortIndicatorShown());
    }

    void treeStartsWideEnoughForItsCategories()
    {
        QCOMPARE(m_config.containtsTreeWidth, 115); // the default
        browser::ContentTreeView* tree = m_browser->inhaltTree();
        // Starts at the width the browser chooses from the default 115, which must leave room for
        // the widest category.
        tree->resize(m_browser->startTreeWidth(), 400);
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree));
        m_browser->InhaltAnzeigen2();
        QCOMPARE(tree->topLevelItemCount(), 11);
        QVERIFY(tree->viewport()->width() >= static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0));

        // A tree the user made wider stays so.
        m_config.containtsTreeWidth = 400;
        QCOMPARE(m_browser->startTreeWidth(), 400);
    }

    void clearLeavesTheStatusBarToTheShell()
    {
        m_browser->InhaltAnzeigen2();
        m_shell.panelText[platform::Panel::EntryCount] = QStringLiteral("Keine Einträge zum anzeigen.");
        m_browser->clear();
        // clear leaves the entry count panel as the shell set it.
        QCOMPARE(m_shell.panelText[platform::Panel::EntryCount],
                 QStringLiteral("Keine Einträge zum anzeigen."));
        QCOMPARE(model().rowCount(), 0);
        QCOMPARE(m_browser->inhaltTree()->topLevelItemCount(), 0);
        // The next database fills the page as usual.
        m_browser->SetColumns();
        m_browser->InhaltAnzeigen2();
        QCOMPARE(m_shell.panelText[platform::Panel::EntryCount],
                 QStringLiteral("3 Einträge werden dargestellt."));
    }

    void viewSettings()
    {
        m_config.displayGridlines = false;
        m_config.fonts[0].name = QStringLiteral("DejaVu Sans");
        m_config.fonts[0].size = 14;
        m_browser->applyViewSettings();
        QVERIFY(!m_browser->inhalt()->showGrid());
        QCOMPARE(m_browser->inhalt()->font().pointSize(), 14);
        // Rows grow with the list font, at least one line high.
        QVERIFY(m_browser->inhalt()->verticalHeader()->defaultSectionSize()
                >= QFontMetrics(m_browser->inhalt()->font()).height());
        QCOMPARE(m_browser->inhaltTree()->indentation(), 27);
        // Moving the splitter stores the new tree width in the settings.
        m_browser->Splitter1Moved(140);
        QCOMPARE(m_config.containtsTreeWidth, 140);
    }
};

QTEST_MAIN(TestEntryBrowser)
#include "tst_browser_entrybrowser.moc"
