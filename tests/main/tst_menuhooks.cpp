/*
 * Exercises the main window's menu hooks. showNews loads a plug-in from the given path and reports
 * through its bool result whether the plug-in ran; a missing file or a file that is no library
 * yields false. The update command, when no update program is found, sends exactly one error
 * message through the prompter and leaves the window open.
 */
#include "main/MainWindow.h"
#include "main/MenuHooks.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

class TestMenuHooks : public QObject {
    Q_OBJECT
private slots:
    void newsPluginIsCalledFromItsPath();
    void missingPluginDoesNothing();
    void missingUpdaterIsReported();
};

void TestMenuHooks::newsPluginIsCalledFromItsPath()
{
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("called"));
    // The variable is set before showNews runs, so the plug-in can read it during the call; the
    // mark file only exists afterwards if the plug-in really ran.
    qputenv("FAKE_NOVELET_MARK", QFile::encodeName(mark));
    QVERIFY(mainwin::showNews(QStringLiteral(FAKE_NOVELET_PATH)));
    QVERIFY(QFile::exists(mark));
}

void TestMenuHooks::missingPluginDoesNothing()
{
    QTemporaryDir dir;
    // newsPluginPath builds the plug-in's path inside the fresh, empty folder, so nothing is there
    // to load and the result must be false.
    QVERIFY(!mainwin::showNews(mainwin::newsPluginPath(dir.path() + QLatin1Char('/'))));
    // A file that is not a library is no plug-in either.
    QFile junk(dir.filePath(QStringLiteral("libNovelet.so")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("kein Programm");
    junk.close();
    QVERIFY(!mainwin::showNews(junk.fileName()));
}

void TestMenuHooks::missingUpdaterIsReported()
{
    // The test program's folder holds no update program.
    platform::ScriptedPrompter prompter;
    mainwin::MainWindow window(prompter);
    // The program path passed in is the test binary's own, so the update program is looked for
    // next to the test.
    window.FormCreate(QCoreApplication::applicationFilePath());
    window.show();
    window.actions().FullUpdateService1->trigger();
    QCOMPARE(prompter.messages(), QStringList{QStringLiteral("Die Datei ZUP wurde nicht gefunden.")});
    // asked() records every question the prompter received; the first one must be of the error
    // kind, not merely informational.
    QCOMPARE(prompter.asked().first().message.kind, platform::MessageKind::Error);
    // The window is still visible, so a missing update program does not end the session.
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestMenuHooks)
#include "tst_menuhooks.moc"
