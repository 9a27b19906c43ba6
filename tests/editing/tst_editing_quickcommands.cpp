// The quick entry actions and "Medium einlesen" through the main window's
// entry points, offscreen, with a real entry list: the questions asked, the
// records written (read back from the working copy) and the rows shown.

#include "EditingFixture.h"
#include "support/RecordingShell.h"

#include "editing/EntryEditing.h"
#include "editing/widgets/AddMediumDialog.h"
#include "editing/widgets/QuickActionCommands.h"

#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/EntryListView.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

using store::FilmRecord;

namespace {

// Drives the quick entry commands and the add-medium dialog through QuickActionCommands, wired to
// a real EntryBrowser and a RecordingShell, offscreen. The Catalogue fixture opens the working
// copy and shows it in the browser. It replaces the clock, clipboard, gallery callbacks and random
// source with fixed values, so generated names and stamps are predictable. Tests select rows in
// the view and call a command slot. They then check the prompter's recorded questions, the records
// read back, the rows and cells shown, and the changed flag or the saved file. Media discs are
// folders listed in FIMBREL_MEDIA_ROOTS, set before a command and unset after it.
const QDateTime Now(QDate(2024, 3, 5), QTime(14, 15, 16));

// Record with both side files, so deleting it queues two entries and a cover cannot be added to
// it.
FilmRecord withSideFiles(const QString& name, qint32 nr)
{
    FilmRecord record = film(name, nr);
    record.DescFile = name + QStringLiteral("desc");
    record.Imagename = name + QStringLiteral(".jpg");
    return record;
}

// Builds the browser on the inherited config and database and the shell declared before it, then
// the commands on that browser and the prompter; members are built in declaration order, so this
// order is required.
struct Catalogue : OpenDatabase {
    testsupport::RecordingShell shell;
    browser::EntryBrowser browser{config, database, shell};
    editing::QuickActionCommands commands{config, database, browser, prompter};
    QString clipboard;
    int galleryReloads = 0;
    int galleryResets = 0;

    explicit Catalogue(const QList<FilmRecord>& records)
        : OpenDatabase(records)
    {
        // Only Nr. and Name are turned on; SetColumns applies this, then InhaltAnzeigen2 fills the
        // rows the tests select from.
        config.viewColumn[0] = true; // "Nr."
        config.viewColumn[1] = true; // "Name"
        config.columnWidth.fill(60);
        browser.SetColumns();
        browser.InhaltAnzeigen2();
        commands.clock = [] { return Now; };
        commands.clipboardText = [this] { return clipboard; };
        commands.reloadGallery = [this] { ++galleryReloads; };
        commands.resetGalleryEntry = [this] { ++galleryResets; };
        // Every description name made through the commands therefore ends in 4321.
        commands.random = [](int) { return 4321; };
    }
    // Replaces the selection with whole rows picked by view row, so the rows follow the current
    // sort.
    void select(const QList<int>& rows)
    {
        browser.inhalt()->clearSelection();
        for (int row : rows)
            browser.inhalt()->selectionModel()->select(
                browser.model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Searches every column, because the column positions depend on the configured columns;
    // returns -1 when no cell matches.
    int rowOfName(const QString& name)
    {
        for (int row = 0; row < browser.model().rowCount(); ++row) {
            for (int column = 0; column < browser.model().columnCount(); ++column) {
                if (browser.model().cellText(row, column) == name)
                    return row;
            }
        }
        return -1;
    }
    QStringList names()
    {
        QStringList shown;
        for (int row = 0; row < browser.model().rowCount(); ++row)
            shown.append(browser.model().cellText(row, nameColumn()));
        return shown;
    }
    // Finds a column by its header text, or returns -1.
    int columnOf(const char* header)
    {
        for (int column = 0; column < browser.model().columnCount(); ++column) {
            if (browser.model().headerData(column, Qt::Horizontal).toString() == QLatin1String(header))
                return column;
        }
        return -1;
    }
    int nameColumn() { return columnOf("Name"); }
    QString cell(int row, int column) { return browser.model().cellText(row, column); }
};

// Creates each listed file empty under root, with any subfolders, and returns root unchanged;
// callers pass a root ending in a slash.
QString makeDisc(const QString& root, const QStringList& files)
{
    for (const QString& file : files) {
        QDir().mkpath(QFileInfo(root + file).path());
        QFile(root + file).open(QIODevice::WriteOnly);
    }
    return root;
}

} // namespace

class TestQuickCommands : public QObject {
    Q_OBJECT
private slots:
    void deleteAsksAndRefreshes_data();
    void deleteAsksAndRefreshes();
    void deleteInSortedList();
    void coverAdded();
    void coverRefusedWhenAssigned();
    void coverWithoutSelection();
    void clipboardDescription();
    void clipboardEmptyOrNoSelection_data();
    void clipboardEmptyOrNoSelection();
    void watchedTodayRebuildsRowAndAutosaves();
    void watchedTodayWithoutSelectionDoesNothing();
    void watchedTodayShowsTheFileChanged();
    void readMediumWithoutDrive();
    void readMediumAppendsTickedRows();
    void readMediumCancelWritesNothing();
    void driveBoxRefillsOnlyWhenEntered();
};

// clang-format off
void TestQuickCommands::deleteAsksAndRefreshes_data()
{
    QTest::addColumn<bool>("securityQuestions");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("asked, yes") << true << int(platform::Answer::Yes) << 1;
    QTest::newRow("asked, no") << true << int(platform::Answer::No) << 3;
    QTest::newRow("not asked") << false << -1 << 1;
}
// clang-format on

void TestQuickCommands::deleteAsksAndRefreshes()
{
    QFETCH(bool, securityQuestions);
    QFETCH(int, answer);
    QFETCH(int, rowsAfter);
    Catalogue c({withSideFiles("A", 1), withSideFiles("B", 2), film("C", 3)});
    c.config.securityQuestions = securityQuestions;
    // An answer of -1 queues nothing, for the case where no question is expected.
    if (answer >= 0)
        c.prompter.answer(platform::Answer(answer));
    // A has a description and a cover, C has neither, so a confirmed delete queues exactly two
    // side files and leaves only B in the list.
    c.select({c.rowOfName("A"), c.rowOfName("C")});

    c.commands.Lschen1Click();

    if (securityQuestions) {
        QCOMPARE(c.prompter.asked().size(), 1);
        const platform::Message& asked = c.prompter.asked().at(0).message;
        QCOMPARE(asked.text, QStringLiteral("Wollen sie die gewählten Einträge wirklich löschen?"));
        QCOMPARE(asked.buttons, platform::Buttons::YesNoHelp);
        QCOMPARE(asked.helpContext, 25006);
    } else {
        QVERIFY(c.prompter.asked().isEmpty());
    }
    QCOMPARE(c.browser.model().rowCount(), rowsAfter);
    const bool deleted = rowsAfter == 1;
    QCOMPARE(c.read(0).InUse, !deleted);
    QCOMPARE(c.read(1).InUse, true);
    QCOMPARE(c.read(2).InUse, !deleted);
    QCOMPARE(c.database.deletionList().size(), deleted ? 2 : 0);
    QCOMPARE(c.database.isChanged(), deleted);
}

void TestQuickCommands::deleteInSortedList()
{
    Catalogue c({film("Zeta", 1), film("Alpha", 2), film("Mitte", 3), film("Beta", 4)});
    c.browser.InhaltColumnClick(c.nameColumn()); // by name, the first click descending
    QCOMPARE(c.names(), (QStringList{"Zeta", "Mitte", "Beta", "Alpha"}));
    // View rows 1 and 3 are Mitte and Alpha, records 2 and 1, so the delete must map view rows
    // back to records through the sort.
    c.select({1, 3});

    c.commands.Lschen1Click();

    QCOMPARE(c.read(0).InUse, true); // Zeta
    QCOMPARE(c.read(1).InUse, false); // Alpha
    QCOMPARE(c.read(2).InUse, false); // Mitte
    QCOMPARE(c.read(3).InUse, true); // Beta
    QCOMPARE(c.names(), (QStringList{"Zeta", "Beta"}));
}

void TestQuickCommands::coverAdded()
{
    Catalogue c({film("Eins", 1), film("Zwei", 2)});
    c.config.displayBrowserThumbnails = true;
    c.config.saveDatabaseAutosave = true;
    const QString pictures = c.folder(QStringLiteral("Bilder"));
    // The file dialog opens in lastPictureFolder and preselects the file named after the title,
    // Zwei.jpg.
    c.config.lastPictureFolder = pictures;
    writeBytes(pictures + QStringLiteral("Zwei.jpg"), "bild");
    c.prompter.answerFile(pictures + QStringLiteral("Zwei.jpg"));
    const int row = c.rowOfName("Zwei");
    c.select({row});

    c.commands.CoverhinzuClick();

    const platform::FileRequest& asked = c.prompter.asked().at(0).file;
    QCOMPARE(asked.title, QStringLiteral("Coverdatei wählen für : Zwei"));
    QCOMPARE(asked.folder, pictures);
    QCOMPARE(asked.fileName, QStringLiteral("Zwei.jpg"));
    QCOMPARE(c.read(1).Imagename, QStringLiteral("05032024141516.jpg"));
    QCOMPARE(readBytes(c.imageFile(QStringLiteral("05032024141516.jpg"))), QByteArray("bild"));
    // With thumbnails shown, the Nr. cell of the row gets the C+ mark once the cover is set.
    QCOMPARE(c.cell(row, c.columnOf("Nr.")), QStringLiteral("2 C+"));
    QCOMPARE(c.galleryReloads, 1);
    // "Database Autosave": saved at once, flag cleared.
    QVERIFY(!c.database.isChanged());
    // Record 1 is read from the saved file at index 2, one past its working-copy index.
    QCOMPARE(
        store::WorkingCopy(c.database.databasePath(), store::WorkingCopy::Mode::ReadOnly).read(2).Imagename,
        QStringLiteral("05032024141516.jpg"));
}

void TestQuickCommands::coverRefusedWhenAssigned()
{
    // The record already has an image name, so the command refuses and leaves both the record and
    // the gallery alone.
    Catalogue c({withSideFiles("Eins", 1)});
    c.config.displayBrowserThumbnails = true;
    c.select({0});

    c.commands.CoverhinzuClick();

    QCOMPARE(
        c.prompter.messages(),
        QStringList{"Für diesen Eintrag ist ein Cover festgelegt! Wenn sie das ändern möchten nutzen sie "
                    "bitte den Editor!"});
    QCOMPARE(c.read(0), editing::asStored(withSideFiles("Eins", 1)));
    QCOMPARE(c.galleryReloads, 0);
}

void TestQuickCommands::coverWithoutSelection()
{
    Catalogue c({film("Eins", 1)});
    c.commands.CoverhinzuClick();
    QCOMPARE(c.prompter.messages(), QStringList{"Sie müssen erst einen Eintrag auswählen."});
    // The no-selection prompt offers only an Ok button.
    QCOMPARE(c.prompter.asked().at(0).message.buttons, platform::Buttons::Ok);
}

void TestQuickCommands::clipboardDescription()
{
    Catalogue c({film("Eins", 1), film("Zwei", 2)});
    c.clipboard = QStringLiteral("Aus der Zwischenablage");
    const int row = c.rowOfName("Zwei");
    c.select({row});

    c.commands.ZwischenAblageClick();

    // The time stamp 05 03 2024 14 15 16 plus the fixed draw 4321 names the description file.
    QCOMPARE(c.read(1).DescFile, QStringLiteral("050320241415164321"));
    QVERIFY(QFile::exists(c.imageFile(QStringLiteral("050320241415164321"))));
    QVERIFY(c.database.isChanged());
    QVERIFY(c.prompter.asked().isEmpty());
    // The gallery entry is reset once and the browser marks the entry changed, without any
    // question being asked.
    QCOMPARE(c.galleryResets, 1);
    QVERIFY(c.browser.entryChanged());
}

// clang-format off
void TestQuickCommands::clipboardEmptyOrNoSelection_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("selected");
    QTest::newRow("empty clipboard") << QString() << true;
    QTest::newRow("no selection") << QStringLiteral("Text") << false;
}
// clang-format on

void TestQuickCommands::clipboardEmptyOrNoSelection()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, selected);
    Catalogue c({film("Eins", 1)});
    c.clipboard = clipboard;
    if (selected)
        c.select({0});

    c.commands.ZwischenAblageClick();

    // Both causes lead to the same message, which lists the two reasons.
    QCOMPARE(c.prompter.messages(),
             QStringList{
                 "Es konnte keine Beschreibung eingefügt werden, mögliche Ursachen: \n\n1. Sie haben keinen "
                 "Eintrag ausgewählt.\n2. Es befindet sich kein Text in der Zwischenablage."});
    QCOMPARE(c.read(0), editing::asStored(film("Eins", 1)));
    // The gallery entry is reset even when nothing was inserted.
    QCOMPARE(c.galleryResets, 1);
}

void TestQuickCommands::watchedTodayRebuildsRowAndAutosaves()
{
    FilmRecord four = film("Vier", 4);
    four.TotalView = 4;
    Catalogue c({four});
    c.config.saveDatabaseAutosave = true;
    // The Wie oft column is turned on and the list rebuilt before selecting, so the row can show
    // the new count.
    c.config.viewColumn[12] = true; // "Wie oft"
    c.browser.SetColumns();
    c.browser.InhaltAnzeigen2();
    c.select({0});

    c.commands.Heutezuletztgesehen1Click();

    QCOMPARE(c.read(0).TotalView, 5);
    QCOMPARE(c.read(0).LastView, platform::toOleDate(Now));
    QStringList cells;
    for (int column = 0; column < c.browser.model().columnCount(); ++column)
        cells.append(c.cell(0, column));
    // The count column has no fixed position, so any cell holding 5 passes; on failure the message
    // lists all cells.
    QVERIFY2(cells.contains(QStringLiteral("5")), qPrintable(cells.join(QLatin1Char('|'))));
    QVERIFY(!c.database.isChanged());
    QCOMPARE(
        store::WorkingCopy(c.database.databasePath(), store::WorkingCopy::Mode::ReadOnly).read(1).TotalView,
        5);
}

void TestQuickCommands::watchedTodayWithoutSelectionDoesNothing()
{
    Catalogue c({film("Eins", 1)});
    // Raw bytes of the working copy before the call; equal bytes afterwards show nothing was
    // written.
    const QByteArray before = c.rawBytes();
    c.commands.Heutezuletztgesehen1Click();
    QCOMPARE(c.rawBytes(), before);
    QVERIFY(c.prompter.asked().isEmpty());
    QVERIFY(!c.database.isChanged());
}

// Without autosave the status bar and "Speichern" follow the change (the
// row used to be rebuilt before the flag was set, and the status said
// "Datei unverändert").
void TestQuickCommands::watchedTodayShowsTheFileChanged()
{
    Catalogue c({film("Eins", 1)});
    c.select({0});

    c.commands.Heutezuletztgesehen1Click();

    QVERIFY(c.database.isChanged());
    // The status panel and the Save action follow the changed flag.
    QCOMPARE(c.shell.panelText.value(platform::Panel::ChangedState), QStringLiteral("Datei geändert"));
    QVERIFY(c.shell.saveEnabled);
}

void TestQuickCommands::readMediumWithoutDrive()
{
    Catalogue c({film("Eins", 1)});
    // An empty root list means no drive, so the dialog must not open.
    qputenv("FIMBREL_MEDIA_ROOTS", "");
    int shown = 0;
    // Counts dialog runs; the comma expression returns Accepted after counting.
    c.commands.runDialog = [&](QDialog&) { return ++shown, int(QDialog::Accepted); };

    c.commands.Mediumeinlesen1Click();

    // Unset right after the command, so the empty list does not reach later tests.
    qunsetenv("FIMBREL_MEDIA_ROOTS");
    QCOMPARE(shown, 0);
    QCOMPARE(c.prompter.messages(), QStringList{"Es wurde kein CD-Rom Laufwerk gefunden."});
}

void TestQuickCommands::readMediumAppendsTickedRows()
{
    Catalogue c({film("Eins", 1), film("Zwei", 2)});
    // A and B are discs with files; the C path is never created and shows up as a drive that is
    // not ready.
    const QString first = makeDisc(c.dir.filePath("A_DISC/"), {"Film.avi", "Extra/Film.mpg", "Clip.AVI"});
    const QString second = makeDisc(c.dir.filePath("B_DISC/"), {"Neu.mpeg"});
    const QString empty = c.dir.filePath("C_LEER/");
    qputenv("FIMBREL_MEDIA_ROOTS", (first + ":" + second + ":" + empty).toLocal8Bit());
    QStringList items;
    QStringList found;
    int nrShown = 0;
    c.commands.runDialog = [&](QDialog& shown) {
        auto& dialog = static_cast<editing::AddMediumDialog&>(shown);
        for (int i = 0; i < dialog.driveBox()->count(); ++i)
            items.append(dialog.driveBox()->itemText(i));
        // Read before the test changes it; with two records it shows 3.
        nrShown = dialog.numberBox()->value();
        dialog.ComboBoxEx1Change(0); // "<Kein Laufwerk ausgewählt>"
        dialog.ComboBoxEx1Change(3); // not ready
        // Choosing both discs leaves rows from both in the list.
        dialog.ComboBoxEx1Change(1);
        dialog.ComboBoxEx1Change(2);
        QTreeWidget* list = dialog.fileList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            found.append(list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1));
        // Unticking the Clip row at index 1 keeps it from being appended.
        list->topLevelItem(1)->setCheckState(0, Qt::Unchecked); // Clip
        dialog.numberBox()->setValue(12);
        return int(QDialog::Accepted);
    };

    c.commands.Mediumeinlesen1Click();
    qunsetenv("FIMBREL_MEDIA_ROOTS");

    QCOMPARE(items, (QStringList{"<Kein Laufwerk ausgewählt>", first + " <A_DISC>", second + " <B_DISC>",
                                 empty + " <Laufwerk nicht bereit.>"}));
    QCOMPARE(nrShown, 3);
    // The four files on A give two rows, Film typed MPeg and Clip typed AVI, and Neu comes from B.
    QCOMPARE(found, (QStringList{"Film|MPeg", "Clip|AVI", "Neu|MPeg"}));
    QCOMPARE(c.count(), 4);
    QCOMPARE(c.read(2).Name, QStringLiteral("Film"));
    QCOMPARE(c.read(3).Name, QStringLiteral("Neu"));
    // Film and Neu are appended after the two existing records; Neu carries the 12 set in the box
    // and a LastEdit from the fixed clock.
    QCOMPARE(c.read(3).Nr, 12);
    QCOMPARE(c.read(3).LastEdit, platform::toOleDate(Now));
    QCOMPARE(c.browser.model().rowCount(), 4);
    QVERIFY(c.database.isChanged());
}

void TestQuickCommands::readMediumCancelWritesNothing()
{
    Catalogue c({film("Eins", 1)});
    const QString disc = makeDisc(c.dir.filePath("DISC/"), {"Film.avi"});
    qputenv("FIMBREL_MEDIA_ROOTS", disc.toLocal8Bit());
    // Picks the disc so its files are listed, then rejects the dialog.
    c.commands.runDialog = [](QDialog& shown) {
        static_cast<editing::AddMediumDialog&>(shown).ComboBoxEx1Change(1);
        return int(QDialog::Rejected);
    };

    c.commands.Mediumeinlesen1Click();
    qunsetenv("FIMBREL_MEDIA_ROOTS");

    // Rejecting appends nothing and leaves the changed flag clear.
    QCOMPARE(c.count(), 1);
    QVERIFY(!c.database.isChanged());
}

void TestQuickCommands::driveBoxRefillsOnlyWhenEntered()
{
    Catalogue c({film("Eins", 1)});
    const QString disc = makeDisc(c.dir.filePath("DISC/"), {"Film.avi"});
    qputenv("FIMBREL_MEDIA_ROOTS", disc.toLocal8Bit());
    // Built without a parent and filled once by fillDrives: the placeholder first, then the single
    // disc at index 1.
    editing::AddMediumDialog dialog(nullptr, c.database);
    dialog.fillDrives();
    QComboBox* box = dialog.driveBox();
    box->setCurrentIndex(1);

    // The list closing gives the focus back: the choice stays.
    QFocusEvent fromPopup(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(box, &fromPopup);
    QCOMPARE(box->currentIndex(), 1);
    // Focus coming back with the window does not count as entering the box either.
    QFocusEvent reactivated(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(box, &reactivated);
    QCOMPARE(box->currentIndex(), 1);

    // Entered anew: a disc put in meanwhile shows up, the first item chosen.
    const QString second = makeDisc(c.dir.filePath("ZWEI/"), {"B.avi"});
    qputenv("FIMBREL_MEDIA_ROOTS", (disc + ":" + second).toLocal8Bit());
    // Tab focus counts as entering the box: it rereads the roots, giving the placeholder and two
    // discs, and selects index 0.
    QFocusEvent entered(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box, &entered);
    qunsetenv("FIMBREL_MEDIA_ROOTS");
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->currentIndex(), 0);
}

QTEST_MAIN(TestQuickCommands)
#include "tst_editing_quickcommands.moc"
