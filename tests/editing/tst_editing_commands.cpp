// The editor and the lending dialog through the main window's entry points,
// offscreen, with a real entry list: what the user does in the dialogs, the
// records written (read back from the working copy) and the rows rebuilt.

#include "EditingFixture.h"
#include "support/RecordingShell.h"

#include "editing/widgets/DescriptionBox.h"
#include "editing/widgets/EditingCommands.h"
#include "editing/widgets/EntryEditorDialog.h"
#include "editing/widgets/LendingDialog.h"

#include "browser/BrowserShell.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/EntryListView.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>

using store::FilmRecord;

namespace {

// Fixed time returned by the injected clock, so stored LastEdit and GetOutAt values can be
// compared exactly.
const QDateTime Now(QDate(2024, 3, 5), QTime(14, 15, 16));

// The lending date and time differ from Now, so a test can tell a kept lending date from one the
// code replaced.
FilmRecord lentFilm(const QString& name, qint32 nr, const QString& borrower)
{
    FilmRecord record = film(name, nr);
    record.GetOut = true;
    record.GetOutTo = borrower;
    record.GetOutAt = platform::toOleDate(QDate(2023, 11, 20), QTime(18, 30));
    return record;
}

// An open database with its entry list filled by the full pass.
struct Catalogue : OpenDatabase {
    testsupport::RecordingShell shell;
    browser::EntryBrowser browser{config, database, shell};
    editing::EditingCommands commands{nullptr, config, database, browser, prompter};
    // Counts calls to runDialog; tests that expect no dialog check it stays 0.
    int dialogsShown = 0;

    explicit Catalogue(const QList<FilmRecord>& records)
        : OpenDatabase(records)
    {
        // The columns are chosen before SetColumns and the full pass so the list is built with
        // them; the tests read the name from model column 2 and the borrower from column 3.
        config.viewColumn[0] = true; // "Nr."
        config.viewColumn[1] = true; // "Name"
        config.viewColumn[20] = true; // "Verliehen an"
        config.columnWidth.fill(60);
        browser.SetColumns();
        browser.InhaltAnzeigen2();
        // Every timestamp the commands take comes from here, so saved values equal Now.
        commands.clock = [] { return Now; };
    }

    // The next dialog shown runs this script in place of the user.
    void onDialog(const std::function<void(QDialog&)>& script)
    {
        // Replaces the dialog runner: the dialog is shown so visibility and focus checks behave as
        // on screen, the script acts, and the dialog's result is returned as a modal run would
        // return it. The runner stays set until onDialog is called again.
        commands.runDialog = [this, script](QDialog& dialog) {
            ++dialogsShown;
            dialog.show();
            script(dialog);
            const int result = dialog.result();
            dialog.hide();
            return result;
        };
    }
    // Selects through the list view, so the browser reacts as it would to a user's click.
    void select(int row) { browser.inhalt()->selectRow(row); }
    int rows() { return browser.model().rowCount(); }
    QString cell(int row, int column) { return browser.model().cellText(row, column); }
};

template <typename T>
T* child(QDialog& dialog, const char* name)
{
    // qFatal stops the whole run with the control's name, so a renamed control shows up by name
    // instead of as a null dereference.
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

void click(QDialog& dialog, const char* name)
{
    child<QPushButton>(dialog, name)->click();
}

// Item texts in list order, as the user sees them.
QStringList actorsShown(QDialog& dialog)
{
    QStringList names;
    auto* list = child<QListWidget>(dialog, "Darsteller");
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

} // namespace

// Each slot builds its own Catalogue, so no records, settings or prompts carry over from one test
// to the next.
class TestEditingCommands : public QObject {
    Q_OBJECT

private slots:
    void anlegenAppendsEntryAndRow();
    void bearbeitenRebuildsRowInPlace();
    void bearbeitenNeedsASelection();
    void okOnIncompleteEntryKeepsDialogOpen();
    void ninthActorIsRefused_data();
    void ninthActorIsRefused();
    void nextActorNameGoesToTheNameBox_data();
    void nextActorNameGoesToTheNameBox();
    void undoRestoresStoredActors();
    void lendingControlsFollowTheCheckBox();
    void coverPreviewShowsThePicture();
    void styleItemsFollowTheSelection();
    void oneClickReturnKeepsBorrowerAndDate();
    void lendingDialogStoresItsValues_data();
    void lendingDialogStoresItsValues();
    void borrowerListStaysUnique_data();
    void borrowerListStaysUnique();
    void lendingNeedsDatabaseAndSelection();
};

void TestEditingCommands::anlegenAppendsEntryAndRow()
{
    Catalogue c({film(QStringLiteral("Eins"), 1), film(QStringLiteral("Zwei"), 2)});
    c.onDialog([](QDialog& d) {
        auto* genre = child<QComboBox>(d, "Genre");
        // A new entry shows "Unbekannt" as edit text with no item chosen; the list holds only the
        // one genre of the stored films, both Drama.
        QCOMPARE(genre->currentText(), QStringLiteral("Unbekannt"));
        QCOMPARE(genre->currentIndex(), -1);
        QCOMPARE(genre->count(), 1); // the genre list: "Drama"
        QCOMPARE(child<QLineEdit>(d, "Name")->maxLength(), 255);
        QCOMPARE(child<QComboBox>(d, "Format")->lineEdit()->maxLength(), 30);
        QCOMPARE(child<QLineEdit>(d, "DarstellerName")->maxLength(), 25);
        // The borrower box stays hidden because a new entry is not lent.
        QVERIFY(!child<QComboBox>(d, "GetOutTo")->isVisible());
        child<QLineEdit>(d, "Name")->setText(QStringLiteral("Neu"));
        // With stored numbers 1 and 2, the computed number is 3.
        click(d, "Button3"); // "<- Berechnen"
        QCOMPARE(child<QSpinBox>(d, "Nr")->value(), 3);
        // Enter in a text box saves, like "Ok".
        QTest::keyClick(child<QLineEdit>(d, "Name"), Qt::Key_Return);
    });

    c.commands.Anlegen1Click();

    QCOMPARE(c.dialogsShown, 1);
    QCOMPARE(c.count(), 3);
    // The new record is appended after the two stored ones, at index 2.
    const FilmRecord saved = c.read(2);
    QCOMPARE(saved.Name, QStringLiteral("Neu"));
    QCOMPARE(saved.Nr, 3);
    // The saved new record holds 2008-01-01 for OnlineAbgleich, not the 2020 date the film helper
    // sets on stored records.
    QCOMPARE(saved.OnlineAbgleich, platform::toOleDate(QDate(2008, 1, 1)));
    QCOMPARE(saved.LastEdit, platform::toOleDate(Now));
    QCOMPARE(saved.Genre, QStringLiteral("Unbekannt"));
    QVERIFY(c.browser.entryChanged());
    QVERIFY(c.database.isChanged());
    QCOMPARE(c.rows(), 3);
    // The new row's key is the record index of the appended record.
    QCOMPARE(c.browser.model().row(2).key, 2);
    QCOMPARE(c.cell(2, 2), QStringLiteral("Neu"));
}

void TestEditingCommands::bearbeitenRebuildsRowInPlace()
{
    Catalogue c({film(QStringLiteral("Eins"), 1), film(QStringLiteral("Zwei"), 2)});
    // Row 1 holds record index 1, "Zwei".
    c.select(1);
    c.onDialog([](QDialog& d) {
        QCOMPARE(child<QLineEdit>(d, "Name")->text(), QStringLiteral("Zwei"));
        QCOMPARE(child<QSpinBox>(d, "Nr")->value(), 2);
        QCOMPARE(child<QSpinBox>(d, "Jahr")->value(), 1959);
        child<QLineEdit>(d, "Name")->setText(QStringLiteral("Zwei neu"));
        click(d, "Ok");
    });

    c.commands.Bearbeiten2Click();

    QCOMPARE(c.count(), 2);
    QCOMPARE(c.read(1).Name, QStringLiteral("Zwei neu"));
    QCOMPARE(c.read(0).Name, QStringLiteral("Eins"));
    QCOMPARE(c.rows(), 2);
    // The edit overwrites record 1 in place: the count stays 2 and the row keeps its position and
    // key.
    QCOMPARE(c.browser.model().row(1).key, 1);
    QCOMPARE(c.cell(1, 2), QStringLiteral("Zwei neu"));
}

void TestEditingCommands::bearbeitenNeedsASelection()
{
    Catalogue c({film(QStringLiteral("Eins"), 1)});
    c.onDialog([](QDialog&) {});
    c.commands.Bearbeiten2Click();
    // Without a selection the editor is never opened; instead a single message with only an Ok
    // button is shown.
    QCOMPARE(c.dialogsShown, 0);
    QCOMPARE(c.prompter.messages(), QStringList{QStringLiteral("Sie müssen erst einen Eintrag auswählen!")});
    QCOMPARE(c.prompter.asked().first().message.buttons, platform::Buttons::Ok);
}

void TestEditingCommands::okOnIncompleteEntryKeepsDialogOpen()
{
    Catalogue c({film(QStringLiteral("Eins"), 1)});
    // Raw bytes taken before the run show that a refused save writes nothing.
    const QByteArray before = c.rawBytes();
    c.database.readCurrent(0);
    // Sets the changed flag beforehand, so the check at the end shows that a cancelled run clears
    // it instead of merely leaving it alone.
    c.browser.showWritten({.recordIndex = 0, .isNew = false, .listRow = 0}); // an earlier write
    QVERIFY(c.browser.entryChanged());
    bool stayedOpen = false;
    c.onDialog([&](QDialog& d) {
        // Only the name is filled in; the number is never computed as it is in the new-entry test,
        // so Ok must refuse to save and leave the dialog open.
        child<QLineEdit>(d, "Name")->setText(QStringLiteral("Ohne Nummer"));
        click(d, "Ok");
        stayedOpen = d.isVisible();
        // The dialog is still open, so it must be closed explicitly before runDialog can return.
        click(d, "AdvGlowButton2"); // "Abbruch"
    });

    c.commands.Anlegen1Click();

    QVERIFY(stayedOpen);
    QCOMPARE(
        c.prompter.messages(),
        QStringList{QStringLiteral("Es sind nicht genügend Daten verfügbar um den Eintrag zu Speichern!")});
    QCOMPARE(c.rawBytes(), before);
    QCOMPARE(c.rows(), 1);
    QVERIFY(!c.browser.entryChanged());
    QVERIFY(!c.database.isChanged());
}

// clang-format off
void TestEditingCommands::ninthActorIsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("context menu") << QStringLiteral("menu");
}
// clang-format on

void TestEditingCommands::ninthActorIsRefused()
{
    QFETCH(QString, path);
    Catalogue c({film(QStringLiteral("Eins"), 1)});
    c.select(0);
    QStringList shown;
    bool stayedOpen = false;
    bool addEnabled = true;
    c.onDialog([&](QDialog& d) {
        auto* name = child<QLineEdit>(d, "DarstellerName");
        auto add = [&] {
            if (path == QLatin1String("button"))
                click(d, "Add");
            else if (path == QLatin1String("enter"))
                QTest::keyClick(name, Qt::Key_Return);
            else
                d.findChild<QAction*>(QStringLiteral("Hinzufgen1"))->trigger();
        };
        // Nine names through the same path; the ninth must be refused.
        for (int i = 1; i <= 9; ++i) {
            name->setText(QStringLiteral("Darsteller %1").arg(i));
            add();
        }
        shown = actorsShown(d);
        stayedOpen = d.isVisible();
        addEnabled = child<QPushButton>(d, "Add")->isEnabled();
        click(d, "Ok");
    });

    c.commands.Bearbeiten2Click();

    // Eight names at most: the list ends with the eighth, and the add button is disabled after it.
    QCOMPARE(shown.size(), 8);
    QCOMPARE(shown.last(), QStringLiteral("Darsteller 8"));
    QVERIFY(stayedOpen);
    QVERIFY(!addEnabled);
    // The refusal is silent, with no message to the user.
    QVERIFY(c.prompter.asked().isEmpty());
    const FilmRecord saved = c.read(0);
    // The eight names are saved to slots 0 to 7 in the order they were added.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(saved.Darsteller[std::size_t(i)], QStringLiteral("Darsteller %1").arg(i + 1));
}

// clang-format off
void TestEditingCommands::nextActorNameGoesToTheNameBox_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("context menu") << QStringLiteral("menu");
    QTest::newRow("Enter") << QStringLiteral("enter");
}
// clang-format on

void TestEditingCommands::nextActorNameGoesToTheNameBox()
{
    QFETCH(QString, path);
    Catalogue c({film(QStringLiteral("Eins"), 1)});
    c.select(0);
    QStringList shown;
    c.onDialog([&](QDialog& d) {
        d.activateWindow();
        // The window must be active for focus changes to take effect; without it
        // QApplication::focusWidget would not return the dialog's control.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* name = child<QLineEdit>(d, "DarstellerName");
        // Page 1 is brought to the front before focusing the name box, since a hidden widget does
        // not take the keyboard focus.
        child<QTabWidget>(d, "AdvOfficePager1")->setCurrentIndex(1);
        name->setFocus();
        name->setText(QStringLiteral("Erste"));
        if (path == QLatin1String("button")) {
            QTest::mouseClick(child<QPushButton>(d, "Add"), Qt::LeftButton);
        } else if (path == QLatin1String("menu")) {
            // On the menu path the focus is first moved to the list, so the test also checks that
            // adding moves the focus back to the name box.
            child<QListWidget>(d, "Darsteller")->setFocus();
            d.findChild<QAction*>(QStringLiteral("Hinzufgen1"))->trigger();
        } else {
            QTest::keyClick(name, Qt::Key_Return);
        }
        // Whatever has the focus now gets the next name and its Enter.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zweite"));
        // "Zweite" is added only if the focus ended up in the name box, whichever path added
        // "Erste".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        shown = actorsShown(d);
        click(d, "AdvGlowButton2");
    });

    c.commands.Bearbeiten2Click();

    QCOMPARE(shown, (QStringList{QStringLiteral("Erste"), QStringLiteral("Zweite")}));
}

void TestEditingCommands::undoRestoresStoredActors()
{
    FilmRecord stored = film(QStringLiteral("Eins"), 1);
    stored.Darsteller[0] = QStringLiteral("A");
    // The stored actors sit in slots 0 and 3 with empty slots between them.
    stored.Darsteller[3] = QStringLiteral("B");
    Catalogue c({stored});
    c.select(0);
    QStringList afterUndo;
    QString nameAfterUndo;
    c.onDialog([&](QDialog& d) {
        child<QLineEdit>(d, "DarstellerName")->setText(QStringLiteral("C"));
        click(d, "Add");
        child<QLineEdit>(d, "Name")->setText(QStringLiteral("Anders"));
        click(d, "BtnUndo");
        // Two undo clicks follow the two changes (an added actor and a new name).
        click(d, "BtnUndo");
        afterUndo = actorsShown(d);
        nameAfterUndo = child<QLineEdit>(d, "Name")->text();
        click(d, "AdvGlowButton2");
    });

    c.commands.Bearbeiten2Click();

    // Both changes are gone, and the stored actors are shown packed together without the empty
    // slots.
    QCOMPARE(afterUndo, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(nameAfterUndo, QStringLiteral("Eins"));
}

void TestEditingCommands::lendingControlsFollowTheCheckBox()
{
    Catalogue c({lentFilm(QStringLiteral("Weg"), 1, QStringLiteral("anna")), film(QStringLiteral("Da"), 2)});
    c.select(0);
    c.onDialog([](QDialog& d) {
        auto* borrower = child<QComboBox>(d, "GetOutTo");
        QVERIFY(child<QCheckBox>(d, "GetOut")->isChecked());
        QVERIFY(borrower->isVisible());
        QCOMPARE(borrower->currentText(), QStringLiteral("anna"));
        // The date box shows only the date part of the stored 18:30 lending time.
        QCOMPARE(child<QDateEdit>(d, "GetOutAt")->date(), QDate(2023, 11, 20));
        child<QCheckBox>(d, "GetOut")->setChecked(false);
        QVERIFY(!borrower->isVisible());
        // Button5 is hidden together with the borrower box when the box is unchecked.
        QVERIFY(!child<QPushButton>(d, "Button5")->isVisible());
        click(d, "Ok");
    });

    c.commands.Bearbeiten2Click();

    const FilmRecord saved = c.read(0);
    QVERIFY(!saved.GetOut);
    // Unchecking clears only GetOut; the borrower and the full lending date and time stay in the
    // record.
    QCOMPARE(saved.GetOutTo, QStringLiteral("anna"));
    QCOMPARE(saved.GetOutAt, platform::toOleDate(QDate(2023, 11, 20), QTime(18, 30)));
}

void TestEditingCommands::coverPreviewShowsThePicture()
{
    FilmRecord stored = film(QStringLiteral("Eins"), 1);
    stored.Imagename = QStringLiteral("bild.bmp");
    Catalogue c({stored});
    QImage picture(40, 60, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture is written into the image folder after the fixture has created it and before the
    // editor opens.
    QVERIFY(picture.save(c.imageFile(QStringLiteral("bild.bmp"))));
    c.select(0);
    QVariant resource;
    QString status;
    QString hint;
    c.onDialog([&](QDialog& d) {
        auto* viewer = child<QTextBrowser>(d, "HTMLViewer1");
        QCOMPARE(viewer->size(), QSize(217, 217));
        hint = viewer->toolTip();
        status = child<QLabel>(d, "Label23")->text();
        // Walks every text fragment to find the image the viewer's HTML refers to, then loads that
        // resource by name to get what the viewer would draw.
        for (QTextBlock block = viewer->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat()) {
                    const QString name = format.toImageFormat().name();
                    resource = viewer->loadResource(QTextDocument::ImageResource, QUrl(name));
                }
            }
        }
        click(d, "AdvGlowButton2");
    });

    c.commands.Bearbeiten2Click();

    // Label23 is expected to stay empty when the picture loads.
    QVERIFY(status.isEmpty());
    QCOMPARE(hint, QStringLiteral("bild.bmp"));
    // The resource is the saved picture at its own 40 by 60 size, not scaled to the 217 by 217
    // viewer.
    QCOMPARE(resource.value<QImage>().size(), QSize(40, 60));
    QCOMPARE(resource.value<QImage>().pixelColor(0, 0), QColor(Qt::red));
}

void TestEditingCommands::styleItemsFollowTheSelection()
{
    Catalogue c({film(QStringLiteral("Eins"), 1)});
    c.select(0);
    bool boldAfterToggle = false;
    bool checkedAfterToggle = false;
    bool checkedOnPlainText = true;
    c.onDialog([&](QDialog& d) {
        auto* box = d.findChild<editing::DescriptionBox*>();
        QTextEdit* text = box->textEdit();
        text->setPlainText(QStringLiteral("fett normal"));
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(0);
        // Selects characters 0 to 4, the word "fett".
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        QVERIFY(!box->boldItem()->isChecked());
        // Toggling bold while text is selected makes the selection bold and leaves the item
        // checked.
        box->boldItem()->trigger();
        boldAfterToggle = text->textCursor().charFormat().fontWeight() == QFont::Bold;
        checkedAfterToggle = box->boldItem()->isChecked();
        // Position 9 lies inside "normal", so the bold item must follow the cursor and uncheck
        // itself.
        cursor.setPosition(9);
        text->setTextCursor(cursor);
        checkedOnPlainText = box->boldItem()->isChecked();
        click(d, "Ok");
    });

    c.commands.Bearbeiten2Click();

    QVERIFY(boldAfterToggle);
    QVERIFY(checkedAfterToggle);
    QVERIFY(!checkedOnPlainText);
    const FilmRecord saved = c.read(0);
    // The description is saved as a separate file whose name is stored in DescFile; the file sits
    // in the image folder.
    QVERIFY(!saved.DescFile.isEmpty());
    QFile rtf(c.imageFile(saved.DescFile));
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    const QByteArray data = rtf.readAll();
    QVERIFY(data.startsWith("{\\rtf"));
    // The saved file is RTF and carries the bold control word.
    QVERIFY(data.contains("\\b"));
}

void TestEditingCommands::oneClickReturnKeepsBorrowerAndDate()
{
    const FilmRecord stored = lentFilm(QStringLiteral("Weg"), 1, QStringLiteral("Anna"));
    // The lent film is the second record, so it sits at index 1 and row 1.
    Catalogue c({film(QStringLiteral("Da"), 2), stored});
    c.select(1);
    // Selecting a lent entry already sets the shell's lending caption to its borrower.
    QCOMPARE(c.shell.lendingCaption, QStringLiteral("Verliehen an: Anna"));
    // Reads the stored record before the click, so the whole record can be compared after it.
    FilmRecord expected = c.read(1);
    c.onDialog([](QDialog&) {});

    // On a lent entry the command returns it at once, without a dialog.
    c.commands.Nichtverliehen1Click();

    QCOMPARE(c.dialogsShown, 0);
    expected.GetOut = false;
    // Only GetOut changes; LastEdit is not set to Now, unlike a save through the lending dialog.
    QCOMPARE(c.read(1), expected); // borrower, date and LastEdit kept
    QVERIFY(c.database.isChanged());
    QVERIFY(c.browser.entryChanged()); // a lending write is reported like an edit
    // The borrower column still shows the kept borrower after the return.
    QCOMPARE(c.cell(1, 3), QStringLiteral("Anna"));
    QCOMPARE(c.shell.lendingCaption, QStringLiteral("Nicht verliehen."));
    QVERIFY(c.prompter.asked().isEmpty());
}

// clang-format off
void TestEditingCommands::lendingDialogStoresItsValues_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Checked with a name stores the name, checked with an empty box stores "Nicht verliehen.",
    // and unchecked keeps the typed text while GetOut stays false.
    QTest::newRow("lent to a name") << true << QStringLiteral("Bert") << QStringLiteral("Bert");
    QTest::newRow("empty borrower") << true << QString() << QStringLiteral("Nicht verliehen.");
    QTest::newRow("box left off") << false << QStringLiteral("Carla") << QStringLiteral("Carla");
}
// clang-format on

void TestEditingCommands::lendingDialogStoresItsValues()
{
    QFETCH(bool, check);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Catalogue c({film(QStringLiteral("Hier"), 12)});
    c.select(0);
    c.onDialog([&](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Verleihstatus"));
        QCOMPARE(child<QLabel>(d, "Label3")->text(), QStringLiteral("Medium Nummer 12"));
        QCOMPARE(child<QLabel>(d, "Label4")->text(), QStringLiteral("Inhalt:\nHier\n(Drama)"));
        auto* borrower = child<QComboBox>(d, "GetOutTo");
        // For an entry that is not lent, the box shows the stored GetOutTo text and the calendar
        // shows the clock's date.
        QCOMPARE(borrower->currentText(), QStringLiteral("Nicht verliehen."));
        QCOMPARE(child<QCalendarWidget>(d, "GetOutAt")->selectedDate(), Now.date());
        QVERIFY(!borrower->isVisible());
        QVERIFY(!child<QPushButton>(d, "BtnNow")->isVisible());
        child<QCheckBox>(d, "GetOut")->setChecked(check);
        QCOMPARE(borrower->isVisible(), check);
        borrower->setEditText(typed);
        // AdvGlowButton1 accepts the dialog.
        click(d, "AdvGlowButton1");
    });

    c.commands.Nichtverliehen1Click();

    const FilmRecord saved = c.read(0);
    QCOMPARE(saved.GetOut, check);
    QCOMPARE(saved.GetOutTo, stored);
    // The stored lending time is the full Now, even though the calendar selects only a date.
    QCOMPARE(saved.GetOutAt, platform::toOleDate(Now));
    // A save through the lending dialog sets LastEdit, which the one-click return does not.
    QCOMPARE(saved.LastEdit, platform::toOleDate(Now));
    QVERIFY(c.database.isChanged());
    QCOMPARE(c.cell(0, 3), stored);
    QVERIFY(c.browser.entryChanged());
}

// clang-format off
void TestEditingCommands::borrowerListStaysUnique_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("expected");
    const QString anna = QStringLiteral("Anna");
    // "ANNA" matches "Anna" regardless of case and is not added; an empty entry is not added
    // either.
    QTest::newRow("other case") << QStringLiteral("ANNA") << true << QStringList{anna};
    QTest::newRow("new name") << QStringLiteral("Bert") << true << QStringList{anna, QStringLiteral("Bert")};
    // A new name joins the list even when the dialog is cancelled, although nothing is written.
    QTest::newRow("new name, cancelled") << QStringLiteral("Bert") << false << QStringList{anna, QStringLiteral("Bert")};
    QTest::newRow("empty") << QString() << true << QStringList{anna};
}
// clang-format on

void TestEditingCommands::borrowerListStaysUnique()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QStringList, expected);
    Catalogue c({lentFilm(QStringLiteral("Weg"), 1, QStringLiteral("Anna")), film(QStringLiteral("Da"), 2)});
    // The full pass builds the borrower list from the stored records.
    QCOMPARE(c.browser.valueLists().borrowers.values(), QStringList{QStringLiteral("Anna")});
    const QByteArray before = c.rawBytes();
    c.select(1);
    c.onDialog([&](QDialog& d) {
        // The box offers the borrower list as its items.
        QCOMPARE(child<QComboBox>(d, "GetOutTo")->count(), 1);
        child<QCheckBox>(d, "GetOut")->setChecked(true);
        child<QComboBox>(d, "GetOutTo")->setEditText(typed);
        click(d, accept ? "AdvGlowButton1" : "AdvGlowButton2");
    });

    c.commands.Nichtverliehen1Click();

    QCOMPARE(c.browser.valueLists().borrowers.values(), expected);
    if (!accept)
        QCOMPARE(c.rawBytes(), before);
    // The changed flag follows whether the dialog was accepted.
    QCOMPARE(c.browser.entryChanged(), accept); // nothing written, nothing reported
}

void TestEditingCommands::lendingNeedsDatabaseAndSelection()
{
    Catalogue c({lentFilm(QStringLiteral("Weg"), 1, QStringLiteral("Anna"))});
    const QByteArray before = c.rawBytes();
    c.onDialog([](QDialog&) {});

    // With no row selected the command does nothing.
    c.commands.Nichtverliehen1Click(); // nothing selected
    c.select(0);
    c.database.Schliessen1Click();
    // After the database is closed, the command also does nothing, even with a row selected.
    c.commands.Nichtverliehen1Click(); // no database

    QCOMPARE(c.dialogsShown, 0);
    // Both refusals are silent, unlike the editor's missing-selection message.
    QVERIFY(c.prompter.asked().isEmpty());
    QCOMPARE(c.rawBytes(), before);
}

// Creates the application object the dialogs and the list view need, then runs the slots in order.
QTEST_MAIN(TestEditingCommands)
#include "tst_editing_commands.moc"
