/*
 * Drives the "Importieren" command from the choice of a source file to the closing report.
 * Importieren1Click checks that the open database may be written, asks for a source, then reads
 * and parses it on a work thread through runInBackground, lets the user map CSV columns, asks for
 * a new database file when none is open, and finally appends or imports in a second background
 * pass. WorkState is the only state the threads share: the work writes done and total and reads
 * cancelled, the progress box sets cancelled, and a timer on the GUI thread turns done and total
 * into status bar progress. Both passes use one WorkState, so its counters are reset between them.
 */
#include "exchange/widgets/ImportCommand.h"

#include "exchange/CollectionFile.h"
#include "exchange/CsvReader.h"
#include "exchange/DatabaseImport.h"
#include "exchange/widgets/ColumnMappingDialog.h"

#include "platform/FileError.h"
#include "platform/OleDate.h"
#include "platform/Prompter.h"
#include "platform/StatusReport.h"
#include "store/Database.h"

#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <cerrno>
#include <exception>
#include <memory>

namespace exchange {

namespace {

const QString Caption = QStringLiteral("Importieren");

// What the work thread tells the window: progress as records of a total
// (0: not known yet) and whether "Abbrechen" was pressed.
struct WorkState {
    // Written by the work thread's progress callback and read by the poll timer on the GUI thread;
    // being atomic, each value is read whole without a lock.
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    // Set on the GUI thread by the box's button, polled by the work through its cancelled
    // callback, and checked again after the reading pass.
    std::atomic<bool> cancelled{false};
};

// The small modal box beside the progress bar: what runs, and "Abbrechen".
class ImportProgressBox : public QDialog {
public:
    // The button's lambda keeps a reference to state, so the WorkState must outlive the box; in
    // Importieren1Click it is declared before either box.
    ImportProgressBox(QWidget* parent, WorkState& state, const QString& text)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("ImportProgressBox"));
        setWindowTitle(Caption);
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        layout->addWidget(label);
        auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
        // reject() finds the button again by this object name; renaming one without the other
        // would make findChild return null there.
        cancel->setObjectName(QStringLiteral("Abbrechen"));
        layout->addWidget(cancel, 0, Qt::AlignRight);
        // Pressing only raises the flag and disables the button against repeated clicks; the box
        // stays open until runInBackground hides it after the thread has ended.
        connect(cancel, &QPushButton::clicked, this, [&state, label, cancel] {
            state.cancelled = true;
            cancel->setEnabled(false);
            label->setText(QStringLiteral("Der Import wird abgebrochen ..."));
        });
    }

protected:
    // Escape and the close button cancel too, but the box stays until the
    // work has stopped.
    void reject() override { findChild<QPushButton*>(QStringLiteral("Abbrechen"))->click(); }
};

// Runs work on a thread of its own while the box is shown, the window's
// events handled by a local loop and the progress put into panel 6 every
// 100 ms. Returns when the work is over; its exception goes on from here.
void runInBackground(ImportProgressBox& box, const std::function<void(QDialog&)>& show,
                     platform::StatusReport& status, WorkState& state, const std::function<void()>& work)
{
    // Progress is given in thousandths: 250 of 1000 records gives 250 * 1000 / 1000 = 250, a
    // quarter of the bar; with total still 0 the bar stays at 0.
    constexpr int Scale = 1000;
    status.beginProgress(Scale);
    QTimer poll;
    poll.setInterval(100);
    // The box is the receiver, so the connection ends with the box; the lambda only reads the
    // atomics and never touches the work's data.
    QObject::connect(&poll, &QTimer::timeout, &box, [&status, &state] {
        const qint64 total = state.total;
        status.setProgress(total > 0 ? int(state.done * Scale / total) : 0);
    });

    // Written only on the work thread and read only after thread->wait(), which orders the write
    // before the read.
    std::exception_ptr failure;
    // The unique_ptr deletes the thread when this function returns, which is after wait() has seen
    // it finish.
    std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // The connection is made before the thread starts, so even a very short work cannot finish
    // before the loop listens; finished is emitted on the work thread and reaches the loop through
    // the GUI thread's event queue.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // The show hook lets tests act on the box; the default open() shows it modal and returns at
    // once, so control goes on to start the work.
    if (show)
        show(box);
    else
        box.open();
    poll.start();
    thread->start();
    // Handles the window's events, painting and the box's button among them, until finished quits
    // the loop.
    loop.exec();
    // Makes sure the thread has fully returned before failure and the captured results are used.
    thread->wait();
    poll.stop();
    box.hide();
    // Progress ends and the box is hidden before any rethrow, so a failed work leaves no progress
    // bar behind.
    status.endProgress();
    // The work's exception, such as a FileError from readSource, is raised again on the GUI
    // thread, where the callers' handlers run.
    if (failure)
        std::rethrow_exception(failure);
}

// A directory or a missing path is refused with EISDIR or ENOENT before any open is tried; other
// open failures carry errno. The whole file is read into memory.
QByteArray readSource(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw platform::FileError(QFileInfo::exists(path) ? EISDIR : ENOENT, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::FileError::fromErrno(path);
    return file.readAll();
}

// The source as read: a CSV table or the entries of a collection file.
struct Source {
    // Decided only after reading; either table or collection gets filled, never both.
    bool csv = true;
    CsvTable table;
    CollectionRead collection;
    // State of the open working copy, passed to the mapping dialog; stays default with no database
    // open or after a cancelled read.
    TargetState target;
};

} // namespace

ImportCommand::ImportCommand(QWidget* mainWindow, store::Database& database, platform::StatusReport& status,
                             platform::Prompter& prompter)
    : m_mainWindow(mainWindow)
    , m_database(database)
    , m_status(status)
    , m_prompter(prompter)
{
}

void ImportCommand::Importieren1Click()
{
    // Chooses the whole path: append to the open working copy, or create a new database file.
    const bool intoOpen = m_database.isOpen();
    // Appending needs full access and a converted database; otherwise the command stops before any
    // file is asked for.
    if (intoOpen && (m_database.accessMode() != store::FullAccess || m_database.isUnconverted())) {
        m_prompter.error(QStringLiteral("Die Datenbank ist nur zum Lesen geöffnet; es kann nichts importiert "
                                        "werden."),
                         Caption);
        return;
    }
    platform::FileRequest request;
    request.title = Caption;
    request.filter =
        QStringLiteral("Listen und Sammlungsdateien (*.csv *.txt *.tc *.xml);;CSV-Dateien (*.csv "
                       "*.txt);;Sammlungsdateien (*.tc *.xml);;Alle Dateien (*)");
    const QString sourcePath = m_prompter.openFileName(request);
    // An empty path means the file dialog was cancelled.
    if (sourcePath.isEmpty())
        return;
    const QString sourceName = QFileInfo(sourcePath).fileName();

    // Reading the file: on the work thread too, a large list takes a moment.
    WorkState state;
    Source source;
    // Taken on the GUI thread before the work starts, since the work thread reads no state of the
    // database.
    const QString workingCopy = intoOpen ? m_database.workingCopyPath() : QString();
    {
        ImportProgressBox box(m_mainWindow, state, QStringLiteral("%1 wird gelesen ...").arg(sourceName));
        runInBackground(box, showProgress, m_status, state, [&] {
            const QByteArray bytes = readSource(sourcePath);
            // The format comes from the content, not the suffix: zip first, then XML, anything
            // else is CSV; a ".txt" holding XML is read as a collection.
            source.csv = !looksLikeZip(bytes) && !looksLikeXml(bytes);
            if (source.csv)
                source.table = readCsv(bytes);
            else
                source.collection = looksLikeZip(bytes)
                                        ? readCollectionZip(bytes)
                                        : readCollectionXml(bytes, QFileInfo(sourcePath).absolutePath());
            // Skipped once cancelled, so a cancelled read ends sooner.
            if (!workingCopy.isEmpty() && !state.cancelled)
                source.target = targetStateOf(workingCopy);
        });
    }
    // A cancelled read throws its result away; nothing has been written yet.
    if (state.cancelled) {
        m_prompter.information(QStringLiteral("Der Import wurde abgebrochen; es wurde nichts hinzugefügt."),
                               Caption);
        return;
    }

    ImportReport report;
    ColumnMap map;
    if (source.csv) {
        // Without a header there are no columns to map.
        if (source.table.header.isEmpty()) {
            m_prompter.error(QStringLiteral("%1: keine Kopfzeile, nichts gelesen.").arg(sourceName), Caption);
            return;
        }
        ColumnMappingDialog dialog(source.table, sourceName, source.target, m_mainWindow);
        // Tests supply runDialog; otherwise the mapping dialog runs modal here.
        const int result = runDialog ? runDialog(dialog) : dialog.exec();
        if (result != QDialog::Accepted)
            return;
        map = dialog.map();
        // A positive line number means the reader stopped at an unclosed quote there; the rows
        // before it are still imported and the stop shows in the final report.
        if (source.table.unclosedQuoteLine > 0)
            report.skip(QStringLiteral("Anführungszeichen nicht geschlossen, Rest der Datei nicht gelesen"),
                        source.table.unclosedQuoteLine);
    } else if (!source.collection.error.isEmpty()) {
        // A collection that could not be parsed ends the command with the reader's own error text.
        m_prompter.error(QStringLiteral("%1: %2").arg(sourceName, source.collection.error), Caption);
        return;
    }

    QString newDatabase;
    // The target file is asked for only after the source was read and mapped, so a source that
    // fails does not cost a file choice.
    if (!intoOpen) {
        platform::FileRequest target;
        target.title = QStringLiteral("Neue Datenbank für den Import");
        target.filter = QStringLiteral("Fimbrel Datenbank (*.fmz)");
        target.defaultSuffix = QStringLiteral("fmz");
        newDatabase = m_prompter.saveFileName(target);
        if (newDatabase.isEmpty())
            return;
        // Only a new file: an existing one may be protected, and adding to
        // it is "Laden" followed by this command.
        if (QFileInfo::exists(newDatabase)) {
            m_prompter.error(
                QStringLiteral("Die Datei %1 gibt es schon. Für den Import bitte einen neuen Namen "
                               "wählen oder die Datenbank erst laden.")
                    .arg(newDatabase),
                Caption);
            return;
        }
    }

    // The reading pass left its counters behind; without the reset the timer would show them
    // before the import reports. cancelled is false here, since a cancelled read returned above.
    state.done = 0;
    state.total = 0;
    // Read here: the work thread touches no state of the database.
    const QString imageFolder = m_database.imageFolder();
    // Read here for the same reason as the image folder.
    const QString programVersion = m_database.programVersion();
    try {
        ImportProgressBox box(m_mainWindow, state,
                              QStringLiteral("Die Einträge aus %1 werden importiert ...").arg(sourceName));
        runInBackground(box, showProgress, m_status, state, [&] {
            // Building the entries runs on the work thread too; for CSV the column map is applied
            // here.
            const QList<SourceEntry> entries =
                source.csv ? entriesFromTable(source.table, map) : source.collection.entries;
            // An ImportCancelled thrown by the work reaches the catch below through
            // runInBackground's rethrow; any other exception goes on to the caller.
            const auto cancelled = [&state] { return state.cancelled.load(); };
            const auto progress = [&state](qint64 done, qint64 total) {
                state.total = total;
                state.done = done;
            };
            if (intoOpen) {
                AppendOptions options;
                options.now = platform::oleNow();
                options.imageFolder = imageFolder;
                options.cancelled = cancelled;
                options.progress = progress;
                appendToWorkingCopy(workingCopy, entries, options, report);
            } else {
                FileImportOptions options;
                options.programVersion = programVersion;
                options.now = platform::oleNow();
                options.cancelled = cancelled;
                options.progress = progress;
                importIntoDatabaseFile(newDatabase, entries, options, report);
            }
        });
    } catch (const ImportCancelled&) {
        // Cancelling the import pass ends with the same message as cancelling the read.
        m_prompter.information(QStringLiteral("Der Import wurde abgebrochen; es wurde nichts hinzugefügt."),
                               Caption);
        return;
    }

    // Only when something was added is the open database marked changed and shown, or the new file
    // opened; with nothing added the new file is not opened.
    if (report.added() > 0) {
        if (intoOpen) {
            m_database.markChanged();
            if (showImported)
                showImported();
        } else {
            m_database.openNamed(newDatabase);
        }
    }
    platform::Message box;
    box.text = report.text();
    box.caption = Caption;
    // Nothing added, for instance every row skipped, is shown as a warning.
    box.kind = report.added() > 0 ? platform::MessageKind::Information : platform::MessageKind::Warning;
    m_prompter.message(box);
}

} // namespace exchange
