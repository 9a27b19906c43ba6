// The main window driving the open-database layer through its menu.

#include "gui/SessionTestKit.h"
#include "main/MainWindow.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/SearchPanel.h"
#include "main/StatusPanels.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using mainwin::TMain;
using platform::Answer;
using platform::PasswordAnswer;

class TestShellFlows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void loadShowsDatabaseAndFillsRecentMenu();
    void recentItemOpensItsPath();
    void wrongPasswordThreeTimesEndsTheProgram();

private:
    QTemporaryDir m_dir;
};

void TestShellFlows::init()
{
    platform::Registry().deleteKey(QStringLiteral("Software"));
    ConfigT config;
    LoadSettings(config, m_dir.path() + QLatin1Char('/'));
    config.tempDirectory = m_dir.path() + QStringLiteral("/temp/");
    QDir().mkpath(config.tempDirectory);
    WriteSettings(config);
}

void TestShellFlows::loadShowsDatabaseAndFillsRecentMenu()
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("a&b")));
    const QString path = m_dir.filePath(QStringLiteral("a&b/Sammlung.fmz"));
    writeDatabaseFile(path, {film(QStringLiteral("Alien"))});

    platform::ScriptedPrompter prompter;
    TMain window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    QVERIFY(!window.actions().Nochmalladen1->menuAction()->isVisible());

    prompter.answerFile(path);
    window.actions().Laden1->trigger();

    QCOMPARE(prompter.unexpected(), 0);
    QVERIFY(window.session().open);
    QCOMPARE(window.status().panelText(3), path);
    QCOMPARE(window.status().panelText(1), QStringLiteral("Vollzugriff"));
    QVERIFY(window.actions().Anlegen1->isEnabled());
    QVERIFY(!window.browserPanel()->isHidden());
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("a&b/Sammlung (Image Folder)"))).isDir());

    QCOMPARE(window.session().recentList.first(), path);
    QCOMPARE(window.browser().model().rowCount(), 1);

    // "Suchen" shows and hides the search panel and remembers it.
    window.show();
    window.actions().Suchen1->trigger();
    QVERIFY(window.suchPanel()->isVisible());
    QVERIFY(window.actions().Suchen1->isChecked());
    QVERIFY(window.config().displaySearchtool);
    window.actions().Suchen1->trigger();
    QVERIFY(!window.suchPanel()->isVisible());

    // The editing commands reach the editor: without a selection it says so.
    window.actions().Bearbeiten2->trigger();
    QCOMPARE(prompter.messages().last(), QStringLiteral("Sie müssen erst einen Eintrag auswählen!"));

    window.actions().Schliessen1->trigger();
    QVERIFY(!window.session().open);
    QVERIFY(window.browserPanel()->isHidden());
    QCOMPARE(window.status().panelText(3), QStringLiteral("Keine Datei geladen."));
    QVERIFY(!window.actions().Anlegen1->isEnabled());
}

void TestShellFlows::recentItemOpensItsPath()
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("x&y")));
    const QString path = m_dir.filePath(QStringLiteral("x&y/Zuletzt.fmz"));
    writeDatabaseFile(path, {film(QStringLiteral("Brazil"))});
    ConfigT config;
    ReadSettings(config);
    config.lastLoad[0] = path;
    config.loadLastDatabase = false;
    WriteSettings(config);

    platform::ScriptedPrompter prompter;
    TMain window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    QVERIFY(!window.session().open);
    QVERIFY(window.actions().Nochmalladen1->menuAction()->isVisible());
    QAction* item = window.findChild<QAction*>(QStringLiteral("LastLoadedFile0"));
    QVERIFY(item);
    // The caption shows the "&" (doubled so it is no mnemonic); the path is kept apart.
    QCOMPARE(item->text(), QString(path).replace(QStringLiteral("&"), QStringLiteral("&&")));
    QCOMPARE(item->data().toString(), path);
    item->trigger();
    QTRY_VERIFY(window.session().open);
    QCOMPARE(window.session().databasePath, path);
    QCOMPARE(prompter.unexpected(), 0);
}

void TestShellFlows::wrongPasswordThreeTimesEndsTheProgram()
{
    const QString path = m_dir.filePath(QStringLiteral("Geheim.fmz"));
    writeDatabaseFile(path, {film(QStringLiteral("Casablanca"))}, properties(QStringLiteral("voll")));
    ConfigT config;
    ReadSettings(config);
    config.lastDatabasefile = path;
    config.loadLastDatabase = true;
    WriteSettings(config);

    platform::ScriptedPrompter prompter;
    prompter.answerPassword(PasswordAnswer::Ok, QStringLiteral("falsch"))
        .answer(Answer::Yes)
        .answerPassword(PasswordAnswer::Ok, QStringLiteral("falsch"))
        .answer(Answer::Yes)
        .answerPassword(PasswordAnswer::Ok, QStringLiteral("falsch"))
        .answer(Answer::Yes);   // "Wollen sie das Programm wirklich beenden?"
    TMain window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));

    QVERIFY(prompter.scriptDone());
    QCOMPARE(prompter.messages().last(), QStringLiteral("Wollen sie das Programm wirklich beenden?"));
    QVERIFY(window.closeAccepted());
    QVERIFY(!window.session().open);
}

QTEST_MAIN(TestShellFlows)
#include "tst_shellflows.moc"
