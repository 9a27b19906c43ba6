// Recovery records of unsaved work and opening a database by name, driven
// without a screen. The kill of a real program is in tests/main.
#include "DatabaseTestKit.h"

#include "platform/CommandGuard.h"
#include "store/RecoveryRecords.h"

#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Q_DECLARE_METATYPE(platform::Answer)

namespace {

// A record as a killed program leaves it: no lock held.
QString writeAbandonedRecord(const QString& folder, const QString& name, const QByteArray& json)
{
    // Returns an empty string when the file cannot be created, otherwise the path built by plain
    // concatenation, so the folder must end in a slash, as each caller's does.
    QDir().mkpath(folder);
    const QString path = folder + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(json);
    return path;
}

QByteArray recordJson(const QString& database, const QString& workingCopy, const QString& time)
{
    // Arguments are inserted as raw text into a fixed JSON template with a fixed pid.
    return QStringLiteral(R"({"database": "%1", "workingCopy": "%2", "pid": 4711, "time": "%3"})")
        .arg(database, workingCopy, time)
        .toUtf8();
}

QStringList recordFiles(const QString& folder)
{
    // Only names ending in .recovery count, so other files in the folder are ignored.
    return QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files);
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void keeperFollowsTheChangedFlag();
    void liveRecordsAreLeftAlone();
    void recordsWithNothingToRecoverAreTidied();
    void answers_data();
    void answers();
    void refusedPasswordKeepsTheRecord();
    void openNamed_data();
    void openNamed();
};

void TestRecovery::keeperFollowsTheChangedFlag()
{
    DatabaseFixture f;
    const QString folder = f.path(QStringLiteral("state/"));
    // The keeper watches the database and writes its record into this folder.
    store::RecoveryKeeper keeper(f.database, folder);
    const QString db = f.path(QStringLiteral("Filme.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("Alien"))});
    f.laden(db);
    QVERIFY(f.database.isOpen());
    QVERIFY(recordFiles(folder).isEmpty()); // opened, not changed

    f.database.appendRecord(film(QStringLiteral("Brazil")));
    // The append alone writes nothing; the record appears only once changesMade is called, and it
    // holds both the database path and the working copy path.
    f.database.changesMade();
    QCOMPARE(recordFiles(folder).size(), 1);
    QFile record(keeper.recordFile());
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QByteArray text = record.readAll();
    QVERIFY(text.contains(db.toUtf8()));
    QVERIFY(text.contains(f.database.workingCopyPath().toUtf8()));

    // Saving clears the changed state, and the record goes with it.
    f.database.Speichern1Click();
    QVERIFY(recordFiles(folder).isEmpty());

    f.database.changesMade();
    QCOMPARE(recordFiles(folder).size(), 1);
    // No answers the save question asked on close, so closing unsaved also drops the record.
    f.prompter.answer(platform::Answer::No); // do not save
    f.database.Schliessen1Click();
    QVERIFY(recordFiles(folder).isEmpty());

    f.laden(db);
    f.database.changesMade();
    // remove() deletes the record even though the database is still changed.
    keeper.remove(); // the normal end
    QVERIFY(recordFiles(folder).isEmpty());
}

void TestRecovery::liveRecordsAreLeftAlone()
{
    DatabaseFixture f;
    const QString folder = f.path(QStringLiteral("state/"));
    store::RecoveryKeeper keeper(f.database, folder);
    const QString db = f.path(QStringLiteral("Filme.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("Alien"))});
    f.laden(db);
    f.database.changesMade();
    // A non-empty recordFile means the keeper has written its record.
    QVERIFY(!keeper.recordFile().isEmpty());

    // The record is locked by its (running) keeper: another start sees
    // nothing to offer and touches nothing.
    QVERIFY(store::abandonedRecords(folder).isEmpty());
    QVERIFY(QFile::exists(keeper.recordFile()));
    QVERIFY(QFile::exists(f.database.workingCopyPath()));
}

void TestRecovery::recordsWithNothingToRecoverAreTidied()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state/"));
    const QString copy = dir.filePath(QStringLiteral("Kopie.fmz"));
    // An empty file is enough for a record naming it to count as recoverable.
    QFile(copy).open(QIODevice::WriteOnly);
    const QString gone = writeAbandonedRecord(
        folder, "1-1.recovery", recordJson("/x/a.fmz", dir.filePath("weg.fmz"), "2024-01-02T10:00:00.000"));
    const QString garbled = writeAbandonedRecord(folder, "2-2.recovery", "{kein json");
    const QString newer =
        writeAbandonedRecord(folder, "3-3.recovery", recordJson("/x/b.fmz", copy, "2024-01-03T10:00:00.000"));
    const QString older =
        writeAbandonedRecord(folder, "4-4.recovery", recordJson("/x/c.fmz", copy, "2024-01-01T10:00:00.000"));

    // The scan deletes records whose working copy is missing (weg.fmz is never created) or whose
    // JSON cannot be parsed, and returns the rest ordered by their time field rather than by file
    // name, so 4-4 comes before 3-3.
    const QList<store::RecoveryRecord> records = store::abandonedRecords(folder);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).databasePath, QStringLiteral("/x/c.fmz")); // oldest first
    QCOMPARE(records.at(1).databasePath, QStringLiteral("/x/b.fmz"));
    // The time text is parsed into a QDateTime.
    QCOMPARE(records.at(0).time, QDateTime(QDate(2024, 1, 1), QTime(10, 0)));
    QVERIFY(!QFile::exists(gone));
    QVERIFY(!QFile::exists(garbled));
    QVERIFY(QFile::exists(newer));
    QVERIFY(QFile::exists(older));
}

// clang-format off
void TestRecovery::answers_data()
{
    QTest::addColumn<platform::Answer>("answer");
    QTest::addColumn<bool>("restored");
    QTest::newRow("Yes restores the working copy, marked changed") << platform::Answer::Yes << true;
    QTest::newRow("No discards working copy and record") << platform::Answer::No << false;
}
// clang-format on

void TestRecovery::answers()
{
    QFETCH(platform::Answer, answer);
    QFETCH(bool, restored);

    DatabaseFixture f;
    const QString folder = f.path(QStringLiteral("state/"));
    const QString db = f.path(QStringLiteral("Filme.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("Alien"))});
    // The killed run's working copy holds an entry the file does not.
    const QString copy = f.config.tempDirectory + QStringLiteral("Filme.fmz");
    writeDatabaseFile(copy, {film(QStringLiteral("Alien")), film(QStringLiteral("Brazil"))});
    const QString record =
        writeAbandonedRecord(folder, "99-1.recovery", recordJson(db, copy, "2024-05-06T07:08:09.000"));

    f.prompter.answer(answer);
    // offerRecovery asks one question for the record and returns true only when it restored the
    // working copy.
    QCOMPARE(store::offerRecovery(f.database, folder), restored);
    QCOMPARE(f.prompter.asked().size(), 1);
    const platform::Message question = f.prompter.asked().first().message;
    QCOMPARE(question.helpContext, store::RecoveryHelp);
    QVERIFY(question.text.contains(db));
    // The question shows the record's time as day.month.year, then "um" and hours:minutes, without
    // seconds.
    QVERIFY(question.text.contains(QStringLiteral("06.05.2024 um 07:08")));
    // The record is deleted after both Yes and No.
    QVERIFY(!QFile::exists(record));
    QCOMPARE(contentOf(db).names, QStringList{QStringLiteral("Alien")}); // the file is never written here

    QCOMPARE(f.database.isOpen(), restored);
    QCOMPARE(f.database.isChanged(), restored);
    // No also deletes the working copy; Yes keeps it as the open database's working copy.
    QCOMPARE(QFile::exists(copy), restored);
    if (restored) {
        QCOMPARE(f.database.databasePath(), db);
        QCOMPARE(f.database.workingCopyPath(), copy);
        // Listing the copy in tempFiles has it deleted at program end once restored.
        QVERIFY(f.database.tempFiles().contains(copy));
        // Saving now writes what the killed run had.
        f.database.Speichern1Click();
        QCOMPARE(contentOf(db).names, (QStringList{QStringLiteral("Alien"), QStringLiteral("Brazil")}));
    }
}

void TestRecovery::refusedPasswordKeepsTheRecord()
{
    DatabaseFixture f;
    const QString folder = f.path(QStringLiteral("state/"));
    const QString db = f.path(QStringLiteral("Geheim.fmz"));
    const QString copy = f.config.tempDirectory + QStringLiteral("Geheim.fmz");
    writeDatabaseFile(copy, {film(QStringLiteral("Alien"))}, properties(QStringLiteral("pw")));
    const QString record =
        writeAbandonedRecord(folder, "7-1.recovery", recordJson(db, copy, "2024-05-06T07:08:09.000"));

    // The working copy is a protected database like any other.
    f.prompter.answer(platform::Answer::Yes).answerPassword(platform::PasswordAnswer::Abort);
    QVERIFY(!store::offerRecovery(f.database, folder));
    // The second question asked is the password prompt, after the recovery question.
    QCOMPARE(f.prompter.asked().at(1).kind, platform::ScriptedPrompter::Kind::Password);
    QVERIFY(!f.database.isOpen());
    QVERIFY(!f.database.tempFiles().contains(copy)); // not deleted at program end
    QVERIFY(QFile::exists(copy));
    // With the password refused, the record stays for a later start to offer again.
    QVERIFY(QFile::exists(record));
}

// clang-format off
void TestRecovery::openNamed_data()
{
    QTest::addColumn<QString>("name");
    // Rows with a message expect it with %1 replaced by the full path.
    QTest::addColumn<QString>("message"); // empty: opens
    QTest::newRow("a database") << "Filme.fmz" << "";
    QTest::newRow("missing") << "Fehlt.fmz" << "Die Datei \"%1\" wurde nicht gefunden.";
    QTest::newRow("a folder") << "Ordner" << "Die Datei \"%1\" ist keine Fimbrel Datenbank und wird nicht geöffnet.";
    QTest::newRow("a text file") << "Text.fmz" << "Die Datei \"%1\" ist keine Fimbrel Datenbank und wird nicht geöffnet.";
}
// clang-format on

void TestRecovery::openNamed()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    DatabaseFixture f;
    writeDatabaseFile(f.path(QStringLiteral("Filme.fmz")), {film(QStringLiteral("Alien"))});
    writeDatabaseFile(f.path(QStringLiteral("Offen.fmz")), {film(QStringLiteral("Brazil"))});
    QDir().mkpath(f.path(QStringLiteral("Ordner")));
    QFile text(f.path(QStringLiteral("Text.fmz")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // Text with the database extension must still be refused, so the name alone does not make a
    // database.
    text.write(QByteArray(4000, 'x'));
    text.close();

    // A changed database is open: its save question comes first, as with "Laden".
    f.laden(f.path(QStringLiteral("Offen.fmz")));
    f.database.changesMade();
    // Clearing drops the questions from the first load, so asked() starts with the save question.
    f.prompter.clear();
    // No discards Offen.fmz's changes, so it is closed before the named file is tried.
    f.prompter.answer(platform::Answer::No);

    const QString path = f.path(name);
    // Every row expects the guard to return true: a missing file or a non-database is reported
    // through the prompter, not as a failure of the guarded call.
    const bool opened = platform::runGuarded(f.prompter, [&] { f.database.openNamed(path); });
    QVERIFY(opened);
    // In every row the first question is the save question, identified by its help context.
    QCOMPARE(f.prompter.asked().first().message.helpContext, 25002);
    if (message.isEmpty()) {
        // On success the save question is the only one asked.
        QCOMPARE(f.prompter.asked().size(), 1);
        QVERIFY(f.database.isOpen());
        QCOMPARE(f.database.databasePath(), path);
        // A successful open records the path as the last database and puts it first in the recent
        // list.
        QCOMPARE(f.config.lastDatabasefile, path);
        QCOMPARE(f.database.recentList().first(), path);
    } else {
        QCOMPARE(f.prompter.messages().last(), message.arg(path));
        QVERIFY(!f.database.isOpen());
        // After a failed open no database is open, since Offen.fmz was already closed, and the
        // path panel shows the no-file text.
        QCOMPARE(f.view.panelText.value(platform::Panel::DatabasePath),
                 QStringLiteral("Keine Datei geladen."));
    }
}

// No windows are shown here, so the test runs without a screen.
QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
