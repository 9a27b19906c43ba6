// Opening, saving and closing databases through the main window's menu,
// offscreen with a scripted prompter: what a user meets when a file is no
// database, when a search came before, when focus comes back to the window.

#include "FreshSettings.h"
#include "gui/DatabaseTestKit.h"
#include "main/MainWindow.h"
#include "WindowParts.h"
#include "main/StatusPanels.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/SearchPanel.h"
#include "platform/OleDate.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using mainwin::MainWindow;
using platform::Answer;
using platform::PasswordAnswer;

// Registering Qt::FocusReason as a metatype lets it serve as a QTest data column in
// searchTextAndFocusReasons_data.
Q_DECLARE_METATYPE(Qt::FocusReason)

namespace {

const QString ExitQuestion = QStringLiteral("Wollen sie das Programm wirklich beenden?");
// Every test passes this path to FormCreate as the program's own executable.
const QString Executable = QStringLiteral("/opt/fimbrel/Fimbrel");

// Builds a film record with genre, format and lending fields filled in. getOut defaults to 1.
// Callers pass an empty borrower, 0 days and getOut 0 for a film that is not lent.
store::FilmRecord lentTo(const QString& name, const QString& borrower, int daysAgo, quint8 getOut = 1)
{
    store::FilmRecord record = film(name);
    record.Genre = QStringLiteral("Drama");
    record.Format = QStringLiteral("DVD");
    record.GetOut = getOut;
    record.GetOutTo = borrower;
    // OLE dates count whole days as 1.0, so subtracting daysAgo dates the lending that many days
    // back; for example, 40 gives a lending date forty days ago.
    record.GetOutAt = platform::oleNow() - daysAgo;
    return record;
}

// Linear search over the tree's top-level items by the text in column 0. Returns the first match,
// or nullptr when no item has that text, so callers also use it as a presence check.
QTreeWidgetItem* topNode(QTreeWidget* tree, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// Ends the program as "Beenden" does, answering the exit question.
void endProgram(MainWindow& window, platform::ScriptedPrompter& prompter)
{
    // The answer is queued before close() so the exit question finds it. close() must report the
    // close as accepted, and FormDestroy then runs the teardown whose effects later checks read
    // back, such as the stored settings and the emptied temp folder.
    prompter.answer(Answer::Yes);
    window.show();
    QVERIFY(window.close());
    window.FormDestroy();
}

} // namespace

class TestDatabaseFlows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void newDatabaseOverAnExistingFileAsksFirst();
    void fileThatIsNoDatabaseIsNeverReplaced_data();
    void fileThatIsNoDatabaseIsNeverReplaced();
    void startupWorkingCopyIsRemovedAtTheEnd_data();
    void startupWorkingCopyIsRemovedAtTheEnd();
    void columnLayoutIsKeptWithoutAList_data();
    void columnLayoutIsKeptWithoutAList();
    void searchFieldDoesNothingAfterClose();
    void openingAfterASearchShowsAllEntries_data();
    void openingAfterASearchShowsAllEntries();
    void allesAnzeigenNodeAfterASearch();
    void searchTextAndFocusReasons_data();
    void searchTextAndFocusReasons();
    void searchTextKeepsTheFocusAfterASearch();
    void changedPanelFollowsTheFlag_data();
    void changedPanelFollowsTheFlag();
    void lendingCaptionIgnoresADamagedByte();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // One temporary folder serves all test functions of this object. init resets the registry
    // settings and the temp folder inside it before each one.
    QTemporaryDir m_dir;
    QString m_temp;
};

// Runs before every test function and every data row. It clears the registry key, loads defaults,
// and empties the temp folder. It turns off loading the last database, so FormCreate opens nothing
// unless a test writes that setting back on.
void TestDatabaseFlows::init()
{
    QVERIFY(m_dir.isValid());
    ConfigT config = freshSettings(m_dir.path());
    m_temp = config.tempDirectory;
    config.loadLastDatabase = false;
    WriteSettings(config);
}

void TestDatabaseFlows::newDatabaseOverAnExistingFileAsksFirst()
{
    const QString db = path(QStringLiteral("Sammlung.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("Alien"))});
    const QByteArray before = readBytes(db);

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    // The file dialog returns the existing file, and "No" answers the overwrite question. The test
    // then checks that no database is open, the browser panel stays hidden, and the file's bytes
    // are unchanged.
    prompter.answerFile(db).answer(Answer::No);
    window.actions().Neuerstellen1->trigger();

    QVERIFY(prompter.asked().last().message.text.contains(QStringLiteral("existiert bereits")));
    QVERIFY(!databaseOf(window).isOpen());
    QVERIFY(browserPanelOf(window)->isHidden());
    endProgram(window, prompter);
    QCOMPARE(prompter.unexpected(), 0);
    QCOMPARE(readBytes(db), before);
}

// clang-format off
void TestDatabaseFlows::fileThatIsNoDatabaseIsNeverReplaced_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");   // read-only, after "Ja" to the conversion question

    // Plain text repeated 500 times makes a file of some size that is still no database. With
    // opens false, no "Yes" is queued, so only the file choice is scripted.
    QTest::newRow("text file: refused") << QByteArray("Einkaufsliste: Milch, Brot.\n").repeated(500) << false;
    // Entries without a header now open through the conversion question
    // with nothing converted: tests/main/tst_maintenance.cpp.
}
// clang-format on

void TestDatabaseFlows::fileThatIsNoDatabaseIsNeverReplaced()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);

    const QString file = path(QStringLiteral("Datei.fmz"));
    writeBytes(file, bytes);

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    prompter.answerFile(file);
    if (opens)
        prompter.answer(Answer::Yes); // convert?
    window.actions().Laden1->trigger();

    // Whatever the outcome, the last message must name the file that was chosen.
    QVERIFY(prompter.messages().last().contains(file));
    QCOMPARE(databaseOf(window).isOpen(), opens);
    QVERIFY(!databaseOf(window).isChanged());
    if (opens) {
        QCOMPARE(window.browser().model().rowCount(), 2);
        QCOMPARE(window.status().panelText(platform::Panel::Access), QStringLiteral("Nur Lesen"));
        QCOMPARE(window.status().panelText(platform::Panel::ChangedState),
                 QStringLiteral("Datei unverändert"));
        QVERIFY(!window.actions().Speichern1->isEnabled());
        QVERIFY(!window.actions().Speichernals1->isEnabled());
        QVERIFY(!window.actions().Anlegen1->isEnabled());
    }
    // Ending asks nothing but the exit question: nothing is unsaved.
    const int asked = prompter.asked().size();
    endProgram(window, prompter);
    QCOMPARE(prompter.asked().size(), asked + 1);
    QCOMPARE(prompter.unexpected(), 0);
    QCOMPARE(readBytes(file), bytes);
}

// clang-format off
void TestDatabaseFlows::startupWorkingCopyIsRemovedAtTheEnd_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain database") << QString();
    QTest::newRow("password-protected database") << QStringLiteral("geheim");
}
// clang-format on

void TestDatabaseFlows::startupWorkingCopyIsRemovedAtTheEnd()
{
    QFETCH(QString, password);

    const QString db = path(QStringLiteral("Start.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("Alien"))}, properties(password));
    ConfigT config;
    ReadSettings(config);
    config.lastDatabasefile = db;
    config.loadLastDatabase = true;
    WriteSettings(config);

    platform::ScriptedPrompter prompter;
    // The password answer is queued before FormCreate because, with loadLastDatabase on, the
    // database is opened during FormCreate itself.
    if (!password.isEmpty())
        prompter.answerPassword(PasswordAnswer::Ok, password);
    MainWindow window(prompter);
    window.FormCreate(Executable);
    QVERIFY(databaseOf(window).isOpen());
    const QString workingCopy = databaseOf(window).workingCopyPath();
    // The working copy lies inside the test's temp folder. After the program ends, that folder
    // must hold no files, while the original database is left in place.
    QVERIFY(workingCopy.startsWith(m_temp));
    QVERIFY(QFile::exists(workingCopy));

    endProgram(window, prompter);
    QCOMPARE(prompter.unexpected(), 0);
    QCOMPARE(QDir(m_temp).entryList(QDir::Files), QStringList());
    QVERIFY(QFile::exists(db));
}

// clang-format off
void TestDatabaseFlows::columnLayoutIsKeptWithoutAList_data()
{
    QTest::addColumn<QString>("before");   // what happens before the program ends
    QTest::addColumn<QString>("stored");   // "Column Positions" afterwards

    const QString order = QStringLiteral("-1,0,2,1,");
    QTest::newRow("never opened a database") << "nothing" << order;
    QTest::newRow("closed the database") << "close" << order;
    // The shown columns missing from the order come last, as the list has them.
    QTest::newRow("database open: the list's layout") << "open" << QStringLiteral("-1,0,2,1,3,4,8,11,12,14,");
}
// clang-format on

void TestDatabaseFlows::columnLayoutIsKeptWithoutAList()
{
    QFETCH(QString, before);
    QFETCH(QString, stored);

    ConfigT config;
    ReadSettings(config);
    // The width of column 2 is set as well, so each case also checks that column widths survive
    // the end of the program.
    config.columnPositions = QStringLiteral("-1,0,2,1,");
    config.columnWidth[2] = 123;
    WriteSettings(config);
    const QString db = path(QStringLiteral("Sammlung.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("Alien"))});

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    // "nothing" never loads a file, "close" loads and then closes it, and "open" loads it and
    // keeps it open until the program ends.
    if (before != QLatin1String("nothing")) {
        prompter.answerFile(db);
        window.actions().Laden1->trigger();
    }
    if (before == QLatin1String("close"))
        window.actions().Schliessen1->trigger();
    endProgram(window, prompter);

    ConfigT reread;
    ReadSettings(reread);
    QCOMPARE(reread.columnPositions, stored);
    QCOMPARE(reread.columnWidth[2], 123);
}

void TestDatabaseFlows::searchFieldDoesNothingAfterClose()
{
    const QString db = path(QStringLiteral("Filme.fmz"));
    // Three films that are not lent, so loading raises no lending message and prompter.messages()
    // can be required to stay empty.
    writeDatabaseFile(db,
                      {lentTo(QStringLiteral("Alien"), {}, 0, 0), lentTo(QStringLiteral("Brazil"), {}, 0, 0),
                       lentTo(QStringLiteral("Casablanca"), {}, 0, 0)});

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    window.show();
    prompter.answerFile(db);
    window.actions().Laden1->trigger();
    window.actions().Suchen1->trigger();
    // The field's pointer is taken before Schliessen, so keys can still be sent to it once it is
    // hidden.
    QLineEdit* suchtext = searchPanelOf(window)->suchtext();
    window.actions().Schliessen1->trigger();

    // The hidden field still receives keys; neither a search nor the
    // empty-text message may come of them.
    QTest::keyClick(suchtext, Qt::Key_Return);
    QTest::keyClicks(suchtext, QStringLiteral("Alien"));
    QTest::keyClick(suchtext, Qt::Key_Return);
    // Clicking "show all" on the closed database must neither switch to search mode nor fill the
    // list.
    searchPanelOf(window)->AllesZeigenClick();
    QVERIFY(!window.displayMode().isSearch());
    QCOMPARE(window.browser().model().rowCount(), 0);
    QCOMPARE(prompter.messages(), QStringList());

    // Loading the same file again must bring back all three rows and the Genres node, so the
    // earlier key presses left nothing stuck.
    prompter.answerFile(db);
    window.actions().Laden1->trigger();
    QCOMPARE(window.browser().model().rowCount(), 3);
    QVERIFY(topNode(inhaltTreeOf(window), QStringLiteral("Genres")));
    QCOMPARE(prompter.unexpected(), 0);
}

// clang-format off
void TestDatabaseFlows::openingAfterASearchShowsAllEntries_data()
{
    QTest::addColumn<bool>("recentItem");
    QTest::newRow("Laden") << false;
    QTest::newRow("recent item") << true;
}
// clang-format on

void TestDatabaseFlows::openingAfterASearchShowsAllEntries()
{
    QFETCH(bool, recentItem);

    const QString first = path(QStringLiteral("Erste.fmz"));
    const QString second = path(QStringLiteral("Zweite.fmz"));
    writeDatabaseFile(
        first, {lentTo(QStringLiteral("Alien"), {}, 0, 0), lentTo(QStringLiteral("Brazil"), {}, 0, 0)});
    // Casablanca has been lent to Bert for 40 days. After the second file opens, the test expects
    // the "zu lang Verliehen" message and the "Akt. Verleihadressen" node.
    writeDatabaseFile(second, {lentTo(QStringLiteral("Casablanca"), QStringLiteral("Bert"), 40),
                               lentTo(QStringLiteral("Dune"), {}, 0, 0),
                               lentTo(QStringLiteral("Eraserhead"), {}, 0, 0)});
    ConfigT config;
    ReadSettings(config);
    // Putting the second file first in the recent list makes a LastLoadedFile0 action that the
    // recentItem row triggers.
    config.lastLoad[0] = second;
    WriteSettings(config);

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    window.show();
    prompter.answerFile(first);
    window.actions().Laden1->trigger();
    window.actions().Suchen1->trigger();
    searchPanelOf(window)->suchtext()->setText(QStringLiteral("Alien"));
    searchPanelOf(window)->Suchen2Click();
    QCOMPARE(window.browser().model().rowCount(), 1);
    QVERIFY(window.displayMode().isSearch());

    if (recentItem) {
        QAction* item = window.findChild<QAction*>(QStringLiteral("LastLoadedFile0"));
        QVERIFY(item);
        item->trigger();
        // QTRY_COMPARE keeps processing events until the path matches, so the check does not rely
        // on the recent item opening the file within trigger().
        QTRY_COMPARE(databaseOf(window).databasePath(), second);
    } else {
        prompter.answerFile(second);
        window.actions().Laden1->trigger();
    }

    // Either way of opening must leave search mode and show all three entries of the second file,
    // not the one-row search result.
    QCOMPARE(window.browser().model().rowCount(), 3);
    QVERIFY(!window.displayMode().isSearch());
    QVERIFY(topNode(inhaltTreeOf(window), QStringLiteral("Akt. Verleihadressen")));
    QVERIFY(prompter.messages().last().startsWith(QStringLiteral("Folgende Filme sind zu lang Verliehen:")));
    QCOMPARE(prompter.unexpected(), 0);
}

void TestDatabaseFlows::allesAnzeigenNodeAfterASearch()
{
    const QString db = path(QStringLiteral("Filme.fmz"));
    writeDatabaseFile(db,
                      {lentTo(QStringLiteral("Alien"), {}, 0, 0), lentTo(QStringLiteral("Brazil"), {}, 0, 0),
                       lentTo(QStringLiteral("Casablanca"), {}, 0, 0)});

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    window.show();
    prompter.answerFile(db);
    window.actions().Laden1->trigger();
    window.actions().Suchen1->trigger();
    searchPanelOf(window)->suchtext()->setText(QStringLiteral("Brazil"));
    searchPanelOf(window)->Suchen2Click();
    QCOMPARE(window.browser().model().rowCount(), 1);

    // "Alles Anzeigen" is the node the full pass left remembered.
    QTreeWidgetItem* all = topNode(inhaltTreeOf(window), QStringLiteral("Alles Anzeigen"));
    QVERIFY(all);
    // Double-clicking the node restores all three rows. Searching "Brazil" again and
    // double-clicking the same item must restore them a second time.
    window.browser().InhaltTreeDblClick(all);
    QCOMPARE(window.browser().model().rowCount(), 3);
    searchPanelOf(window)->suchtext()->setText(QStringLiteral("Brazil"));
    searchPanelOf(window)->Suchen2Click();
    window.browser().InhaltTreeDblClick(all);
    QCOMPARE(window.browser().model().rowCount(), 3);
}

// clang-format off
void TestDatabaseFlows::searchTextAndFocusReasons_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("cleared");

    // Focus coming from another control, by Tab or click, clears the field. Focus coming back from
    // the context menu or from another window keeps the text.
    QTest::newRow("from another control by Tab") << Qt::TabFocusReason << true;
    QTest::newRow("from another control by a click") << Qt::MouseFocusReason << true;
    QTest::newRow("back from the field's context menu") << Qt::PopupFocusReason << false;
    QTest::newRow("back from another window") << Qt::ActiveWindowFocusReason << false;
}
// clang-format on

void TestDatabaseFlows::searchTextAndFocusReasons()
{
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, cleared);

    const QString db = path(QStringLiteral("Filme.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("Alien"))});
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    window.show();
    prompter.answerFile(db);
    window.actions().Laden1->trigger();
    window.actions().Suchen1->trigger();
    QLineEdit* suchtext = searchPanelOf(window)->suchtext();
    suchtext->setText(QStringLiteral("Ali"));

    // The focus event is sent straight to the field, so focus does not really move; only the
    // field's reaction to the reason is checked.
    QFocusEvent focusIn(QEvent::FocusIn, reason);
    QCoreApplication::sendEvent(suchtext, &focusIn);
    QCOMPARE(suchtext->text(), cleared ? QString() : QStringLiteral("Ali"));
}

void TestDatabaseFlows::searchTextKeepsTheFocusAfterASearch()
{
    const QString db = path(QStringLiteral("Filme.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("Alien")), film(QStringLiteral("Brazil"))});
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    window.show();
    // The window must be active before setFocus can give the field real focus, which the key
    // clicks below need.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    prompter.answerFile(db);
    window.actions().Laden1->trigger();
    window.actions().Suchen1->trigger();
    QLineEdit* suchtext = searchPanelOf(window)->suchtext();
    suchtext->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(suchtext->hasFocus());

    QTest::keyClicks(suchtext, QStringLiteral("Ali"));
    // Return starts the search for "Ali", which matches Alien only: one row.
    QTest::keyClick(suchtext, Qt::Key_Return);
    QCOMPARE(window.browser().model().rowCount(), 1);
    // The panel was disabled while it searched; the text has the focus
    // again and keeps what was typed, so the next key adds to it.
    QVERIFY(suchtext->hasFocus());
    QTest::keyClicks(suchtext, QStringLiteral("en"));
    QCOMPARE(suchtext->text(), QStringLiteral("Alien"));
}

// clang-format off
void TestDatabaseFlows::changedPanelFollowsTheFlag_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("panel2");
    QTest::addColumn<bool>("saveEnabled");

    // panel2 is the expected text of the changed-state panel after the command. Closing leaves
    // that panel empty and Speichern disabled.
    QTest::newRow("Speichern") << "Speichern" << "Datei unverändert" << false;
    QTest::newRow("Speichern als") << "Speichern als" << "Datei unverändert" << false;
    QTest::newRow("Neu erstellen") << "Neu erstellen" << "Datei geändert" << true;
    QTest::newRow("Schliessen") << "Schliessen" << "" << false;
}
// clang-format on

void TestDatabaseFlows::changedPanelFollowsTheFlag()
{
    QFETCH(QString, command);
    QFETCH(QString, panel2);
    QFETCH(bool, saveEnabled);

    const QString db = path(QStringLiteral("Filme.fmz"));
    // Alien, lent to Bert two days ago, is the only row. Nichtverliehen1 marks it returned, which
    // is the change that sets the flag.
    writeDatabaseFile(db, {lentTo(QStringLiteral("Alien"), QStringLiteral("Bert"), 2)});
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    window.show();
    prompter.answerFile(db);
    window.actions().Laden1->trigger();
    QCOMPARE(window.status().panelText(platform::Panel::ChangedState), QStringLiteral("Datei unverändert"));

    // The medium comes back: one click, the database is changed.
    inhaltOf(window)->selectRow(0);
    window.actions().Nichtverliehen1->trigger();
    QVERIFY(databaseOf(window).isChanged());
    QCOMPARE(window.status().panelText(platform::Panel::ChangedState), QStringLiteral("Datei geändert"));
    QVERIFY(window.actions().Speichern1->isEnabled());

    if (command == QLatin1String("Speichern")) {
        window.actions().Speichern1->trigger();
    } else if (command == QLatin1String("Speichern als")) {
        prompter.answerFile(path(QStringLiteral("Kopie.fmz")));
        window.actions().Speichernals1->trigger();
    } else if (command == QLatin1String("Neu erstellen")) {
        // "No" answers the question about the unsaved change before Neu.fmz is chosen. The new
        // database then counts as changed, so Speichern stays enabled.
        prompter.answer(Answer::No).answerFile(path(QStringLiteral("Neu.fmz")));
        window.actions().Neuerstellen1->trigger();
    } else {
        // "No" to saving the change lets the database close without writing it.
        prompter.answer(Answer::No);
        window.actions().Schliessen1->trigger();
    }

    // scriptDone() requires every queued answer to have been used, so each command asked exactly
    // what was scripted.
    QVERIFY(prompter.scriptDone());
    QCOMPARE(prompter.unexpected(), 0);
    QCOMPARE(window.status().panelText(platform::Panel::ChangedState), panel2);
    // The changed panel must act as a button exactly when Speichern is enabled.
    QCOMPARE(window.status().changedPanelIsButton(), saveEnabled);
    QCOMPARE(window.actions().Speichern1->isEnabled(), saveEnabled);
}

void TestDatabaseFlows::lendingCaptionIgnoresADamagedByte()
{
    const QString db = path(QStringLiteral("Filme.fmz"));
    // Brazil carries lending byte 2, which is neither 0 nor 1. Casablanca carries 0 with "Nicht
    // verliehen." as its borrower text.
    writeDatabaseFile(db, {lentTo(QStringLiteral("Alien"), QStringLiteral("Bert"), 2),
                           lentTo(QStringLiteral("Brazil"), QStringLiteral("Carla"), 2, 2),
                           lentTo(QStringLiteral("Casablanca"), QStringLiteral("Nicht verliehen."), 2, 0)});
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    window.show();
    prompter.answerFile(db);
    window.actions().Laden1->trigger();
    QAction* caption = window.actions().Nichtverliehen1;

    inhaltOf(window)->selectRow(0);
    QCOMPARE(caption->text(), QStringLiteral("Verliehen an: Bert"));
    inhaltOf(window)->selectRow(1);
    // Row 1, with byte 2, leaves the caption as the previous row set it: Bert after row 0, and
    // "Nicht verliehen." after row 2.
    QCOMPARE(caption->text(), QStringLiteral("Verliehen an: Bert"));
    inhaltOf(window)->selectRow(2);
    QCOMPARE(caption->text(), QStringLiteral("Nicht verliehen."));
    inhaltOf(window)->selectRow(1);
    QCOMPARE(caption->text(), QStringLiteral("Nicht verliehen."));
}

// QTEST_MAIN creates a full QApplication, which the main window and its widgets need.
QTEST_MAIN(TestDatabaseFlows)
#include "tst_databaseflows.moc"
