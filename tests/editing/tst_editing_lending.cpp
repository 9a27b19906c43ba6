// Lending rules against a real working copy: the one-click return and what
// "&Übernehmen" stores.

#include "EditingFixture.h"

#include "editing/Lending.h"

#include "platform/FileError.h"

#include <QTest>

using store::FilmRecord;

namespace {

// Tests returnMedium, storeLending and prepareGetOut on a working copy that the fixture opens.
// Each test copies the record before the call and changes only the fields the helper should set.
// It then compares whole records, read back from the working copy and from the database's current
// record, so any other changed field fails. The changed flag is checked too, and with autosave so
// is the saved database file.
const double LentAt = platform::toOleDate(QDate(2023, 10, 1), QTime(9, 30));
const double Now = platform::toOleDate(QDate(2024, 3, 5), QTime(14, 15, 16));

// Builds record 7 as lent to the given borrower at LentAt, so a return can show that GetOutTo and
// GetOutAt survive.
FilmRecord lent(const QString& borrower)
{
    FilmRecord record = film(QStringLiteral("Verliehen"), 7);
    record.GetOut = true;
    record.GetOutTo = borrower;
    record.GetOutAt = LentAt;
    return record;
}

} // namespace

class TestLending : public QObject {
    Q_OBJECT

private slots:
    void returnKeepsBorrowerAndDate_data();
    void returnKeepsBorrowerAndDate();
    void storeLendingWritesDialogValues_data();
    void storeLendingWritesDialogValues();
    void failedWriteChangesNothing();
    void dialogStartsFromTheRecord();
};

// clang-format off
void TestLending::returnKeepsBorrowerAndDate_data()
{
    QTest::addColumn<bool>("autosave");
    QTest::newRow("marked changed") << false;
    QTest::newRow("autosave") << true;
}
// clang-format on

void TestLending::returnKeepsBorrowerAndDate()
{
    QFETCH(bool, autosave);
    OpenDatabase db({film(QStringLiteral("Eins"), 1), lent(QStringLiteral("Anna"))});
    db.config.saveDatabaseAutosave = autosave;

    // Taken before the call; only GetOut is flipped below, so the comparison proves the borrower
    // and the lending date are kept.
    FilmRecord expected = db.read(1);
    editing::returnMedium(db.database, 1);

    expected.GetOut = false;
    QCOMPARE(db.read(1), expected);
    QCOMPARE(db.database.current(), expected);
    // Without autosave the return only marks the database changed; with autosave it is saved and
    // the flag is cleared.
    QCOMPARE(db.database.isChanged(), !autosave);
    if (autosave) {
        const store::WorkingCopy database(db.database.databasePath(), store::WorkingCopy::Mode::ReadOnly);
        // The saved file is opened read-only and read one index past the working-copy index, as in
        // the other autosave checks of these tests.
        QCOMPARE(database.read(2), expected);
    }
}

// clang-format off
void TestLending::storeLendingWritesDialogValues_data()
{
    QTest::addColumn<bool>("getOut");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("lent to a name") << true << QStringLiteral("Bert") << QStringLiteral("Bert");
    // An empty borrower is stored as the text Nicht verliehen., not as an empty string.
    QTest::newRow("empty borrower") << true << QString() << QStringLiteral("Nicht verliehen.");
    QTest::newRow("box left off still writes") << false << QStringLiteral("Carla") << QStringLiteral("Carla");
    // 300 typed characters are stored as the first 255.
    QTest::newRow("cut to 255") << true << QString(300, QLatin1Char('b')) << QString(255, QLatin1Char('b'));
}
// clang-format on

void TestLending::storeLendingWritesDialogValues()
{
    QFETCH(bool, getOut);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    OpenDatabase db({film(QStringLiteral("Eins"), 1)});
    const double date = platform::toOleDate(QDate(2024, 2, 29), QTime(8, 0));

    FilmRecord expected = db.read(0);
    editing::storeLending(db.database, 0, getOut, typed, date, Now);

    expected.GetOut = getOut;
    expected.GetOutTo = stored;
    expected.GetOutAt = date;
    // storeLending stamps LastEdit with the passed Now, not with the lending date.
    expected.LastEdit = Now;
    QCOMPARE(db.read(0), expected);
    QCOMPARE(db.database.current(), expected);
    QVERIFY(db.database.isChanged());
}

void TestLending::failedWriteChangesNothing()
{
    OpenDatabase db({lent(QStringLiteral("Anna"))});
    {
        // Puts an unsaved name into the current record, so the check after the failures shows the
        // buffer is not overwritten.
        store::FilmRecord record = db.database.current();
        record.Name = QStringLiteral("Puffer");
        db.database.setCurrent(record);
    }
    // With the working copy gone, both helpers throw FileError.
    QFile::remove(db.database.workingCopyPath());

    QVERIFY_THROWS_EXCEPTION(platform::FileError, editing::returnMedium(db.database, 0));
    QVERIFY_THROWS_EXCEPTION(platform::FileError,
                             editing::storeLending(db.database, 0, true, QStringLiteral("B"), Now, Now));
    QCOMPARE(db.database.current().Name, QStringLiteral("Puffer"));
    QVERIFY(!db.database.isChanged());
    QVERIFY(!QFile::exists(db.database.workingCopyPath()));
}

void TestLending::dialogStartsFromTheRecord()
{
    FilmRecord record = film(QStringLiteral("<b>Titel</b>"), 42);
    record.Genre = QStringLiteral("Krimi");
    const QStringList borrowers = {QStringLiteral("Anna"), QStringLiteral("Bert")};

    const editing::GetOutState state = editing::prepareGetOut(record, borrowers, Now);

    QCOMPARE(state.label3, QStringLiteral("Medium Nummer 42"));
    // The name goes into the label unchanged, markup included, with the genre in parentheses on
    // its own line.
    QCOMPARE(state.label4, QStringLiteral("Inhalt:\n<b>Titel</b>\n(Krimi)"));
    QVERIFY(!state.getOut);
    QCOMPARE(state.items, borrowers);
    QCOMPARE(state.borrower, QStringLiteral("Nicht verliehen."));
    QCOMPARE(state.date, Now);
}

QTEST_GUILESS_MAIN(TestLending)
#include "tst_editing_lending.moc"
