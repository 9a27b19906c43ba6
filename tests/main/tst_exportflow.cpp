// "Exportieren ..." and "Drucken ..." through the main window's menu,
// offscreen with a scripted prompter: the dialog's choices, the file it
// writes from the list as shown (sorted by the user), its refusals, and the
// print preview.
#include "FreshSettings.h"
#include "gui/DatabaseTestKit.h"
#include "main/MainWindow.h"
#include "browser/EntryListModel.h"
#include "browser/widgets/EntryBrowser.h"
#include "exchange/widgets/ExportDialog.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using mainwin::MainWindow;
using platform::Answer;

namespace {

const QString Executable = QStringLiteral("/opt/fimbrel/Fimbrel");

// Runs `work` on the modal dialog of type T once it shows. Looks again
// until it does: the print preview paints (and lets events run for its
// progress) before it becomes the modal widget.
template <typename T>
void onModal(bool& ran, std::function<void(T&)> work, int triesLeft = 500)
{
    // The first check is queued with no delay, so it runs as soon as the event loop turns, which
    // is inside the dialog's own modal loop once the trigger has opened it. Each retry waits 10
    // ms, so 500 tries give up after about five seconds and leave `ran` false for the caller's
    // QVERIFY to report.
    QTimer::singleShot(triesLeft == 500 ? 0 : 10, [&ran, work, triesLeft] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // The cast yields null both when no modal widget is active yet and when another type of
        // widget is. Either way, a fresh single-shot is queued with one try fewer, until none are
        // left.
        if (!dialog) {
            if (triesLeft > 0)
                onModal<T>(ran, work, triesLeft - 1);
            return;
        }
        // This is set before `work` runs, so the dialog counts as reached even when a failing
        // QVERIFY inside `work` returns from it early.
        ran = true;
        work(*dialog);
        // Whatever `work` left open is rejected here. Otherwise the trigger call in the test would
        // stay blocked in the modal loop.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Searches recursively below `parent` by object name and ends the whole run with qFatal when
// nothing matches. Callers therefore use the pointer without a null check.
template <typename T>
T* child(QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child named %s", name);
    return found;
}

// Returns the checked texts in list order. The order matters because the export test compares it
// with the list's visible column order.
QStringList checkedItems(QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            names << list->item(i)->text();
    }
    return names;
}

// Returns the whole file, or an empty array when it cannot be opened. A missing export then shows
// as a QCOMPARE mismatch rather than an error.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test builds its own MainWindow around its own ScriptedPrompter. That prompter answers file
// dialogs, questions and messages strictly in the order they were queued.
class TestExportFlow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void exportWritesTheListAsShown_data();
    void exportWritesTheListAsShown();
    void dialogRefusesWhatCannotBeWritten();
    void printPreviewShowsTheList();

private:
    // There is one m_dir for the whole test object, so files such as Sammlung.fmz are written anew
    // by every test that uses them.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A database of C, A, B opened through "Laden", the list sorted by name.
    void openSortedByName(MainWindow& window, platform::ScriptedPrompter& prompter);
    QTemporaryDir m_dir;
};

// Runs before each test function. It resets the settings to freshSettings rooted at m_dir, then
// switches off loadLastDatabase and informLongestGetout. With these off, FormCreate neither opens
// a database by itself nor shows a message the prompter was not told about.
void TestExportFlow::init()
{
    QVERIFY(m_dir.isValid());
    ConfigT config = freshSettings(m_dir.path());
    config.loadLastDatabase = false;
    config.informLongestGetout = false;
    WriteSettings(config);
}

void TestExportFlow::openSortedByName(MainWindow& window, platform::ScriptedPrompter& prompter)
{
    const QString db = path(QStringLiteral("Sammlung.fmz"));
    // The records are stored as C, A, B, so the header click below visibly changes the row order.
    writeDatabaseFile(db, {film(QStringLiteral("C")), film(QStringLiteral("A")), film(QStringLiteral("B"))});
    window.FormCreate(Executable);
    // The file answer must be queued before the trigger, because Laden asks for the file through
    // the prompter while the trigger call is still running.
    prompter.answerFile(db);
    window.actions().Laden1->trigger();
    QVERIFY(window.database().isOpen());
    const browser::EntryListModel& model = window.browser().model();
    // The column is found by its TagRole value 1 rather than by position. If several columns
    // carried that tag, the last one would win.
    int nameColumn = -1;
    for (int c = 0; c < model.columnCount(); ++c) {
        if (model.headerData(c, Qt::Horizontal, browser::EntryListModel::TagRole).toInt() == 1)
            nameColumn = c;
    }
    QVERIFY(nameColumn >= 0);
    // A click on the header sorts; which direction comes first is the
    // list's business, so a second click turns it where needed.
    auto names = [&model, nameColumn] {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.index(row, nameColumn).data().toString();
        return shown;
    };
    window.browser().InhaltColumnClick(nameColumn);
    if (names().value(0) != QLatin1String("A"))
        window.browser().InhaltColumnClick(nameColumn);
    QCOMPARE(names(), (QStringList{"A", "B", "C"}));
}

// clang-format off
void TestExportFlow::exportWritesTheListAsShown_data()
{
    QTest::addColumn<bool>("catalogue");
    // One bool column. false exports CSV with the single field Name; true switches the dialog to
    // the catalogue format.
    QTest::newRow("CSV, only Name chosen") << false;
    QTest::newRow("HTML catalogue") << true;
}
// clang-format on

void TestExportFlow::exportWritesTheListAsShown()
{
    QFETCH(bool, catalogue);
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    openSortedByName(window, prompter);
    // A failed check inside openSortedByName only returns from that helper, so the test has to
    // stop here itself.
    if (QTest::currentTestFailed())
        return;

    const QString target = path(catalogue ? QStringLiteral("Sammlung.html") : QStringLiteral("Sammlung.csv"));
    bool ran = false;
    onModal<exchange::ExportDialog>(ran, [&](exchange::ExportDialog& dialog) {
        // The list's columns come first and are preselected; the suggested
        // file sits beside the database and follows the format.
        auto* fields = child<QListWidget>(dialog, "Spalten");
        const browser::EntryListModel& model = window.browser().model();
        QStringList listFields;
        auto* view = window.findChild<QTableView*>(QStringLiteral("Inhalt"));
        // Walks the header by visual position and maps each position to its logical section. This
        // makes listFields follow the order the user sees; columns with a negative tag are left
        // out.
        for (int position = 0; position < model.columnCount(); ++position) {
            const int tag = model
                                .headerData(view->horizontalHeader()->logicalIndex(position), Qt::Horizontal,
                                            browser::EntryListModel::TagRole)
                                .toInt();
            if (tag >= 0)
                listFields << exchange::fieldNameOfColumn(tag);
        }
        QVERIFY(!listFields.isEmpty());
        QCOMPARE(checkedItems(fields), listFields);
        auto* file = child<QLineEdit>(dialog, "Datei");
        // Before any format change, the suggestion is the database path with .csv. Clicking
        // FormatKatalog must then turn it into the .html target.
        QCOMPARE(file->text(), path(QStringLiteral("Sammlung.csv")));
        if (catalogue) {
            child<QRadioButton>(dialog, "FormatKatalog")->click();
            QCOMPARE(file->text(), target);
        } else {
            // SpaltenKeine unchecks every field, so after Name is checked again it is the only
            // exported column.
            child<QPushButton>(dialog, "SpaltenKeine")->click();
            fields->findItems(QStringLiteral("Name"), Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
        }
        // The answer is queued before the click, because the closing report appears during the
        // click and waits for it.
        prompter.answer(Answer::Ok); // the closing report
        child<QPushButton>(dialog, "BtnExport")->click();
        QVERIFY(!dialog.isVisible());
    });
    window.actions().Exportieren1->trigger();
    QVERIFY(ran);
    QCOMPARE(prompter.unexpected(), 0);
    // The last message is the report. It states the count, three here, and the exact target path.
    QCOMPARE(prompter.messages().value(prompter.messages().size() - 1),
             QStringLiteral("3 Einträge wurden nach \"%1\" exportiert.").arg(target));
    const QByteArray bytes = readAll(target);
    if (!catalogue) {
        // The expected CSV has CRLF line ends, a header line with the field name, and one line per
        // entry in the sorted order A, B, C.
        QCOMPARE(bytes, QByteArray("Name\r\nA\r\nB\r\nC\r\n"));
        return;
    }
    // indexOf returns -1 for a missing cell. Requiring a > 0 and strictly growing positions proves
    // all three cells exist in the order A, B, C; the bytes are printed on failure.
    const qsizetype a = bytes.indexOf("<td>A</td>"), b = bytes.indexOf("<td>B</td>"),
                    c = bytes.indexOf("<td>C</td>");
    QVERIFY2(a > 0 && b > a && c > b, bytes.constData());
    QVERIFY(bytes.contains("<h1>Sammlung</h1>"));
}

void TestExportFlow::dialogRefusesWhatCannotBeWritten()
{
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    openSortedByName(window, prompter);
    if (QTest::currentTestFailed())
        return;
    // The old file holds only "alt\n", with no CRLF. The end of the test uses this to see that the
    // export rewrote it.
    const QString existing = path(QStringLiteral("alt.csv"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("alt\n");
    }
    // Drops the prompts of the load, so the indexes checked after the dialog count only the
    // export's prompts.
    prompter.clear();

    bool ran = false;
    onModal<exchange::ExportDialog>(ran, [&](exchange::ExportDialog& dialog) {
        auto* file = child<QLineEdit>(dialog, "Datei");
        auto* exportButton = child<QPushButton>(dialog, "BtnExport");
        // An empty path refuses the export with the first message and keeps the dialog open.
        file->clear();
        exportButton->click();
        QVERIFY(dialog.isVisible());
        file->setText(path(QStringLiteral("neu.csv")));
        // With no column checked, the second message appears and neu.csv is never created.
        child<QPushButton>(dialog, "SpaltenKeine")->click();
        exportButton->click();
        QVERIFY(dialog.isVisible());
        child<QPushButton>(dialog, "SpaltenListe")->click();
        // A file typed in is replaced only after a Yes; chosen in the save
        // dialog, that dialog has asked already.
        file->setText(existing);
        // Answering No to the replace question keeps the dialog open and writes nothing.
        prompter.answer(Answer::No);
        exportButton->click();
        QVERIFY(dialog.isVisible());
        // Durchsuchen takes the queued file answer and fills Datei. The export after it asks no
        // replace question, only the report that Ok answers.
        prompter.answerFile(existing);
        child<QPushButton>(dialog, "Durchsuchen")->click();
        QCOMPARE(file->text(), existing);
        prompter.answer(Answer::Ok);
        exportButton->click();
        QVERIFY(!dialog.isVisible());
    });
    window.actions().Exportieren1->trigger();
    QVERIFY(ran);
    QCOMPARE(prompter.unexpected(), 0);
    const QStringList messages = prompter.messages();
    QCOMPARE(messages.size(), 4);
    QCOMPARE(messages[0], QStringLiteral("Bitte geben Sie die Datei an, in die exportiert werden soll."));
    QCOMPARE(messages[1], QStringLiteral("Bitte wählen Sie mindestens eine Spalte."));
    QCOMPARE(messages[2],
             QStringLiteral("Die Datei \"%1\" existiert bereits. Soll sie ersetzt werden?").arg(existing));
    QVERIFY(messages[3].startsWith(QStringLiteral("3 Einträge")));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("neu.csv"))));
    // Bare LF was all the old file had, so any CRLF proves the export replaced it.
    QVERIFY(readAll(existing).contains("\r\n"));
    // The asked list runs empty-path message, column message, replace question, save dialog,
    // report. Index 3 is therefore the file dialog, whose filter follows the CSV format.
    QCOMPARE(prompter.asked().at(3).file.filter, QStringLiteral("CSV-Datei (*.csv)"));
}

void TestExportFlow::printPreviewShowsTheList()
{
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    openSortedByName(window, prompter);
    if (QTest::currentTestFailed())
        return;
    bool ran = false;
    int pages = 0;
    // The preview dialog becomes the active modal widget only after rendering its pages, which is
    // why onModal retries. The page count is read before the dialog is rejected.
    onModal<QPrintPreviewDialog>(ran, [&pages](QPrintPreviewDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Druckvorschau"));
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        QVERIFY(preview);
        pages = preview->pageCount();
    });
    window.actions().Drucken1->trigger();
    QVERIFY(ran);
    // The three entries must fit on a single preview page.
    QCOMPARE(pages, 1);
    QCOMPARE(prompter.unexpected(), 0);
}

QTEST_MAIN(TestExportFlow)
#include "tst_exportflow.moc"
