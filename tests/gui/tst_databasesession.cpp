/*
 * Qt Test cases that drive store::DatabaseSession through a SessionFixture, whose scripted
 * prompter hands out queued answers in order and whose view records each call and panel state.
 * Each case writes database files into the fixture's folder with the kit's helpers, opens them
 * with f.laden, a menu handler or startupLoad, then checks the questions asked, the session flags
 * (open, changed, loaded, unconverted, accessMode), the panels and the bytes left on disk. Answers
 * must be queued before the action that asks for them, in the order the session asks. Cases that
 * expect an error run the handler inside platform::runGuarded and expect it to return false.
 */
#include "SessionTestKit.h"

#include "store/SessionRecentList.h"
#include "store/SideFiles.h"

#include "platform/CommandGuard.h"
#include "platform/FileError.h"
#include "support/PermissionsApply.h"

#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using platform::Answer;
using platform::PasswordAnswer;
using platform::ScriptedPrompter;
using store::DatabaseSession;
using Icon = store::DatabaseView::StatusIcon;

namespace {

// Compared verbatim with the confirmation asked when a file's version is older than the current
// one, so any change to the session's wording must be repeated here.
const QString ConversionQuestion = QStringLiteral(
    "Achtung! Diese Datei wurde mit einer älteren Version erstellt, sie muss Konvertiert werden. "
    "Anschliessend ist das Laden mit der alten Programm Version jedoch nicht mehr möglich! "
    "Möchten Sie das?");
// Asked on close when there are changes, security questions are on and autosave is off;
// closeWithChanges expects it with help context 25002.
const QString SaveQuestion = QStringLiteral("Sollen ihre Änderungen an der Datenbank gespeichert werden?");
// First sentence of the message shown when the conversion is agreed to but not carried out;
// yesWithoutConversion appends the sentence that says what happens to the file.
const QString NoConversionYet =
    QStringLiteral("Die Konvertierung älterer Datenbanken ist in dieser Programmversion noch nicht möglich. ");

// A file error names its file below the platform's text.
bool namesAFile(const QString& shown, const QString& errorText)
{
    // The error text must be followed by a blank line, "Datei: " and an absolute path. For
    // example, "Datei nicht gefunden\n\nDatei: /tmp/x/Gut.fmz" matches the text "Datei nicht
    // gefunden".
    return shown.startsWith(errorText + QStringLiteral("\n\nDatei: /"));
}

// An entry of old layout 2 (version 1.0.3.95 to 1.0.3.99, 7336 bytes) with
// its description inline, where the current layout keeps length bytes.
QByteArray oldLayout2Entry(const QByteArray& title)
{
    // Builds the record from zeros: a one-byte title length at offset 24 with the title from 25,
    // so titles are limited to 255 bytes; the in-use flag at 6976; and a 27-byte sentence repeated
    // 20 times (540 bytes) from offset 1064.
    QByteArray record(7336, '\0');
    record[24] = char(title.size());
    record.replace(25, title.size(), title);
    record[6976] = 1;   // in use
    const QByteArray description = QByteArray("Ein Film ueber einen Film. ").repeated(20);
    record.replace(1064, description.size(), description);
    return record;
}

// Retry question after a wrong password; threeAttempts expects left to be 2 after the first miss
// and 1 after the second.
QString wrongPassword(int left)
{
    return QStringLiteral("Das Passwort war falsch, Sie haben noch %1 Versuche, möchten sie es nochmal probieren?")
        .arg(left);
}

// Keeps the prompter's log in the order the prompts were asked, dropping every entry of another
// kind.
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
    // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
    // test process. Only the soft limit is lowered and the hard limit is kept, so the destructor
    // can raise it back without privileges. The limit covers every write of the process until the
    // object is destroyed.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    // Limits read at construction; restored unchanged by the destructor.
    rlimit m_old{};
};

} // namespace

// Needed so Answer can be used as a QTest column type and inside QList<Answer> columns read with
// QFETCH.
Q_DECLARE_METATYPE(platform::Answer)

class TestDatabaseSession : public QObject {
    Q_OBJECT

private slots:
    // Each slot ending in _data fills the table that the slot of the same name then runs once per
    // row.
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
};

// --- Passwords ---

void TestDatabaseSession::passwordDecidesAccess_data()
{
    // rw and ro are the full-access and read-only passwords written into the file; the expected
    // mode is 25 for full access and 15 for read-only, as the panel checks in the test show.
    QTest::addColumn<QString>("rw");
    QTest::addColumn<QString>("ro");
    QTest::addColumn<QString>("typed");        // "-" = no prompt expected
    QTest::addColumn<bool>("hintsShown");
    QTest::addColumn<int>("mode");             // 0 = refused

    // Only the first 25 characters of a stored full-access password count: typing those 25 opens
    // with full access, while typing all 30 is refused.
    const QString longPassword = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");   // 30 characters
    // hintsShown is true only in the rows without a read-only password; with no password at all
    // nothing is asked and the file opens with full access.
    QTest::newRow("no passwords: no prompt") << "" << "" << "-" << true << 25;
    // With only a read-only password set, an empty entry still gives full access, and the
    // read-only password gives read-only.
    QTest::newRow("only read-only set, empty entry") << "" << "lesen" << "" << false << 25;
    QTest::newRow("only read-only set, read-only entry") << "" << "lesen" << "lesen" << false << 15;
    // With only a full-access password set, an empty entry gives read-only access.
    QTest::newRow("only full set, empty entry") << "voll" << "" << "" << true << 15;
    QTest::newRow("only full set, full entry") << "voll" << "" << "voll" << true << 25;
    QTest::newRow("equal passwords") << "gleich" << "gleich" << "gleich" << false << 25;
    QTest::newRow("both set, read-only entry") << "voll" << "lesen" << "lesen" << false << 15;
    // "Voll" is stored and "voll" is typed, so the comparison is case-sensitive.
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
    QTest::newRow("@ in the full password, typed whole") << "p@q" << "lesen" << "p@q" << false << 0;
}

void TestDatabaseSession::passwordDecidesAccess()
{
    QFETCH(QString, rw);
    QFETCH(QString, ro);
    QFETCH(QString, typed);
    QFETCH(bool, hintsShown);
    QFETCH(int, mode);

    SessionFixture f;
    const QString db = f.path("Sammlung.fmz");
    // properties(rw, ro) puts the passwords in the file's header, which the load reads before it
    // decides whether to prompt.
    writeDatabaseFile(db, {film("Alien")}, properties(rw, ro));

    // The callback queues a password only when a prompt is expected; refused rows also answer No
    // to the retry question so the load stops after the first wrong attempt.
    f.laden(db, [&] {
        if (typed != "-")
            f.prompter.answerPassword(PasswordAnswer::Ok, typed);
        if (mode == 0)
            f.prompter.answer(Answer::No);   // no further attempt
    });

    const auto prompts = askedOf(f.prompter, ScriptedPrompter::Kind::Password);
    // At most one password prompt, because every row either opens or declines a retry.
    QCOMPARE(prompts.size(), typed == "-" ? 0 : 1);
    if (!prompts.isEmpty())
        QCOMPARE(prompts.first().password.showReadOnlyHint, hintsShown);
    QCOMPARE(f.prompter.unexpected(), 0);
    QVERIFY(f.prompter.scriptDone());

    // A refused load leaves the session closed and the buttons disabled, while panel 3 still shows
    // the file's path.
    QCOMPARE(f.session.open, mode != 0);
    QCOMPARE(f.view.count("enabledButtons"), mode != 0 ? 1 : 0);
    QCOMPARE(f.view.panelText[3], db);
    if (mode != 0) {
        QCOMPARE(f.session.accessMode, mode);
        // enteredPassword keeps exactly what was typed, and stays a null QString when nothing was
        // asked.
        QCOMPARE(f.session.enteredPassword, typed == "-" ? QString() : typed);
        QCOMPARE(f.view.panelText[1], mode == 25 ? "Vollzugriff" : "Nur Lesen");
        QCOMPARE(f.view.panelIcon[1], mode == 25 ? Icon::FullAccess : Icon::ReadOnly);
        QCOMPARE(f.view.count("refreshList"), 1);
        // The author comes from the file's header, which the kit writes as "Tester", so this shows
        // the header was read.
        QCOMPARE(f.session.props.Author, "Tester");
    } else {
        QCOMPARE(f.view.panelText[1], QString());
    }
}

void TestDatabaseSession::threeAttempts_data()
{
    QTest::addColumn<QStringList>("typed");       // one per prompt; "!quit" / "!abort" for the buttons
    QTest::addColumn<QList<Answer>>("retries");   // answers to the "Versuche" questions
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("closesWindow");

    // Each wrong entry except the third is followed by a retry question; a third wrong entry asks
    // no question and ends the program instead.
    QTest::newRow("right on the third attempt")
        << QStringList{"a", "b", "geheim"} << QList<Answer>{Answer::Yes, Answer::Yes} << true << false;
    QTest::newRow("wrong on the third attempt ends the program")
        << QStringList{"a", "b", "c"} << QList<Answer>{Answer::Yes, Answer::Yes} << false << true;
    QTest::newRow("no further attempt") << QStringList{"a"} << QList<Answer>{Answer::No} << false << false;
    QTest::newRow("Abbrechen") << QStringList{"!abort"} << QList<Answer>{} << false << false;
    QTest::newRow("Beenden ends the program") << QStringList{"!quit"} << QList<Answer>{} << false << true;
    QTest::newRow("Beenden on the second attempt")
        << QStringList{"a", "!quit"} << QList<Answer>{Answer::Yes} << false << true;
}

void TestDatabaseSession::threeAttempts()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<Answer>, retries);
    QFETCH(bool, opens);
    QFETCH(bool, closesWindow);

    SessionFixture f;
    const QString db = f.path("Geheim.fmz");
    // The full-access password is "geheim", so only the row that types it on the third try opens.
    writeDatabaseFile(db, {film("Alien")}, properties("geheim", "lesen"));
    f.prompter.answerFile(db);
    // The answers are interleaved to match the session's order: a password prompt, then the retry
    // question that follows a wrong entry. Indexes past retries get no question, as on the last
    // attempt or after Abbrechen and Beenden.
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
    f.session.Laden1Click();

    QVERIFY(f.prompter.scriptDone());
    QCOMPARE(f.prompter.unexpected(), 0);
    const auto prompts = askedOf(f.prompter, ScriptedPrompter::Kind::Password);
    QCOMPARE(prompts.size(), typed.size());
    for (int i = 0; i < prompts.size(); ++i)
        QCOMPARE(prompts[i].password.attempt, i + 1);

    const auto questions = askedOf(f.prompter, ScriptedPrompter::Kind::Message);
    QCOMPARE(questions.size(), retries.size());
    for (int i = 0; i < questions.size(); ++i) {
        // Counts down the attempts left: 2 after the first miss and 1 after the second.
        QCOMPARE(questions[i].message.text, wrongPassword(2 - i));
        QCOMPARE(questions[i].message.kind, platform::MessageKind::Error);
        QCOMPARE(questions[i].message.buttons, platform::Buttons::YesNoHelp);
        QCOMPARE(questions[i].message.helpContext, 25005);
    }

    QCOMPARE(f.session.open, opens);
    QCOMPARE(f.session.changed, false);
    QCOMPARE(f.view.count("enabledButtons"), opens ? 1 : 0);
    // Beenden and a third miss close the main window through the view; Abbrechen and a declined
    // retry leave it open.
    QCOMPARE(f.view.count("closeMainWindow"), closesWindow ? 1 : 0);
    if (closesWindow)
        QCOMPARE(f.view.calls.last(), "closeMainWindow");   // after the load was wound up
    if (opens)
        QCOMPARE(f.session.accessMode, 25);
    // Only a successful open puts the path in the recent list.
    QCOMPARE(f.session.recentList.contains(db), opens);
}

// --- Versions and conversion ---

void TestDatabaseSession::versionDecidesConversionQuestion_data()
{
    QTest::addColumn<QString>("version");   // "none": a file without any "LV@"
    QTest::addColumn<bool>("asks");

    QTest::newRow("current version") << "1.0.5.2" << false;
    QTest::newRow("newer version") << "1.0.6.0" << false;
    QTest::newRow("1.0.4.7") << "1.0.4.7" << true;
    QTest::newRow("compared as text: 1.0.10.0") << "1.0.10.0" << true;
    QTest::newRow("no LV@ counts as 0.0.0.0") << "none" << true;
}

void TestDatabaseSession::versionDecidesConversionQuestion()
{
    QFETCH(QString, version);
    QFETCH(bool, asks);

    SessionFixture f;
    const QString db = f.path("Alt.fmz");
    // The "none" file holds bare records with no header record, so neither a version nor
    // properties can be read from it.
    if (version == "none")
        writeBytes(db, store::encodeRecord(film("Alien")) + store::encodeRecord(film("Brazil")));
    else
        writeDatabaseFile(db, {film("Alien"), film("Brazil")}, properties(), version);

    int conversions = 0;
    // Replaces the conversion with a counter, and checks that fileVersion is already set when the
    // conversion runs.
    f.session.convertWorkingCopy = [&] {
        ++conversions;
        QCOMPARE(f.session.fileVersion, version == "none" ? "0.0.0.0" : version);
    };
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
        // The conversion display must be shown before it is hidden.
        QVERIFY(f.view.calls.indexOf("showConversion") < f.view.calls.indexOf("hideConversion"));
    }
    QCOMPARE(conversions, asks ? 1 : 0);
    QVERIFY(f.session.open);
    QCOMPARE(f.session.changed, asks);     // a converted copy is unsaved
    QCOMPARE(f.session.accessMode, 25);
    // After a load, LoadVersion is the current version whatever the file held; without a header
    // the author is "Unbekannt".
    QCOMPARE(f.session.props.LoadVersion, "1.0.5.2");
    QCOMPARE(f.session.props.Author, version == "none" ? "Unbekannt" : "Tester");
}

void TestDatabaseSession::declinedConversionLeavesNoDatabase()
{
    SessionFixture f;
    const QString db = f.path("Alt.fmz");
    // The file has a password, yet no password prompt follows: the conversion question comes
    // first, and No ends the load.
    writeDatabaseFile(db, {film("Alien")}, properties("geheim"), "1.0.4.7");
    bool converted = false;
    f.session.convertWorkingCopy = [&] { converted = true; };

    f.laden(db, [&] { f.prompter.answer(Answer::No); });

    QVERIFY(!converted);
    const auto dialogs = askedOf(f.prompter, ScriptedPrompter::Kind::OpenFile);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].file.title, "Datenbank laden");
    // The title, filter and suffix of the load dialog are compared exactly.
    QCOMPARE(dialogs[0].file.filter, "Fimbrel Datenbank (*.fmz)");
    QCOMPARE(dialogs[0].file.defaultSuffix, "fmz");
    QVERIFY(!f.session.open);
    QVERIFY(!f.session.changed);
    // loaded is set although open is not, and neither the recent list nor lastDatabasefile
    // changes.
    QVERIFY(f.session.loaded);
    QCOMPARE(askedOf(f.prompter, ScriptedPrompter::Kind::Password).size(), 0);
    QCOMPARE(f.view.count("enabledButtons"), 0);
    QCOMPARE(f.view.count("refreshList"), 0);
    QCOMPARE(f.view.panelText[3], db);            // the path stays shown
    QCOMPARE(f.view.panelText[1], QString());
    QVERIFY(f.session.recentList.isEmpty());
    QCOMPARE(f.config.lastDatabasefile, QString());
}

void TestDatabaseSession::yesWithoutConversion_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opens");   // read-only and unconverted

    // Yes is answered to the conversion question in every row; the three readable files open
    // read-only and unconverted, while the layout-2 file is not opened at all.
    QTest::newRow("records of the current layout, version 1.0.4.7") << "1.0.4.7" << true;
    QTest::newRow("entries without a header record") << "no-header" << true;
    QTest::newRow("0 bytes") << "empty" << true;
    QTest::newRow("old layout 2: not opened") << "layout-2" << false;
}

void TestDatabaseSession::yesWithoutConversion()
{
    QFETCH(QString, file);
    QFETCH(bool, opens);

    SessionFixture f;
    const QString db = f.path("Alt.fmz");
    if (file == "1.0.4.7")
        writeDatabaseFile(db, {film("Alien"), film("Brazil")}, properties("voll"), "1.0.4.7");
    if (file == "no-header")
        writeBytes(db, store::encodeRecord(film("Alien")) + store::encodeRecord(film("Brazil")));
    if (file == "empty")
        writeBytes(db, {});
    if (file == "layout-2") {
        // A layout-2 entry with its in-use flag cleared, whose title carries the "LV@...@" version
        // marker, placed after an in-use entry.
        QByteArray header = oldLayout2Entry("Interner Eintrag.LV@1.0.3.97@");
        header[6976] = 0;
        writeBytes(db, oldLayout2Entry("Alien") + header);
    }
    // Snapshot used at the end to prove that nothing in this case writes to the file.
    const QByteArray before = readBytes(db);

    f.laden(db, [&] {
        f.prompter.answer(Answer::Yes);
        if (file == "1.0.4.7")
            f.prompter.answerPassword(PasswordAnswer::Ok, "voll");
    });

    QCOMPARE(f.prompter.unexpected(), 0);
    QVERIFY(f.prompter.scriptDone());
    // The outcome sentence is filled with the path before it is appended to the fixed first
    // sentence.
    QCOMPARE(f.prompter.messages().last(),
             NoConversionYet + (opens ? QStringLiteral("Die Datei \"%1\" wird unverändert im Modus NUR LESEN "
                                                       "geöffnet und nicht überschrieben.")
                                      : QStringLiteral("Die Datei \"%1\" wird nicht geöffnet."))
                                   .arg(db));
    // A file that is not converted never shows the conversion display.
    QCOMPARE(f.view.count("showConversion"), 0);
    QVERIFY(!f.session.changed);
    QCOMPARE(f.session.open, opens);
    QCOMPARE(f.session.unconverted, opens);
    if (opens) {
        // Even the full-access password gives read-only access.
        QCOMPARE(f.session.accessMode, 15);
        QCOMPARE(f.view.panelText[1], "Nur Lesen");
        // Whatever asks for a save, the file stays as it is.
        f.session.changed = true;
        QVERIFY(!platform::runGuarded(f.prompter, [&] { f.session.Speichern1Click(); }));
        QVERIFY(!platform::runGuarded(f.prompter, [&] { f.session.Speichernals1Click(); }));
        f.config.saveDatabaseAutosave = true;
        QVERIFY(!platform::runGuarded(f.prompter, [&] { f.session.Schliessen1Click(); }));
        const QString refused = QStringLiteral("Die Datei \"%1\" ist nicht konvertiert und wird deshalb nicht "
                                               "überschrieben.").arg(db);
        // The last three messages are the three refusals, one for each handler.
        QCOMPARE(f.prompter.messages().mid(f.prompter.messages().size() - 3),
                 (QStringList{refused, refused, refused}));
    }
    QCOMPARE(readBytes(db), before);

    // The next database opened is an ordinary one again.
    f.session.changed = false;
    const QString current = f.path("Neu.fmz");
    writeDatabaseFile(current, {film("Casablanca")});
    f.laden(current);
    QVERIFY(!f.session.unconverted);
    QCOMPARE(f.session.accessMode, 25);
}

void TestDatabaseSession::notADatabaseIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Byte 343 (GetOut) is set to 7, which the row name calls a damaged boolean, so a single
    // record of the right size is still refused.
    QByteArray damaged = store::encodeRecord(film("Alien"));
    damaged[343] = 7;   // GetOut
    // The rows are plain text, text with a version marker, 1000 zero bytes that are shorter than
    // one record, and one record with a bad flag.
    QTest::newRow("text file") << QByteArray("Einkaufsliste: Milch, Brot, Butter.\n").repeated(400);
    QTest::newRow("text file naming a version")
        << QByteArray("Interner Eintrag.LV@1.0.5.2@ und mehr Text\n").repeated(200);
    QTest::newRow("shorter than one record") << QByteArray(1000, '\0');
    QTest::newRow("one record with a damaged boolean") << damaged;
}

void TestDatabaseSession::notADatabaseIsRefused()
{
    QFETCH(QByteArray, bytes);

    SessionFixture f;
    const QString file = f.path("Notizen.fmz");
    writeBytes(file, bytes);

    f.laden(file);

    // Refused before the conversion question and before the image folder.
    QCOMPARE(f.prompter.messages(),
             QStringList{QStringLiteral("Die Datei \"%1\" ist keine Fimbrel Datenbank und wird nicht geöffnet.")
                             .arg(file)});
    // One error message, and nothing else is asked.
    QCOMPARE(f.prompter.asked().last().message.kind, platform::MessageKind::Error);
    QVERIFY(!f.session.open);
    QVERIFY(!f.session.changed);
    QCOMPARE(f.view.count("enabledButtons"), 0);
    QCOMPARE(f.view.panelText[3], "Keine Datei geladen.");
    // No image folder is created for a refused file.
    QVERIFY(!QFileInfo::exists(f.path("Notizen (Image Folder)")));
    // Closing after a refusal must not write anything to the file.
    f.session.Schliessen1Click();
    QCOMPARE(readBytes(file), bytes);
}

void TestDatabaseSession::cutShortLastRecordIsReported()
{
    SessionFixture f;
    const QString db = f.path("Kurz.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil")});
    // The first 700 bytes of a third record are appended, so the load reads two whole records and
    // reports the 700 bytes left over.
    writeBytes(db, readBytes(db) + store::encodeRecord(film("Casablanca")).left(700));

    f.laden(db);

    QVERIFY(f.session.open);
    QVERIFY(!f.session.changed);
    QCOMPARE(f.prompter.messages(),
             QStringList{QStringLiteral("Die Datei \"%1\" endet mit einem unvollständigen Eintrag. Die letzten "
                                        "700 Bytes wurden nicht gelesen; beim Speichern werden sie nicht "
                                        "übernommen.").arg(db)});
    // The load shows a warning but still opens the database unchanged and fills the list once.
    QCOMPARE(f.prompter.asked().last().message.kind, platform::MessageKind::Warning);
    QCOMPARE(f.view.count("refreshList"), 1);
}

void TestDatabaseSession::loadFailureLeavesNoDatabase_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");

    // lv-at-end puts the marker in the last 8 bytes of 3008. gone never writes the file. no-temp
    // points the temp folder at a folder that does not exist.
    QTest::newRow("LV@ too near the end") << "lv-at-end" << "Versuch hinter dem Dateiende zu lesen";
    QTest::newRow("file gone before the copy") << "gone" << "Datei nicht gefunden";
    QTest::newRow("temp folder missing") << "no-temp" << "Datei nicht gefunden";
}

void TestDatabaseSession::loadFailureLeavesNoDatabase()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);

    SessionFixture f;
    const QString good = f.path("Gut.fmz");
    writeDatabaseFile(good, {film("Alien")});
    f.laden(good);
    QVERIFY(f.session.open);
    // With autosave on, the close before the new load saves Gut.fmz without a question, so the
    // failed load can be checked against an open, changed database.
    f.session.changed = true;
    f.config.saveDatabaseAutosave = true;   // the close before the load saves without asking

    const QString bad = f.path("Kaputt.fmz");
    if (damage == "lv-at-end")
        writeBytes(bad, QByteArray(3000, 'x') + "LV@1.0.5");
    if (damage == "no-temp") {
        writeDatabaseFile(bad, {film("Brazil")});
        f.config.tempDirectory = f.path("fehlt/");
    }
    // Cleared so that the check on the last view call sees only this load.
    f.view.calls.clear();
    f.prompter.answerFile(bad);
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.session.Laden1Click(); }));

    // The failure message must name a file under the platform's text; the actual message is
    // printed when it does not.
    QVERIFY2(namesAFile(f.prompter.messages().last(), message), qPrintable(f.prompter.messages().last()));
    QVERIFY(!f.session.open);
    QVERIFY(!f.session.changed);
    QCOMPARE(f.view.calls.last(), "disabledButtons");
    QCOMPARE(f.view.count("enabledButtons"), 0);
    QCOMPARE(f.view.panelText[3], "Keine Datei geladen.");
    // The failed path joins neither the recent list nor lastDatabasefile, and Gut.fmz keeps its
    // content.
    QCOMPARE(f.session.recentList, QStringList{good});
    QCOMPARE(f.config.lastDatabasefile, good);
    QCOMPARE(contentOf(good).names, QStringList{"Alien"});
}

// --- Saving ---

void TestDatabaseSession::savingTwiceGivesIdenticalFiles()
{
    SessionFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil", "brazil.jpg", "brazil.rtf"), film("Casablanca")},
                      properties("voll", "lesen"));
    f.laden(db, [&] { f.prompter.answerPassword(PasswordAnswer::Ok, "voll"); });
    QCOMPARE(f.session.accessMode, 25);

    // Delete "Brazil" the way the delete command does.
    const QString cover = f.session.imageFolder + "brazil.jpg";
    const QString description = f.session.imageFolder + "brazil.rtf";
    writeBytes(cover, "jpg");
    writeBytes(description, "rtf");
    // Index 2 is Brazil, so the films sit at indexes 1 to 3 of the working copy.
    f.session.readCurrent(2);
    QCOMPARE(f.session.current.Name, "Brazil");
    // Deleting an entry means clearing InUse, writing the record back and queuing its side files
    // in deletionList.
    f.session.current.InUse = false;
    f.session.writeCurrent(2);
    f.session.deletionList << description << cover;
    f.session.changed = true;

    // The first save writes the file and clears changed; the second save, with nothing changed,
    // must give the same bytes.
    f.session.Speichern1Click();
    const QByteArray first = readBytes(db);
    QVERIFY(!f.session.changed);
    f.session.Speichern1Click();
    QCOMPARE(readBytes(db), first);

    const FileContent content = contentOf(db);
    // Records no longer in use are left out of the saved file, which has one header record, and
    // the queued side files are gone.
    QCOMPARE(content.names, (QStringList{"Alien", "Casablanca"}));
    QCOMPARE(content.headers, 1);
    QVERIFY(!QFile::exists(cover));
    QVERIFY(!QFile::exists(description));
    // The working copy keeps its record indexes.
    QCOMPARE(store::WorkingCopy(f.session.workingCopyPath).count(), 4);

    // The saved file opens again with its passwords and without conversion.
    SessionFixture again;
    again.laden(db, [&] { again.prompter.answerPassword(PasswordAnswer::Ok, "lesen"); });
    QCOMPARE(again.session.accessMode, 15);
    QCOMPARE(again.prompter.messages(), QStringList());
}

// A full-access save writes the read-only password back, even when the
// full-access password holds an "@".
void TestDatabaseSession::atInPasswordSurvivesSave()
{
    SessionFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien")}, properties("p@q", "lesen"));
    // "p" opens with full access because the stored full-access value ends at its first "@".
    f.laden(db, [&] { f.prompter.answerPassword(PasswordAnswer::Ok, "p"); });
    QCOMPARE(f.session.accessMode, 25);
    f.session.changed = true;
    f.session.Speichern1Click();

    SessionFixture again;
    again.laden(db, [&] { again.prompter.answerPassword(PasswordAnswer::Ok, "lesen"); });
    QCOMPARE(again.session.accessMode, 15);
    // The read-only password and the author come back unchanged from the file saved with full
    // access.
    QCOMPARE(again.session.props.RoPasswort, "lesen");
    QCOMPARE(again.session.props.Author, "Tester");
}

void TestDatabaseSession::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");

    QTest::newRow("working copy deleted") << "working-copy-gone" << "Datei nicht gefunden";
    // disk-full gets its expected text from platform::fileErrorText for EFBIG, the error that
    // FileSizeLimit causes.
    QTest::newRow("disk full") << "disk-full" << platform::fileErrorText(EFBIG);
    QTest::newRow("folder read-only") << "read-only" << "Dateizugriff verweigert";
    QTest::newRow("folder replaced by a file") << "folder-replaced" << "Datei nicht gefunden";
}

void TestDatabaseSession::failedSaveKeepsOldFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);

    SessionFixture f;
    // The database sits in its own folder "Filme" so that this folder can be made read-only or
    // replaced by a file.
    QDir(f.dir.path()).mkdir("Filme");
    const QString db = f.path("Filme/Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil", "brazil.jpg"), film("Casablanca"), film("Dune")});
    f.laden(db);
    QVERIFY(f.session.open);
    const QByteArray before = readBytes(db);

    // A change with a side file due for deletion.
    const QString cover = f.session.imageFolder + "brazil.jpg";
    writeBytes(cover, "jpg");
    f.session.readCurrent(2);
    f.session.current.InUse = false;
    f.session.writeCurrent(2);
    f.session.deletionList << cover;
    f.session.changed = true;

    QString oldFile = db;
    // Each guard is created only in its own row and reset before the checks, so later reads and
    // clean-up run without the limit.
    std::optional<FileSizeLimit> limit;
    std::optional<PermissionsApply> permissions;
    if (failure == "working-copy-gone")
        QFile::remove(f.session.workingCopyPath);
    if (failure == "disk-full")
        limit.emplace(2 * store::RecordSize);
    if (failure == "read-only") {
        QFile::setPermissions(f.path("Filme"), QFile::ReadOwner | QFile::ExeOwner);
        permissions.emplace();
    }
    if (failure == "folder-replaced") {
        // The folder is moved to "Weg" and a plain file named "Filme" takes its place, so the
        // unchanged database is now looked for under "Weg".
        QDir(f.dir.path()).rename("Filme", "Weg");
        writeBytes(f.path("Filme"), "kein Ordner");
        oldFile = f.path("Weg/Sammlung.fmz");
    }

    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.session.Speichern1Click(); }));
    QVERIFY2(namesAFile(f.prompter.messages().last(), message), qPrintable(f.prompter.messages().last()));
    // Closing with autosave tries again, fails again and keeps the database open.
    f.config.saveDatabaseAutosave = true;
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.session.Schliessen1Click(); }));
    limit.reset();
    permissions.reset();
    // Write access is given back so the checks and the fixture's clean-up can use the folder.
    QFile::setPermissions(f.path("Filme"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(readBytes(oldFile), before);
    QVERIFY(f.session.changed);
    QVERIFY(f.session.open);
    // A failed save never closes the database, so the only disabledButtons is the one from the
    // close before the load.
    QCOMPARE(f.view.count("disabledButtons"), 1);   // only the close before the load
    if (failure != "folder-replaced")
        QVERIFY(QFile::exists(cover));
    // After both failures the folder holds only the database, with no partial or temporary file
    // beside it.
    QCOMPARE(QDir(QFileInfo(oldFile).path()).entryList(QDir::Files), QStringList{"Sammlung.fmz"});
}

void TestDatabaseSession::saveAsThenLoad()
{
    SessionFixture f;
    const QString db = f.path("Sammlung.fmz");
    // Brazil names a cover that is never written, so Save As must cope with a side file that is
    // missing.
    writeDatabaseFile(db, {film("Alien", "alien.jpg", "alien.rtf"), film("Brazil", "fehlt.jpg"),
                           film("Casablanca", "casa.jpg")},
                      properties("voll", "lesen"));
    f.laden(db, [&] { f.prompter.answerPassword(PasswordAnswer::Ok, "voll"); });
    QVERIFY(f.session.open);
    writeBytes(f.session.imageFolder + "alien.jpg", "alien cover");
    writeBytes(f.session.imageFolder + "alien.rtf", "{\\rtf1 Alien}");
    writeBytes(f.session.imageFolder + "casa.jpg", "casa cover");
    f.session.readCurrent(3);
    f.session.current.InUse = false;   // "Casablanca" deleted, as the delete command does
    f.session.writeCurrent(3);
    const QString oldCover = f.session.imageFolder + "casa.jpg";
    f.session.deletionList << oldCover;
    f.session.changed = true;

    QDir(f.dir.path()).mkdir("Neu");
    const QString copy = f.path("Neu/Kopie.fmz");
    f.prompter.answerFile(copy);
    // Save As writes only the records still in use and copies the side files of the remaining
    // entries into the new image folder, but not Casablanca's cover.
    f.session.Speichernals1Click();

    const auto dialogs = askedOf(f.prompter, ScriptedPrompter::Kind::SaveFile);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].file.title, "Datenbank speichern als ... ");
    QCOMPARE(dialogs[0].file.filter, "Fimbrel Datenbank (*.fmz)");
    QCOMPARE(dialogs[0].file.defaultSuffix, "fmz");

    const QString newFolder = f.path("Neu/Kopie (Image Folder)/");
    QCOMPARE(f.session.databasePath, copy);
    QCOMPARE(f.session.imageFolder, newFolder);
    QVERIFY(!f.session.changed);
    QCOMPARE(f.view.panelText[3], copy);
    QCOMPARE(f.view.progressMaximum, 4);
    QVERIFY(f.view.calls.indexOf("beginProgress") < f.view.calls.indexOf("endProgress"));
    QCOMPARE(readBytes(newFolder + "alien.jpg"), "alien cover");
    QCOMPARE(readBytes(newFolder + "alien.rtf"), "{\\rtf1 Alien}");
    QVERIFY(!QFile::exists(newFolder + "casa.jpg"));
    QCOMPARE(contentOf(copy).names, (QStringList{"Alien", "Brazil"}));
    // The original file keeps all three entries.
    QCOMPARE(contentOf(db).names, (QStringList{"Alien", "Brazil", "Casablanca"}));
    // The old file still names that cover: saving the new one keeps it.
    f.session.Speichern1Click();
    QVERIFY(QFile::exists(oldCover));

    // Laden of the new file: no conversion question, the same passwords.
    f.prompter.clear();
    f.laden(copy, [&] { f.prompter.answerPassword(PasswordAnswer::Ok, "lesen"); });
    QCOMPARE(f.prompter.messages(), QStringList());
    QCOMPARE(f.session.accessMode, 15);
    // Both passwords come back unchanged from the copy.
    QCOMPARE(f.session.props.RwPasswort, "voll");
    QCOMPARE(f.session.props.RoPasswort, "lesen");
}

void TestDatabaseSession::saveAsOntoTheWorkingCopy()
{
    SessionFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil")});
    f.laden(db);
    const QString workingCopy = f.session.workingCopyPath;
    f.session.readCurrent(1);
    f.session.current.InUse = false;
    f.session.writeCurrent(1);

    // The chosen target is the session's own working copy path.
    f.prompter.answerFile(workingCopy);
    f.session.Speichernals1Click();

    // The open working copy moved aside and kept its record indexes...
    QCOMPARE(f.session.databasePath, workingCopy);
    QVERIFY(f.session.workingCopyPath != workingCopy);
    // The moved working copy still has 3 records, including the deleted Alien, while the new file
    // holds only Brazil.
    QCOMPARE(store::WorkingCopy(f.session.workingCopyPath).count(), 3);
    // ...and the new database is not deleted with the temp files.
    f.session.deleteTempFiles();
    QVERIFY(!QFile::exists(f.session.workingCopyPath));
    QCOMPARE(contentOf(workingCopy).names, QStringList{"Brazil"});
}

void TestDatabaseSession::failedSaveAsKeepsTheOpenDatabase()
{
    SessionFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien")});
    f.laden(db);
    const QString folder = f.session.imageFolder;
    f.session.changed = true;
    f.session.deletionList << folder + "alt.jpg";
    // A plain file named "Datei" makes the new image folder under it impossible to create.
    writeBytes(f.path("Datei"), "kein Ordner");

    f.prompter.answerFile(f.path("Datei/Kopie.fmz"));
    QVERIFY(!platform::runGuarded(f.prompter, [&] { f.session.Speichernals1Click(); }));

    // The error names the image folder, and the open database keeps its path, folder, changed flag
    // and deletion list.
    QCOMPARE(f.prompter.messages().last(), "Datei nicht gefunden\n\nDatei: " + f.path("Datei/Kopie (Image Folder)/"));
    QCOMPARE(f.session.databasePath, db);
    QCOMPARE(f.session.imageFolder, folder);
    QVERIFY(f.session.changed);
    QCOMPARE(f.session.deletionList, QStringList{folder + "alt.jpg"});
    // Progress is ended exactly as often as it was begun, even on failure.
    QCOMPARE(f.view.calls.count("beginProgress"), f.view.calls.count("endProgress"));
    QCOMPARE(f.view.panelText[3], db);
}

void TestDatabaseSession::closeWithChanges_data()
{
    QTest::addColumn<bool>("autosave");
    QTest::addColumn<bool>("security");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("saved");

    // Autosave saves without asking; with questions off the close saves without asking even
    // without autosave; only questions on and autosave off asks, and No discards the changes.
    QTest::newRow("autosave, questions on") << true << true << QList<Answer>{} << false << true;
    QTest::newRow("autosave, questions off") << true << false << QList<Answer>{} << false << true;
    QTest::newRow("no autosave, questions off") << false << false << QList<Answer>{} << false << true;
    QTest::newRow("questions on, Yes") << false << true << QList<Answer>{Answer::Yes} << true << true;
    QTest::newRow("questions on, No") << false << true << QList<Answer>{Answer::No} << true << false;
}

void TestDatabaseSession::closeWithChanges()
{
    QFETCH(bool, autosave);
    QFETCH(bool, security);
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, asks);
    QFETCH(bool, saved);

    SessionFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien")});
    f.laden(db);
    f.session.readCurrent(1);
    // The rename shows in the file only if the close saved it.
    f.session.current.Name = "Aliens";
    f.session.writeCurrent(1);
    f.session.changed = true;

    f.config.saveDatabaseAutosave = autosave;
    f.config.securityQuestions = security;
    for (Answer answer : answers)
        f.prompter.answer(answer);
    // Cleared so the exact sequence of view calls made by the close can be compared.
    f.view.calls.clear();
    f.session.Schliessen1Click();

    QVERIFY(f.prompter.scriptDone());
    QCOMPARE(f.prompter.messages(), asks ? QStringList{SaveQuestion} : QStringList());
    if (asks)
        QCOMPARE(f.prompter.asked().last().message.helpContext, 25002);
    QCOMPARE(contentOf(db).names, QStringList{saved ? "Aliens" : "Alien"});
    QVERIFY(!f.session.changed);
    QVERIFY(!f.session.open);
    QCOMPARE(f.view.panelText[1], QString());
    QCOMPARE(f.view.panelIcon[1], Icon::None);
    QCOMPARE(f.view.panelText[2], QString());
    QCOMPARE(f.view.panelText[3], "Keine Datei geladen.");
    QCOMPARE(f.view.panelIcon[3], Icon::NoDatabase);
    QCOMPARE(f.view.panelText[4], "Keine Einträge zum anzeigen.");
    QCOMPARE(f.view.panelIcon[4], Icon::NoEntries);
    // A close makes exactly these three view calls, in this order.
    QCOMPARE(f.view.calls, (QStringList{"setChangedPanelAsButton", "clearBrowser", "disabledButtons"}));
    // Closing leaves paths, properties and access mode alone.
    QCOMPARE(f.session.databasePath, db);
    QCOMPARE(f.session.accessMode, 25);
}

// --- New, start-up load, working copies ---

void TestDatabaseSession::newDatabase()
{
    SessionFixture f;
    const QString db = f.path("Neu.fmz");
    // The save dialog's path becomes the new database.
    f.prompter.answerFile(db);
    f.session.Neuerstellen1Click();

    const auto dialogs = askedOf(f.prompter, ScriptedPrompter::Kind::SaveFile);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].file.title, "Datenbank speichern unter ... ");
    QCOMPARE(dialogs[0].file.filter, "Fimbrel Datenbank (*.fmz)");
    QVERIFY(f.session.open);
    QVERIFY(f.session.changed);
    QCOMPARE(f.session.accessMode, 25);
    QCOMPARE(f.session.props.Author, "Unbekannt");
    QCOMPARE(f.session.props.Version, "1.0.5.2");
    QCOMPARE(f.session.props.LoadVersion, "1.0.5.2");
    QVERIFY(f.session.props.RwPasswort.isEmpty() && f.session.props.RoPasswort.isEmpty());
    // The working copy is an empty file with the database's name in the temp folder, and it is the
    // only temp file.
    QCOMPARE(f.session.workingCopyPath, f.config.tempDirectory + "Neu.fmz");
    QCOMPARE(QFileInfo(f.session.workingCopyPath).size(), 0);
    QCOMPARE(f.session.tempFiles, QStringList{f.session.workingCopyPath});
    QVERIFY(QFileInfo(f.path("Neu (Image Folder)")).isDir());
    QCOMPARE(f.view.count("enabledButtons"), 1);
    // Only the image folder is created at once; the database file itself appears at the next save.
    QVERIFY(!QFile::exists(db));   // first written by the next save

    f.session.appendCurrent();   // an empty record buffer: a deleted entry
    f.session.current = film("Alien");
    f.session.appendCurrent();
    f.session.Speichern1Click();
    // The empty first record is left out, so only Alien is saved.
    QCOMPARE(contentOf(db).names, QStringList{"Alien"});

    SessionFixture again;
    again.laden(db);
    QVERIFY(again.session.open);
    // Reopening asks for the file only: the new file has no passwords and the current version.
    QCOMPARE(again.prompter.asked().size(), 1);   // the file dialog only
    QCOMPARE(again.session.props.Author, "Unbekannt");
}

void TestDatabaseSession::newDatabaseCancelled()
{
    SessionFixture f;
    const QString db = f.path("Alt.fmz");
    writeDatabaseFile(db, {film("Alien")});
    f.laden(db);
    f.session.changed = true;

    // No declines saving the old database, then an empty file name cancels the new one.
    f.prompter.answer(Answer::No);   // do not save the changes
    f.prompter.answerFile(QString());
    f.session.Neuerstellen1Click();

    QVERIFY(f.prompter.scriptDone());
    QVERIFY(!f.session.open);
    QVERIFY(!f.session.changed);
    QCOMPARE(f.view.calls.last(), "disabledButtons");
    // The old database is closed without saving, but databasePath keeps its path.
    QCOMPARE(f.session.databasePath, db);
}

void TestDatabaseSession::newDatabaseOverAnExistingFile_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("No leaves the file and opens nothing") << Answer::No;
    QTest::newRow("Yes replaces it at the next save") << Answer::Yes;
}

void TestDatabaseSession::newDatabaseOverAnExistingFile()
{
    QFETCH(Answer, answer);

    SessionFixture f;
    const QString db = f.path("Sammlung.fmz");
    writeDatabaseFile(db, {film("Alien"), film("Brazil")});
    const QByteArray before = readBytes(db);

    // answerFile returns the prompter, so the answer to the overwrite question can be queued in
    // the same chain.
    f.prompter.answerFile(db).answer(answer);
    f.session.Neuerstellen1Click();

    QVERIFY(f.prompter.scriptDone());
    const auto questions = askedOf(f.prompter, ScriptedPrompter::Kind::Message);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].message.text,
             QStringLiteral("Die Datei \"%1\" existiert bereits. Soll sie beim nächsten Speichern durch die "
                            "neue, leere Datenbank ersetzt werden?").arg(db));
    QCOMPARE(questions[0].message.buttons, platform::Buttons::YesNo);
    // The question offers Yes and No, with No as the default button.
    QVERIFY(questions[0].message.defaultNo);
    QCOMPARE(f.session.open, answer == Answer::Yes);
    // Neither answer changes the existing file before a save.
    QCOMPARE(readBytes(db), before);
    if (answer == Answer::No) {
        QCOMPARE(f.view.count("enabledButtons"), 0);
        return;
    }
    f.session.Speichern1Click();
    QCOMPARE(contentOf(db).names, QStringList());
    // After Yes, the next save writes an empty database with just its header.
    QCOMPARE(contentOf(db).headers, 1);
}

void TestDatabaseSession::startupLoad()
{
    SessionFixture f;
    const QString db = f.path("Start.fmz");
    writeDatabaseFile(db, {film("Alien")});
    f.config.lastDatabasefile = "/anderswo/Vorher.fmz";

    // A start-up load needs no dialog, and leaves the recent list and lastDatabasefile untouched.
    QVERIFY(f.session.startupLoad(db));
    QVERIFY(f.session.open);
    QVERIFY(!f.session.changed);
    // Its working copy goes at the end like every other.
    QCOMPARE(f.session.tempFiles, QStringList{f.session.workingCopyPath});
    QVERIFY(f.session.recentList.isEmpty());
    QCOMPARE(f.config.lastDatabasefile, "/anderswo/Vorher.fmz");
    QCOMPARE(f.view.count("enabledButtons"), 1);
    QCOMPARE(f.view.count("refreshList"), 1);
    // The working copy starts as a byte-for-byte copy of the database.
    QCOMPARE(readBytes(f.session.workingCopyPath), readBytes(db));

    SessionFixture gone;
    // A missing file makes startupLoad return false without asking anything.
    QVERIFY(!gone.session.startupLoad(gone.path("fehlt.fmz")));
    QVERIFY(gone.prompter.asked().isEmpty());
}

void TestDatabaseSession::workingCopyOfSameNameIsReplaced()
{
    SessionFixture f;
    QDir(f.dir.path()).mkpath("a");
    QDir(f.dir.path()).mkpath("b");
    writeDatabaseFile(f.path("a/Filme.fmz"), {film("Alien")});
    writeDatabaseFile(f.path("b/Filme.fmz"), {film("Brazil"), film("Casablanca")});

    f.laden(f.path("a/Filme.fmz"));
    const QString first = f.session.workingCopyPath;
    f.laden(f.path("b/Filme.fmz"));

    // Both databases are named Filme.fmz, so they share one working copy path and the second load
    // overwrites it.
    QCOMPARE(f.session.workingCopyPath, first);
    QCOMPARE(readBytes(first), readBytes(f.path("b/Filme.fmz")));
    // The image folder follows the database's own folder, not the working copy.
    QCOMPARE(f.session.imageFolder, f.path("b/Filme (Image Folder)/"));
}

void TestDatabaseSession::databaseInTempFolderIsNeverATempFile()
{
    SessionFixture f;
    const QString db = f.config.tempDirectory + "Filme.fmz";   // kept in the temp folder
    const QString other = f.path("Filme.fmz");                 // same name elsewhere
    writeDatabaseFile(db, {film("Brazil")});
    writeDatabaseFile(other, {film("Alien")});

    f.laden(db);
    QVERIFY(f.session.open);
    // A database kept in the temp folder gets a working copy at another path and is not listed
    // among the temp files.
    QVERIFY(f.session.workingCopyPath != db);
    QVERIFY(!f.session.tempFiles.contains(db));
    f.session.changed = true;
    f.session.Speichern1Click();

    // A known database is not taken as the working copy of another one.
    f.laden(other);
    QVERIFY(f.session.workingCopyPath != db);
    QCOMPARE(contentOf(db).names, QStringList{"Brazil"});

    f.session.deleteTempFiles();
    // Deleting the temp files removes the working copy but leaves the database in the temp folder.
    QCOMPARE(contentOf(db).names, QStringList{"Brazil"});
    QVERIFY(!QFile::exists(f.session.workingCopyPath));
}

void TestDatabaseSession::deletionListBelongsToItsDatabase()
{
    SessionFixture f;
    writeDatabaseFile(f.path("A.fmz"), {film("Alien", "alien.jpg")});
    writeDatabaseFile(f.path("B.fmz"), {film("Brazil")});

    f.laden(f.path("A.fmz"));
    const QString cover = f.session.imageFolder + "alien.jpg";
    writeBytes(cover, "jpg");
    f.session.readCurrent(1);
    f.session.current.InUse = false;
    f.session.writeCurrent(1);
    f.session.deletionList << cover;
    f.session.changed = true;

    // No answers the save question that loading B asks for A.
    f.prompter.answer(Answer::No);   // A is closed without saving
    f.laden(f.path("B.fmz"));
    f.session.changed = true;
    f.session.Speichern1Click();

    // A still names its cover, so B's save must not delete it.
    QVERIFY(QFile::exists(cover));
    QCOMPARE(contentOf(f.path("A.fmz")).names, QStringList{"Alien"});
}

// --- Recent list ---

void TestDatabaseSession::recentListAdd_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("after");

    // Ten paths from "/d/0.fmz" to "/d/9.fmz", then "/d/x.fmz" at index 10.
    QStringList eleven;
    for (int i = 0; i < 10; ++i)
        eleven << QString("/d/%1.fmz").arg(i);
    eleven << "/d/x.fmz";

    QTest::newRow("new path goes in front") << QStringList{"/d/a.fmz"} << "/d/b.fmz"
                                            << QStringList{"/d/b.fmz", "/d/a.fmz"};
    // Only copies among the first ten entries are removed: adding a to {a, b, a} gives {a, b},
    // while x at index 10 stays, leaving twelve entries.
    QTest::newRow("every copy among the first ten goes")
        << QStringList{"/d/a.fmz", "/d/b.fmz", "/d/a.fmz"} << "/d/a.fmz"
        << QStringList{"/d/a.fmz", "/d/b.fmz"};
    QTest::newRow("a copy beyond the tenth stays")
        << eleven << "/d/x.fmz" << (QStringList{"/d/x.fmz"} + eleven);
    // "/d/A.fmz" and "/d/a.fmz" are kept as different paths.
    QTest::newRow("case-sensitive") << QStringList{"/d/A.fmz"} << "/d/a.fmz"
                                    << QStringList{"/d/a.fmz", "/d/A.fmz"};
}

void TestDatabaseSession::recentListAdd()
{
    QFETCH(QStringList, before);
    QFETCH(QString, path);
    QFETCH(QStringList, after);

    // The list passed in is changed in place.
    store::addToRecentList(before, path);
    QCOMPARE(before, after);
}

void TestDatabaseSession::recentItemWithAmpersand()
{
    SessionFixture f;
    const QString db = f.path("Filme & Serien.fmz");
    const QString other = f.path("Andere.fmz");
    writeDatabaseFile(db, {film("Alien")});
    writeDatabaseFile(other, {film("Brazil")});
    f.laden(other);
    f.session.changed = true;

    // Yes saves the changed database before the recent entry is opened.
    f.prompter.answer(Answer::Yes);   // save the other one first
    f.session.lastLoadClick(db);

    QVERIFY(f.prompter.scriptDone());
    QCOMPARE(contentOf(other).names, QStringList{"Brazil"});
    QVERIFY(f.session.open);
    QVERIFY(f.session.loaded);
    QCOMPARE(f.session.databasePath, db);
    // The "&" is kept in the path, the working copy's name and the menu, which mirrors the recent
    // list.
    QCOMPARE(f.session.workingCopyPath, f.config.tempDirectory + "Filme & Serien.fmz");
    QCOMPARE(f.session.recentList, (QStringList{db, other}));
    QCOMPARE(f.view.recentMenu, f.session.recentList);
    QCOMPARE(f.config.lastDatabasefile, db);
    QVERIFY(f.session.tempFiles.contains(f.session.workingCopyPath));
}

void TestDatabaseSession::recentItemWhoseFileIsGone()
{
    SessionFixture f;
    const QString db = f.path("Da.fmz");
    writeDatabaseFile(db, {film("Alien")});
    f.laden(db);
    f.view.calls.clear();

    // A recent entry whose file is gone does nothing: no view call, no prompt, and the open
    // database stays.
    f.session.lastLoadClick(f.path("Weg.fmz"));

    QVERIFY(f.session.open);
    QCOMPARE(f.session.databasePath, db);
    QCOMPARE(f.session.recentList, QStringList{db});
    QVERIFY(f.view.calls.isEmpty());
    QCOMPARE(f.prompter.asked().size(), 1);   // the file dialog of the first load
}

void TestDatabaseSession::updateLoadAgain()
{
    SessionFixture f;
    const QString a = f.path("a.fmz");
    const QString b = f.path("b.fmz");
    const QString open = f.path("offen.fmz");
    writeBytes(a, {});
    writeBytes(b, {});
    // Ten slots with empty entries, a missing file, two copies of a and the open database's own
    // path.
    f.config.lastLoad = {a, "", f.path("weg.fmz"), b, a, open, "", "", "", ""};
    f.session.databasePath = open;

    f.session.UpdateLoadAgain();

    // The open database comes first; empty entries, the missing file and the later offen.fmz are
    // left out, while the second a is kept.
    QCOMPARE(f.session.recentList, (QStringList{open, a, b, a}));
    QCOMPARE(f.view.recentMenu, f.session.recentList);

    f.config.lastLoad = {};
    f.session.databasePath.clear();
    f.session.UpdateLoadAgain();
    // With no slots and no open database the menu is empty.
    QVERIFY(f.view.recentMenu.isEmpty());
}

void TestDatabaseSession::storeRecentList()
{
    SessionFixture f;
    f.config.lastLoad = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    f.session.recentList = {"/x/a.fmz", "/x/b.fmz"};
    // The list is written into the first slots; later slots keep their old values.
    f.session.storeRecentList();
    QCOMPARE(f.config.lastLoad[0], "/x/a.fmz");
    QCOMPARE(f.config.lastLoad[1], "/x/b.fmz");
    QCOMPARE(f.config.lastLoad[2], "2");
    // Slots 2 to 9 are left as they were.
    QCOMPARE(f.config.lastLoad[9], "9");
}

QTEST_GUILESS_MAIN(TestDatabaseSession)
#include "tst_databasesession.moc"
