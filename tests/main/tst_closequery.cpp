/*
 * Checks mainwin::closeQuery, which decides whether the program may end, for each combination of
 * the security-question setting, autosave and the changed flag. Each data row queues its answers
 * in a ScriptedPrompter. closeQuery then runs with a save callback that only records that it was
 * called. The test compares the result, whether a save happened, how many questions were asked,
 * and the text and help context of each question. A second test makes the save callback throw a
 * FileError, and checks that the program then stays open and names the error.
 */
#include "main/CloseQuery.h"
#include "platform/FileError.h"
#include "support/ScriptedPrompter.h"

#include <QTest>

using platform::Answer;

class TestCloseQuery : public QObject {
    Q_OBJECT
private slots:
    void matrix_data();
    void matrix();
    void failedSaveKeepsWindowOpen();
};

// clang-format off
void TestCloseQuery::matrix_data()
{
    QTest::addColumn<bool>("security");
    QTest::addColumn<bool>("autosave");
    QTest::addColumn<bool>("changed");
    // Each row lists only as many answers as it expects questions, so a question beyond the script
    // would show up in unexpected() instead of being answered.
    QTest::addColumn<QList<int>>("answers");   // scripted answers, in order
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("questions");

    // Answers are stored as int because the column type is QList<int>; matrix turns them back into
    // Answer values with Answer(a) before queuing them.
    const int Yes = int(Answer::Yes), No = int(Answer::No);
    // With questions: "really quit?" first, then "save changes?" when changed.
    QTest::newRow("ask, unchanged, yes") << true << false << false << QList<int>{Yes} << true << false << 1;
    QTest::newRow("ask, unchanged, no") << true << false << false << QList<int>{No} << false << false << 1;
    QTest::newRow("ask, changed, yes+yes") << true << false << true << QList<int>{Yes, Yes} << true << true << 2;
    QTest::newRow("ask, changed, yes+no") << true << false << true << QList<int>{Yes, No} << true << false << 2;
    // "No" to the quit question ends the exchange there, so the save question is never reached:
    // one question, no save, window stays open.
    QTest::newRow("ask, changed, no") << true << false << true << QList<int>{No} << false << false << 1;
    // Autosave makes no difference while questions are on.
    QTest::newRow("ask+autosave, changed, yes+no") << true << true << true << QList<int>{Yes, No} << true << false << 2;
    QTest::newRow("ask+autosave, changed, yes+yes") << true << true << true << QList<int>{Yes, Yes} << true << true << 2;
    // Without questions: autosave saves silently, otherwise changes are dropped.
    QTest::newRow("silent, autosave, changed") << false << true << true << QList<int>{} << true << true << 0;
    QTest::newRow("silent, autosave, unchanged") << false << true << false << QList<int>{} << true << false << 0;
    QTest::newRow("silent, no autosave, changed") << false << false << true << QList<int>{} << true << false << 0;
    QTest::newRow("silent, no autosave, unchanged") << false << false << false << QList<int>{} << true << false << 0;
}
// clang-format on

void TestCloseQuery::matrix()
{
    QFETCH(bool, security);
    QFETCH(bool, autosave);
    QFETCH(bool, changed);
    QFETCH(QList<int>, answers);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QFETCH(int, questions);

    platform::ScriptedPrompter prompter;
    for (int a : answers)
        prompter.answer(Answer(a));
    bool didSave = false;
    // The settings are built positionally, so the braces must keep the order security, autosave,
    // changed, matching the data columns.
    const bool result = mainwin::closeQuery({security, autosave, changed}, prompter, [&] { didSave = true; });

    QCOMPARE(result, closes);
    QCOMPARE(didSave, saved);
    // The number of questions asked must match the row exactly, and unexpected() must stay 0, so
    // every question is accounted for in every row.
    QCOMPARE(prompter.asked().size(), questions);
    QCOMPARE(prompter.unexpected(), 0);
    if (questions > 0) {
        QCOMPARE(prompter.messages().first(), QStringLiteral("Wollen sie das Programm wirklich beenden?"));
        // Both the text and the help context of each question are compared, in the order asked:
        // quit first, then save.
        QCOMPARE(prompter.asked().first().message.helpContext, 25001);
    }
    if (questions > 1) {
        QCOMPARE(prompter.messages().at(1),
                 QStringLiteral("Sollen ihre Änderungen an der Datenbank gespeichert werden?"));
        QCOMPARE(prompter.asked().at(1).message.helpContext, 25002);
    }
}

void TestCloseQuery::failedSaveKeepsWindowOpen()
{
    // Closing would delete the working copy with the unsaved changes, so a
    // save that fails must keep the program open, after saying why.
    platform::ScriptedPrompter prompter;
    // The save throws a FileError for EACCES with a path. The expected message puts "Dateizugriff
    // verweigert", a blank line and "Datei: " before that path.
    const auto failingSave = [] { throw platform::FileError(EACCES, QStringLiteral("/x/y.fmz")); };

    // Silent autosave with changes: the save is tried without any question, fails, closeQuery
    // returns false, and the error is the only message.
    QVERIFY(!mainwin::closeQuery({false, true, true}, prompter, failingSave));
    QCOMPARE(prompter.messages(), QStringList{QStringLiteral("Dateizugriff verweigert\n\nDatei: /x/y.fmz")});

    // clear() empties both the script and the record before the second case, so messages() holds
    // only what that case produces.
    prompter.clear();
    prompter.answer(Answer::Yes).answer(Answer::Yes);
    // Questions on, no autosave, changed. "Yes" to quit and "Yes" to save lead to the failing
    // save, so the result is still false and the error comes after both questions.
    QVERIFY(!mainwin::closeQuery({true, false, true}, prompter, failingSave));
    QCOMPARE(prompter.messages().last(), QStringLiteral("Dateizugriff verweigert\n\nDatei: /x/y.fmz"));
}

// The GUI-less main runs with a QCoreApplication; closeQuery is driven here only through the
// prompter and the callback.
QTEST_GUILESS_MAIN(TestCloseQuery)
#include "tst_closequery.moc"
