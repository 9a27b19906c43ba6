// "Importieren ..." offscreen with a scripted prompter: the column mapping
// dialog (guess, preview, no name no OK), the import into the open
// database's working copy (marked changed, database file untouched until
// saved), cancelling and failing leaving the working copy as it was, the
// import into a new database, and the menu item of the main window.
#include "exchange/widgets/ColumnMappingDialog.h"
#include "exchange/widgets/ImportCommand.h"

#include "gui/DatabaseTestKit.h"
#include "main/MainWindow.h"
#include "main/WindowParts.h"

#include "browser/widgets/EntryBrowser.h"
#include "main/StatusPanels.h"
#include "platform/CommandGuard.h"
#include "platform/FileError.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using exchange::ColumnMappingDialog;
using exchange::ImportCommand;
using platform::Answer;

namespace {

// A list as a spreadsheet saves it: German headers, semicolons, one row
// without a title.
const QByteArray SpreadsheetCsv = "Titel;Jahr;Regie;Besetzung;Inhalt\n"
                                  "Heat;1995;Michael Mann;Al Pacino, Robert De Niro;Zwei Männer\n"
                                  ";2001;Niemand;;\n"
                                  "Ran;1985;Akira Kurosawa;Tatsuya Nakadai;\n";

// Replaces running the mapping dialog: it returns Accepted without showing anything, so the
// guessed mapping is used unchanged.
int accept(ColumnMappingDialog&)
{
    return QDialog::Accepted;
}

// Finds the progress box's cancel button by its object name "Abbrechen".
QPushButton* cancelButton(QDialog& box)
{
    return box.findChild<QPushButton*>(QStringLiteral("Abbrechen"));
}

} // namespace

// Each import test starts its own DatabaseFixture. The fixture's prompter answers file and
// question prompts from a queue, in the order they were queued.
class TestImportFlow : public QObject {
    Q_OBJECT
private slots:
    void mappingDialogGuessesAndPreviews()
    {
        const exchange::CsvTable table = exchange::readCsv(SpreadsheetCsv);
        exchange::TargetState target;
        // With 41 as the highest number in use, the preview numbers the new rows 42 and 43.
        target.highestNr = 41;
        ColumnMappingDialog dialog(table, QStringLiteral("liste.csv"), target);

        // The combo text is the column's position counting from 1, followed by its header.
        QCOMPARE(dialog.comboFor("Name")->currentText(), QString("1: Titel"));
        QCOMPARE(dialog.comboFor("Darsteller")->currentText(), QString("4: Besetzung"));
        QCOMPARE(dialog.comboFor("Genre")->currentIndex(), 0); // "(nicht importieren)"
        QVERIFY(dialog.okButton()->isEnabled());

        // The rows as they will be added: numbers after the highest, the
        // editor's defaults, the actors split; the row without a name is
        // left out and said.
        QTableWidget* preview = dialog.preview();
        // Only two rows remain: the CSV row without a title is left out of the preview.
        QCOMPARE(preview->rowCount(), 2);
        // Finds the column by its header text. A missing column returns a marker text, so the
        // comparison fails with a readable value.
        auto cell = [preview](int row, const QString& column) {
            for (int c = 0; c < preview->columnCount(); ++c) {
                if (preview->horizontalHeaderItem(c)->text() == column)
                    return preview->item(row, c)->text();
            }
            return QStringLiteral("<keine Spalte %1>").arg(column);
        };
        QCOMPARE(cell(0, "Zeile"), QString("2"));
        QCOMPARE(cell(0, "Nr"), QString("42"));
        // "Besetzung" is split at the comma, so the second actor lands in Darsteller2.
        QCOMPARE(cell(0, "Darsteller2"), QString("Robert De Niro"));
        QCOMPARE(cell(1, "Nr"), QString("43"));
        QCOMPARE(cell(1, "Regisseur"), QString("Akira Kurosawa"));
        QCOMPARE(cell(0, "Beschreibung"), QString("Zwei Männer"));
        QVERIFY2(dialog.previewReport().contains("kein Name: Zeile 3"), qPrintable(dialog.previewReport()));

        // Index 0 unmaps Jahr. The preview drops the column at once, and map() no longer has the
        // key.
        dialog.comboFor("Jahr")->setCurrentIndex(0);
        QCOMPARE(cell(0, "Jahr"), QString("<keine Spalte Jahr>"));
        QVERIFY(!dialog.map().contains("Jahr"));

        // With no column for the name, OK is disabled, and the explanation replaces the preview
        // report.
        dialog.comboFor("Name")->setCurrentIndex(0);
        QVERIFY(!dialog.okButton()->isEnabled());
        QCOMPARE(dialog.previewReport(),
                 QString("Ohne eine Spalte für den Namen kann nichts importiert werden."));
    }

    void importIntoTheOpenDatabase()
    {
        DatabaseFixture f;
        const QString db = f.path("Sammlung.fmz");
        writeDatabaseFile(db, {film("Alien")});
        // The file's bytes are kept so the test can prove the import itself never writes the
        // database file.
        const QByteArray fileBefore = readBytes(db);
        f.laden(db);
        QVERIFY(f.database.isOpen());
        const QString csv = f.path("liste.csv");
        writeBytes(csv, SpreadsheetCsv);

        // The command has no parent widget and works on the fixture's database, view and prompter.
        ImportCommand command(nullptr, f.database, f.view, f.prompter);
        command.runDialog = accept;
        int shown = 0;
        command.showImported = [&shown] { ++shown; };
        // The file prompt gets the CSV path, and the next question is answered Ok.
        f.prompter.answerFile(csv).answer(Answer::Ok);
        command.Importieren1Click();

        // The new names follow the existing entry in the working copy.
        QCOMPARE(contentOf(f.database.workingCopyPath()).names, QStringList({"Alien", "Heat", "Ran"}));
        QVERIFY(f.database.isChanged());
        QCOMPARE(shown, 1);
        QCOMPARE(readBytes(db), fileBefore); // until "Speichern"
        const QString report = f.prompter.messages().last();
        QVERIFY2(report.startsWith("2 Einträge hinzugefügt.\n1 Zeile übersprungen:\n  kein Name: Zeile 3"),
                 qPrintable(report));
        // No prompt came beyond the ones the script answered.
        QCOMPARE(f.prompter.unexpected(), 0);
        QVERIFY(f.view.count("beginProgress") >= 1);
        // Every progress start was matched by an end.
        QCOMPARE(f.view.count("beginProgress"), f.view.count("endProgress"));

        f.database.Speichern1Click();
        // Only after saving does the database file hold the imported entries.
        QCOMPARE(contentOf(db).names, QStringList({"Alien", "Heat", "Ran"}));
    }

    // clang-format off
    void cancelOrFailureLeavesTheWorkingCopy_data()
    {
        // cancelAtBox gives which progress box to cancel, counting from 1.
        QTest::addColumn<int>("cancelAtBox");    // 1: while reading, 2: while importing, 0: never
        QTest::addColumn<bool>("blockImages");   // the image folder's name taken by a file
        QTest::newRow("cancelled while reading") << 1 << false;
        QTest::newRow("cancelled while importing") << 2 << false;
        QTest::newRow("description file cannot be written") << 0 << true;
    }
    // clang-format on

    void cancelOrFailureLeavesTheWorkingCopy()
    {
        QFETCH(int, cancelAtBox);
        QFETCH(bool, blockImages);

        DatabaseFixture f;
        const QString db = f.path("Sammlung.fmz");
        writeDatabaseFile(db, {film("Alien")});
        f.laden(db);
        // The working copy's bytes before the import; every case must leave them identical.
        const QByteArray workBefore = readBytes(f.database.workingCopyPath());
        if (blockImages) {
            // The load made the folder; a file takes its place.
            QVERIFY(QDir(f.database.imageFolder()).removeRecursively());
            // imageFolder ends with a slash. Without it, the path names the folder itself, and a
            // file written there keeps the folder from being made.
            writeBytes(f.database.imageFolder().chopped(1), "kein Ordner");
        }
        const QString csv = f.path("liste.csv");
        writeBytes(csv, SpreadsheetCsv);

        ImportCommand command(nullptr, f.database, f.view, f.prompter);
        command.runDialog = accept;
        int boxes = 0;
        // Called for each progress box: it opens the box without blocking, and it clicks cancel on
        // the box whose number matches cancelAtBox.
        command.showProgress = [&](QDialog& box) {
            box.open();
            if (++boxes == cancelAtBox)
                cancelButton(box)->click();
        };
        f.prompter.answerFile(csv);
        // Only the cancelled runs queue an Ok answer; the failing run consumes none.
        if (cancelAtBox)
            f.prompter.answer(Answer::Ok);
        // runGuarded tells whether the click ran to its end. A cancel still completes, but the
        // blocked image folder stops the run.
        const bool completed = platform::runGuarded(f.prompter, [&] { command.Importieren1Click(); });

        QCOMPARE(completed, !blockImages);
        // The failing run shows both progress boxes before the write fails. A cancel stops at the
        // box it hit.
        QCOMPARE(boxes, blockImages ? 2 : cancelAtBox);
        QCOMPARE(readBytes(f.database.workingCopyPath()), workBefore);
        QVERIFY(!f.database.isChanged());
        const QString said = f.prompter.messages().last();
        if (cancelAtBox)
            QCOMPARE(said, QString("Der Import wurde abgebrochen; es wurde nichts hinzugefügt."));
        else
            QVERIFY2(said.contains(f.database.imageFolder().chopped(1)), qPrintable(said));
        QCOMPARE(f.view.count("beginProgress"), f.view.count("endProgress"));
    }

    void importWithoutADatabaseMakesANewOne()
    {
        DatabaseFixture f;
        const QString csv = f.path("liste.csv");
        writeBytes(csv, SpreadsheetCsv);
        const QString db = f.path("Neu.fmz");

        ImportCommand command(nullptr, f.database, f.view, f.prompter);
        command.runDialog = accept;
        // With no database open, a second file prompt asks where to save the new database before
        // the final Ok.
        f.prompter.answerFile(csv).answerFile(db).answer(Answer::Ok);
        command.Importieren1Click();

        QCOMPARE(contentOf(db).names, QStringList({"Heat", "Ran"}));
        QVERIFY(f.database.isOpen());
        QCOMPARE(f.database.databasePath(), db);
        // The new database is written at once, so nothing is left unsaved.
        QVERIFY(!f.database.isChanged());
        QCOMPARE(f.prompter.asked().at(1).kind, platform::ScriptedPrompter::Kind::SaveFile);
        QVERIFY(f.prompter.messages().last().startsWith("2 Einträge hinzugefügt."));
        QCOMPARE(f.prompter.unexpected(), 0);

        // An existing file is not taken as the new database.
        f.database.Schliessen1Click();
        const QByteArray before = readBytes(db);
        f.prompter.answerFile(csv).answerFile(db).answer(Answer::Ok);
        command.Importieren1Click();
        // After closing, the same name is offered again. The existing file is refused with a
        // message and keeps its bytes.
        QVERIFY(f.prompter.messages().last().contains("gibt es schon"));
        QCOMPARE(readBytes(db), before);
    }

    void menuItemAddsToTheList()
    {
        QTemporaryDir dir;
        // Deleting this registry key lets the settings start from defaults. Turning off the
        // last-database load keeps the window from opening a database on its own.
        platform::Registry().deleteKey(QStringLiteral("Software"));
        ConfigT config;
        LoadSettings(config, dir.path() + QLatin1Char('/'));
        config.tempDirectory = dir.filePath(QStringLiteral("temp/"));
        QDir().mkpath(config.tempDirectory);
        config.loadLastDatabase = false;
        WriteSettings(config);
        const QString db = dir.filePath("Sammlung.fmz");
        writeDatabaseFile(db, {film("Alien")});
        const QString csv = dir.filePath("liste.csv");
        writeBytes(csv, SpreadsheetCsv);

        platform::ScriptedPrompter prompter;
        mainwin::MainWindow window(prompter);
        window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
        prompter.answerFile(db);
        // Loading takes the queued file answer; the browser then shows the single entry.
        window.actions().Laden1->trigger();
        QCOMPARE(window.browser().model().rowCount(), 1);

        // The mapping dialog runs modal: accepted as a user would.
        bool dialogSeen = false;
        // Checks every 10 ms until the mapping dialog is the active modal widget, then clicks OK.
        // The first check is queued with a delay of 0, so it runs inside the modal loop the
        // trigger starts.
        std::function<void()> acceptDialog = [&] {
            if (auto* dialog = qobject_cast<ColumnMappingDialog*>(QApplication::activeModalWidget())) {
                dialogSeen = true;
                dialog->okButton()->click();
            } else {
                QTimer::singleShot(10, acceptDialog);
            }
        };
        QTimer::singleShot(0, acceptDialog);
        prompter.answerFile(csv).answer(Answer::Ok);
        // trigger stays in the dialog's modal loop until acceptDialog clicks OK.
        window.actions().Importieren1->trigger();

        QVERIFY(dialogSeen);
        // After the import, the browser shows the two new entries beside the loaded one.
        QCOMPARE(window.browser().model().rowCount(), 3);
        QVERIFY(databaseOf(window).isChanged());
        // The status bar's changed-state panel shows that the working copy now differs from the
        // file.
        QCOMPARE(window.status().panelText(platform::Panel::ChangedState), QStringLiteral("Datei geändert"));
        QVERIFY(prompter.messages().last().startsWith("2 Einträge hinzugefügt."));

        // The answers are queued before show and close, so the questions asked on closing find
        // them.
        prompter.answer(Answer::Yes).answer(Answer::No); // end the program? save?
        window.show();
        QVERIFY(window.close());
        window.FormDestroy();
    }
};

QTEST_MAIN(TestImportFlow)
#include "tst_exchange_importflow.moc"
