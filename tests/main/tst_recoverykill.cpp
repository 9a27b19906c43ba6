// A run killed with SIGKILL after an edit, and the next start's question.
// The killed run is this test program started again in a child mode that
// builds the real main window, opens a database named as on the command
// line and changes an entry.

#include "WindowParts.h"
#include "gui/DatabaseTestKit.h"
#include "main/MainWindow.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"
#include "store/RecoveryRecords.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <cstdio>

using mainwin::MainWindow;
using platform::Answer;

Q_DECLARE_METATYPE(platform::Answer)

namespace {

const QString Executable = QStringLiteral("/opt/fimbrel/Fimbrel");
const char ChildSwitch[] = "--killed-run";

// The run that is killed: opens `database`, adds an entry, says so and
// waits.
int killedRun(const QString& database)
{
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable, database);
    store::Database& open = databaseOf(window);
    if (!open.isOpen())
        return 2;
    open.appendRecord(film(QStringLiteral("Brazil")));
    open.changesMade();
    fputs("bereit\n", stdout);
    fflush(stdout);
    return QApplication::exec();
}

} // namespace

class TestRecoveryKill : public QObject {
    Q_OBJECT
private slots:
    void nextStartAsks_data();
    void nextStartAsks();
};

// clang-format off
void TestRecoveryKill::nextStartAsks_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Yes: the changes are back, unsaved") << Answer::Yes;
    QTest::newRow("No: the changes are discarded") << Answer::No;
}
// clang-format on

void TestRecoveryKill::nextStartAsks()
{
    QFETCH(Answer, answer);

    platform::Registry().deleteKey(QStringLiteral("Software"));
    ConfigT config;
    QTemporaryDir dir;
    LoadSettings(config, dir.path() + QLatin1Char('/'));
    config.loadLastDatabase = false;
    WriteSettings(config);
    const QString db = dir.filePath(QStringLiteral("Filme.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("Alien"))});

    QProcess run;
    run.start(QCoreApplication::applicationFilePath(), {QLatin1String(ChildSwitch), db});
    QVERIFY(run.waitForStarted());
    QByteArray out;
    QDeadlineTimer deadline(30000);
    while (!out.contains("bereit") && !deadline.hasExpired() && run.state() == QProcess::Running) {
        run.waitForReadyRead(200);
        out += run.readAllStandardOutput();
    }
    QVERIFY2(out.contains("bereit"), run.readAllStandardError().constData());
    run.kill(); // SIGKILL
    QVERIFY(run.waitForFinished());
    QCOMPARE(run.exitStatus(), QProcess::CrashExit);

    // The working copy survives in the cache folder, named by the record.
    const QList<store::RecoveryRecord> left = store::abandonedRecords(store::recoveryFolder());
    QCOMPARE(left.size(), 1);
    const QString copy = left.first().workingCopyPath;
    QCOMPARE(left.first().databasePath, db);
    QVERIFY2(copy.startsWith(defaultTempDirectory()), qPrintable(copy));
    QCOMPARE(contentOf(copy).names, (QStringList{QStringLiteral("Alien"), QStringLiteral("Brazil")}));

    platform::ScriptedPrompter prompter;
    prompter.answer(answer);
    {
        MainWindow window(prompter);
        window.FormCreate(Executable);
        QCOMPARE(prompter.asked().size(), 1);
        QCOMPARE(prompter.asked().first().message.helpContext, store::RecoveryHelp);
        store::Database& open = databaseOf(window);
        QCOMPARE(contentOf(db).names, QStringList{QStringLiteral("Alien")});
        if (answer == Answer::Yes) {
            QVERIFY(open.isOpen());
            QVERIFY(open.isChanged());
            QCOMPARE(open.databasePath(), db);
            open.Speichern1Click();
            QCOMPARE(contentOf(db).names, (QStringList{QStringLiteral("Alien"), QStringLiteral("Brazil")}));
        } else {
            QVERIFY(!open.isOpen());
            QVERIFY(!QFile::exists(copy));
        }
        prompter.answer(Answer::Yes); // "Wollen sie das Programm wirklich beenden?"
        window.show();
        QVERIFY(window.close());
        window.FormDestroy();
    }
    QVERIFY(prompter.scriptDone());
    QCOMPARE(prompter.unexpected(), 0);
    // A normal end leaves nothing to recover.
    QVERIFY(QDir(store::recoveryFolder()).entryList({QStringLiteral("*.recovery")}, QDir::Files).isEmpty());
    QVERIFY(!QFile::exists(copy));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], ChildSwitch) == 0)
        return killedRun(QString::fromLocal8Bit(argv[2]));
    TestRecoveryKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recoverykill.moc"
