// The entry editor's logic against a real working copy: what a save writes,
// what it refuses, the side files it keeps, and what stays untouched when a
// step fails.

#include "EditingFixture.h"

#include "editing/EditorSideFiles.h"
#include "editing/EntryEditing.h"
#include "editing/EntryEditor.h"

#include "platform/FileError.h"
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionFiles.h"
#include "support/PermissionsApply.h"

#include <QTest>

#include <sys/stat.h>
#include <QTextCursor>
#include <limits>
#include <unistd.h>

using editing::EntryEditor;
using store::FilmRecord;

namespace {

// Fixed moment returned by every editor's clock; its day, month, year, hour, minute and second
// reappear in generated names, e.g. the cover "05032024141516.jpg" and the description file
// "050320241415164321".
const QDateTime SaveTime(QDate(2024, 3, 5), QTime(14, 15, 16));

// Default list contents for an editor; the genre list is deliberately unsorted so tests can see
// whether the editor sorts its own copy.
editing::EditorLists someLists()
{
    editing::EditorLists lists;
    lists.genres = {QStringLiteral("Drama"), QStringLiteral("Action")};
    lists.formats = {QStringLiteral("DVD")};
    lists.borrowers = {QStringLiteral("Anna")};
    return lists;
}

// Test helper that owns the description document together with the editor bound to it.
// `description` is declared before `editor`, so the document already exists when the editor's
// constructor receives it.
struct Editor {
    QTextDocument description;
    EntryEditor editor;

    // Replaces the clock and random source so every generated file name is predictable. With
    // `random` always returning 4321, a new description file gets the digits of SaveTime followed
    // by "4321".
    explicit Editor(OpenDatabase& db, const editing::EditorLists& lists = someLists())
        : editor(db.config, db.database, db.prompter, lists, description)
    {
        editor.clock = [] { return SaveTime; };
        editor.random = [](int) { return 4321; };
    }
    // Shortcut to the editor's field set, which the tests change directly in place of dialog
    // controls.
    editing::EditorFields& f() { return editor.fields(); }
};

// Thin wrapper so tests fill the description box through the same rich-text helper the editor's
// own loading uses.
void setText(QTextDocument& document, const QString& text)
{
    richtext::setPlainText(document, text);
}

} // namespace

// Test class for the entry editor. Each slot builds its own working copy through OpenDatabase, so
// no state carries over between rows.
class TestEntryEditor : public QObject {
    Q_OBJECT

private slots:
    void newEntryIsAppended_data();
    void newEntryIsAppended();
    void existingEntryIsEditedInPlace();
    void autosaveWritesTheDatabaseFile();
    void incompleteEntryIsRefused_data();
    void incompleteEntryIsRefused();
    void storedTextsSelectListItems_data();
    void storedTextsSelectListItems();
    void actorListKeepsItsLimits();
    void undoRestoresStoredActorsOnce();
    void lowestFreeNumber_data();
    void lowestFreeNumber();
    void descriptionFileFollowsTheBox_data();
    void descriptionFileFollowsTheBox();
    void coverChoice_data();
    void coverChoice();
    void coverStatusOnOpen_data();
    void coverStatusOnOpen();
    void failedCoverCopyKeepsTheOldCover();
    void failedSaveLeavesRecordAndNoSideFile_data();
    void failedSaveLeavesRecordAndNoSideFile();
    void largeDescriptionRoundTrips();
};

// clang-format off
void TestEntryEditor::newEntryIsAppended_data()
{
    // `emptyTexts` false keeps whatever openNew put into the fields. True clears every text field,
    // to see what a save writes for empty input.
    QTest::addColumn<bool>("emptyTexts");
    QTest::addColumn<QString>("expectedBorrower");
    // The two rows differ only in the borrower: the untouched default saves as "Unbekannt", while
    // an emptied borrower field saves as "Nicht verliehen.".
    QTest::newRow("cleared values") << false << QStringLiteral("Unbekannt");
    QTest::newRow("texts emptied") << true << QStringLiteral("Nicht verliehen.");
}
// clang-format on

void TestEntryEditor::newEntryIsAppended()
{
    QFETCH(bool, emptyTexts);
    QFETCH(QString, expectedBorrower);

    OpenDatabase db({film(QStringLiteral("Eins"), 1), film(QStringLiteral("Zwei"), 2)});
    // Snapshot of the file before the save; comparing its prefix afterwards proves an append does
    // not rewrite earlier bytes.
    const QByteArray before = db.rawBytes();
    Editor e(db);
    e.editor.openNew();
    // A freshly opened new entry has tag -1, the same value the incomplete-entry test uses to
    // choose openNew.
    QCOMPARE(e.editor.tag(), -1);
    e.f().Name = QStringLiteral("Neu");
    e.f().Nr = 3;
    e.f().Darsteller = {QStringLiteral("A"), QStringLiteral("B")};
    if (emptyTexts) {
        e.f().Genre.text.clear();
        e.f().Format.text.clear();
        e.f().Quelle.text.clear();
        e.f().Herkunft.text.clear();
        e.f().Regisseur.clear();
        e.f().GetOutTo.text.clear();
    }

    // Button1Click returns true only when the record was written; the incomplete-entry test shows
    // it returns false after refusing.
    QVERIFY(e.editor.Button1Click());

    QCOMPARE(db.count(), 3);
    // Only the prefix is compared. Everything that existed before must stay byte-identical, and
    // the new record goes after it.
    QCOMPARE(db.rawBytes().left(before.size()), before);
    const FilmRecord saved = db.read(2);
    QCOMPARE(e.editor.writtenIndex(), 2);
    QCOMPARE(db.database.current(), saved);
    QCOMPARE(saved.Name, QStringLiteral("Neu"));
    // A new entry gets 2008-01-01 as OnlineAbgleich regardless of the clock, while LastEdit takes
    // the injected SaveTime.
    QCOMPARE(saved.OnlineAbgleich, platform::toOleDate(QDate(2008, 1, 1)));
    QCOMPARE(saved.LastEdit, platform::toOleDate(SaveTime));
    QVERIFY(saved.InUse);
    // Whether left at their defaults or emptied, these five text fields are all stored as
    // "Unbekannt".
    for (const QString& text : {saved.Genre, saved.Format, saved.Quelle, saved.Herkunft, saved.Regisseur})
        QCOMPARE(text, QStringLiteral("Unbekannt"));
    QCOMPARE(saved.GetOutTo, expectedBorrower);
    // Defaults a new entry saves when the test never sets them: Note 1, Jahr 1981, DiscCount 1.
    QCOMPARE(saved.Note, 1);
    QCOMPARE(saved.Jahr, 1981);
    QCOMPARE(saved.DiscCount, 1);
    QCOMPARE(saved.Darsteller[0], QStringLiteral("A"));
    QCOMPARE(saved.Darsteller[1], QStringLiteral("B"));
    // Two names are given, so the third Darsteller slot of the record stays empty.
    QVERIFY(saved.Darsteller[2].isEmpty());
    QVERIFY(saved.DescFile.isEmpty());
    QVERIFY(db.database.isChanged());
    // A complete entry is saved without any prompt.
    QVERIFY(db.prompter.asked().isEmpty());
}

void TestEntryEditor::existingEntryIsEditedInPlace()
{
    FilmRecord stored = film(QStringLiteral("Zwei"), 2);
    stored.Reserve = QStringLiteral("alt");
    // The stored Darsteller array has a gap at index 1. This checks that the editor compacts it to
    // "X", "Y" on open and writes them back packed.
    stored.Darsteller = {QStringLiteral("X"), QString(), QStringLiteral("Y")};
    // A lent-out entry with borrower and date, to check those values survive an edit they are not
    // part of.
    stored.GetOut = true;
    stored.GetOutTo = QStringLiteral("Bert");
    stored.GetOutAt = platform::toOleDate(QDate(2023, 4, 1), QTime(12, 0));
    OpenDatabase db({film(QStringLiteral("Eins"), 1), stored, film(QStringLiteral("Drei"), 3)});
    const QByteArray before = db.rawBytes();

    Editor e(db);
    e.editor.openExisting(1);
    QCOMPARE(e.f().Name, QStringLiteral("Zwei"));
    QVERIFY(e.f().GetOut);
    QCOMPARE(e.f().GetOutTo.text, QStringLiteral("Bert"));
    QCOMPARE(e.f().GetOutAt, stored.GetOutAt);
    QCOMPARE(e.f().Darsteller, QStringList({QStringLiteral("X"), QStringLiteral("Y")}));
    // 300 characters, more than the stored field holds; the save cuts it to 255, as checked below.
    e.f().Name = QString(300, QLatin1Char('n'));
    e.f().Genre.text = QStringLiteral("Komödie");

    QVERIFY(e.editor.Button1Click());

    QCOMPARE(db.count(), 3);
    const QByteArray after = db.rawBytes();
    // The first record-sized slot and everything from the third slot onward must be unchanged, so
    // only the second slot (index 1) was rewritten in place.
    QCOMPARE(after.left(store::RecordSize), before.left(store::RecordSize));
    QCOMPARE(after.mid(2 * store::RecordSize), before.mid(2 * store::RecordSize));
    const FilmRecord saved = db.read(1);
    QCOMPARE(e.editor.writtenIndex(), 1);
    QCOMPARE(saved.Name, QString(255, QLatin1Char('n')));
    QCOMPARE(saved.Genre, QStringLiteral("Komödie"));
    // Values the editor does not show (OnlineAbgleich, Reserve) are carried over from the stored
    // record rather than reset.
    QCOMPARE(saved.OnlineAbgleich, stored.OnlineAbgleich);
    QCOMPARE(saved.Reserve, stored.Reserve);
    QCOMPARE(saved.GetOutTo, QStringLiteral("Bert"));
    QCOMPARE(saved.GetOutAt, stored.GetOutAt);
    QCOMPARE(saved.Darsteller[0], QStringLiteral("X"));
    QCOMPARE(saved.Darsteller[1], QStringLiteral("Y"));
    QVERIFY(saved.Darsteller[2].isEmpty());
    QCOMPARE(saved.LastEdit, platform::toOleDate(SaveTime));
    QCOMPARE(db.database.current(), saved);
}

void TestEntryEditor::autosaveWritesTheDatabaseFile()
{
    OpenDatabase db({film(QStringLiteral("Eins"), 1)});
    // With autosave on, a successful save also writes the database file, so the in-memory copy is
    // no longer marked changed.
    db.config.saveDatabaseAutosave = true;
    Editor e(db);
    e.editor.openNew();
    e.f().Name = QStringLiteral("Neu");
    e.f().Nr = 2;

    QVERIFY(e.editor.Button1Click());

    QVERIFY(!db.database.isChanged());
    // Re-reading the database file independently, in read-only mode, proves the new entry reached
    // the disk and not just the open working copy.
    const store::WorkingCopy database(db.database.databasePath(), store::WorkingCopy::Mode::ReadOnly);
    QCOMPARE(database.count(), 3); // header + both entries
    QCOMPARE(database.read(2).Name, QStringLiteral("Neu"));
}

// clang-format off
void TestEntryEditor::incompleteEntryIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("nr");
    // Each row breaks exactly one requirement: an empty Name, or an Nr that is zero or below, down
    // to the lowest 32-bit value.
    QTest::newRow("no name") << QString() << 5;
    QTest::newRow("number 0") << QStringLiteral("Film") << 0;
    QTest::newRow("negative number") << QStringLiteral("Film") << -3;
    QTest::newRow("lowest int32") << QStringLiteral("Film") << std::numeric_limits<qint32>::min();
}
// clang-format on

void TestEntryEditor::incompleteEntryIsRefused()
{
    QFETCH(QString, name);
    QFETCH(int, nr);
    OpenDatabase db({film(QStringLiteral("Eins"), 1)});
    const QByteArray before = db.rawBytes();
    Editor e(db);
    // The same refusal is checked twice: for a new entry (tag -1) and for the existing record 0.
    for (const qint64 tag : {qint64(-1), qint64(0)}) {
        // Clearing the prompter before each pass lets the count of exactly one message apply to
        // each attempt on its own.
        db.prompter.clear();
        tag < 0 ? e.editor.openNew() : e.editor.openExisting(tag);
        e.f().Name = name;
        e.f().Nr = nr;
        // canSave already reports the entry as incomplete, and Button1Click then refuses with one
        // error message and returns false.
        QVERIFY(!e.editor.canSave());
        QVERIFY(!e.editor.Button1Click());
        QCOMPARE(db.prompter.asked().size(), 1);
        const platform::Message asked = db.prompter.asked().first().message;
        QCOMPARE(asked.text,
                 QStringLiteral("Es sind nicht genügend Daten verfügbar um den Eintrag zu Speichern!"));
        QCOMPARE(asked.kind, platform::MessageKind::Error);
        QCOMPARE(asked.buttons, platform::Buttons::OkHelp);
        QCOMPARE(asked.helpContext, 25009);
    }
    // After both refused attempts the file bytes are identical and nothing is marked changed.
    QCOMPARE(db.rawBytes(), before);
    QVERIFY(!db.database.isChanged());
}

// clang-format off
void TestEntryEditor::storedTextsSelectListItems_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("items");
    // Stored text matches a list item regardless of case, and the list's spelling ("Drama") is
    // what the box shows.
    QTest::newRow("other case") << QStringLiteral("drama") << QStringLiteral("Drama")
                                << QStringList{QStringLiteral("Action"), QStringLiteral("Drama")};
    // A stored text missing from the list is added to the box's items, which are then sorted.
    QTest::newRow("not listed") << QStringLiteral("Western") << QStringLiteral("Western")
                                << QStringList{QStringLiteral("Action"), QStringLiteral("Drama"), QStringLiteral("Western")};
    // Case matching also covers umlauts. The expected order puts "Ärger" before "Zorn", which a
    // plain code-point comparison would not.
    QTest::newRow("umlaut") << QStringLiteral("ärger") << QStringLiteral("Ärger")
                            << QStringList{QStringLiteral("Ärger"), QStringLiteral("Zorn")};
}
// clang-format on

void TestEntryEditor::storedTextsSelectListItems()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QStringList, items);

    editing::EditorLists lists;
    // The umlaut row gets its own unsorted genre list; the other rows use "Drama", "Action".
    lists.genres = items.contains(QStringLiteral("Zorn"))
                       ? QStringList{QStringLiteral("Zorn"), QStringLiteral("Ärger")}
                       : QStringList{QStringLiteral("Drama"), QStringLiteral("Action")};
    editing::EditorFields fields;
    // The fields must be filled from the lists first, so that DatenSetzen has box items to match
    // the stored text against.
    editing::FelderLeeren(fields, lists, 0);
    FilmRecord record;
    record.Genre = stored;
    editing::DatenSetzen(fields, record, lists);

    QCOMPARE(fields.Genre.items, items); // sorted box
    QCOMPARE(fields.Genre.text, shown);
    // `selected` must point at the matching item, not merely have the text set.
    QCOMPARE(fields.Genre.items.at(fields.Genre.selected), shown);
    // The program-wide list is not changed by the dialog.
    QVERIFY(!lists.genres.contains(QStringLiteral("Western")));
}

void TestEntryEditor::actorListKeepsItsLimits()
{
    OpenDatabase db;
    Editor e(db);
    e.editor.openNew();
    // openNew prefills the name entry box with "Unbekannt", so the test clears it to trigger the
    // empty-name message.
    QCOMPARE(e.f().DarstellerName, QStringLiteral("Unbekannt"));

    e.f().DarstellerName.clear();
    e.editor.AddClick();
    QCOMPARE(db.prompter.messages(),
             QStringList{QStringLiteral("Sie müssen einen Darstellernamen eingeben.")});
    QCOMPARE(db.prompter.asked().last().message.helpContext, 25010);
    QCOMPARE(db.prompter.asked().last().message.buttons, platform::Buttons::OkHelp);
    QVERIFY(e.f().Darsteller.isEmpty());
    QVERIFY(!e.f().canRemoveActor());

    // Eight long names, each added through AddClick, which empties the name box after every
    // successful add.
    for (int i = 1; i <= 8; ++i) {
        e.f().DarstellerName = QStringLiteral("Name %1 mit einem sehr langen Nachnamen").arg(i);
        e.editor.AddClick();
        QVERIFY(e.f().DarstellerName.isEmpty());
    }
    QCOMPARE(e.f().Darsteller.size(), 8);
    // Each added name is cut to 25 characters.
    QCOMPARE(e.f().Darsteller.first().size(), 25);
    // Eight entries is the limit: canAddActor turns false.
    QVERIFY(!e.f().canAddActor());

    e.f().DarstellerName = QStringLiteral("Neunter");
    // A ninth add is ignored silently. The prompter still holds only the one earlier empty-name
    // message.
    e.editor.AddClick();
    QCOMPARE(e.f().Darsteller.size(), 8);
    QCOMPARE(db.prompter.asked().size(), 1);

    db.prompter.clear();
    // With no selection (-1), removing shows a message and leaves the list alone.
    e.f().selectedActor = -1;
    e.editor.RemoveClick();
    QCOMPARE(db.prompter.messages(),
             QStringList{QStringLiteral("Sie müssen erst einen Darsteller auswählen!")});
    QCOMPARE(db.prompter.asked().last().message.helpContext, 25011);
    QCOMPARE(db.prompter.asked().last().message.buttons, platform::Buttons::OkHelp);
    QCOMPARE(e.f().Darsteller.size(), 8);

    // Removing the first entry drops the count to seven, which allows adding again.
    e.f().selectedActor = 0;
    e.editor.RemoveClick();
    QCOMPARE(e.f().Darsteller.size(), 7);
    QVERIFY(e.f().canAddActor());
}

void TestEntryEditor::undoRestoresStoredActorsOnce()
{
    FilmRecord stored = film(QStringLiteral("Eins"), 1);
    // Gaps between stored names must be dropped when the editor opens the record, leaving "A",
    // "B", "C".
    stored.Darsteller = {QStringLiteral("A"), QString(), QStringLiteral("B"), QString(),
                         QStringLiteral("C"), QString(), QString(),           QString()};
    OpenDatabase db({stored});
    Editor e(db);

    e.editor.openExisting(0);
    const QStringList expected = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QCOMPARE(e.f().Darsteller, expected);
    e.f().Name = QStringLiteral("Geändert");
    e.f().DarstellerName = QStringLiteral("D");
    e.editor.AddClick();

    // Undo restores both the name and the stored Darsteller list, dropping the added "D". A second
    // undo gives the same result, so restoring does not stack.
    e.editor.BtnUndoClick();
    QCOMPARE(e.f().Darsteller, expected);
    QCOMPARE(e.f().Name, QStringLiteral("Eins"));
    e.editor.BtnUndoClick();
    QCOMPARE(e.f().Darsteller, expected);

    // For a new entry, undo goes back to the empty state openNew produced, not to a stored record.
    e.editor.openNew();
    e.f().Name = QStringLiteral("X");
    e.f().Darsteller = {QStringLiteral("Z")};
    e.editor.BtnUndoClick();
    QVERIFY(e.f().Name.isEmpty());
    QVERIFY(e.f().Darsteller.isEmpty());
}

// clang-format off
void TestEntryEditor::lowestFreeNumber_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QList<bool>>("live");
    QTest::addColumn<int>("expected");
    const int top = std::numeric_limits<qint32>::max();
    // Button3Click proposes the lowest positive Nr not used by any record. For 1, 2, 4 the gap 3
    // is found; an empty store gives 1.
    QTest::newRow("1,2,4") << QList<int>{1, 2, 4} << QList<bool>{} << 3;
    QTest::newRow("empty") << QList<int>{} << QList<bool>{} << 1;
    QTest::newRow("1..5") << QList<int>{1, 2, 3, 4, 5} << QList<bool>{} << 6;
    QTest::newRow("unordered") << QList<int>{3, 1, 2} << QList<bool>{} << 4;
    // Records with InUse false still occupy their numbers, so {1, 2} with 2 deleted still yields
    // 3.
    QTest::newRow("deleted entries count") << QList<int>{1, 2} << QList<bool>{true, false} << 3;
    // The first record here carries store::HeaderNr with InUse false and still counts, while the
    // live 1 makes the answer 2.
    QTest::newRow("header counts too") << QList<int>{store::HeaderNr, 1} << QList<bool>{false, true} << 2;
    // A number at the 32-bit maximum must not overflow the search: the lowest free number is still
    // 1, or 2 when 1 is taken.
    QTest::newRow("int32 limit") << QList<int>{top} << QList<bool>{} << 1;
    QTest::newRow("1 and int32 limit") << QList<int>{1, top} << QList<bool>{} << 2;
    // Negative numbers never block 1.
    QTest::newRow("negatives only") << QList<int>{-1, -2} << QList<bool>{} << 1;
}
// clang-format on

void TestEntryEditor::lowestFreeNumber()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QList<bool>, live);
    QFETCH(int, expected);

    QList<FilmRecord> records;
    for (int i = 0; i < numbers.size(); ++i) {
        FilmRecord record = film(QStringLiteral("F"), numbers.at(i));
        // `live` may be shorter than `numbers`; records without an entry default to InUse true.
        record.InUse = live.value(i, true);
        records.append(record);
    }
    OpenDatabase db(records);
    Editor e(db);
    e.editor.openNew();
    e.f().Name = QStringLiteral("Bleibt");
    {
        store::FilmRecord record = db.database.current();
        record.Name = QStringLiteral("Puffer");
        db.database.setCurrent(record);
    }

    e.editor.Button3Click();

    QCOMPARE(e.f().Nr, expected);
    QCOMPARE(e.f().Name, QStringLiteral("Bleibt"));
    QCOMPARE(db.database.current().Name, QStringLiteral("Puffer"));
}

// clang-format off
void TestEntryEditor::descriptionFileFollowsTheBox_data()
{
    QTest::addColumn<bool>("hadFile");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedDescFile");
    QTest::addColumn<bool>("fileExpected");
    // Emptying the box of an entry that had a description deletes the file but keeps the stored
    // DescFile name "alt".
    QTest::newRow("emptied: file deleted, name kept") << true << QString() << QStringLiteral("alt") << false;
    QTest::newRow("edited: same file") << true << QStringLiteral("Neuer Text") << QStringLiteral("alt") << true;
    // A first description gets a new name built from SaveTime's digits (05 03 2024 14 15 16)
    // followed by the fixed random value 4321.
    QTest::newRow("new text: new name") << false << QStringLiteral("Text") << QStringLiteral("050320241415164321") << true;
    QTest::newRow("no text: no name") << false << QString() << QString() << false;
}
// clang-format on

void TestEntryEditor::descriptionFileFollowsTheBox()
{
    QFETCH(bool, hadFile);
    QFETCH(QString, text);
    QFETCH(QString, expectedDescFile);
    QFETCH(bool, fileExpected);

    FilmRecord stored = film(QStringLiteral("Eins"), 1);
    stored.DescFile = QStringLiteral("alt");
    OpenDatabase db({stored});
    // When `hadFile` is false the record still names "alt", but no file exists, so the editor must
    // treat the description as absent.
    if (hadFile) {
        QTextDocument old;
        richtext::resetDocument(old);
        setText(old, QStringLiteral("Alter Text"));
        richtext::saveDescription(db.imageFile(QStringLiteral("alt")), old);
    }
    Editor e(db);
    e.editor.openExisting(0);
    // On open, the editor's DescFile holds the full path inside the image folder, or stays empty
    // when the file is missing.
    QCOMPARE(e.f().DescFile, hadFile ? db.imageFile(QStringLiteral("alt")) : QString());
    QCOMPARE(e.description.toPlainText(), hadFile ? QStringLiteral("Alter Text") : QString());

    // The box is reset before any new text goes in, so the empty-text rows really save an empty
    // document.
    richtext::resetDocument(e.description);
    if (!text.isEmpty())
        setText(e.description, text);
    QVERIFY(e.editor.Button1Click());

    const FilmRecord saved = db.read(0);
    QCOMPARE(saved.DescFile, expectedDescFile);
    // For rows without a name, the "alt" path is checked to confirm no file is there.
    const QString path = db.imageFile(expectedDescFile.isEmpty() ? QStringLiteral("alt") : expectedDescFile);
    QCOMPARE(QFileInfo::exists(path), fileExpected);
    if (fileExpected)
        QCOMPARE(richtext::descriptionPlainText(path), text);
}

// clang-format off
void TestEntryEditor::coverChoice_data()
{
    QTest::addColumn<platform::Answer>("answer");
    QTest::newRow("Yes replaces") << platform::Answer::Yes;
    QTest::newRow("No keeps") << platform::Answer::No;
}
// clang-format on

void TestEntryEditor::coverChoice()
{
    QFETCH(platform::Answer, answer);
    // Yes means the user agrees to drop the assigned cover and then picks a new file; No ends the
    // choice after the first question.
    const bool replace = answer == platform::Answer::Yes;

    FilmRecord stored = film(QStringLiteral("Titel"), 1);
    stored.Imagename = QStringLiteral("alt.jpg");
    OpenDatabase db({stored});
    writeBytes(db.imageFile(QStringLiteral("alt.jpg")), "old picture");
    const QString pictures = db.folder(QStringLiteral("Bilder"));
    writeBytes(pictures + QStringLiteral("Titel.jpg"), "new picture");
    // The file dialog starts in lastPictureFolder, as the request check below shows.
    db.config.lastPictureFolder = pictures;

    Editor e(db);
    e.editor.openExisting(0);
    QVERIFY(e.f().cover.statusText.isEmpty());
    const QString page = e.f().cover.previewPage;
    // Opening an entry whose cover exists writes a preview page under the temp directory and
    // registers it as a temp file.
    QCOMPARE(page, db.config.tempDirectory + QStringLiteral("EditorPic.html"));
    QVERIFY(db.database.tempFiles().contains(page));

    db.prompter.answer(answer);
    if (replace)
        db.prompter.answerFile(pictures + QStringLiteral("Titel.jpg"));
    e.editor.Button6Click();

    QCOMPARE(db.prompter.messages(),
             QStringList{QStringLiteral("Achtung: Es ist ein Cover zugewiesen, soll das gelöscht werden?")});
    // scriptDone and unexpected() confirm the editor asked exactly the scripted questions in
    // order, and nothing more.
    QVERIFY(db.prompter.scriptDone());
    QCOMPARE(db.prompter.unexpected(), 0);
    if (!replace) {
        QCOMPARE(db.prompter.asked().size(), 1);
        QCOMPARE(e.f().Imagename, QStringLiteral("alt.jpg"));
        QVERIFY(QFileInfo::exists(db.imageFile(QStringLiteral("alt.jpg"))));
        return;
    }
    // The second prompt is the file request. Its folder is lastPictureFolder, and its file name
    // equals the entry's Name plus ".jpg".
    const platform::FileRequest request = db.prompter.asked().at(1).file;
    QCOMPARE(request.folder, pictures);
    QCOMPARE(request.fileName, QStringLiteral("Titel.jpg"));
    // The copy is stored under a name built from SaveTime plus the chosen file's extension. The
    // old cover file is deleted and the bytes match the chosen picture.
    QCOMPARE(e.f().Imagename, QStringLiteral("05032024141516.jpg"));
    QVERIFY(!QFileInfo::exists(db.imageFile(QStringLiteral("alt.jpg"))));
    QFile copied(db.imageFile(e.f().Imagename));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("new picture"));
    QCOMPARE(db.config.lastPictureFolder, pictures);

    QFile html(page);
    QVERIFY(html.open(QIODevice::ReadOnly));
    // The preview page is rewritten to show the new cover at 217 by 217. Empty lines are skipped
    // so only its five content lines are compared.
    const QStringList lines = QString::fromUtf8(html.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{QStringLiteral("<html>"), QStringLiteral("<body>"),
                                 QStringLiteral("<img src=\"%1\" width=\"217\" height=\"217\"></img>")
                                     .arg(db.imageFile(e.f().Imagename)),
                                 QStringLiteral("</body>"), QStringLiteral("</html>")}));

    // The new Imagename only reaches the stored record once the entry is saved.
    QVERIFY(e.editor.Button1Click());
    QCOMPARE(db.read(0).Imagename, QStringLiteral("05032024141516.jpg"));
}

// clang-format off
void TestEntryEditor::coverStatusOnOpen_data()
{
    QTest::addColumn<QString>("imagename");
    QTest::addColumn<QString>("made");   // what the image folder holds under that name
    QTest::addColumn<QString>("status");
    // With no cover assigned, or a missing one, a status text appears, the warning is visible, and
    // no preview page is made.
    QTest::newRow("none") << QString() << "" << QStringLiteral("Kein Cover festgelegt!");
    QTest::newRow("missing") << QStringLiteral("weg.jpg") << "" << QStringLiteral("Cover nicht gefunden!");
    // A name leading out of the image folder is reported as not found, even though "../weg.jpg"
    // would otherwise resolve next to the folder.
    QTest::newRow("outside the folder") << QStringLiteral("../weg.jpg") << "" << QStringLiteral("Cover nicht gefunden!");
    QTest::newRow("present") << QStringLiteral("da.jpg") << "file" << QString();
    // A FIFO under the cover name is refused with its own text, and no preview page is made.
    QTest::newRow("FIFO: refused, no preview") << QStringLiteral("fifo.jpg") << "fifo"
                                               << QStringLiteral("Keine gewöhnliche Datei!");
    // A link inside the image folder that points outside it is refused, even though its target
    // exists.
    QTest::newRow("link out of the folder: refused") << QStringLiteral("verweis.jpg") << "outside link"
                                                     << QStringLiteral("Verweist auf eine Datei außerhalb des Bildordners!");
}
// clang-format on

void TestEntryEditor::coverStatusOnOpen()
{
    QFETCH(QString, imagename);
    QFETCH(QString, made);
    QFETCH(QString, status);
    const bool fileThere = made == QLatin1String("file");
    FilmRecord stored = film(QStringLiteral("Eins"), 1);
    stored.Imagename = imagename;
    OpenDatabase db({stored});
    if (fileThere) {
        writeBytes(db.imageFile(imagename), "picture");
    } else if (made == QLatin1String("fifo")) {
        // mkfifo must succeed (return 0), or the row would test a missing file instead of a FIFO.
        QCOMPARE(::mkfifo(QFile::encodeName(db.imageFile(imagename)).constData(), 0600), 0);
    } else if (made == QLatin1String("outside link")) {
        writeBytes(db.imageFile(QStringLiteral("../fremd.jpg")), "someone else's picture");
        // QFile::link(target, linkName) makes the cover name a link to a file one level above the
        // image folder.
        QVERIFY(QFile::link(db.imageFile(QStringLiteral("../fremd.jpg")), db.imageFile(imagename)));
    }
    Editor e(db);
    e.editor.openExisting(0);
    QCOMPARE(e.f().cover.statusText, status);
    QCOMPARE(e.f().cover.warningVisible, !status.isEmpty());
    // A preview page exists only in the row where a normal file is present.
    QCOMPARE(e.f().cover.previewPage.isEmpty(), !fileThere);

    // Choosing a cover without one assigned asks nothing first.
    if (made.isEmpty()) {
        // For the rows without anything under the cover name, the only prompt is the open-file
        // dialog, answered with an empty name. Its request carries no file name.
        db.prompter.answerFile(QString());
        e.editor.Button6Click();
        QCOMPARE(db.prompter.asked().size(), 1);
        QCOMPARE(db.prompter.asked().first().kind, platform::ScriptedPrompter::Kind::OpenFile);
        QVERIFY(db.prompter.asked().first().file.fileName.isEmpty());
    }
}

void TestEntryEditor::failedCoverCopyKeepsTheOldCover()
{
    FilmRecord stored = film(QStringLiteral("Eins"), 1);
    stored.Imagename = QStringLiteral("alt.jpg");
    OpenDatabase db({stored});
    writeBytes(db.imageFile(QStringLiteral("alt.jpg")), "old picture");
    Editor e(db);
    e.editor.openExisting(0);

    // The chosen file is gone by the time it is copied.
    db.prompter.answer(platform::Answer::Yes).answerFile(db.dir.filePath(QStringLiteral("weg.jpg")));
    // The FileError escapes Button6Click; reaching QFAIL would mean the missing file went
    // unnoticed.
    try {
        e.editor.Button6Click();
        QFAIL("no error");
    } catch (const platform::FileError& error) {
        QCOMPARE(error.message(), QStringLiteral("Datei nicht gefunden"));
    }
    // After the failure, Imagename and the old file are untouched, and the image folder holds no
    // partial copy beside it.
    QCOMPARE(e.f().Imagename, QStringLiteral("alt.jpg"));
    QVERIFY(QFileInfo::exists(db.imageFile(QStringLiteral("alt.jpg"))));
    QCOMPARE(QDir(db.database.imageFolder()).entryList(QDir::Files), QStringList{QStringLiteral("alt.jpg")});
}

// clang-format off
void TestEntryEditor::failedSaveLeavesRecordAndNoSideFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    // Each row breaks one write target before saving, expecting "Datei nicht gefunden" for a
    // missing path and "Dateizugriff verweigert" for a read-only one.
    QTest::newRow("working copy deleted") << QStringLiteral("working copy") << QStringLiteral("Datei nicht gefunden");
    QTest::newRow("image folder gone") << QStringLiteral("image folder") << QStringLiteral("Datei nicht gefunden");
    QTest::newRow("image folder read-only") << QStringLiteral("read-only") << QStringLiteral("Dateizugriff verweigert");
    QTest::newRow("working copy read-only") << QStringLiteral("read-only copy") << QStringLiteral("Dateizugriff verweigert");
}
// clang-format on

void TestEntryEditor::failedSaveLeavesRecordAndNoSideFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    OpenDatabase db({film(QStringLiteral("Eins"), 1)});
    Editor e(db);
    e.editor.openExisting(0);
    e.f().Name = QStringLiteral("Geändert");
    // Description text is set, so a successful save would write a side file; the final check shows
    // that none is left behind.
    setText(e.description, QStringLiteral("Beschreibung"));
    const QByteArray before = db.rawBytes();
    {
        // Marking the current buffer as "Puffer" lets the test show a failed save neither
        // overwrites it nor marks the database changed.
        store::FilmRecord record = db.database.current();
        record.Name = QStringLiteral("Puffer");
        db.database.setCurrent(record);
    }

    if (fault == QLatin1String("working copy"))
        QFile::remove(db.database.workingCopyPath());
    else if (fault == QLatin1String("image folder"))
        QDir(db.database.imageFolder()).removeRecursively();
    else if (fault == QLatin1String("read-only"))
        QFile::setPermissions(db.database.imageFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    else
        QFile::setPermissions(db.database.workingCopyPath(), QFileDevice::ReadOwner);

    try {
        const PermissionsApply permissions;
        // The error must come out of Button1Click as a FileError carrying the row's message;
        // returning normally fails the test.
        e.editor.Button1Click();
        QFAIL("no error");
    } catch (const platform::FileError& error) {
        QCOMPARE(error.message(), message);
    }
    // Owner write is restored on the image folder before the checks below.
    QFile::setPermissions(db.database.imageFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!e.editor.saved());
    QVERIFY(!db.database.isChanged());
    QCOMPARE(db.database.current().Name, QStringLiteral("Puffer"));
    // When the working copy was deleted there are no bytes to compare; in the other rows the file
    // must be unchanged.
    if (fault != QLatin1String("working copy"))
        QCOMPARE(db.rawBytes(), before);
    // No description file is left in the image folder. For the removed folder, QDir lists nothing
    // as well.
    QCOMPARE(QDir(db.database.imageFolder()).entryList(QDir::Files), QStringList());
}

void TestEntryEditor::largeDescriptionRoundTrips()
{
    OpenDatabase db;
    Editor e(db);
    e.editor.openNew();
    e.f().Name = QStringLiteral("Groß");
    // The highest 32-bit Nr must be stored and read back unchanged.
    e.f().Nr = std::numeric_limits<qint32>::max();
    QString text;
    const QString line =
        QStringLiteral("Eine lange Zeile mit Umlauten äöü und Zeichen {}\\ ") + QString(40, QLatin1Char('x'));
    // Lines are added until the text reaches at least 5 MiB in characters.
    while (text.size() < 5 * 1024 * 1024)
        text += line + QLatin1Char('\n');
    // The last newline is dropped, so the compared text ends on a line's content.
    text.chop(1);
    setText(e.description, text);

    QVERIFY(e.editor.Button1Click());

    const FilmRecord saved = db.read(0);
    QCOMPARE(saved.Nr, std::numeric_limits<qint32>::max());
    // A second editor on the same database reads the description back from its file, not from the
    // first editor's document.
    Editor reopened(db);
    reopened.editor.openExisting(0);
    QCOMPARE(reopened.description.toPlainText(), text);
}

QTEST_MAIN(TestEntryEditor)
#include "tst_editing_entryeditor.moc"
