// The search panel on the offscreen platform, driving the real entry list.

#include "SearchDetailsKit.h"

#include "browser/DisplayMode.h"
#include "browser/EntryListModel.h"
#include "browser/SearchFields.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/SearchPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace browser;

namespace {

// The panel over an open database of five entries; the list shows the row
// key and the name.
struct PanelFixture {
    // OpenDatabase is the first member, so the config, database and prompter are built before the
    // browser and the panel, which take references to them; members are constructed in declaration
    // order.
    OpenDatabase db;
    RecordingShell shell;
    DisplayMode mode;
    EntryBrowser browser{db.config, db.database, shell};
    // The panel shares the fixture's DisplayMode with nothing else, so after a search the tests
    // read `mode` back to see exactly what the panel stored as the last search.
    SearchPanel panel{db.config, db.database, browser, shell, db.prompter, mode};

    PanelFixture()
    {
        // Set before SetColumns below is called, so the column choice is in the config when the
        // browser builds its columns.
        db.config.viewColumn[1] = true;
        // The five entries follow the header at record index 0, so their row keys are 1 to 5. The
        // names mix "Brücke", "BRÜCKENTAG" and "Kwai" for the name searches, and Nr 12 and 120
        // both contain "12" for the number searches.
        db.setEntries({film(QStringLiteral("Die Brücke am Kwai"), 1),
                       film(QStringLiteral("Brücke nach Terabithia"), 2),
                       film(QStringLiteral("BRÜCKENTAG"), 3), film(QStringLiteral("Das Boot"), 12),
                       film(QStringLiteral("Kwai 2"), 120)});
        browser.SetColumns();
    }

    // Gives the key of each row now in the browser's model, in list order, so a test can compare
    // the shown rows with record indexes such as {1, 2}.
    QList<qint64> keys()
    {
        QList<qint64> result;
        for (const ListRow& row : browser.model().rows())
            result << row.key;
        return result;
    }

    // Picks the field first and then the text, then clicks the Suchen button, so the search runs
    // through the same click path a user takes.
    void search(const QString& text, int field)
    {
        panel.suchfeld()->setCurrentIndex(field);
        panel.suchtext()->setText(text);
        QTest::mouseClick(panel.suchen2(), Qt::LeftButton);
    }

    // Clears InUse straight in the working copy, bypassing browser and panel, so only the next
    // refresh can notice that the entry is gone.
    void deleteEntry(qint64 index)
    {
        store::WorkingCopy copy(db.database.workingCopyPath());
        store::FilmRecord record = copy.read(index);
        record.InUse = false;
        copy.write(index, record);
    }
};

// Lists the combo box's item texts in order, so they can be compared whole with
// search::fieldItems().
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class TestSearchPanel : public QObject {
    Q_OBJECT

private slots:
    void controlsAndReset();
    void searchFillsTheListAndBecomesTheDisplayMode_data();
    void searchFillsTheListAndBecomesTheDisplayMode();
    void emptyTextOnlyTellsTheUser();
    void everyRefreshRepeatsTheLastSearch();
    void fieldTypedOverSearchesNothing();
    void enterRunsAndFocusClears();
    void workingCopyErrorEndsTheSearch();
    void panelOnAndOff_data();
    void panelOnAndOff();
};

// Checks the German captions and the start state, then that SucheAktualisieren undoes a changed
// text and field: the text is emptied and field 1 is chosen again.
void TestSearchPanel::controlsAndReset()
{
    PanelFixture f;
    QCOMPARE(f.panel.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Suchen nach ..."));
    QCOMPARE(f.panel.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Suchen in ..."));
    QCOMPARE(f.panel.suchtext()->text(), QStringLiteral("Suchtext"));
    QCOMPARE(f.panel.checkBox1()->text(), QStringLiteral("Schreibweise genau beachten"));
    QCOMPARE(f.panel.suchen2()->text(), QStringLiteral("Suchen"));
    QCOMPARE(f.panel.allesZeigen()->text(), QStringLiteral("Alles anzeigen"));
    QVERIFY(!f.panel.allesZeigen()->isVisibleTo(&f.panel));
    QVERIFY(f.panel.suchfeld()->isEditable());
    QCOMPARE(itemsOf(f.panel.suchfeld()), search::fieldItems());
    QCOMPARE(f.panel.selectedField(), 1);

    f.panel.suchtext()->setText(QStringLiteral("x"));
    // Field 4 and the text "x" give the reset below something to undo.
    f.panel.suchfeld()->setCurrentIndex(4);
    f.panel.SucheAktualisieren();
    QCOMPARE(f.panel.suchtext()->text(), QString());
    QCOMPARE(itemsOf(f.panel.suchfeld()), search::fieldItems());
    QCOMPARE(f.panel.suchfeld()->currentText(), QStringLiteral("Name (0)"));
    QCOMPARE(f.panel.selectedField(), 1);
}

// clang-format off
void TestSearchPanel::searchFillsTheListAndBecomesTheDisplayMode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("exactCase");
    QTest::addColumn<bool>("treeShown");
    QTest::addColumn<QList<qint64>>("keys");
    // Without exact case, "brücke" finds keys 1 and 2 but not "BRÜCKENTAG" at key 3. With exact
    // case only "Brücke" matches those names, and "brücke" matches none.
    QTest::newRow("name, any case") << "brücke" << 1 << false << false << QList<qint64>{1, 2};
    QTest::newRow("name, exact case") << "Brücke" << 1 << true << false << QList<qint64>{1, 2};
    QTest::newRow("name, exact case, lower") << "brücke" << 1 << true << false << QList<qint64>{};
    // Ignoring case, "BRÜCKE" still differs from "Brücke" in Ü against ü, so only key 3 matches.
    QTest::newRow("umlaut stays: Ü is not ü") << "BRÜCKE" << 1 << false << true << QList<qint64>{3};
    // Field 2 with "1 2": once the blank is removed the text is "12", which matches Nr 12 (key 4)
    // and Nr 120 (key 5).
    QTest::newRow("number without blanks") << "1 2" << 2 << false << true << QList<qint64>{4, 5};
}
// clang-format on

void TestSearchPanel::searchFillsTheListAndBecomesTheDisplayMode()
{
    QFETCH(QString, text);
    QFETCH(int, field);
    QFETCH(bool, exactCase);
    QFETCH(bool, treeShown);
    QFETCH(QList<qint64>, keys);
    PanelFixture f;
    // Whether the tree is shown decides whether the Alles anzeigen button appears after the
    // search, so each row sets it.
    f.db.config.showContaintsTree = treeShown;
    f.panel.checkBox1()->setChecked(exactCase);
    // Fills the list with all five entries first, so the search visibly narrows it.
    f.browser.InhaltAnzeigen2();
    QCOMPARE(f.keys().size(), 5);

    f.search(text, field);
    QCOMPARE(f.keys(), keys);
    // The stored mode keeps the text as typed, e.g. "1 2" with its blank, together with the field
    // index.
    QCOMPARE(f.mode, (DisplayMode{text, field, DisplayMode::SearchResult}));
    // With the tree shown its node "Alles Anzeigen" takes the button's place.
    QCOMPARE(f.panel.allesZeigen()->isVisibleTo(&f.panel), !treeShown);
    QVERIFY(f.panel.isEnabled());
    QCOMPARE(f.shell.count("beginProgress"), f.shell.count("endProgress"));
    QVERIFY(f.shell.errors.isEmpty());
}

// An empty search text only raises one error prompt with OK and Help. The list, the display mode
// and the button all stay as they were.
void TestSearchPanel::emptyTextOnlyTellsTheUser()
{
    PanelFixture f;
    f.browser.InhaltAnzeigen2();
    // The scripted prompter gets its answer before the prompt comes, so the modal message returns
    // at once with OK.
    f.db.prompter.answer(platform::Answer::Ok);
    f.search(QString(), 1);

    QCOMPARE(f.db.prompter.asked().size(), 1);
    const platform::Message& message = f.db.prompter.asked().first().message;
    QCOMPARE(message.text, QStringLiteral("Sie haben keinen Suchtext eingegeben!"));
    QCOMPARE(message.kind, platform::MessageKind::Error);
    QCOMPARE(message.buttons, platform::Buttons::OkHelp);
    QCOMPARE(message.helpContext, 25003);
    QCOMPARE(f.keys().size(), 5);
    QCOMPARE(f.mode, DisplayMode{});
    QVERIFY(!f.panel.allesZeigen()->isVisibleTo(&f.panel));
}

void TestSearchPanel::everyRefreshRepeatsTheLastSearch()
{
    PanelFixture f;
    // InhaltAnzeigen is the refresh this test shows repeating the current display mode. Before any
    // search it lists all five entries.
    f.browser.InhaltAnzeigen();
    QCOMPARE(f.keys().size(), 5);

    f.search(QStringLiteral("kwai"), 1);
    // Ignoring case, "kwai" matches "Die Brücke am Kwai" (key 1) and "Kwai 2" (key 5).
    QCOMPARE(f.keys(), (QList<qint64>{1, 5}));

    // Deleting an entry refreshes the list with the same search.
    f.deleteEntry(1);
    f.browser.InhaltAnzeigen();
    // With record 1 no longer in use, repeating "kwai" leaves only key 5. The panel also shows the
    // repeated text and field again.
    QCOMPARE(f.keys(), QList<qint64>{5});
    QCOMPARE(f.panel.suchtext()->text(), QStringLiteral("kwai"));
    QCOMPARE(f.panel.selectedField(), 1);

    // "Alles anzeigen" shows everything once, the next refresh the search.
    QVERIFY(f.panel.allesZeigen()->isVisibleTo(&f.panel));
    QTest::mouseClick(f.panel.allesZeigen(), Qt::LeftButton);
    // Four rows: the five entries less the deleted one.
    QCOMPARE(f.keys().size(), 4);
    QVERIFY(!f.panel.allesZeigen()->isVisibleTo(&f.panel));
    QCOMPARE(f.panel.suchtext()->text(), QString());
    // Show-all leaves the display mode as SearchResult, so the refresh below falls back to the
    // stored "kwai" search.
    QCOMPARE(f.mode.mode, DisplayMode::SearchResult);
    f.browser.InhaltAnzeigen();
    QCOMPARE(f.keys(), QList<qint64>{5});

    // A search in another field is the one repeated from now on.
    f.search(QStringLiteral("12"), 2);
    f.browser.InhaltAnzeigen();
    QCOMPARE(f.keys(), (QList<qint64>{4, 5}));
    QCOMPARE(f.panel.selectedField(), 2);
}

// Typing into the editable combo does not pick an item, even when the typed text equals an item's
// text.
void TestSearchPanel::fieldTypedOverSearchesNothing()
{
    PanelFixture f;
    f.browser.InhaltAnzeigen2();
    f.panel.suchtext()->setText(QStringLiteral("kwai"));
    QComboBox* box = f.panel.suchfeld();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Name (0)"));
    // The typed text is the same as item 1's text, yet the field is -1, because only choosing an
    // item sets the field.
    QCOMPARE(f.panel.selectedField(), -1);

    f.panel.Suchen2Click();
    QCOMPARE(f.keys(), QList<qint64>{});
    // A search with field -1 finds nothing, but it is still stored as the mode; it raises no
    // prompt and no error.
    QCOMPARE(f.mode, (DisplayMode{QStringLiteral("kwai"), -1, DisplayMode::SearchResult}));
    QVERIFY(f.db.prompter.asked().isEmpty());
    QVERIFY(f.shell.errors.isEmpty());
    QVERIFY(f.panel.isEnabled());
    // And so does its repeat.
    f.browser.InhaltAnzeigen();
    QCOMPARE(f.keys(), QList<qint64>{});
    // Choosing an item again makes it the field.
    box->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a real pick in
    // the list would emit it.
    emit box->activated(1);
    QCOMPARE(f.panel.selectedField(), 1);
}

// Focus entering the text box clears the "Suchtext" placeholder. Return runs the search, and Enter
// from the keypad runs it again with the same result.
void TestSearchPanel::enterRunsAndFocusClears()
{
    PanelFixture f;
    // A FocusIn event sent straight to the line edit, with the reason the Tab key would give.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f.panel.suchtext(), &focusIn);
    QCOMPARE(f.panel.suchtext()->text(), QString());

    QTest::keyClicks(f.panel.suchtext(), QStringLiteral("boot"));
    QTest::keyClick(f.panel.suchtext(), Qt::Key_Return);
    QCOMPARE(f.keys(), QList<qint64>{4});
    QCOMPARE(f.mode.text, QStringLiteral("boot"));
    QTest::keyClick(f.panel.suchtext(), Qt::Key_Enter);
    QCOMPARE(f.keys(), QList<qint64>{4});
}

// Once the working copy is gone, the search reports the file error through the shell, empties the
// list and enables the panel again.
void TestSearchPanel::workingCopyErrorEndsTheSearch()
{
    PanelFixture f;
    f.browser.InhaltAnzeigen2();
    // The file is removed after the list is filled, so the failure comes while the search reads
    // the records.
    QFile::remove(f.db.database.workingCopyPath());
    f.search(QStringLiteral("kwai"), 1);
    QCOMPARE(f.shell.errors,
             QStringList{"Datei nicht gefunden\n\nDatei: " + f.db.database.workingCopyPath()});
    QCOMPARE(f.keys(), QList<qint64>{});
    QVERIFY(f.panel.isEnabled());
    QCOMPARE(f.shell.count("beginProgress"), f.shell.count("endProgress"));
}

// clang-format off
void TestSearchPanel::panelOnAndOff_data()
{
    // The panel is shown after opening only when both the state is kept and the search tool is set
    // to be displayed.
    QTest::addColumn<bool>("saveSearchstate");
    QTest::addColumn<bool>("displaySearchtool");
    QTest::addColumn<bool>("shownAfterOpen");
    QTest::newRow("state kept, shown") << true << true << true;
    QTest::newRow("state kept, hidden") << true << false << false;
    QTest::newRow("state not kept") << false << true << false;
}
// clang-format on

void TestSearchPanel::panelOnAndOff()
{
    QFETCH(bool, saveSearchstate);
    QFETCH(bool, displaySearchtool);
    QFETCH(bool, shownAfterOpen);
    PanelFixture f;
    f.db.config.saveSearchstate = saveSearchstate;
    f.db.config.displaySearchtool = displaySearchtool;
    // applySearchstate returns whether the panel is now shown, and the panel's hidden state
    // matches that value.
    QCOMPARE(f.panel.applySearchstate(), shownAfterOpen);
    QCOMPARE(f.panel.isHidden(), !shownAfterOpen);

    // The menu item switches it and keeps the setting.
    f.panel.suchtext()->setText(QStringLiteral("x"));
    // Suchen1Click takes the current checked state and returns the opposite, storing it in
    // displaySearchtool. Showing the panel again also clears the text set just above.
    const bool checked = f.panel.Suchen1Click(shownAfterOpen);
    QCOMPARE(checked, !shownAfterOpen);
    QCOMPARE(f.db.config.displaySearchtool, checked);
    QCOMPARE(f.panel.isHidden(), !checked);
    if (checked)
        QCOMPARE(f.panel.suchtext()->text(), QString());
    // A second click switches it back and writes the setting again.
    QCOMPARE(f.panel.Suchen1Click(checked), !checked);
    QCOMPARE(f.db.config.displaySearchtool, !checked);
}

QTEST_MAIN(TestSearchPanel)
#include "tst_searchpanel.moc"
