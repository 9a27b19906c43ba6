/*
 * Starts the built program as a child process and checks its start-up from outside, next to two
 * pure functions that read the command line. The running-instance tests hold the same named mutex
 * the program uses, and the handover test also opens that name's instance socket. The settings
 * tests prepare the registry hive file beforehand: they delete it, seed it, or keep it busy. The
 * message tests never click a dialog. They read the program's standard error until a known phrase
 * appears, then kill and reap the process, so a hung program costs at most the deadline.
 */
#include "appregistry/LiveUpdateRegistry.h"
#include "main/InstanceChannel.h"
#include "main/StartUp.h"
#include "platform/NamedMutex.h"
#include "platform/Registry.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Built from the build's binary directory macro; every test that launches the program starts this
// path.
const QString Program = QStringLiteral(FIMBREL_BIN_DIR "/Fimbrel");

// True once the program has written its Config Size value. pendingCommandsRunAtStart polls this
// and treats it as the point by which the queued commands must have run.
bool settingsStamped()
{
    platform::Registry registry;
    return registry.openKey(QStringLiteral("Software\\Korvana\\Fimbo"), false)
           && registry.valueExists(QStringLiteral("Config Size"));
}

// Standard error of a started program until it says `text`, it ends, or
// the deadline passes; the program is killed afterwards either way.
QByteArray errorOutputUntil(QProcess& program, const QByteArray& text)
{
    QByteArray err;
    QDeadlineTimer deadline(30000);
    // Polls in 200 ms slices, so the loop sees the awaited text, the program's exit and the 30 s
    // deadline without sitting in one long blocking wait.
    while (!err.contains(text) && !deadline.hasExpired() && program.state() == QProcess::Running) {
        program.waitForReadyRead(200);
        err += program.readAllStandardError();
    }
    // One more read picks up output that arrived after the loop's last check, for example when the
    // program wrote its message and exited in the same slice.
    err += program.readAllStandardError();
    return err;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // In a void helper a failing QVERIFY records the failure and returns from the helper only, so
    // the calling test goes on running.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The data reaches the file when QFile is closed at the end of this scope.
    file.write(data);
}

} // namespace

// QTest runs each private slot as a test in declaration order. A slot ending in _data supplies the
// rows for the slot of the same name.
class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void splashSwitch_data();
    void splashSwitch();
    void secondStartIsRefused();
    void databaseArgument_data();
    void databaseArgument();
    void secondStartHandsItsDatabaseOver();
    void pendingCommandsRunAtStart();
    void hiveInUseStartsOnTheDefaults();
    void fileSizeLimitEndsInAMessage();
};

// clang-format off
void TestStartUp::splashSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("suppressed");
    // Only an upper-case /ISS in first place counts. The rows 'lower case' and 'second place'
    // expect false, while arguments after the switch do not matter.
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("/ISS") << QStringList{"/ISS"} << true;
    QTest::newRow("lower case") << QStringList{"/iss"} << false;
    QTest::newRow("second place") << QStringList{"x", "/ISS"} << false;
    QTest::newRow("with more") << QStringList{"/ISS", "x"} << true;
}
// clang-format on

void TestStartUp::splashSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, suppressed);
    QCOMPARE(mainwin::splashSuppressed(arguments), suppressed);
}

void TestStartUp::secondStartIsRefused()
{
    // Deleting the hive first lets the last check tell whether the refused program created it.
    QFile::remove(platform::Registry::hivePath());
    platform::NamedMutex running(QStringLiteral("FimboKelda"));
    QVERIFY(running.isOwned());

    QProcess second;
    // /ISS goes first, so splashSuppressed would be true for this command line.
    second.start(Program, {QStringLiteral("/ISS")});
    QVERIFY(second.waitForStarted());
    // The refusal waits for its OK; we read it off the terminal instead.
    QByteArray err;
    // The loop waits at most 20 s and ends early if the program exits.
    QDeadlineTimer deadline(20000);
    while (!err.contains("bereits gestartet") && !deadline.hasExpired()
           && second.state() == QProcess::Running) {
        second.waitForReadyRead(200);
        err += second.readAllStandardError();
    }
    // Killing is required because the refused program does not end on its own before its message
    // is confirmed.
    second.kill();
    second.waitForFinished();
    // The loop only waited for a fragment; the whole sentence is checked here.
    QVERIFY2(err.contains("Das Programm ist bereits gestartet."), err.constData());
    // Neither the registry nor the settings were touched.
    QVERIFY(!QFile::exists(platform::Registry::hivePath()));
}

// clang-format off
void TestStartUp::databaseArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("/ISS alone") << QStringList{"/ISS"} << "";
    // Relative paths are joined to the second argument, /home/u, and normalised. 'Filme/A.fmz'
    // becomes /home/u/Filme/A.fmz, and '../B.fmz' after /ISS becomes /home/B.fmz.
    QTest::newRow("relative, against the start folder") << QStringList{"Filme/A.fmz"} << "/home/u/Filme/A.fmz";
    QTest::newRow("after /ISS") << QStringList{"/ISS", "../B.fmz"} << "/home/B.fmz";
    QTest::newRow("absolute") << QStringList{"/daten/C.fmz"} << "/daten/C.fmz";
    // Because the switch is case-sensitive, '/iss' is an absolute path and comes back unchanged.
    QTest::newRow("lower-case /iss is a path") << QStringList{"/iss"} << "/iss";
}
// clang-format on

void TestStartUp::databaseArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(mainwin::databaseArgument(arguments, QStringLiteral("/home/u")), expected);
}

void TestStartUp::secondStartHandsItsDatabaseOver()
{
    // This test stands in for the running first program.
    platform::NamedMutex running(QStringLiteral("FimboKelda"));
    QVERIFY(running.isOwned());
    // The socket path is derived from the same name as the mutex, so the launched program finds
    // this server.
    mainwin::InstanceServer server(mainwin::instanceSocketPath(QStringLiteral("FimboKelda")));
    QVERIFY(server.isListening());
    // The spy keeps each databaseHandedOver emission together with its argument.
    QSignalSpy handedOver(&server, &mainwin::InstanceServer::databaseHandedOver);

    QTemporaryDir dir;
    QProcess second;
    // Starting in a temporary folder lets the test check that the relative 'Sammlung.fmz' arrives
    // as an absolute path inside that folder.
    second.setWorkingDirectory(dir.path());
    second.start(Program, {QStringLiteral("/ISS"), QStringLiteral("Sammlung.fmz")});
    QVERIFY(second.waitForStarted());
    // The handover must come within 20 s. After it, the second program must exit by itself with
    // code 0.
    QVERIFY(handedOver.wait(20000));
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    // The outer first() is the first emission and the inner first() is its path argument.
    QCOMPARE(handedOver.first().first().toString(), dir.filePath(QStringLiteral("Sammlung.fmz")));
    // A program that handed its database over must not also print the refusal text.
    QVERIFY(!second.readAllStandardError().contains("bereits gestartet"));
}

void TestStartUp::pendingCommandsRunAtStart()
{
    QTemporaryDir dir;
    const QString doomed = dir.filePath(QStringLiteral("alt.bin"));
    const QString source = dir.filePath(QStringLiteral("neu.bin"));
    const QString target = dir.filePath(QStringLiteral("ziel.bin"));
    writeFile(doomed, "weg");
    writeFile(source, "neuer Inhalt");
    writeFile(target, "alter Inhalt");
    // Two queued commands. The checks below expect the D target to be gone and the C target to
    // hold the source file's bytes.
    LiveUpdateRegistry::AddCommand(QStringLiteral("D"), doomed, QString());
    LiveUpdateRegistry::AddCommand(QStringLiteral("C"), source, target);

    QProcess program;
    program.start(Program, {QStringLiteral("/ISS")});
    QVERIFY(program.waitForStarted());
    // Checks every 100 ms for up to 30 s. QTest::qWait keeps the event loop turning between
    // checks.
    QDeadlineTimer deadline(30000);
    while (!settingsStamped() && !deadline.hasExpired())
        QTest::qWait(100);
    program.kill();
    program.waitForFinished();

    // This is checked again after the kill, so a timeout fails here instead of passing unnoticed.
    QVERIFY(settingsStamped());
    QVERIFY(!QFile::exists(doomed));
    QFile copied(target);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("neuer Inhalt"));
    // The queue key must be gone once the commands have been carried out.
    QVERIFY(!platform::Registry().keyExists(QStringLiteral("Software\\Korvana\\Commands")));
}

void TestStartUp::hiveInUseStartsOnTheDefaults()
{
    // The hive starts fresh and is seeded with Config Size 4931. The braces destroy this Registry
    // before the next one is opened.
    QFile::remove(platform::Registry::hivePath());
    {
        platform::Registry registry;
        registry.openKey(QStringLiteral("Software\\Korvana\\Fimbo"), true);
        registry.writeInteger(QStringLiteral("Config Size"), 4931);
    }
    // Another program in the middle of a write batch that does not end.
    platform::Registry other;
    // This Registry stays open for the whole run of the program. closeKey comes only after the
    // program has been killed.
    other.openKey(QStringLiteral("Software\\Korvana\\Fremd"), true);
    other.writeInteger(QStringLiteral("Gehalten"), 1);

    QProcess program;
    program.start(Program, {QStringLiteral("/ISS")});
    QVERIFY(program.waitForStarted());
    // Waits for the end of the defaults message rather than its start.
    const QByteArray err = errorOutputUntil(program, "nicht gespeichert");
    // Read before the kill: the program must still be running after the message, not have exited.
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    other.closeKey();

    QVERIFY(stillRunning);
    QVERIFY2(err.contains("wird gerade von einem anderen Programm benutzt.\n\nDas Programm arbeitet mit den "
                          "Standardeinstellungen; Änderungen werden nicht gespeichert."),
             err.constData());
    // Nothing was written to the file: no registration, the foreign stamp kept.
    platform::Registry registry;
    // The program did not register itself. The next two checks show that the seeded 4931 is
    // unchanged, so nothing was written while the hive was busy.
    QVERIFY(!registry.keyExists(QStringLiteral("Software\\Korvana\\Applications")));
    QVERIFY(registry.openKey(QStringLiteral("Software\\Korvana\\Fimbo"), false));
    QCOMPARE(registry.readInteger(QStringLiteral("Config Size")), 4931);
}

void TestStartUp::fileSizeLimitEndsInAMessage()
{
    // With no hive, the program must create the file and write to it.
    QFile::remove(platform::Registry::hivePath());
    // 512 bytes: the first write into the hive goes beyond it.
    QProcess program;
    // The shell sets the file-size limit with ulimit -f 1 and then execs the program, passed as
    // $0, with /ISS. Because exec replaces the shell, the limit, exit status and output all belong
    // to the program.
    program.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("ulimit -f 1; exec \"$0\" /ISS"), Program});
    QVERIFY(program.waitForStarted());
    const QByteArray err = errorOutputUntil(program, "Einstellungsdatei");
    // A stopped process with CrashExit means a signal ended it. The test requires that it did not
    // die this way and reported the failed write instead.
    const bool killedBySignal =
        program.state() != QProcess::Running && program.exitStatus() == QProcess::CrashExit;
    program.kill();
    program.waitForFinished();
    QVERIFY(!killedBySignal);
    // Standard error must hold both the program-name prefix and the I/O error text.
    QVERIFY2(err.contains("Fimbrel: ") && err.contains("Ein-/Ausgabefehler"), err.constData());
}

// Needs no widgets, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
