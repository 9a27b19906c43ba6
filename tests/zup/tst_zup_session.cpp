// The update program's run without its window, against a server on
// 127.0.0.1: the list and its rows, the downloads, the running-program
// check, the installation, the commands for the main program, and the ways
// a run fails or ends early.

#include "ZupTestKit.h"

#include "platform/FileIo.h"
#include "platform/NamedMutex.h"
#include "platform/Registry.h"
#include "support/ScriptedPrompter.h"
#include "support/PermissionsApply.h"
#include "zup/UpdateRows.h"
#include "zup/UpdateSession.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using platform::Answer;
using zup::UpdateSession;

namespace {

const QByteArray OldMain = ZupTestKit::program("1.0.0.0", "alter Fimbrel");
const QByteArray NewMain = ZupTestKit::program("1.0.6.0", "neuer Fimbrel");
const QByteArray Plugin = ZupTestKit::program("1.0.5.0", "Novelet");
const QByteArray NewChanges = "neue Änderungen";
const QByteArray NewTool = ZupTestKit::program("1.0.0.1", "neues Werkzeug");
const QByteArray OldZup = ZupTestKit::program("1.0.0.0", "alter ZUP");
const QByteArray NewZup = ZupTestKit::program("1.0.1.0", "neuer ZUP");

// The exact texts the scripted prompter must have been asked to show, compared word for word in
// several tests.
const QString AllInstalled = QStringLiteral("Es wurden alle Updates erfolgreich heruntergeladen und installiert.");
const QString Aborted = QStringLiteral("Download abgebrochen.");

} // namespace

class TestUpdateSession : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ZupTestKit> m_kit;
    std::unique_ptr<platform::ScriptedPrompter> m_prompter;
    std::unique_ptr<UpdateSession> m_session;
    // Counts closeRequested signals; it is reset in init() so each test counts only its own.
    int m_closes = 0;

    QString main(const QString& name) const { return m_kit->mainFolder + name; }
    QString zupFile(const QString& name) const { return m_kit->zupFolder + name; }
    QString staged(const QString& name) const { return m_kit->staging + name; }

    // Installed: Fimbrel 1.0.0.0, libNovelet.so 1.0.5.0, Changes.qnw with a
    // ".ver" of 1.0.0.3, ZUP 1.0.0.0. The list offers newer Fimbrel,
    // Changes.qnw and ZUP, the same libNovelet.so and a new tool.
    void installStandardPrograms()
    {
        // The unusual mode 0750 lets updateRunInstallsAndLeavesCommandsForItsOwnFile prove that
        // the replacement file takes over the old file's permissions.
        ZupTestKit::writeFile(main("Fimbrel"), OldMain, 0750);
        ZupTestKit::writeFile(main("libNovelet.so"), Plugin, 0644);
        ZupTestKit::writeFile(main("Changes.qnw"), "alte Änderungen", 0644);
        ZupTestKit::writeFile(main("Changes.qnw.ver"), "1.0.0.3\n");
        ZupTestKit::writeFile(zupFile("ZUP"), OldZup, 0755);
    }

    // Each entry's body is passed to ZupTestKit::line, so a served file with a different body
    // counts as a bad download. Index 1 is the Fimbrel entry and index 5 is "[ZUP]"; tests that
    // replace or insert lines depend on these positions. "[Fremd]" belongs to no registered
    // program, so Fremd.exe never becomes a row and is never requested.
    QStringList standardLines(const QByteArray& mainBody = NewMain) const
    {
        return {"[Fimbrel]",
                ZupTestKit::line("Datei1", "Fimbrel", "1.0.6.0", mainBody),
                ZupTestKit::line("Datei2", "libNovelet.so", "1.0.5.0", Plugin),
                ZupTestKit::line("Datei3", "Changes.qnw", "1.0.0.4", NewChanges),
                ZupTestKit::line("Datei4", "Werkzeug", "1.0.0.1", NewTool),
                "[ZUP]",
                ZupTestKit::line("Datei1", "ZUP", "1.0.1.0", NewZup),
                "[Fremd]",
                ZupTestKit::line("Datei1", "Fremd.exe", "9.0.0.0", "x")};
    }

    // Serves the list and every offered file except Fremd.exe. Tests that need a fault overwrite
    // or remove single paths after this call.
    void serveStandard()
    {
        installStandardPrograms();
        m_kit->serveList(standardLines());
        m_kit->serveFile("Fimbrel", NewMain);
        m_kit->serveFile("libNovelet.so", Plugin);
        m_kit->serveFile("Changes.qnw", NewChanges);
        m_kit->serveFile("Werkzeug", NewTool);
        m_kit->serveFile("ZUP", NewZup);
    }

    void start(const QStringList& arguments = {})
    {
        // The session shows every message through the scripted prompter, so a test has to queue
        // one answer for each message it expects.
        m_session = std::make_unique<UpdateSession>(*m_prompter);
        // The window's part: close on request, asking FormCloseQuery.
        connect(m_session.get(), &UpdateSession::closeRequested, this, [this] {
            ++m_closes;
            m_session->FormCloseQuery();
        });
        // Always reports a connection, so only the local server decides whether a download
        // succeeds; noConnectionChangesNothing replaces this check.
        m_session->setConnectionCheck([](const QUrl&) { return true; });
        m_session->FormCreate({m_kit->zupFolder + "ZUP", arguments, m_kit->staging});
    }

    // Phase -1: fetches the list and waits for its end.
    bool loadList()
    {
        // At tag -1, GetClick starts fetching the list. The wait polls the downloader and returns
        // false if the download is still running after 20 seconds.
        m_session->GetClick();
        return QTest::qWaitFor([this] { return !m_session->downloader().isRunning(); }, 20000);
    }

    bool memoHas(const QString& text) const
    {
        for (const QString& line : m_session->memo()) {
            // Memo lines are matched on whatever follows " : ", so the text in front of the
            // separator plays no part.
            if (line.endsWith(" : " + text))
                return true;
        }
        return false;
    }

    QList<QByteArray> fileRequests() const
    {
        // Drops the list request, which leaves only the file downloads in the order the server
        // received them.
        QList<QByteArray> paths = m_kit->server.paths();
        paths.removeAll("/updates/updates.ini");
        return paths;
    }

    // Nothing of the list reached a program folder or the command channel.
    void verifyNothingInstalled()
    {
        // "<fehlt>" is what ZupTestKit::content returns for a missing file, so these checks also
        // prove that no backup and no new tool were created.
        QCOMPARE(ZupTestKit::content(main("Fimbrel")), OldMain);
        QCOMPARE(ZupTestKit::content(main("Fimbrel.bak")), QByteArray("<fehlt>"));
        QCOMPARE(ZupTestKit::content(main("Changes.qnw")), QByteArray("alte Änderungen"));
        QCOMPARE(ZupTestKit::content(main("Werkzeug")), QByteArray("<fehlt>"));
        QCOMPARE(ZupTestKit::content(zupFile("ZUP")), OldZup);
        QCOMPARE(ZupTestKit::commands(), QStringList());
    }

    // A program that records how it was started, as the main program.
    QString startRecorder()
    {
        // A shell script that appends its arguments to "gestartet" in the kit folder. A test
        // passes it as the main program and then reads that file to see whether, and how, the
        // program was started again.
        const QString script = m_kit->dir.path() + "/Hauptprogramm";
        ZupTestKit::writeFile(script, "#!/bin/sh\necho \"$@\" >> \"" + m_kit->dir.path().toUtf8() + "/gestartet\"\n",
                              0755);
        return script;
    }

private slots:
    void init()
    {
        m_kit = std::make_unique<ZupTestKit>();
        m_prompter = std::make_unique<platform::ScriptedPrompter>();
        m_closes = 0;
    }

    void cleanup()
    {
        // The session is destroyed before the kit so it never outlives the kit's folders. The main
        // folder gets its write permission back because unwritableProgramFolderInstallsNothing
        // removes it, and without it the temporary folder could not be fully deleted.
        m_session.reset();
        QFile::setPermissions(m_kit->mainFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_kit.reset();
    }

    void formCreate_data()
    {
        QTest::addColumn<QByteArray>("zembra");   // "<fehlt>": no marker file
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("testServer");
        QTest::addColumn<QString>("listAddress");
        QTest::addColumn<bool>("developer");
        // No zembra.txt: the list address comes from ZUP_UPDATE_URL. The quoted path given as the
        // argument is the main program's path, the same form beendenDuringTheDownloads uses.
        QTest::newRow("public server from the environment")
            << QByteArray("<fehlt>") << QStringList{"\"/opt/fimbrel/Fimbrel\""} << false
            << "http://127.0.0.1:9/oeffentlich/updates/updates.ini" << false;
        // Only the first line of zembra.txt names the test host, and "/ADM" turns on the developer
        // menu.
        QTest::newRow("test host from zembra.txt, /ADM")
            << QByteArray("lanhost:8080\nzweite Zeile\n") << QStringList{"/ADM"} << true
            << "http://lanhost:8080/updates/updates.ini" << true;
        // An empty zembra.txt still switches to test-server mode, but with the built-in host
        // localhost.
        QTest::newRow("empty zembra.txt: the built-in test host")
            << QByteArray("") << QStringList{} << true << "http://localhost/updates/updates.ini" << false;
    }
    void formCreate()
    {
        QFETCH(QByteArray, zembra);
        QFETCH(QStringList, arguments);
        QFile::remove(staged("zembra.txt"));
        if (zembra != "<fehlt>")
            ZupTestKit::writeFile(staged("zembra.txt"), zembra);
        // Set only around start(), because FormCreate reads it and later tests must not see it.
        qputenv("ZUP_UPDATE_URL", "http://127.0.0.1:9/oeffentlich/updates/updates.ini");
        start(arguments);
        qunsetenv("ZUP_UPDATE_URL");

        QTEST(m_session->testServerMode(), "testServer");
        QTEST(m_session->listAddress(), "listAddress");
        QTEST(m_session->developerMenu(), "developer");
        // Tag -1 means no list has been loaded yet; it becomes 0 once rows are shown and 1 after
        // an installation run.
        QCOMPARE(m_session->tag(), -1);
        QVERIFY(memoHas("Initialisiere Z.U.P."));
        // Registered as "ZUP" with its mutex and its own folder.
        QCOMPARE(LiveUpdateRegistry::ReadApplicationPath("ZUP"), m_kit->zupFolder);
        QStringList mutexes;
        LiveUpdateRegistry::ListMutexes(mutexes);
        QVERIFY(mutexes.contains("Updrift"));
    }

    void listShowsTheRowsOfRegisteredPrograms()
    {
        serveStandard();
        ZupTestKit::writeFile(main("Alt.dat"), ZupTestKit::program("2.0.0.0", "neuer als die Liste"));
        QStringList lines = standardLines();
        // Inserted at 5 to 7, in front of "[ZUP]", so all three entries fall inside the
        // "[Fimbrel]" section.
        lines.insert(5, "Datei5=http://www.korvana.de/updates/Alt.dat,1.9.0.0");
        // ".." and an address ending in "/" give no usable file name; each is skipped with its own
        // memo line and gets no row.
        lines.insert(6, "Datei6=http://www.korvana.de/updates/..,1.0.0.0");
        lines.insert(7, "Datei7=http://www.korvana.de/updates/,1.0.0.0");
        m_kit->serveList(lines);
        start();
        QVERIFY(loadList());

        // The columns are name, installed version, offered version, status text, section and due
        // state. There are six rows: the three rejected entries and the whole "[Fremd]" section
        // are left out.
        QCOMPARE(zup::checkLines(m_session->model().rows()),
                 QStringList({"Fimbrel\t1.0.0.0\t1.0.6.0\t\tFimbrel\tfällig",
                              "libNovelet.so\t1.0.5.0\t1.0.5.0\tDatei ist aktuell.\tFimbrel\taktuell",
                              "Changes.qnw\t1.0.0.3\t1.0.0.4\t\tFimbrel\tfällig",
                              "Werkzeug\t?.?.?.?\t1.0.0.1\t\tFimbrel\tfällig",
                              "Alt.dat\t2.0.0.0\t1.9.0.0\t\tFimbrel\taktuell",
                              "ZUP\t1.0.0.0\t1.0.1.0\t\tZUP\tfällig"}));
        const auto& rows = m_session->model().rows();
        QCOMPARE(rows[0].icon, int(zup::IconDue));
        QCOMPARE(rows[1].icon, int(zup::IconCurrent));
        QCOMPARE(rows[0].folder, m_kit->mainFolder);
        QCOMPARE(rows[0].address, QString("http://www.korvana.de/updates/Fimbrel"));
        // The highlight is on the screen only: the ZUP row's "Zugehörig"
        // is marked there, and still reads "ZUP" for the program.
        const QModelIndex zupApplication = m_session->model().index(5, zup::UpdateListModel::ApplicationColumn);
        QCOMPARE(zupApplication.data(zup::UpdateListModel::MarkupRole).toString(), QString("<hi>ZUP</hi>"));
        QCOMPARE(zupApplication.data().toString(), QString("ZUP"));

        QVERIFY(memoHas("Eintrag mit ungültigem Dateinamen übergangen: http://www.korvana.de/updates/..,1.0.0.0"));
        QVERIFY(memoHas("Eintrag mit ungültigem Dateinamen übergangen: http://www.korvana.de/updates/,1.0.0.0"));
        QVERIFY(memoHas("Suche Installierte Anwendungen und prüfe Versionsnummern"));
        QCOMPARE(m_session->tag(), 0);
        QCOMPARE(m_session->getButton().caption, QString("Updates downloaden"));
        QCOMPARE(m_session->getButton().look, zup::GetLook::Download);
        QVERIFY(m_session->getButton().enabled && m_session->getButton().visible);
        QVERIFY(m_session->beendenEnabled());
        // At this point only the fetched list is marked for deletion when the window closes.
        QCOMPARE(m_session->deleteAtClose(), QStringList{staged("updates.ini")});

        // Loading the list sends exactly one request, and its User-Agent and Accept headers are
        // checked here.
        QCOMPARE(m_kit->server.requests().size(), 1);
        const UpdateServer::Request& request = m_kit->server.requests().first();
        QCOMPARE(request.path, QByteArray("/updates/updates.ini"));
        QCOMPARE(request.headers.value("user-agent"), QByteArray("Updrift"));
        QCOMPARE(request.headers.value("accept"), QByteArray("*/*"));
        QVERIFY(m_prompter->asked().isEmpty());
    }

    void listWithoutRegisteredSectionOffersNothing()
    {
        m_kit->serveList({"[Fremd]", ZupTestKit::line("a", "Fremd.exe", "1.0.0.0", "x")});
        start();
        QVERIFY(loadList());
        QCOMPARE(m_session->model().rowCount(), 0);
        // With no row to offer, the button switches to its done look and is both disabled and
        // hidden.
        QCOMPARE(m_session->getButton().look, zup::GetLook::Done);
        QVERIFY(!m_session->getButton().enabled);
        QVERIFY(!m_session->getButton().visible);
        QVERIFY(memoHas("Es sind keine Updates verfügbar."));
    }

    void updateRunInstallsAndLeavesCommandsForItsOwnFile()
    {
        serveStandard();
        start();
        QVERIFY(loadList());
        // One answer, for the final "all installed" message. The results are checked right after
        // GetClick at tag 0, so GetClick returns only once the downloads and the installation are
        // finished.
        m_prompter->answer(Answer::Ok);
        m_session->GetClick();

        // Files of the main program: the old one as ".bak", the new one in
        // its place with the old one's permissions.
        QCOMPARE(ZupTestKit::content(main("Fimbrel")), NewMain);
        QCOMPARE(ZupTestKit::content(main("Fimbrel.bak")), OldMain);
        QCOMPARE(ZupTestKit::mode(main("Fimbrel")), 0750);
        QCOMPARE(ZupTestKit::content(main("Changes.qnw")), NewChanges);
        // The backup name is the part before the first "." plus ".bak": Changes.qnw becomes
        // Changes.bak, not Changes.qnw.bak.
        QCOMPARE(ZupTestKit::content(main("Changes.bak")), QByteArray("alte Änderungen"));
        // A new program file is a program.
        QCOMPARE(ZupTestKit::content(main("Werkzeug")), NewTool);
        // A file with no earlier version has no mode to take over, so it gets 0777 minus the
        // umask, which makes it executable.
        QCOMPARE(ZupTestKit::mode(main("Werkzeug")), int(0777 & ~platform::currentUmask()));
        // libNovelet.so is current, so it is neither downloaded nor backed up.
        QCOMPARE(ZupTestKit::content(main("libNovelet.bak")), QByteArray("<fehlt>"));

        // The update program's own file: its folder unchanged, commands for
        // the main program's next start, the staged file ready to be a program.
        QCOMPARE(ZupTestKit::content(zupFile("ZUP")), OldZup);
        QCOMPARE(ZupTestKit::commands(), QStringList({"D," + zupFile("ZUP") + ",",
                                                      "C," + staged("ZUP") + "," + zupFile("ZUP"),
                                                      "D," + staged("ZUP") + ","}));
        QCOMPARE(ZupTestKit::mode(staged("ZUP")), 0755);

        QCOMPARE(zup::checkLines(m_session->model().rows()),
                 QStringList({"Fimbrel\t1.0.0.0\t1.0.6.0\tUpdate installiert.\tFimbrel\tfällig",
                              "libNovelet.so\t1.0.5.0\t1.0.5.0\tDatei ist aktuell.\tFimbrel\taktuell",
                              "Changes.qnw\t1.0.0.3\t1.0.0.4\tUpdate installiert.\tFimbrel\tfällig",
                              "Werkzeug\t?.?.?.?\t1.0.0.1\tUpdate installiert.\tFimbrel\tfällig",
                              "ZUP\t1.0.0.0\t1.0.1.0\tFertig.\tZUP\tfällig"}));
        // After installing, Fimbrel's icon changes to current, while the ZUP row only reaches
        // "downloaded" because its own file waits for the queued commands.
        QCOMPARE(m_session->model().row(0).icon, int(zup::IconCurrent));
        QCOMPARE(m_session->model().row(4).icon, int(zup::IconDownloaded));
        QVERIFY(!m_session->model().row(0).captionMarked);
        QCOMPARE(m_session->tag(), 1);
        QCOMPARE(m_session->getButton().look, zup::GetLook::Done);
        QVERIFY(!m_session->getButton().enabled);
        QVERIFY(m_session->beendenEnabled());
        QCOMPARE(m_prompter->messages(), QStringList{AllInstalled});
        QVERIFY(memoHas("Benenne Fimbrel um in Fimbrel.bak"));
        QVERIFY(memoHas("Datei " + staged("Fimbrel") + " nach " + main("Fimbrel") + " kopiert."));
        QVERIFY(memoHas("Alle Updates heruntergeladen und installiert."));
        // Downloads run in row order and only for due rows: libNovelet.so is skipped as current
        // and Fremd.exe never appears.
        QCOMPARE(fileRequests(), QList<QByteArray>({"/updates/Fimbrel", "/updates/Changes.qnw", "/updates/Werkzeug",
                                                    "/updates/ZUP"}));

        // Closing deletes what was fetched for the others; the update
        // program's own file waits for the main program.
        QVERIFY(m_session->FormCloseQuery());
        for (const char* name : {"updates.ini", "Fimbrel", "Changes.qnw", "Werkzeug"})
            QCOMPARE(ZupTestKit::content(staged(name)), QByteArray("<fehlt>"));
        QCOMPARE(ZupTestKit::content(staged("ZUP")), NewZup);

        // The main program's next start carries the commands out.
        LiveUpdateRegistry::RunPendingCommands();
        QCOMPARE(ZupTestKit::content(zupFile("ZUP")), NewZup);
        QCOMPARE(ZupTestKit::mode(zupFile("ZUP")), 0755);
        QCOMPARE(ZupTestKit::content(staged("ZUP")), QByteArray("<fehlt>"));
        QCOMPARE(ZupTestKit::commands(), QStringList());
    }

    // Two files of one program whose names share the part before the first
    // ".": both backups are "A.bak", the later one wins.
    void backupsOfOneBaseNameReplaceEachOther()
    {
        ZupTestKit::writeFile(main("A.exe"), ZupTestKit::program("1.0.0.0", "alte exe"));
        ZupTestKit::writeFile(main("A.dll"), ZupTestKit::program("1.0.0.0", "alte dll"));
        const QByteArray exe = ZupTestKit::program("1.0.0.1", "neue exe");
        const QByteArray dll = ZupTestKit::program("1.0.0.1", "neue dll");
        m_kit->serveList({"[Fimbrel]", ZupTestKit::line("a", "A.exe", "1.0.0.1", exe),
                          ZupTestKit::line("b", "A.dll", "1.0.0.1", dll)});
        m_kit->serveFile("A.exe", exe);
        m_kit->serveFile("A.dll", dll);
        start();
        QVERIFY(loadList());
        m_prompter->answer(Answer::Ok);
        m_session->GetClick();
        QCOMPARE(ZupTestKit::content(main("A.exe")), exe);
        QCOMPARE(ZupTestKit::content(main("A.dll")), dll);
        // A.exe and A.dll both back up to "A.bak"; A.dll is the later entry, so the old dll is the
        // backup that stays.
        QCOMPARE(ZupTestKit::content(main("A.bak")), ZupTestKit::program("1.0.0.0", "alte dll"));
    }

    void badDownloadInstallsNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // The served body differs from the one its list entry was built from, so the downloaded
        // file is rejected against the list's checksum.
        QTest::newRow("wrong hash") << "hash"
                                    << "Die heruntergeladene Datei Fimbrel stimmt nicht mit der Prüfsumme der "
                                       "Updateliste überein.\n\nSie wurde verworfen; es wird nichts installiert.";
        // An entry without "sha256=" fails without being requested and without any message.
        QTest::newRow("no hash in the list") << "nohash" << "";
        // A 404 on a file ends the run with the same "Download abgebrochen." text as a failed
        // list.
        QTest::newRow("missing on the server") << "404" << Aborted;
    }
    void badDownloadInstallsNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        serveStandard();
        if (fault == "hash") {
            m_kit->serveFile("Fimbrel", ZupTestKit::program("1.0.6.0", "untergeschoben"));
        } else if (fault == "nohash") {
            QStringList lines = standardLines();
            // Replaces the Fimbrel entry (index 1) with one that has an address and a version but
            // no checksum.
            lines[1] = "Datei1=http://www.korvana.de/updates/Fimbrel,1.0.6.0";
            m_kit->serveList(lines);
        } else {
            m_kit->server.remove("/updates/Fimbrel");
        }
        start();
        QVERIFY(loadList());
        if (!message.isEmpty())
            m_prompter->answer(Answer::Ok);
        m_session->GetClick();

        QCOMPARE(m_session->model().row(0).status, zup::StatusFailed);
        QCOMPARE(m_session->model().row(0).icon, int(zup::IconFailed));
        QVERIFY(m_session->failureFlag());
        QCOMPARE(m_prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
        verifyNothingInstalled();
        // The file that failed never lies in the staging folder.
        QCOMPARE(ZupTestKit::content(staged("Fimbrel")), QByteArray("<fehlt>"));
        // The entry without a checksum is never requested; in the other two cases the request was
        // made.
        QCOMPARE(fileRequests().contains("/updates/Fimbrel"), fault != "nohash");
        // Later rows were still fetched, and failed for the flag.
        QCOMPARE(m_session->model().row(2).status, zup::StatusFailed);
    }

    void emptyListFailsTheWholeRun()
    {
        serveStandard();
        m_kit->server.serve("/updates/updates.ini", "");
        start();
        // The answer is queued before the list is loaded, because the failure message is shown
        // while the list is being fetched.
        m_prompter->answer(Answer::Ok);
        QVERIFY(loadList());
        const QString failure = "Es ist ein Fehler beim Downloaden der Updateinformationen aufgetreten.";
        QCOMPARE(m_prompter->messages(),
                 QStringList{failure + "\n\nPrüfen sie ob evtl. ihr Internet Explorer in den Offlinebetrieb "
                                       "versetzt wurde,\nÖffnen sie hierzu ein Browserfenster und sehen sie im Menu "
                                       "\"Datei\" nach."});
        QVERIFY(memoHas(failure));
        QVERIFY(memoHas("Datei heruntergeladen (0 Byte), gespeichert in " + staged("updates.ini")));
        // The empty list leaves the session at tag -1, so the button offers "Nach Updates suchen"
        // again.
        QCOMPARE(m_session->tag(), -1);
        QCOMPARE(m_session->getButton().caption, QString("Nach Updates suchen"));

        // A good list afterwards shows its rows, but the run stays failed.
        m_kit->serveList(standardLines());
        QVERIFY(loadList());
        QCOMPARE(m_session->tag(), 0);
        m_session->GetClick();
        for (int row : {0, 2, 3, 4})
            QCOMPARE(m_session->model().row(row).status, zup::StatusFailed);
        verifyNothingInstalled();
        QCOMPARE(m_prompter->messages().size(), 1);
    }

    void runningProgramIsNamedAndInstallGoesOn()
    {
        serveStandard();
        // A program whose key has no mutex is listed, never counted as running.
        platform::Registry registry;
        registry.openKey("Software\\Korvana\\Applications\\Kaputt", true);
        registry.writeString("Path", m_kit->dir.path() + "/kaputt/");
        registry.closeKey();
        // The test itself holds the "FimboKelda" mutex, so the session counts that program as
        // running, and it stays held while the installation goes on.
        const platform::NamedMutex mainProgram("FimboKelda");
        QVERIFY(mainProgram.isOwned());

        start();
        QVERIFY(loadList());
        // Two answers: OK on the error-kind warning that names FimboKelda, then OK on the final
        // success message.
        m_prompter->answer(Answer::Ok).answer(Answer::Ok);
        m_session->GetClick();

        QCOMPARE(m_prompter->messages(),
                 QStringList({"Achtung! Mindestens ein Programm befindet sich derzeit im Speicher! Es handelt sich "
                              "dabei um : \nFimboKelda \n\nEs müssen alle Programm welche evtl. aktualisiert werden "
                              "beendet werden! Bitte tun sie das, und klicken sie dann auf OK.",
                              AllInstalled}));
        QCOMPARE(m_prompter->asked().first().message.kind, platform::MessageKind::Error);
        QVERIFY(memoHas("Ermittle Programmdaten ..."));
        QVERIFY(memoHas("FimboKelda"));
        QVERIFY(memoHas("Fehlender Eintrag: Kaputt"));
        QCOMPARE(ZupTestKit::content(main("Fimbrel")), NewMain);
    }

    void beendenDuringTheDownloads_data()
    {
        QTest::addColumn<QString>("slowFile");
        QTest::addColumn<bool>("checkRuns");
        QTest::addColumn<QList<QByteArray>>("requested");
        QTest::newRow("first due row: the loop stops at the next")
            << "Fimbrel" << false << QList<QByteArray>{"/updates/Fimbrel"};
        QTest::newRow("last due row: the check still runs")
            << "ZUP" << true
            << QList<QByteArray>{"/updates/Fimbrel", "/updates/Changes.qnw", "/updates/Werkzeug", "/updates/ZUP"};
    }
    void beendenDuringTheDownloads()
    {
        QFETCH(QString, slowFile);
        QFETCH(bool, checkRuns);
        serveStandard();
        // The slow path gets the same body the list entry was built from, so the download only
        // fails because it is stopped.
        const QByteArray body = slowFile == "ZUP" ? NewZup : NewMain;
        m_kit->server.serveSlowly("/updates/" + slowFile.toUtf8(), body);
        const QString recorder = startRecorder();
        // The quoted recorder path is the main program that the session starts again after
        // "Beenden".
        start({'"' + recorder + '"'});
        QVERIFY(loadList());

        // "Beenden" once the slow file's progress shows in its status cell.
        int shown = -1;
        // Watches the model's progress. Once the current row is the slow file and shows progress
        // above 0, it records the value and queues BeendenClick with singleShot(0), so the click
        // runs from the event loop and not inside the model's signal. The shown < 0 guard makes it
        // fire only once.
        connect(&m_session->model(), &QAbstractItemModel::dataChanged, this, [&, this] {
            const int row = m_session->currentRow();
            if (shown < 0 && m_session->model().hasRow(row) && m_session->model().row(row).name == slowFile
                && m_session->model().row(row).progress > 0) {
                shown = m_session->model().row(row).progress;
                QTimer::singleShot(0, m_session.get(), [this] { m_session->BeendenClick(); });
            }
        });
        m_prompter->answer(Answer::Ok);
        m_session->GetClick();

        // A value strictly between 0 and 100 proves that "Beenden" came in the middle of the
        // download.
        QVERIFY(shown > 0 && shown < 100);
        QCOMPARE(m_prompter->messages(), QStringList{Aborted});
        QVERIFY(m_session->quitFlag());
        QVERIFY(m_closes >= 1);
        // Stopped at the first due row, the loop ends before the running-program check. Stopped at
        // the last row, that check has already run, and all four files were requested.
        QCOMPARE(memoHas("Ermittle Programmdaten ..."), checkRuns);
        QTEST(fileRequests(), "requested");
        verifyNothingInstalled();
        // The main program is started again, once, without its splash.
        QTRY_COMPARE(ZupTestKit::content(m_kit->dir.path() + "/gestartet"), QByteArray("/ISS\n"));
    }

    void closingTheWindowDuringADownloadInstallsNothing()
    {
        serveStandard();
        m_kit->server.serveSlowly("/updates/Changes.qnw", NewChanges);
        start();
        QVERIFY(loadList());
        // slowStarted fires once Changes.qnw begins to arrive; the close is queued so it runs
        // outside the server's signal.
        connect(&m_kit->server, &UpdateServer::slowStarted, this,
                [this] { QTimer::singleShot(0, m_session.get(), [this] { m_session->FormCloseQuery(); }); });
        m_session->GetClick();

        QVERIFY(m_prompter->asked().isEmpty());
        QVERIFY(!memoHas("Ermittle Programmdaten ..."));
        verifyNothingInstalled();
        // Fimbrel was downloaded before the close, yet its staged file is gone as well.
        QCOMPARE(ZupTestKit::content(staged("Fimbrel")), QByteArray("<fehlt>"));
    }

    void unwritableProgramFolderInstallsNothing()
    {
        serveStandard();
        start();
        QVERIFY(loadList());
        // The main folder becomes read and execute only, after the list has been loaded.
        QVERIFY(QFile::setPermissions(m_kit->mainFolder, QFile::ReadOwner | QFile::ExeOwner));
        m_prompter->answer(Answer::Ok);
        {
            // asUser lives only for the GetClick call.
            PermissionsApply asUser;
            m_session->GetClick();
        }

        QCOMPARE(m_prompter->messages().size(), 1);
        const QString message = m_prompter->messages().first();
        QVERIFY2(message.contains(m_kit->mainFolder) && message.contains("Paketverwaltung"), qPrintable(message));
        QVERIFY(memoHas("Keine Schreibrechte im Programmverzeichnis " + m_kit->mainFolder
                        + " - es wird nichts installiert."));
        // The write check runs before any download, so no file is requested.
        QCOMPARE(fileRequests(), QList<QByteArray>());
        verifyNothingInstalled();
        QCOMPARE(m_session->getButton().look, zup::GetLook::Done);
        QVERIFY(!m_session->getButton().enabled);
        // The main program's next start has nothing to do and nothing to fail on.
        LiveUpdateRegistry::RunPendingCommands();
    }

    void noConnectionChangesNothing()
    {
        serveStandard();
        start();
        // Replaced after FormCreate and before the click, so the check fails at the moment the
        // list would be fetched, and no request reaches the server.
        m_session->setConnectionCheck([](const QUrl&) { return false; });
        m_prompter->answer(Answer::Ok);
        m_session->GetClick();
        QCOMPARE(m_prompter->messages(), QStringList{"Es besteht keine Internetverbindung."});
        QVERIFY(memoHas("Keine Internetverbindung gefunden."));
        QCOMPARE(m_session->tag(), -1);
        QVERIFY(m_kit->server.requests().isEmpty());
    }

    void failedListDownloadCanBeRepeated()
    {
        serveStandard();
        // With the list removed the server answers 404, which gives "Download abgebrochen.".
        // Unlike the empty list, this does not set the failure flag.
        m_kit->server.remove("/updates/updates.ini");
        start();
        m_prompter->answer(Answer::Ok);
        QVERIFY(loadList());
        QCOMPARE(m_prompter->messages(), QStringList{Aborted});
        QVERIFY(memoHas(Aborted));
        QCOMPARE(m_session->tag(), -1);
        QVERIFY(!m_session->failureFlag());

        m_kit->serveList(standardLines());
        QVERIFY(loadList());
        QCOMPARE(m_session->tag(), 0);
        // Five rows: the four Fimbrel entries and ZUP, with "[Fremd]" left out.
        QCOMPARE(m_session->model().rowCount(), 5);
    }
};

QTEST_GUILESS_MAIN(TestUpdateSession)
#include "tst_zup_session.moc"
