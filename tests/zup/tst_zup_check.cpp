// `ZUP --check`: the real program, without a display, against a server on
// 127.0.0.1: the rows on stdout, exit 0; exit 2 and a German line on stderr
// when the list cannot be fetched. Nothing is downloaded or written.

#include "ZupTestKit.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// Runs the built ZUP binary as its own process with `--check` and checks only what it prints and
// its exit code. Each test starts from a fresh ZupTestKit made in init() and dropped in cleanup(),
// so served paths, installed files and queued commands never carry over from one test to the next.
class TestZupCheck : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ZupTestKit> m_kit;

    struct Run {
        // Stays -1 when the process crashed or was killed, so a comparison against 0 or 2 fails
        // instead of reading a stale exit code.
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Runs the program while this test's event loop keeps the server going.
    Run check()
    {
        QProcess process;
        // Starts from a copy of the caller's environment and removes every display setting, so the
        // program has to run its check with no GUI platform to fall back on.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        // Points the program at the kit's staging folder; the tests then assert that this folder
        // is left exactly as it was.
        environment.insert("ZUP_STAGING_DIR", m_kit->staging);
        process.setProcessEnvironment(environment);
        // The spy is attached before start(), so a process that ends very quickly still leaves its
        // finished signal in the spy.
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral(FIMBREL_BIN_DIR "/ZUP"), {"--check"});
        // The lambda is needed because QTRY_VERIFY returns from the enclosing function on failure,
        // and check() returns a Run rather than void. While it waits it keeps spinning this
        // process's event loop, which is what lets the in-process server answer the child's
        // request.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 60000); }();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void init() { m_kit = std::make_unique<ZupTestKit>(); }
    void cleanup() { m_kit.reset(); }

    void printsTheRowsTheWindowWouldShow()
    {
        // ZUP itself is not written into any folder, so its row shows the unknown version ?.?.?.?.
        ZupTestKit::writeFile(m_kit->mainFolder + "Fimbrel", ZupTestKit::program("1.0.0.0", "alt"));
        ZupTestKit::writeFile(m_kit->mainFolder + "libNovelet.so", ZupTestKit::program("1.0.5.0", "x"));
        m_kit->serveList({"[Fimbrel]", ZupTestKit::line("a", "Fimbrel", "1.0.6.0", "neu"),
                          ZupTestKit::line("b", "libNovelet.so", "1.0.5.0", "x"),
                          "c=http://www.korvana.de/updates/..,1.0.0.0", "[ZUP]",
                          ZupTestKit::line("a", "ZUP", "1.0.1.0", "z")});
        // Snapshot of the staging folder, compared again after the run to prove that nothing was
        // stored there.
        const QStringList before = QDir(m_kit->staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const Run run = check();
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString("Fimbrel\t1.0.0.0\t1.0.6.0\t\tFimbrel\tfällig\n"
                                  "libNovelet.so\t1.0.5.0\t1.0.5.0\tDatei ist aktuell.\tFimbrel\taktuell\n"
                                  "ZUP\t?.?.?.?\t1.0.1.0\t\tZUP\tfällig\n"));
        // The entry named ".." is skipped with one warning on stderr, and the run still exits 0
        // with the remaining rows.
        QCOMPARE(run.err, QString("ZUP: Eintrag mit ungültigem Dateinamen übergangen: "
                                  "http://www.korvana.de/updates/..,1.0.0.0\n"));
        // Only the list was fetched, and not into the staging folder.
        QCOMPARE(m_kit->server.paths(), QList<QByteArray>{"/updates/updates.ini"});
        QCOMPARE(QDir(m_kit->staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(ZupTestKit::commands(), QStringList());
    }

    void listThatCannotBeFetched_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("reason");
        // "missing": nothing is served at the list path, so the server answers 404; "0 bytes": the
        // path exists but its body is empty.
        QTest::newRow("missing") << false << "mit dem HTTP-Status 404";
        QTest::newRow("0 bytes") << true << "Sie ist leer.";
    }
    void listThatCannotBeFetched()
    {
        QFETCH(bool, empty);
        QFETCH(QString, reason);
        if (empty)
            m_kit->server.serve("/updates/updates.ini", "");
        const Run run = check();
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        // Exactly one line on stderr: the prefix with the full list address, the reason somewhere
        // inside it, and a single trailing newline.
        QVERIFY2(run.err.startsWith("ZUP: Die Updateliste http://" + m_kit->server.host()
                                    + "/updates/updates.ini konnte nicht geladen werden: ")
                     && run.err.contains(reason) && run.err.endsWith('\n') && run.err.count('\n') == 1,
                 qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestZupCheck)
#include "tst_zup_check.moc"
