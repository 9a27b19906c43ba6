// The main window driving the open-database layer through its menu.

#include "FreshSettings.h"
#include "gui/DatabaseTestKit.h"
#include "main/MainWindow.h"
#include "WindowParts.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/DetailsController.h"
#include "browser/widgets/SearchPanel.h"
#include "main/StatusPanels.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QMenu>
#include <QTest>

using mainwin::MainWindow;
using platform::Answer;
using platform::PasswordAnswer;

// Drives loading, the recent-file menu, password failure, filtering, search and the details page
// through the real main window.
class TestShellFlows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void loadShowsDatabaseAndFillsRecentMenu();
    void recentItemOpensItsPath();
    void wrongPasswordThreeTimesEndsTheProgram();
    void browseFilterSearchAndDetails();

private:
    // One folder shared by all tests of this object, so files written by earlier tests are still
    // there later.
    QTemporaryDir m_dir;
};

// Runs before each test; the settings are reset to fresh values rooted in the shared folder.
void TestShellFlows::init()
{
    ConfigT config = freshSettings(m_dir.path());
    WriteSettings(config);
}

void TestShellFlows::loadShowsDatabaseAndFillsRecentMenu()
{
    // The folder name contains "&" to check that such a path survives the status panel, the recent
    // list and the image folder.
    QDir().mkpath(m_dir.filePath(QStringLiteral("a&b")));
    const QString path = m_dir.filePath(QStringLiteral("a&b/Sammlung.fmz"));
    writeDatabaseFile(path, {film(QStringLiteral("Alien"))});

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    // With fresh settings the recent list is empty, so its submenu stays hidden.
    QVERIFY(!window.actions().Nochmalladen1->menuAction()->isVisible());

    prompter.answerFile(path);
    window.actions().Laden1->trigger();

    QCOMPARE(prompter.unexpected(), 0);
    QVERIFY(databaseOf(window).isOpen());
    QCOMPARE(window.status().panelText(platform::Panel::DatabasePath), path);
    QCOMPARE(window.status().panelText(platform::Panel::Access), QStringLiteral("Vollzugriff"));
    QVERIFY(window.actions().Anlegen1->isEnabled());
    QVERIFY(!browserPanelOf(window)->isHidden());
    // Loading creates an image folder next to the database, named after the file's base name.
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("a&b/Sammlung (Image Folder)"))).isDir());

    // The path just loaded moves to the front of the recent list.
    QCOMPARE(databaseOf(window).recentList().first(), path);
    QCOMPARE(window.browser().model().rowCount(), 1);

    // "Suchen" shows and hides the search panel and remembers it.
    window.show();
    // Visibility checks only hold once the window is shown, which is why show() comes first.
    window.actions().Suchen1->trigger();
    QVERIFY(searchPanelOf(window)->isVisible());
    QVERIFY(window.actions().Suchen1->isChecked());
    // Toggling the search panel also records its state in the configuration.
    QVERIFY(window.config().displaySearchtool);
    window.actions().Suchen1->trigger();
    QVERIFY(!searchPanelOf(window)->isVisible());

    // The editing commands reach the editor: without a selection it says so.
    window.actions().Bearbeiten2->trigger();
    QCOMPARE(prompter.messages().last(), QStringLiteral("Sie müssen erst einen Eintrag auswählen!"));

    // Closing resets the path panel to its empty-state text, hides the browser and disables
    // creating entries again.
    window.actions().Schliessen1->trigger();
    QVERIFY(!databaseOf(window).isOpen());
    QVERIFY(browserPanelOf(window)->isHidden());
    QCOMPARE(window.status().panelText(platform::Panel::DatabasePath),
             QStringLiteral("Keine Datei geladen."));
    QVERIFY(!window.actions().Anlegen1->isEnabled());
}

void TestShellFlows::recentItemOpensItsPath()
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("x&y")));
    const QString path = m_dir.filePath(QStringLiteral("x&y/Zuletzt.fmz"));
    writeDatabaseFile(path, {film(QStringLiteral("Brazil"))});
    ConfigT config;
    ReadSettings(config);
    // Slot 0 is the first recent entry; loadLastDatabase is false so start-up does not open the
    // file, and only the menu item can.
    config.lastLoad[0] = path;
    config.loadLastDatabase = false;
    WriteSettings(config);

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    QVERIFY(!databaseOf(window).isOpen());
    QVERIFY(window.actions().Nochmalladen1->menuAction()->isVisible());
    // Recent-file actions are named LastLoadedFile followed by their index.
    QAction* item = window.findChild<QAction*>(QStringLiteral("LastLoadedFile0"));
    QVERIFY(item);
    // The caption shows the "&" (doubled so it is no mnemonic); the path is kept apart.
    QCOMPARE(item->text(), QString(path).replace(QStringLiteral("&"), QStringLiteral("&&")));
    QCOMPARE(item->data().toString(), path);
    item->trigger();
    // Opening from the menu item may complete on a later event-loop turn, so the check polls until
    // the database is open.
    QTRY_VERIFY(databaseOf(window).isOpen());
    QCOMPARE(databaseOf(window).databasePath(), path);
    QCOMPARE(prompter.unexpected(), 0);
}

void TestShellFlows::wrongPasswordThreeTimesEndsTheProgram()
{
    const QString path = m_dir.filePath(QStringLiteral("Geheim.fmz"));
    // The third argument gives the file properties that make loading ask for a password, as the
    // script below expects.
    writeDatabaseFile(path, {film(QStringLiteral("Casablanca"))}, properties(QStringLiteral("voll")));
    ConfigT config;
    ReadSettings(config);
    config.lastDatabasefile = path;
    config.loadLastDatabase = true;
    WriteSettings(config);

    platform::ScriptedPrompter prompter;
    // The prompter answers in order: each wrong password is followed by a Yes to the next
    // question, and the third Yes answers the quit question.
    prompter.answerPassword(PasswordAnswer::Ok, QStringLiteral("falsch"))
        .answer(Answer::Yes)
        .answerPassword(PasswordAnswer::Ok, QStringLiteral("falsch"))
        .answer(Answer::Yes)
        .answerPassword(PasswordAnswer::Ok, QStringLiteral("falsch"))
        .answer(Answer::Yes); // "Wollen sie das Programm wirklich beenden?"
    MainWindow window(prompter);
    // Start-up loads the last database, so the whole password sequence plays out inside
    // FormCreate.
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));

    QVERIFY(prompter.scriptDone());
    QCOMPARE(prompter.messages().last(), QStringLiteral("Wollen sie das Programm wirklich beenden?"));
    // After the third failure the window has accepted a close request and no database stays open.
    QVERIFY(window.closeAccepted());
    QVERIFY(!databaseOf(window).isOpen());
}

void TestShellFlows::browseFilterSearchAndDetails()
{
    // Open a database, filter by a genre node, search, double-click a row,
    // see the details page, turn back to the list.
    auto withGenre = [](const QString& name, const QString& genre) {
        store::FilmRecord record = film(name);
        record.Genre = genre;
        record.Format = QStringLiteral("DVD");
        return record;
    };
    const QString path = m_dir.filePath(QStringLiteral("Filme.fmz"));
    // The second name contains "<", ">" and "&" to check HTML escaping on the details page.
    writeDatabaseFile(path,
                      {withGenre(QStringLiteral("Alien"), QStringLiteral("Horror")),
                       withGenre(QStringLiteral("Aliens <Director's Cut> & mehr"), QStringLiteral("Horror")),
                       withGenre(QStringLiteral("Amélie"), QStringLiteral("Komödie"))});

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    window.show();
    prompter.answerFile(path);
    window.actions().Laden1->trigger();
    QCOMPARE(window.browser().model().rowCount(), 3);
    QCOMPARE(window.status().panelText(platform::Panel::EntryCount),
             QStringLiteral("3 Einträge werden dargestellt."));

    // Filter by the genre node.
    QTreeWidget* tree = inhaltTreeOf(window);
    QTreeWidgetItem* horror = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = tree->topLevelItem(i);
        if (category->text(0) != QLatin1String("Genres"))
            continue;
        for (int c = 0; c < category->childCount(); ++c) {
            if (category->child(c)->text(0) == QLatin1String("Horror"))
                horror = category->child(c);
        }
    }
    QVERIFY(horror);
    tree->setCurrentItem(horror);
    // Double-clicking the node filters the list to its two entries.
    window.browser().InhaltTreeDblClick(horror);
    QCOMPARE(window.browser().model().rowCount(), 2);

    // Search by name.
    window.actions().Suchen1->trigger();
    searchPanelOf(window)->suchtext()->setText(QStringLiteral("AMÉLIE"));
    searchPanelOf(window)->Suchen2Click();
    // Only a-z are upper-cased for the comparison, so "É" does not match "é".
    QCOMPARE(window.browser().model().rowCount(), 0);
    // Lower-case "aliens" matches "Aliens …" but not "Alien", which lacks the final "s".
    searchPanelOf(window)->suchtext()->setText(QStringLiteral("aliens"));
    searchPanelOf(window)->Suchen2Click();
    QCOMPARE(window.browser().model().rowCount(), 1);

    // Details of the found row, then back to the list.
    inhaltOf(window)->selectRow(0);
    // Opens the details page for the selected row as a new pager tab titled with the entry's name.
    detailsOf(window).InhaltDblClick();
    QCOMPARE(prompter.unexpected(), 0);
    QWidget* page = pagerOf(window)->currentWidget();
    QCOMPARE(pagerOf(window)->tabText(pagerOf(window)->indexOf(page)),
             QStringLiteral("Details zu Aliens <Director's Cut> & mehr"));
    // The details HTML is written into the configured temp directory and registered in the
    // database's temp files.
    const QString detailsFile = window.config().tempDirectory + QStringLiteral("Details.html");
    QVERIFY(databaseOf(window).tempFiles().contains(detailsFile));
    QFile written(detailsFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("Aliens &lt;Director's Cut&gt; &amp; mehr"));

    // Going back to the list tab removes the details page from the pager.
    pagerOf(window)->setCurrentIndex(0);
    QCOMPARE(pagerOf(window)->count(), 2); // the details page left the pager
    QCOMPARE(pagerOf(window)->currentIndex(), 0);
}

QTEST_MAIN(TestShellFlows)
#include "tst_shellflows.moc"
