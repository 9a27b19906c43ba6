/*
 * Drives store::Database through DatabaseFixture, with a scripted prompter and a recording view,
 * and checks both what the user would be shown and what lands on disk. The areas covered are
 * password access, the version check before a load, refusal of files that are not databases, the
 * working copy made after the open, saving and save-as, closing with changes, new databases, the
 * recent list and the change signals. Each test writes its files with the store's own writer and
 * scripts every answer before the command runs. It then compares the prompter's log, the view's
 * calls and panels, and the file bytes. Commands expected to fail run inside platform::runGuarded,
 * and the test asserts that it returns false.
 */
#include "DatabaseTestKit.h"

#include "store/SessionRecentList.h"
#include "store/SideFiles.h"

#include "platform/CommandGuard.h"
#include "platform/FileError.h"
#include "support/PermissionsApply.h"

#include <QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

using platform::Answer;
using platform::PasswordAnswer;
using platform::ScriptedPrompter;
using store::Database;
using Icon = platform::StatusIcon;

namespace {

// The exact question a load asks for a file whose version is older than the program's, compared
// word for word in versionDecidesConversionQuestion.
const QString ConversionQuestion = QStringLiteral(
    "Achtung! Diese Datei wurde mit einer älteren Version erstellt, sie muss Konvertiert werden. "
    "Anschliessend ist das Laden mit der alten Programm Version jedoch nicht mehr möglich! "
    "Möchten Sie das?");
// The question a close asks when there are unsaved changes and no autosave.
const QString SaveQuestion = QStringLiteral("Sollen ihre Änderungen an der Datenbank gespeichert werden?");
// The first sentence of the notice shown after Yes to the conversion question; its trailing space
// joins the sentence that follows, which says whether the file opens read-only or not at all.
const QString NoConversionYet = QStringLiteral(
    "Die Konvertierung älterer Datenbanken ist in dieser Programmversion noch nicht möglich. ");

// A file error names its file below the platform's text.
bool namesAFile(const QString& shown, const QString& errorText)
{
    // A file error reads as the platform's text, a blank line, "Datei: " and an absolute path; the
    // "/" makes a relative or missing path fail the check.
    return shown.startsWith(errorText + QStringLiteral("\n\nDatei: /"));
}

// An entry of old layout 2 (version 1.0.3.95 to 1.0.3.99, 7336 bytes) with
// its description inline, where the current layout keeps length bytes.
QByteArray oldLayout2Entry(const QByteArray& title)
{
    // Zero-filled record; byte 24 holds the title length and the title follows from byte 25, so a
    // title must fit in one length byte.
    QByteArray record(7336, '\0');
    record[24] = char(title.size());
    record.replace(25, title.size(), title);
    record[6976] = 1; // in use
    // 27 characters repeated 20 times: a 540-byte description written inline from offset 1064.
    const QByteArray description = QByteArray("Ein Film ueber einen Film. ").repeated(20);
    record.replace(1064, description.size(), description);
    return record;
}

// The question after a wrong password; threeAttempts expects it with 2 attempts left, then with 1.
QString wrongPassword(int left)
{
    return QStringLiteral(
               "Das Passwort war falsch, Sie haben noch %1 Versuche, möchten sie es nochmal probieren?")
        .arg(left);
}

// Keeps the prompter's entries of one kind, in the order they were asked.
QList<ScriptedPrompter::Asked> askedOf(const ScriptedPrompter& prompter, ScriptedPrompter::Kind kind)
{
    QList<ScriptedPrompter::Asked> found;
    for (const auto& asked : prompter.asked()) {
        if (asked.kind == kind)
            found << asked;
    }
    return found;
}

// Writes beyond `bytes` fail with EFBIG while it lives: a full disk in
// miniature that also works for root.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ turns a write beyond the limit into an EFBIG error instead of a signal that
    // ends the process. Only the soft limit is lowered; the hard limit stays as it was.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit. Tests hold it in std::optional so they can lift it before the
    // checks that write again.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

// Holds the working copies begun while it lives before their first byte,
// until it opens or the copy is told to stop: the open of a large
// database returns with its copy still running.
class CopyGate {
public:
    CopyGate()
    {
        // The hook captures the shared flag, not the gate, and polls every millisecond until the
        // gate opens or the copy's own cancel flag is set.
        store::PendingCopy::setStartHook([open = m_open](const std::atomic<bool>& cancelled) {
            while (!open->load() && !cancelled.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    // Opening first releases any copy still waiting; removing the hook afterwards lets later
    // copies start at once.
    ~CopyGate()
    {
        open();
        store::PendingCopy::setStartHook({});
    }
    // A copy would share the flag, and the destructor of either one would clear the hook.
    CopyGate(const CopyGate&) = delete;
    CopyGate& operator=(const CopyGate&) = delete;
    void open() { m_open->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> m_open = std::make_shared<std::atomic<bool>>(false);
};

// The files of a temp folder, the hidden partial ones included.
QStringList filesIn(const QString& folder)
{
    // Hidden files are listed too, so the partial working copy written during the copy is counted
    // (closingStopsTheWorkingCopy expects exactly one).
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Needed because Answer is a data column by itself and inside QList<Answer>.
Q_DECLARE_METATYPE(platform::Answer)

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    // Each _data slot fills the rows that the test slot of the same name reads with QFETCH.
    void passwordDecidesAccess_data();
    void passwordDecidesAccess();
    void atInPasswordSurvivesSave();
    void threeAttempts_data();
    void threeAttempts();
    void versionDecidesConversionQuestion_data();
    void versionDecidesConversionQuestion();
    void declinedConversionLeavesNoDatabase();
    void yesWithoutConversion_data();
    void yesWithoutConversion();
    void notADatabaseIsRefused_data();
    void notADatabaseIsRefused();
    void cutShortLastRecordIsReported();
    void listIsFilledWhileTheWorkingCopyIsMade();
    void closingStopsTheWorkingCopy_data();
    void closingStopsTheWorkingCopy();
    void copyFailingAfterTheOpenRefusesWrites();
    void loadFailureLeavesNoDatabase_data();
    void loadFailureLeavesNoDatabase();
    void savingTwiceGivesIdenticalFiles();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveAsThenLoad();
    void saveAsOntoTheWorkingCopy();
    void failedSaveAsKeepsTheOpenDatabase();
    void closeWithChanges_data();
    void closeWithChanges();
    void newDatabase();
    void newDatabaseCancelled();
    void newDatabaseOverAnExistingFile_data();
    void newDatabaseOverAnExistingFile();
    void startupLoad();
    void workingCopyOfSameNameIsReplaced();
    void databaseInTempFolderIsNeverATempFile();
    void deletionListBelongsToItsDatabase();
    void recentListAdd_data();
    void recentListAdd();
    void recentItemWithAmpersand();
    void recentItemWhoseFileIsGone();
    void updateLoadAgain();
    void storeRecentList();
    void announcesItsChanges();
};

// --- Passwords ---

// clang-format off
void TestDatabase::passwordDecidesAccess_data()
{
    QTest::addColumn<QString>("rw");
    QTest::addColumn<QString>("ro");
    QTest::addColumn<QString>("typed");        // "-" = no prompt expected
    QTest::addColumn<bool>("hintsShown");
    // The test reads 25 as full access ("Vollzugriff") and 15 as read-only ("Nur Lesen").
    QTest::addColumn<int>("mode");             // 0 = refused

    // The stored full password is matched only by its first 25 characters: typing those 25 opens
    // with full access, and typing all 30 is refused.
    const QString longPassword = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");   // 30 characters
    // No password is set, so no prompt appears and the file opens with full access; the hint value
    // of this row is never checked.
    QTest::newRow("no passwords: no prompt") << "" << "" << "-" << true << 25;
    // With no full password set, an empty entry matches it and opens with full access. In this
    // data the read-only hint is shown exactly when no read-only password is set.
    QTest::newRow("only read-only set, empty entry") << "" << "lesen" << "" << false << 25;
    QTest::newRow("only read-only set, read-only entry") << "" << "lesen" << "lesen" << false << 15;
    // An empty entry matches the unset read-only password and gives read-only access.
    QTest::newRow("only full set, empty entry") << "voll" << "" << "" << true << 15;
    QTest::newRow("only full set, full entry") << "voll" << "" << "voll" << true << 25;
    // When both passwords are the same, typing it gives full access.
    QTest::newRow("equal passwords") << "gleich" << "gleich" << "gleich" << false << 25;
    QTest::newRow("both set, read-only entry") << "voll" << "lesen" << "lesen" << false << 15;
    // The full password is "Voll" and "voll" is typed; it matches neither password, so the load is
    // refused.
    QTest::newRow("case matters") << "Voll" << "lesen" << "voll" << false << 0;
    QTest::newRow("long password opens with its first 25")
        << longPassword << "lesen" << longPassword.left(25) << false << 25;
    QTest::newRow("long password typed whole is wrong")
        << longPassword << "lesen" << longPassword << false << 0;
    // Other writers do not refuse "@" inside a value.
    QTest::newRow("@ in the full password, empty entry") << "p@q" << "lesen" << "" << false << 0;
    QTest::newRow("@ in the full password, read-only entry") << "p@q" << "lesen" << "lesen" << false << 15;
    // The full-access value ends at its first "@".
    QTest::newRow("@ in the full password, full entry") << "p@q" << "lesen" << "p" << false << 25;
    // The full value is "p", so typing all of "p@q" matches neither password.
    QTest::newRow("@ in the full password, typed whole") << "p@q" << "lesen" << "p@q" << false << 0;
}
// clang-format on

void TestDatabase::passwordDecidesAccess()
{
    QFETCH(QString, rw);
    QFETCH(QString, ro);
    QFETCH(QString, typed);
    QFETCH(bool, hintsShown);
    QFETCH(int, mode);

    DatabaseFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien")}, properties(rw, ro));

    // The password answer is scripted only when a prompt is expected. For a refused row, a No to
    // the retry question ends the load after one attempt.
    f.laden(db, [&] {
        if (typed != "-")
            f.prompter.answerPassword(PasswordAnswer::Ok, typed);
        if (mode == 0)
            f.prompter.answer(Answer::No); // no further attempt
    });

    const auto prompts = askedOf(f.prompter, ScriptedPrompter::Kind::Password);
    // One prompt, or none for the row marked "-".
    QCOMPARE(prompts.size(), typed == "-" ? 0 : 1);
    if (!prompts.isEmpty())
        QCOMPARE(prompts.first().password.showReadOnlyHint, hintsShown);
    QCOMPARE(f.prompter.unexpected(), 0);
    QVERIFY(f.prompter.scriptDone());

    QCOMPARE(f.database.isOpen(), mode != 0);
    QCOMPARE(f.view.count("enabledButtons"), mode != 0 ? 1 : 0);
    // The path panel shows the chosen file even when the load is refused.
    QCOMPARE(f.view.panelText[platform::Panel::DatabasePath], db);
    if (mode != 0) {
        QCOMPARE(f.database.accessMode(), mode);
        // The typed text is kept as entered, and it stays a null string when no prompt was shown.
        QCOMPARE(f.database.enteredPassword(), typed == "-" ? QString() : typed);
        QCOMPARE(f.view.panelText[platform::Panel::Access], mode == 25 ? "Vollzugriff" : "Nur Lesen");
        QCOMPARE(f.view.panelIcon[platform::Panel::Access], mode == 25 ? Icon::FullAccess : Icon::ReadOnly);
        // A successful open refreshes the list once.
        QCOMPARE(f.view.count("refreshList"), 1);
        QCOMPARE(f.database.props().Author, "Tester");
    } else {
        // A refused load leaves the access panel empty.
        QCOMPARE(f.view.panelText[platform::Panel::Access], QString());
    }
}

// clang-format off
void TestDatabase::threeAttempts_data()
{
    QTest::addColumn<QStringList>("typed");       // one per prompt; "!quit" / "!abort" for the buttons
    QTest::addColumn<QList<Answer>>("retries");   // answers to the "Versuche" questions
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("closesWindow");

    // "geheim" is the full password of this file, so the third attempt opens with full access.
    QTest::newRow("right on the third attempt")
        << QStringList{"a", "b", "geheim"} << QList<Answer>{Answer::Yes, Answer::Yes} << true << false;
    // After the third wrong entry no retry question follows, so only two retry answers are
    // scripted, and the main window is closed.
    QTest::newRow("wrong on the third attempt ends the program")
        << QStringList{"a", "b", "c"} << QList<Answer>{Answer::Yes, Answer::Yes} << false << true;
    // No to the retry question ends the load without opening and without closing the window.
    QTest::newRow("no further attempt") << QStringList{"a"} << QList<Answer>{Answer::No} << false << false;
    QTest::newRow("Abbrechen") << QStringList{"!abort"} << QList<Answer>{} << false << false;
    // The Beenden (quit) button closes the window; Abbrechen (abort) in the row above does not.
    QTest::newRow("Beenden ends the program") << QStringList{"!quit"} << QList<Answer>{} << false << true;
    QTest::newRow("Beenden on the second attempt")
        << QStringList{"a", "!quit"} << QList<Answer>{Answer::Yes} << false << true;
}
// clang-format on

void TestDatabase::threeAttempts()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<Answer>, retries);
    QFETCH(bool, opens);
    QFETCH(bool, closesWindow);

    DatabaseFixture f;
    const QString db = f.path("Geheim.fmz");
    writeDatabaseFile(db, {film("Alien")}, properties("geheim", "lesen"));
    f.prompter.answerFile(db);
    // The script interleaves the answers in the order the load asks for them: each password
    // answer, then the retry answer that follows it, if any.
    for (int i = 0; i < typed.size(); ++i) {
        if (typed[i] == "!quit")
            f.prompter.answerPassword(PasswordAnswer::Quit);
        else if (typed[i] == "!abort")
            f.prompter.answerPassword(PasswordAnswer::Abort);
        else
            f.prompter.answerPassword(PasswordAnswer::Ok, typed[i]);
        if (i < retries.size())
            f.prompter.answer(retries[i]);
    }
    f.database.Laden1Click();

    QVERIFY(f.prompter.scriptDone());
    QCOMPARE(f.prompter.unexpected(), 0);
    const auto prompts = askedOf(f.prompter, ScriptedPrompter::Kind::Password);
    QCOMPARE(prompts.size(), typed.size());
    // Prompts are numbered from 1 on.
    for (int i = 0; i < prompts.size(); ++i)
        QCOMPARE(prompts[i].password.attempt, i + 1);

    const auto questions = askedOf(f.prompter, ScriptedPrompter::Kind::Message);
    QCOMPARE(questions.size(), retries.size());
    for (int i = 0; i < questions.size(); ++i) {
        // With i counting from 0, the first retry question names 2 attempts left and the second
        // names 1.
        QCOMPARE(questions[i].message.text, wrongPassword(2 - i));
        QCOMPARE(questions[i].message.kind, platform::MessageKind::Error);
        QCOMPARE(questions[i].message.buttons, platform::Buttons::YesNoHelp);
        QCOMPARE(questions[i].message.helpContext, 25005);
    }

    QCOMPARE(f.database.isOpen(), opens);
    QCOMPARE(f.database.isChanged(), false);
    QCOMPARE(f.view.count("enabledButtons"), opens ? 1 : 0);
    QCOMPARE(f.view.count("closeMainWindow"), closesWindow ? 1 : 0);
    // Closing the window is the last call, after the load's own calls on the view.
    if (closesWindow)
        QCOMPARE(f.view.calls.last(), "closeMainWindow"); // after the load was wound up
    if (opens)
        QCOMPARE(f.database.accessMode(), 25);
    // Only a load that opens the file adds it to the recent list.
    QCOMPARE(f.database.recentList().contains(db), opens);
}

// --- Versions and conversion ---

// clang-format off
void TestDatabase::versionDecidesConversionQuestion_data()
{
    QTest::addColumn<QString>("version");   // "none": a file without any "LV@"
    QTest::addColumn<bool>("asks");

    QTest::newRow("current version") << "1.0.5.2" << false;
    // A newer version than the program's asks nothing either.
    QTest::newRow("newer version") << "1.0.6.0" << false;
    QTest::newRow("1.0.4.7") << "1.0.4.7" << true;
    QTest::newRow("compared as text: 1.0.10.0") << "1.0.10.0" << true;
    QTest::newRow("no LV@ counts as 0.0.0.0") << "none" << true;
}
// clang-format on

void TestDatabase::versionDecidesConversionQuestion()
{
    QFETCH(QString, version);
    QFETCH(bool, asks);

    DatabaseFixture f;
    const QString db = f.path("Alt.fmz");
    // Two bare records with no header record, so the file names no version.
    if (version == "none")
        writeBytes(db, store::encodeRecord(film("Alien")) + store::encodeRecord(film("Brazil")));
    else
        writeDatabaseFile(db, {film("Alien"), film("Brazil")}, properties(), version);

    // The conversion hook counts its calls and checks the file version at the moment it runs.
    int conversions = 0;
    f.database.setConversion([&] {
        ++conversions;
        QCOMPARE(f.database.fileVersion(), version == "none" ? "0.0.0.0" : version);
    });
    f.laden(db, [&] {
        if (asks)
            f.prompter.answer(Answer::Yes);
    });

    QCOMPARE(f.prompter.unexpected(), 0);
    const auto questions = askedOf(f.prompter, ScriptedPrompter::Kind::Message);
    QCOMPARE(questions.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(questions[0].message.text, ConversionQuestion);
        QCOMPARE(questions[0].message.kind, platform::MessageKind::Confirmation);
        QCOMPARE(questions[0].message.helpContext, 25004);
        // The conversion runs while the conversion progress is shown.
        QVERIFY(f.view.calls.indexOf("showConversion") < f.view.calls.indexOf("hideConversion"));
    }
    QCOMPARE(conversions, asks ? 1 : 0);
    QVERIFY(f.database.isOpen());
    QCOMPARE(f.database.isChanged(), asks); // a converted copy is unsaved
    QCOMPARE(f.database.accessMode(), 25);
    // After the load, LoadVersion holds the program's version whatever the file's version was.
    QCOMPARE(f.database.props().LoadVersion, "1.0.5.2");
    // A file without a header has no author, so the default "Unbekannt" shows.
    QCOMPARE(f.database.props().Author, version == "none" ? "Unbekannt" : "Tester");
}

void TestDatabase::declinedConversionLeavesNoDatabase()
{
    DatabaseFixture f;
    const QString db = f.path("Alt.fmz");
    // A full password is set, yet no password prompt follows: No to the conversion question ends
    // the load before the password is asked.
    writeDatabaseFile(db, {film("Alien")}, properties("geheim"), "1.0.4.7");
    bool converted = false;
    f.database.setConversion([&] { converted = true; });

    f.laden(db, [&] { f.prompter.answer(Answer::No); });

    QVERIFY(!converted);
    const auto dialogs = askedOf(f.prompter, ScriptedPrompter::Kind::OpenFile);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].file.title, "Datenbank laden");
    QCOMPARE(dialogs[0].file.filter, "Fimbrel Datenbank (*.fmz)");
    QCOMPARE(dialogs[0].file.defaultSuffix, "fmz");
    QVERIFY(!f.database.isOpen());
    QVERIFY(!f.database.isChanged());
    // isLoaded stays true while isOpen is false.
    QVERIFY(f.database.isLoaded());
    QCOMPARE(askedOf(f.prompter, ScriptedPrompter::Kind::Password).size(), 0);
    QCOMPARE(f.view.count("enabledButtons"), 0);
    QCOMPARE(f.view.count("refreshList"), 0);
    QCOMPARE(f.view.panelText[platform::Panel::DatabasePath], db); // the path stays shown
    QCOMPARE(f.view.panelText[platform::Panel::Access], QString());
    // A declined load neither joins the recent list nor becomes the last database file.
    QVERIFY(f.database.recentList().isEmpty());
    QCOMPARE(f.config.lastDatabasefile, QString());
}

// clang-format off
void TestDatabase::yesWithoutConversion_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opens");   // read-only and unconverted

    QTest::newRow("records of the current layout, version 1.0.4.7") << "1.0.4.7" << true;
    QTest::newRow("entries without a header record") << "no-header" << true;
    QTest::newRow("0 bytes") << "empty" << true;
    // The older layout 2 cannot be opened at all, even read-only.
    QTest::newRow("old layout 2: not opened") << "layout-2" << false;
}
// clang-format on

void TestDatabase::yesWithoutConversion()
{
    QFETCH(QString, file);
    QFETCH(bool, opens);

    DatabaseFixture f;
    const QString db = f.path("Alt.fmz");
    if (file == "1.0.4.7")
        writeDatabaseFile(db, {film("Alien"), film("Brazil")}, properties("voll"), "1.0.4.7");
    if (file == "no-header")
        writeBytes(db, store::encodeRecord(film("Alien")) + store::encodeRecord(film("Brazil")));
    if (file == "empty")
        writeBytes(db, {});
    if (file == "layout-2") {
        // The record that carries the version marker in its title, with its in-use byte cleared,
        // follows one ordinary entry.
        QByteArray header = oldLayout2Entry("Interner Eintrag.LV@1.0.3.97@");
        header[6976] = 0;
        writeBytes(db, oldLayout2Entry("Alien") + header);
    }
    // A snapshot of the file bytes, used to show that nothing in this test writes to the file.
    const QByteArray before = readBytes(db);

    f.laden(db, [&] {
        f.prompter.answer(Answer::Yes);
        if (file == "1.0.4.7")
            f.prompter.answerPassword(PasswordAnswer::Ok, "voll");
    });

    QCOMPARE(f.prompter.unexpected(), 0);
    QVERIFY(f.prompter.scriptDone());
    // The last message is the "not yet possible" sentence, followed by either the read-only notice
    // or the not-opened notice, each naming the file.
    QCOMPARE(f.prompter.messages().last(),
             NoConversionYet
                 + (opens ? QStringLiteral("Die Datei \"%1\" wird unverändert im Modus NUR LESEN "
                                           "geöffnet und nicht überschrieben.")
                          : QStringLiteral("Die Datei \"%1\" wird nicht geöffnet."))
                       .arg(db));
    QCOMPARE(f.view.count("showConversion"), 0);
    QVERIFY(!f.database.isChanged());
    QCOMPARE(f.database.isOpen(), opens);
    QCOMPARE(f.database.isUnconverted(), opens);
    if (opens) {
        // Even the full-access password gives read-only access.
        QCOMPARE(f.database.accessMode(), 15);
        QCOMPARE(f.view.panelText[platform::Panel::Access], "Nur Lesen");
        // Whatever asks for a save, the file stays as it is.
        f.database.markChanged();
        // Save and save-as are both refused, and so is the close with autosave on, which tries to
        // save instead of asking; each refusal shows the same message, which gives the three
        // compared below.
        QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Speichern1Click(); }));
        QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Speichernals1Click(); }));
        f.config.saveDatabaseAutosave = true;
        QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Schliessen1Click(); }));
        const QString refused =
            QStringLiteral("Die Datei \"%1\" ist nicht konvertiert und wird deshalb nicht "
                           "überschrieben.")
                .arg(db);
        QCOMPARE(f.prompter.messages().mid(f.prompter.messages().size() - 3),
                 (QStringList{refused, refused, refused}));
    }
    // In every row the file keeps its bytes.
    QCOMPARE(readBytes(db), before);

    // The next database opened is an ordinary one again.
    f.database.markChanged(false);
    const QString current = f.path("Neu.fmz");
    writeDatabaseFile(current, {film("Casablanca")});
    f.laden(current);
    // Neither the unconverted state nor the read-only access carries over to the next database.
    QVERIFY(!f.database.isUnconverted());
    QCOMPARE(f.database.accessMode(), 25);
}

// clang-format off
void TestDatabase::notADatabaseIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // A single, otherwise valid record with one byte changed, which the row name counts as a
    // damaged boolean.
    QByteArray damaged = store::encodeRecord(film("Alien"));
    damaged[343] = 7;   // GetOut
    QTest::newRow("text file") << QByteArray("Einkaufsliste: Milch, Brot, Butter.\n").repeated(400);
    // A version marker inside plain text does not make the file a database.
    QTest::newRow("text file naming a version")
        << QByteArray("Interner Eintrag.LV@1.0.5.2@ und mehr Text\n").repeated(200);
    // 1000 zero bytes, fewer than one record.
    QTest::newRow("shorter than one record") << QByteArray(1000, '\0');
    QTest::newRow("one record with a damaged boolean") << damaged;
}
// clang-format on

void TestDatabase::notADatabaseIsRefused()
{
    QFETCH(QByteArray, bytes);

    DatabaseFixture f;
    const QString file = f.path("Notizen.fmz");
    writeBytes(file, bytes);

    f.laden(file);

    // Refused before the conversion question and before the image folder.
    QCOMPARE(
        f.prompter.messages(),
        QStringList{QStringLiteral("Die Datei \"%1\" ist keine Fimbrel Datenbank und wird nicht geöffnet.")
                        .arg(file)});
    // The refusal is shown as an error.
    QCOMPARE(f.prompter.asked().last().message.kind, platform::MessageKind::Error);
    QVERIFY(!f.database.isOpen());
    QVERIFY(!f.database.isChanged());
    QCOMPARE(f.view.count("enabledButtons"), 0);
    // Unlike a declined conversion, a refusal resets the path panel.
    QCOMPARE(f.view.panelText[platform::Panel::DatabasePath], "Keine Datei geladen.");
    // The image folder is never created for a refused file.
    QVERIFY(!QFileInfo::exists(f.path("Notizen (Image Folder)")));
    // A close after the refusal must not write the file either.
    f.database.Schliessen1Click();
    QCOMPARE(readBytes(file), bytes);
}

void TestDatabase::cutShortLastRecordIsReported()
{
    DatabaseFixture f;
    const QString db = f.path("Kurz.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil")});
    // The first 700 bytes of a third record are appended, so the message must name exactly those
    // 700 bytes.
    writeBytes(db, readBytes(db) + store::encodeRecord(film("Casablanca")).left(700));

    f.laden(db);

    QVERIFY(f.database.isOpen());
    QVERIFY(!f.database.isChanged());
    QCOMPARE(
        f.prompter.messages(),
        QStringList{QStringLiteral("Die Datei \"%1\" endet mit einem unvollständigen Eintrag. Die letzten "
                                   "700 Bytes wurden nicht gelesen; beim Speichern werden sie nicht "
                                   "übernommen.")
                        .arg(db)});
    // The file still opens, with a warning, and the list is refreshed once.
    QCOMPARE(f.prompter.asked().last().message.kind, platform::MessageKind::Warning);
    QCOMPARE(f.view.count("refreshList"), 1);
}

// The open's full pass reads the database file while the working copy is
// still being made, and the open returns without waiting for the copy:
// reads keep to the database file, the first write waits for the copy
// (saying so in the progress panel) and lands in the working copy, which
// every read uses from then on. The window has its commands (and the list
// its columns) before the pass, as before.
void TestDatabase::listIsFilledWhileTheWorkingCopyIsMade()
{
    // Declared before the fixture, so it is destroyed after it.
    CopyGate gate;
    DatabaseFixture f;
    const QString db = f.path("Parallel.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil"), film("Casablanca")});
    const QByteArray stored = readBytes(db);
    // The working copy is the file name inside the temp folder.
    const QString workingCopy = f.config.tempDirectory + "Parallel.fmz";
    QString passReads;
    int buttonsDuringPass = -1;
    // Records, at the moment of the list pass, which file is read and how many times the buttons
    // were enabled.
    f.view.onRefresh = [&] {
        passReads = f.database.readPath();
        buttonsDuringPass = f.view.count("enabledButtons");
    };
    QStringList progressPanel;
    // The first write puts its waiting text in the progress panel, and only then is the gate
    // opened. This proves that the write waits for the copy, which was held until that moment.
    f.view.onStatus = [&](platform::Panel panel, const QString& text) {
        if (panel != platform::Panel::Progress)
            return;
        progressPanel << text;
        gate.open(); // the copy goes on while the write waits
    };

    f.laden(db);

    QVERIFY(f.database.isOpen());
    QCOMPARE(passReads, db);
    QCOMPARE(buttonsDuringPass, 1);
    QCOMPARE(f.view.count("enabledButtons"), 1);
    QCOMPARE(f.database.recentList().value(0), db);
    QCOMPARE(f.config.lastDatabasefile, db);
    // The gate is still shut, so the working copy does not exist yet under its name.
    QVERIFY(!QFile::exists(workingCopy));
    QCOMPARE(f.database.readPath(), db);
    // Reads before any write come from the database file and show no progress text.
    f.database.readCurrent(2);
    QCOMPARE(f.database.current().Name, "Brazil");
    QVERIFY(progressPanel.isEmpty());

    store::FilmRecord changed = f.database.current();
    changed.Name = "Brazil (Director's Cut)";
    f.database.writeRecord(2, changed);

    // The waiting text appears, then the panel is cleared with an empty text.
    QCOMPARE(progressPanel, (QStringList{"Arbeitskopie wird angelegt ...", ""}));
    QCOMPARE(f.database.readPath(), workingCopy);
    QCOMPARE(f.database.workingCopyPath(), workingCopy);
    f.database.readCurrent(1);
    f.database.readCurrent(2);
    QCOMPARE(f.database.current().Name, "Brazil (Director's Cut)");
    // The working copy holds all three entries, including the change; the database file itself is
    // unchanged.
    QCOMPARE(contentOf(workingCopy).names, (QStringList{"Alien", "Brazil (Director's Cut)", "Casablanca"}));
    QCOMPARE(readBytes(db), stored);
}

// clang-format off
void TestDatabase::closingStopsTheWorkingCopy_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Schliessen") << "close";
    QTest::newRow("another database opened") << "another";
    // Program end is played as the window does it: temp files are deleted, then the fixture is
    // destroyed.
    QTest::newRow("program end") << "end";
}
// clang-format on

// Whatever ends the database while its copy still runs does not wait for
// the copy, and no partial working copy stays in the temp folder. (The gate
// stays shut: only the stop request ends these copies. At program end the
// temp files go first, as the window does it; a copy let go on after that
// would put its working copy back for good.)
void TestDatabase::closingStopsTheWorkingCopy()
{
    QFETCH(QString, how);

    CopyGate gate;
    QTemporaryDir temp;
    // Held in std::optional so the "end" row can destroy the fixture in the middle of the test.
    std::optional<DatabaseFixture> f(std::in_place);
    // A temp folder of its own, so the file counts below see only this database's copies.
    f->config.tempDirectory = temp.path() + "/";
    const QString db = f->path("Gross.fmz");
    const QString other = f->path("Klein.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil")});
    writeDatabaseFile(other, {film("Casablanca")});
    f->laden(db);
    QVERIFY(f->database.isOpen());
    QCOMPARE(filesIn(temp.path()).size(), 1); // the hidden partial file

    if (how == "close")
        f->database.Schliessen1Click();
    if (how == "another")
        f->laden(other);
    if (how == "end") {
        // The gate opens only after the temp files are deleted: any copy that was not stopped
        // would now write its file, and the checks below would find it.
        f->database.deleteTempFiles();
        gate.open();
        f->database.workingCopyPath();
        f.reset();
    }

    const QStringList left = filesIn(temp.path());
    QVERIFY2(left.filter("Gross").isEmpty(), qPrintable(left.join(", ")));
    // After another database opens, only Klein's own copy may remain in the folder.
    QCOMPARE(left.size(), how == "another" ? 1 : 0);
    if (how == "another") {
        QVERIFY(f->database.isOpen());
        // Klein reads from its own file while its copy is still held by the gate.
        f->database.readCurrent(1);
        QCOMPARE(f->database.current().Name, "Casablanca");
    }
}

// A copy that fails after the open (here: the temp folder is full) leaves
// the database readable from its own file; every write is refused with the
// copy's error before anything is written, nothing is marked changed, and
// the close has nothing to save.
void TestDatabase::copyFailingAfterTheOpenRefusesWrites()
{
    DatabaseFixture f;
    const QString db = f.path("Voll.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil"), film("Casablanca")});
    const QByteArray stored = readBytes(db);
    // The message names the copy's error and the working copy path, not the database file.
    const QString expected =
        "Die Arbeitskopie der Datenbank konnte nicht angelegt werden (" + platform::fileErrorText(EFBIG)
        + "). Änderungen sind deshalb nicht möglich; die Datenbank bleibt unverändert und kann weiter "
          "angesehen werden.\n\nDatei: "
        + f.config.tempDirectory + "Voll.fmz";
    // A limit of one record size lets the three-record copy fail. The limit is set before the
    // load, so the failure happens after the open.
    std::optional<FileSizeLimit> limit(std::in_place, store::RecordSize);

    f.laden(db);

    QVERIFY(f.database.isOpen());
    f.database.readCurrent(3);
    QCOMPARE(f.database.current().Name, "Casablanca");
    store::FilmRecord changed = f.database.current();
    changed.Name = "Casablanca (1942)";
    // The write is refused before anything is written, with the copy's error.
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.writeRecord(3, changed); }));
    QCOMPARE(f.prompter.messages().last(), expected);
    // Even marking the database changed is refused, and so is saving, with the same message.
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.markChanged(); }));
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Speichern1Click(); }));
    QCOMPARE(f.prompter.messages().last(), expected);
    // The limit is lifted, so only the refused commands ran under it.
    limit.reset();

    QVERIFY(!f.database.isChanged());
    QCOMPARE(f.database.readPath(), db);
    f.database.readCurrent(3);
    QCOMPARE(f.database.current().Name, "Casablanca");
    f.database.Schliessen1Click();
    QVERIFY(!f.database.isOpen());
    QCOMPARE(readBytes(db), stored);
    // The failed copy leaves no file in the temp folder.
    QCOMPARE(filesIn(f.config.tempDirectory), QStringList());
}

// clang-format off
void TestDatabase::loadFailureLeavesNoDatabase_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");

    // 3000 filler bytes, then a version marker with too few bytes after it, so reading it runs
    // past the end of the file.
    QTest::newRow("LV@ too near the end") << "lv-at-end" << "Versuch hinter dem Dateiende zu lesen";
    // Nothing is written for this row, so the chosen file does not exist.
    QTest::newRow("file gone before the copy") << "gone" << "Datei nicht gefunden";
    // The temp folder points to a folder that does not exist, so the working copy cannot be made.
    QTest::newRow("temp folder missing") << "no-temp" << "Datei nicht gefunden";
}
// clang-format on

void TestDatabase::loadFailureLeavesNoDatabase()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);

    DatabaseFixture f;
    const QString good = f.path("Gut.fmz");
    writeDatabaseFile(good, {film("Alien")});
    f.laden(good);
    QVERIFY(f.database.isOpen());
    // The previous database has changes and autosave is on, so closing it before the new load
    // saves it without a question.
    f.database.markChanged();
    f.config.saveDatabaseAutosave = true; // the close before the load saves without asking

    const QString bad = f.path("Kaputt.fmz");
    if (damage == "lv-at-end")
        writeBytes(bad, QByteArray(3000, 'x') + "LV@1.0.5");
    if (damage == "no-temp") {
        writeDatabaseFile(bad, {film("Brazil")});
        f.config.tempDirectory = f.path("fehlt/");
    }
    // Cleared so that the last call checked below comes from the failed load.
    f.view.calls.clear();
    f.prompter.answerFile(bad);
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Laden1Click(); }));

    QVERIFY2(namesAFile(f.prompter.messages().last(), message), qPrintable(f.prompter.messages().last()));
    QVERIFY(!f.database.isOpen());
    QVERIFY(!f.database.isChanged());
    QCOMPARE(f.view.calls.last(), "disabledButtons");
    QCOMPARE(f.view.count("enabledButtons"), 0);
    QCOMPARE(f.view.panelText[platform::Panel::DatabasePath], "Keine Datei geladen.");
    // The recent list, the last database file and the contents of the good file remain as they
    // were.
    QCOMPARE(f.database.recentList(), QStringList{good});
    QCOMPARE(f.config.lastDatabasefile, good);
    QCOMPARE(contentOf(good).names, QStringList{"Alien"});
}

// --- Saving ---

void TestDatabase::savingTwiceGivesIdenticalFiles()
{
    DatabaseFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil", "brazil.jpg", "brazil.rtf"), film("Casablanca")},
                      properties("voll", "lesen"));
    // Saving needs full access.
    f.laden(db, [&] { f.prompter.answerPassword(PasswordAnswer::Ok, "voll"); });
    QCOMPARE(f.database.accessMode(), 25);

    // Delete "Brazil" the way the delete command does.
    const QString cover = f.database.imageFolder() + "brazil.jpg";
    const QString description = f.database.imageFolder() + "brazil.rtf";
    writeBytes(cover, "jpg");
    writeBytes(description, "rtf");
    f.database.readCurrent(2);
    QCOMPARE(f.database.current().Name, "Brazil");
    {
        store::FilmRecord record = f.database.current();
        // Deleting an entry clears InUse and writes the record back at its index.
        record.InUse = false;
        f.database.setCurrent(record);
    }
    f.database.writeCurrent(2);
    // The queued side files are removed by the save.
    f.database.queueSideFileDeletion(description);
    f.database.queueSideFileDeletion(cover);
    f.database.markChanged();

    // After the first save the flag is clear, and a second save without changes writes identical
    // bytes.
    f.database.Speichern1Click();
    const QByteArray first = readBytes(db);
    QVERIFY(!f.database.isChanged());
    f.database.Speichern1Click();
    QCOMPARE(readBytes(db), first);

    const FileContent content = contentOf(db);
    // The saved file holds the 2 live entries and 1 header, while the working copy keeps all 4
    // records: the header plus three entries, the deleted one included.
    QCOMPARE(content.names, (QStringList{"Alien", "Casablanca"}));
    QCOMPARE(content.headers, 1);
    QVERIFY(!QFile::exists(cover));
    QVERIFY(!QFile::exists(description));
    // The working copy keeps its record indexes.
    QCOMPARE(store::WorkingCopy(f.database.workingCopyPath()).count(), 4);

    // The saved file opens again with its passwords and without conversion.
    DatabaseFixture again;
    // Reopened with the read-only password: read-only access and no message, so no conversion
    // question.
    again.laden(db, [&] { again.prompter.answerPassword(PasswordAnswer::Ok, "lesen"); });
    QCOMPARE(again.database.accessMode(), 15);
    QCOMPARE(again.prompter.messages(), QStringList());
}

// A full-access save writes the read-only password back, even when the
// full-access password holds an "@".
void TestDatabase::atInPasswordSurvivesSave()
{
    DatabaseFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien")}, properties("p@q", "lesen"));
    // Typing "p" gives full access, since the full value ends at its first "@".
    f.laden(db, [&] { f.prompter.answerPassword(PasswordAnswer::Ok, "p"); });
    QCOMPARE(f.database.accessMode(), 25);
    f.database.markChanged();
    f.database.Speichern1Click();

    DatabaseFixture again;
    // Reopened read-only: the read-only password and the author survived the save.
    again.laden(db, [&] { again.prompter.answerPassword(PasswordAnswer::Ok, "lesen"); });
    QCOMPARE(again.database.accessMode(), 15);
    QCOMPARE(again.database.props().RoPasswort, "lesen");
    QCOMPARE(again.database.props().Author, "Tester");
}

// clang-format off
void TestDatabase::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");

    QTest::newRow("working copy deleted") << "working-copy-gone" << "Datei nicht gefunden";
    // The full disk is played by FileSizeLimit, so the message carries the EFBIG text.
    QTest::newRow("disk full") << "disk-full" << platform::fileErrorText(EFBIG);
    QTest::newRow("folder read-only") << "read-only" << "Dateizugriff verweigert";
    QTest::newRow("folder replaced by a file") << "folder-replaced" << "Datei nicht gefunden";
}
// clang-format on

void TestDatabase::failedSaveKeepsOldFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);

    DatabaseFixture f;
    // The database sits in a subfolder, so the folder's permissions and name can be changed.
    QDir(f.dir.path()).mkdir("Filme");
    const QString db = f.path("Filme/Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil", "brazil.jpg"), film("Casablanca"), film("Dune")});
    f.laden(db);
    QVERIFY(f.database.isOpen());
    const QByteArray before = readBytes(db);

    // A change with a side file due for deletion.
    const QString cover = f.database.imageFolder() + "brazil.jpg";
    writeBytes(cover, "jpg");
    f.database.readCurrent(2);
    {
        store::FilmRecord record = f.database.current();
        record.InUse = false;
        f.database.setCurrent(record);
    }
    f.database.writeCurrent(2);
    f.database.queueSideFileDeletion(cover);
    f.database.markChanged();

    // The original bytes are looked for here; for the replaced folder they are in the renamed one.
    QString oldFile = db;
    std::optional<FileSizeLimit> limit;
    std::optional<PermissionsApply> permissions;
    if (failure == "working-copy-gone")
        QFile::remove(f.database.workingCopyPath());
    if (failure == "disk-full")
        limit.emplace(2 * store::RecordSize);
    if (failure == "read-only") {
        QFile::setPermissions(f.path("Filme"), QFile::ReadOwner | QFile::ExeOwner);
        permissions.emplace();
    }
    if (failure == "folder-replaced") {
        // The folder moves away and a plain file takes its name, so the save path leads through a
        // file.
        QDir(f.dir.path()).rename("Filme", "Weg");
        writeBytes(f.path("Filme"), "kein Ordner");
        oldFile = f.path("Weg/Sammlung.fmz");
    }

    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Speichern1Click(); }));
    QVERIFY2(namesAFile(f.prompter.messages().last(), message), qPrintable(f.prompter.messages().last()));
    // Closing with autosave tries again, fails again and keeps the database open.
    f.config.saveDatabaseAutosave = true;
    // The close tries the save again, fails again and leaves the database open.
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Schliessen1Click(); }));
    limit.reset();
    permissions.reset();
    // Write permission is given back to the owner before the checks.
    QFile::setPermissions(f.path("Filme"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The old file keeps its bytes.
    QCOMPARE(readBytes(oldFile), before);
    QVERIFY(f.database.isChanged());
    QVERIFY(f.database.isOpen());
    QCOMPARE(f.view.count("disabledButtons"), 1); // only the close before the load
    // After the rename the image folder path no longer exists, so the cover is not checked there.
    if (failure != "folder-replaced")
        QVERIFY(QFile::exists(cover));
    // No temp or partial file remains next to the database.
    QCOMPARE(QDir(QFileInfo(oldFile).path()).entryList(QDir::Files), QStringList{"Sammlung.fmz"});
}

void TestDatabase::saveAsThenLoad()
{
    DatabaseFixture f;
    const QString db = f.path("Sammlung.fmz");
    // Brazil's cover "fehlt.jpg" is never created, so save-as meets a missing side file.
    writeDatabaseFile(db,
                      {film("Alien", "alien.jpg", "alien.rtf"), film("Brazil", "fehlt.jpg"),
                       film("Casablanca", "casa.jpg")},
                      properties("voll", "lesen"));
    f.laden(db, [&] { f.prompter.answerPassword(PasswordAnswer::Ok, "voll"); });
    QVERIFY(f.database.isOpen());
    writeBytes(f.database.imageFolder() + "alien.jpg", "alien cover");
    writeBytes(f.database.imageFolder() + "alien.rtf", "{\\rtf1 Alien}");
    writeBytes(f.database.imageFolder() + "casa.jpg", "casa cover");
    f.database.readCurrent(3);
    {
        store::FilmRecord record = f.database.current();
        record.InUse = false; // "Casablanca" deleted, as the delete command does
        f.database.setCurrent(record);
    }
    f.database.writeCurrent(3);
    const QString oldCover = f.database.imageFolder() + "casa.jpg";
    // The deletion is queued for the cover in the old image folder.
    f.database.queueSideFileDeletion(oldCover);
    f.database.markChanged();

    QDir(f.dir.path()).mkdir("Neu");
    const QString copy = f.path("Neu/Kopie.fmz");
    // The save-as target lies in a new folder.
    f.prompter.answerFile(copy);
    f.database.Speichernals1Click();

    const auto dialogs = askedOf(f.prompter, ScriptedPrompter::Kind::SaveFile);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].file.title, "Datenbank speichern als ... ");
    QCOMPARE(dialogs[0].file.filter, "Fimbrel Datenbank (*.fmz)");
    QCOMPARE(dialogs[0].file.defaultSuffix, "fmz");

    const QString newFolder = f.path("Neu/Kopie (Image Folder)/");
    QCOMPARE(f.database.databasePath(), copy);
    QCOMPARE(f.database.imageFolder(), newFolder);
    QVERIFY(!f.database.isChanged());
    QCOMPARE(f.view.panelText[platform::Panel::DatabasePath], copy);
    QCOMPARE(f.view.progressMaximum, 4);
    QVERIFY(f.view.calls.indexOf("beginProgress") < f.view.calls.indexOf("endProgress"));
    // The side files of the live entries are copied to the new image folder; the cover of the
    // deleted entry is not.
    QCOMPARE(readBytes(newFolder + "alien.jpg"), "alien cover");
    QCOMPARE(readBytes(newFolder + "alien.rtf"), "{\\rtf1 Alien}");
    QVERIFY(!QFile::exists(newFolder + "casa.jpg"));
    // The copy lacks the deleted entry, and the old file still holds all three.
    QCOMPARE(contentOf(copy).names, (QStringList{"Alien", "Brazil"}));
    QCOMPARE(contentOf(db).names, (QStringList{"Alien", "Brazil", "Casablanca"}));
    // The old file still names that cover: saving the new one keeps it.
    f.database.Speichern1Click();
    QVERIFY(QFile::exists(oldCover));

    // Laden of the new file: no conversion question, the same passwords.
    f.prompter.clear();
    // Reopening the copy with the read-only password shows that both passwords were written to it.
    f.laden(copy, [&] { f.prompter.answerPassword(PasswordAnswer::Ok, "lesen"); });
    QCOMPARE(f.prompter.messages(), QStringList());
    QCOMPARE(f.database.accessMode(), 15);
    QCOMPARE(f.database.props().RwPasswort, "voll");
    QCOMPARE(f.database.props().RoPasswort, "lesen");
}

void TestDatabase::saveAsOntoTheWorkingCopy()
{
    DatabaseFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil")});
    f.laden(db);
    const QString workingCopy = f.database.workingCopyPath();
    f.database.readCurrent(1);
    {
        store::FilmRecord record = f.database.current();
        record.InUse = false;
        f.database.setCurrent(record);
    }
    f.database.writeCurrent(1);

    // The save-as target is the open database's own working copy.
    f.prompter.answerFile(workingCopy);
    f.database.Speichernals1Click();

    // The open working copy moved aside and kept its record indexes...
    QCOMPARE(f.database.databasePath(), workingCopy);
    // 3 records: the header plus both entries, the deleted Alien included.
    QVERIFY(f.database.workingCopyPath() != workingCopy);
    QCOMPARE(store::WorkingCopy(f.database.workingCopyPath()).count(), 3);
    // ...and the new database is not deleted with the temp files.
    f.database.deleteTempFiles();
    QVERIFY(!QFile::exists(f.database.workingCopyPath()));
    QCOMPARE(contentOf(workingCopy).names, QStringList{"Brazil"});
}

void TestDatabase::failedSaveAsKeepsTheOpenDatabase()
{
    DatabaseFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien")});
    f.laden(db);
    const QString folder = f.database.imageFolder();
    f.database.markChanged();
    f.database.queueSideFileDeletion(folder + "alt.jpg");
    // A plain file stands where the save-as folder would be.
    writeBytes(f.path("Datei"), "kein Ordner");

    f.prompter.answerFile(f.path("Datei/Kopie.fmz"));
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Speichernals1Click(); }));

    // The failure is reported for the new image folder, which cannot be created inside a file.
    QCOMPARE(f.prompter.messages().last(),
             "Datei nicht gefunden\n\nDatei: " + f.path("Datei/Kopie (Image Folder)/"));
    QCOMPARE(f.database.databasePath(), db);
    QCOMPARE(f.database.imageFolder(), folder);
    QVERIFY(f.database.isChanged());
    // The deletion list still holds the queued file after the failed save-as.
    QCOMPARE(f.database.deletionList(), QStringList{folder + "alt.jpg"});
    // Every begun progress has also been ended.
    QCOMPARE(f.view.calls.count("beginProgress"), f.view.calls.count("endProgress"));
    QCOMPARE(f.view.panelText[platform::Panel::DatabasePath], db);
}

// clang-format off
void TestDatabase::closeWithChanges_data()
{
    QTest::addColumn<bool>("autosave");
    QTest::addColumn<bool>("security");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("saved");

    // With autosave on the close saves without asking, whether or not questions are on.
    QTest::newRow("autosave, questions on") << true << true << QList<Answer>{} << false << true;
    QTest::newRow("autosave, questions off") << true << false << QList<Answer>{} << false << true;
    // With both off, the close also saves without asking.
    QTest::newRow("no autosave, questions off") << false << false << QList<Answer>{} << false << true;
    // Only questions on without autosave asks; Yes saves and No discards.
    QTest::newRow("questions on, Yes") << false << true << QList<Answer>{Answer::Yes} << true << true;
    QTest::newRow("questions on, No") << false << true << QList<Answer>{Answer::No} << true << false;
}
// clang-format on

void TestDatabase::closeWithChanges()
{
    QFETCH(bool, autosave);
    QFETCH(bool, security);
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, asks);
    QFETCH(bool, saved);

    DatabaseFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien")});
    f.laden(db);
    f.database.readCurrent(1);
    {
        store::FilmRecord record = f.database.current();
        // Alien is renamed to Aliens, so the saved file shows whether the close saved.
        record.Name = "Aliens";
        f.database.setCurrent(record);
    }
    f.database.writeCurrent(1);
    f.database.markChanged();

    f.config.saveDatabaseAutosave = autosave;
    f.config.securityQuestions = security;
    for (Answer answer : answers)
        f.prompter.answer(answer);
    // Cleared so that the close's calls are compared exactly.
    f.view.calls.clear();
    f.database.Schliessen1Click();

    QVERIFY(f.prompter.scriptDone());
    QCOMPARE(f.prompter.messages(), asks ? QStringList{SaveQuestion} : QStringList());
    if (asks)
        QCOMPARE(f.prompter.asked().last().message.helpContext, 25002);
    QCOMPARE(contentOf(db).names, QStringList{saved ? "Aliens" : "Alien"});
    QVERIFY(!f.database.isChanged());
    QVERIFY(!f.database.isOpen());
    QCOMPARE(f.view.panelText[platform::Panel::Access], QString());
    QCOMPARE(f.view.panelIcon[platform::Panel::Access], Icon::None);
    QCOMPARE(f.view.panelText[platform::Panel::ChangedState], QString());
    QCOMPARE(f.view.panelText[platform::Panel::DatabasePath], "Keine Datei geladen.");
    QCOMPARE(f.view.panelIcon[platform::Panel::DatabasePath], Icon::NoDatabase);
    QCOMPARE(f.view.panelText[platform::Panel::EntryCount], "Keine Einträge zum anzeigen.");
    QCOMPARE(f.view.panelIcon[platform::Panel::EntryCount], Icon::NoEntries);
    // The close makes exactly these three calls, in this order.
    QCOMPARE(f.view.calls, (QStringList{"setChangedPanelAsButton", "clearBrowser", "disabledButtons"}));
    // Closing leaves paths, properties and access mode alone.
    QCOMPARE(f.database.databasePath(), db);
    QCOMPARE(f.database.accessMode(), 25);
}

// --- New, start-up load, working copies ---

void TestDatabase::newDatabase()
{
    DatabaseFixture f;
    const QString db = f.path("Neu.fmz");
    f.prompter.answerFile(db);
    // Neuerstellen takes its file from a save dialog.
    f.database.Neuerstellen1Click();

    const auto dialogs = askedOf(f.prompter, ScriptedPrompter::Kind::SaveFile);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].file.title, "Datenbank speichern unter ... ");
    QCOMPARE(dialogs[0].file.filter, "Fimbrel Datenbank (*.fmz)");
    QVERIFY(f.database.isOpen());
    // A new database counts as changed from the start.
    QVERIFY(f.database.isChanged());
    QCOMPARE(f.database.accessMode(), 25);
    QCOMPARE(f.database.props().Author, "Unbekannt");
    QCOMPARE(f.database.props().Version, "1.0.5.2");
    QCOMPARE(f.database.props().LoadVersion, "1.0.5.2");
    QVERIFY(f.database.props().RwPasswort.isEmpty() && f.database.props().RoPasswort.isEmpty());
    // The empty working copy in the temp folder is the only temp file.
    QCOMPARE(f.database.workingCopyPath(), f.config.tempDirectory + "Neu.fmz");
    QCOMPARE(QFileInfo(f.database.workingCopyPath()).size(), 0);
    QCOMPARE(f.database.tempFiles(), QStringList{f.database.workingCopyPath()});
    // The image folder is created at once.
    QVERIFY(QFileInfo(f.path("Neu (Image Folder)")).isDir());
    QCOMPARE(f.view.count("enabledButtons"), 1);
    QVERIFY(!QFile::exists(db)); // first written by the next save

    f.database.appendCurrent(); // an empty record buffer: a deleted entry
    f.database.setCurrent(film("Alien"));
    // Of the two appended records, only Alien is live in the saved file.
    f.database.appendCurrent();
    f.database.Speichern1Click();
    QCOMPARE(contentOf(db).names, QStringList{"Alien"});

    DatabaseFixture again;
    again.laden(db);
    QVERIFY(again.database.isOpen());
    // Only the file dialog is asked: no password prompt and no conversion question.
    QCOMPARE(again.prompter.asked().size(), 1); // the file dialog only
    QCOMPARE(again.database.props().Author, "Unbekannt");
}

void TestDatabase::newDatabaseCancelled()
{
    DatabaseFixture f;
    const QString db = f.path("Alt.fmz");
    writeDatabaseFile(db, {film("Alien")});
    f.laden(db);
    f.database.markChanged();

    f.prompter.answer(Answer::No); // do not save the changes
    // An empty file name cancels the dialog.
    f.prompter.answerFile(QString());
    f.database.Neuerstellen1Click();

    QVERIFY(f.prompter.scriptDone());
    // The old database is closed even though the new one was cancelled, and its path is kept.
    QVERIFY(!f.database.isOpen());
    QVERIFY(!f.database.isChanged());
    QCOMPARE(f.view.calls.last(), "disabledButtons");
    QCOMPARE(f.database.databasePath(), db);
}

// clang-format off
void TestDatabase::newDatabaseOverAnExistingFile_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("No leaves the file and opens nothing") << Answer::No;
    QTest::newRow("Yes replaces it at the next save") << Answer::Yes;
}
// clang-format on

void TestDatabase::newDatabaseOverAnExistingFile()
{
    QFETCH(Answer, answer);

    DatabaseFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil")});
    const QByteArray before = readBytes(db);

    // answerFile returns the prompter, so the question's answer is chained on.
    f.prompter.answerFile(db).answer(answer);
    f.database.Neuerstellen1Click();

    QVERIFY(f.prompter.scriptDone());
    const auto questions = askedOf(f.prompter, ScriptedPrompter::Kind::Message);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].message.text,
             QStringLiteral("Die Datei \"%1\" existiert bereits. Soll sie beim nächsten Speichern durch die "
                            "neue, leere Datenbank ersetzt werden?")
                 .arg(db));
    QCOMPARE(questions[0].message.buttons, platform::Buttons::YesNo);
    // No is the default button.
    QVERIFY(questions[0].message.defaultNo);
    QCOMPARE(f.database.isOpen(), answer == Answer::Yes);
    // In both cases the existing file is untouched until the next save.
    QCOMPARE(readBytes(db), before);
    if (answer == Answer::No) {
        QCOMPARE(f.view.count("enabledButtons"), 0);
        return;
    }
    // After Yes, the save writes an empty database: no entries and one header.
    f.database.Speichern1Click();
    QCOMPARE(contentOf(db).names, QStringList());
    QCOMPARE(contentOf(db).headers, 1);
}

void TestDatabase::startupLoad()
{
    DatabaseFixture f;
    const QString db = f.path("Start.fmz");
    writeDatabaseFile(db, {film("Alien")});
    // Set to another path, to show that the startup load leaves it alone.
    f.config.lastDatabasefile = "/anderswo/Vorher.fmz";

    QVERIFY(f.database.startupLoad(db));
    QVERIFY(f.database.isOpen());
    QVERIFY(!f.database.isChanged());
    // Its working copy goes at the end like every other.
    QCOMPARE(f.database.tempFiles(), QStringList{f.database.workingCopyPath()});
    // A startup load neither joins the recent list nor changes the last database file.
    QVERIFY(f.database.recentList().isEmpty());
    QCOMPARE(f.config.lastDatabasefile, "/anderswo/Vorher.fmz");
    QCOMPARE(f.view.count("enabledButtons"), 1);
    QCOMPARE(f.view.count("refreshList"), 1);
    // The working copy holds the same bytes as the database file.
    QCOMPARE(readBytes(f.database.workingCopyPath()), readBytes(db));

    DatabaseFixture gone;
    // A missing file gives false and asks nothing.
    QVERIFY(!gone.database.startupLoad(gone.path("fehlt.fmz")));
    QVERIFY(gone.prompter.asked().isEmpty());
}

void TestDatabase::workingCopyOfSameNameIsReplaced()
{
    DatabaseFixture f;
    QDir(f.dir.path()).mkpath("a");
    QDir(f.dir.path()).mkpath("b");
    writeDatabaseFile(f.path("a/Filme.fmz"), {film("Alien")});
    writeDatabaseFile(f.path("b/Filme.fmz"), {film("Brazil"), film("Casablanca")});

    f.laden(f.path("a/Filme.fmz"));
    const QString first = f.database.workingCopyPath();
    f.laden(f.path("b/Filme.fmz"));

    // The working copy is named after the file name only, so b's copy reuses a's path and now
    // holds b's bytes.
    QCOMPARE(f.database.workingCopyPath(), first);
    QCOMPARE(readBytes(first), readBytes(f.path("b/Filme.fmz")));
    QCOMPARE(f.database.imageFolder(), f.path("b/Filme (Image Folder)/"));
}

void TestDatabase::databaseInTempFolderIsNeverATempFile()
{
    DatabaseFixture f;
    const QString db = f.config.tempDirectory + "Filme.fmz"; // kept in the temp folder
    const QString other = f.path("Filme.fmz"); // same name elsewhere
    writeDatabaseFile(db, {film("Brazil")});
    writeDatabaseFile(other, {film("Alien")});

    f.laden(db);
    QVERIFY(f.database.isOpen());
    // The database lives in the temp folder, yet its working copy has a different path.
    QVERIFY(f.database.workingCopyPath() != db);
    QVERIFY(!f.database.tempFiles().contains(db));
    f.database.markChanged();
    // The save writes back to the database inside the temp folder.
    f.database.Speichern1Click();

    // A known database is not taken as the working copy of another one.
    f.laden(other);
    QVERIFY(f.database.workingCopyPath() != db);
    // Opening another file of the same name leaves the first one's contents alone.
    QCOMPARE(contentOf(db).names, QStringList{"Brazil"});

    // Deleting the temp files removes the current working copy, but not the database kept in the
    // temp folder.
    f.database.deleteTempFiles();
    QCOMPARE(contentOf(db).names, QStringList{"Brazil"});
    QVERIFY(!QFile::exists(f.database.workingCopyPath()));
}

void TestDatabase::deletionListBelongsToItsDatabase()
{
    DatabaseFixture f;
    writeDatabaseFile(f.path("A.fmz"), {film("Alien", "alien.jpg")});
    writeDatabaseFile(f.path("B.fmz"), {film("Brazil")});

    f.laden(f.path("A.fmz"));
    const QString cover = f.database.imageFolder() + "alien.jpg";
    writeBytes(cover, "jpg");
    f.database.readCurrent(1);
    {
        store::FilmRecord record = f.database.current();
        record.InUse = false;
        f.database.setCurrent(record);
    }
    f.database.writeCurrent(1);
    f.database.queueSideFileDeletion(cover);
    f.database.markChanged();

    f.prompter.answer(Answer::No); // A is closed without saving
    f.laden(f.path("B.fmz"));
    // If A's queued deletion were still pending, B's save would remove A's cover.
    f.database.markChanged();
    f.database.Speichern1Click();

    // A still names its cover, so B's save must not delete it.
    QVERIFY(QFile::exists(cover));
    QCOMPARE(contentOf(f.path("A.fmz")).names, QStringList{"Alien"});
}

// --- Recent list ---

// clang-format off
void TestDatabase::recentListAdd_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("after");

    // Ten entries /d/0 to /d/9, then /d/x.fmz as the eleventh.
    QStringList eleven;
    for (int i = 0; i < 10; ++i)
        eleven << QString("/d/%1.fmz").arg(i);
    eleven << "/d/x.fmz";

    QTest::newRow("new path goes in front") << QStringList{"/d/a.fmz"} << "/d/b.fmz"
                                            << QStringList{"/d/b.fmz", "/d/a.fmz"};
    // Every copy of the path among the first ten is removed before it goes in front.
    QTest::newRow("every copy among the first ten goes")
        << QStringList{"/d/a.fmz", "/d/b.fmz", "/d/a.fmz"} << "/d/a.fmz"
        << QStringList{"/d/a.fmz", "/d/b.fmz"};
    // Only the first ten are searched, so the copy at index 10 stays and the list grows to 12.
    QTest::newRow("a copy beyond the tenth stays")
        << eleven << "/d/x.fmz" << (QStringList{"/d/x.fmz"} + eleven);
    QTest::newRow("case-sensitive") << QStringList{"/d/A.fmz"} << "/d/a.fmz"
                                    << QStringList{"/d/a.fmz", "/d/A.fmz"};
}
// clang-format on

void TestDatabase::recentListAdd()
{
    QFETCH(QStringList, before);
    QFETCH(QString, path);
    QFETCH(QStringList, after);

    // The list is changed in place.
    store::addToRecentList(before, path);
    QCOMPARE(before, after);
}

void TestDatabase::recentItemWithAmpersand()
{
    DatabaseFixture f;
    const QString db = f.path("Filme & Serien.fmz");
    const QString other = f.path("Andere.fmz");
    writeDatabaseFile(db, {film("Alien")});
    writeDatabaseFile(other, {film("Brazil")});
    f.laden(other);
    f.database.markChanged();

    // Yes saves the changed database before the recent file is loaded.
    f.prompter.answer(Answer::Yes); // save the other one first
    f.database.lastLoadClick(db);

    QVERIFY(f.prompter.scriptDone());
    // The saved file still holds Brazil, since no entry was edited.
    QCOMPARE(contentOf(other).names, QStringList{"Brazil"});
    QVERIFY(f.database.isOpen());
    QVERIFY(f.database.isLoaded());
    QCOMPARE(f.database.databasePath(), db);
    // The "&" is kept in the working copy's name.
    QCOMPARE(f.database.workingCopyPath(), f.config.tempDirectory + "Filme & Serien.fmz");
    // The new database goes in front of the one opened before.
    QCOMPARE(f.database.recentList(), (QStringList{db, other}));
    QCOMPARE(f.view.recentMenu, f.database.recentList());
    QCOMPARE(f.config.lastDatabasefile, db);
    QVERIFY(f.database.tempFiles().contains(f.database.workingCopyPath()));
}

void TestDatabase::recentItemWhoseFileIsGone()
{
    DatabaseFixture f;
    const QString db = f.path("Da.fmz");
    writeDatabaseFile(db, {film("Alien")});
    f.laden(db);
    f.view.calls.clear();

    // A recent item whose file is missing does nothing: no question, no call on the view, and the
    // open database stays.
    f.database.lastLoadClick(f.path("Weg.fmz"));

    QVERIFY(f.database.isOpen());
    QCOMPARE(f.database.databasePath(), db);
    QCOMPARE(f.database.recentList(), QStringList{db});
    QVERIFY(f.view.calls.isEmpty());
    QCOMPARE(f.prompter.asked().size(), 1); // the file dialog of the first load
}

void TestDatabase::updateLoadAgain()
{
    DatabaseFixture f;
    const QString a = f.path("a.fmz");
    const QString b = f.path("b.fmz");
    const QString open = f.path("offen.fmz");
    writeBytes(a, {});
    writeBytes(b, {});
    // Ten slots holding existing files, empty slots, a missing file, a repeated path and the path
    // of the open database.
    f.config.lastLoad = {a, "", f.path("weg.fmz"), b, a, open, "", "", "", ""};
    // The open database is taken over from its working copy; its own file does not exist.
    store::AdoptedCopy opened;
    opened.databasePath = open;
    opened.workingCopyPath = f.path("temp/offen.fmz");
    f.database.adoptWorkingCopy(opened);

    f.database.UpdateLoadAgain();

    // The open database comes first even though its file is missing. Empty slots and the missing
    // weg.fmz are dropped, and the second a stays, so repeated paths are not merged here.
    QCOMPARE(f.database.recentList(), (QStringList{open, a, b, a}));
    QCOMPARE(f.view.recentMenu, f.database.recentList());

    // No settings and no database: an empty (hidden) submenu.
    DatabaseFixture none;
    none.database.UpdateLoadAgain();
    QCOMPARE(none.view.count("rebuildRecentMenu"), 1);
    QVERIFY(none.view.recentMenu.isEmpty());
}

void TestDatabase::storeRecentList()
{
    DatabaseFixture f;
    f.config.lastLoad = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // a is added last, so it ends up in front.
    f.database.addRecent("/x/b.fmz");
    f.database.addRecent("/x/a.fmz");
    f.database.storeRecentList();
    // The two entries fill slots 0 and 1; slots 2 to 9 keep their old values "2" to "9".
    QCOMPARE(f.config.lastLoad[0], "/x/a.fmz");
    QCOMPARE(f.config.lastLoad[1], "/x/b.fmz");
    QCOMPARE(f.config.lastLoad[2], "2");
    QCOMPARE(f.config.lastLoad[9], "9");
}

// --- Announcements ---

// Whoever shows the database learns of each change from the signals
// instead of copying the state: the flag once per flip, the state after
// every command, also one that failed.
void TestDatabase::announcesItsChanges()
{
    DatabaseFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien")});
    QSignalSpy state(&f.database, &Database::stateChanged);
    QSignalSpy flag(&f.database, &Database::changedFlagChanged);

    f.laden(db);
    QVERIFY(f.database.isOpen());
    QVERIFY(!state.isEmpty());
    QVERIFY(flag.isEmpty()); // unchanged before and after the load

    // Only markChanged flips the flag, and the flag signal comes once with true.
    f.database.changesMade();
    f.database.markChanged();
    QCOMPARE(flag.size(), 1);
    QCOMPARE(flag.takeFirst().at(0).toBool(), true);

    state.clear();
    // The save clears the flag with one signal and announces the state once.
    f.database.Speichern1Click();
    QCOMPARE(flag.size(), 1);
    QCOMPARE(flag.takeFirst().at(0).toBool(), false);
    QCOMPARE(state.size(), 1);

    // A save that fails still announces, and the flag stays set.
    f.database.markChanged();
    flag.clear();
    state.clear();
    // Removing the working copy makes the next save fail.
    QVERIFY(QFile::remove(f.database.workingCopyPath()));
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Speichern1Click(); }));
    // The failed save still announces the state, while the flag neither flips nor clears.
    QCOMPARE(state.size(), 1);
    QVERIFY(flag.isEmpty());
    QVERIFY(f.database.isChanged());

    state.clear();
    f.config.securityQuestions = false; // closes without asking; the save fails again
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.database.Schliessen1Click(); }));
    QVERIFY(f.database.isOpen());
    // Clearing the flag by hand sends false, so the next close has nothing to save and succeeds.
    f.database.markChanged(false);
    QCOMPARE(flag.takeLast().at(0).toBool(), false);
    f.database.Schliessen1Click();
    QVERIFY(!f.database.isOpen());
    // The state is announced at least twice: once for the failed close and once for the successful
    // one.
    QVERIFY(state.size() >= 2);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
