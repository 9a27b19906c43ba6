/*
 * Runs "Exportieren" and "Drucken" on the list as it is shown. shownList reads the visible columns
 * in header order through the model; Exportieren1Click fills the ExportDialog's context, runs
 * runExport on the working copy and image folder and reports the result, while Drucken1Click hands
 * the same list to printList from a print preview. ProgressScope brackets each run with the status
 * bar's progress and lends a callback that also lets the window repaint.
 */
#include "main/ExportCommands.h"

#include "main/MainWindow.h"
#include "main/StatusPanels.h"

#include "browser/EntryListModel.h"
#include "browser/widgets/EntryBrowser.h"
#include "browser/widgets/EntryListView.h"
#include "exchange/ListExport.h"
#include "exchange/ListPrint.h"
#include "exchange/widgets/ExportDialog.h"
#include "platform/Prompter.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace mainwin {

namespace {

// At most this many unread side files are named in the closing message.
constexpr int ProblemLinesShown = 15;

// The list as it is on screen, read through its model in the header's
// order.
exchange::ShownList shownList(MainWindow& window)
{
    browser::EntryBrowser& browser = window.browser();
    const QHeaderView* header = browser.inhalt()->horizontalHeader();
    QList<int> order;
    // Positions go in visual order and logicalIndex maps them to model columns; with logical 2
    // moved first, then 0, and 1 hidden, order is {2, 0}.
    for (int position = 0; position < header->count(); ++position) {
        const int logical = header->logicalIndex(position);
        if (!header->isSectionHidden(logical))
            order.append(logical);
    }
    return exchange::readShownList(browser.model(), order,
                                   {browser::EntryListModel::KeyRole, browser::EntryListModel::TagRole});
}

QString titleOf(const store::Database& database)
{
    // "/x/Sammlung.fmz" gives "Sammlung"; a database without a path gives an empty name and so the
    // fallback title.
    const QString name = QFileInfo(database.databasePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("Filmkatalog") : name;
}

// Progress in the status bar's progress panel while the export runs; the
// window repaints between pieces (the throttle calls at most every 50 ms),
// the user's input waits until it is over.
class ProgressScope {
public:
    explicit ProgressScope(platform::StatusReport& status)
        : m_status(status)
    {
        m_status.beginProgress(100);
    }
    // The destructor ends the progress even when the export or the print throws.
    ~ProgressScope() { m_status.endProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    store::Progress progress()
    {
        return [this](qint64 done, qint64 total) {
            // With total 0 the bar stays at 0; done * 100 is computed in qint64 before the
            // division.
            m_status.setProgress(total > 0 ? int(done * 100 / total) : 0);
            // Only repaints and other non-input events run, so no click can start another command
            // in the middle of an export.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    platform::StatusReport& m_status;
};

QString reportText(const exchange::ExportRequest& request, const exchange::ExportReport& report)
{
    // One entry takes the singular sentence, any other count the plural.
    QString text = report.entries == 1
                       ? QStringLiteral("1 Eintrag wurde nach \"%1\" exportiert.").arg(request.target)
                       : QStringLiteral("%1 Einträge wurden nach \"%2\" exportiert.")
                             .arg(report.entries)
                             .arg(request.target);
    if (report.problems.isEmpty())
        return text;
    text += QStringLiteral("\n\nDiese Dateien konnten nicht gelesen werden und fehlen im Export:");
    // With 20 problems, 15 are named and the text ends with "... und 5 weitere".
    for (qsizetype i = 0; i < report.problems.size() && i < ProblemLinesShown; ++i)
        text += QLatin1Char('\n') + report.problems[i];
    if (report.problems.size() > ProblemLinesShown)
        text += QStringLiteral("\n... und %1 weitere").arg(report.problems.size() - ProblemLinesShown);
    return text;
}

} // namespace

void Exportieren1Click(MainWindow& window)
{
    store::Database& database = window.database();
    if (!database.isOpen())
        return;
    const exchange::ShownList shown = shownList(window);
    exchange::ExportDialog::Context context;
    for (const exchange::ShownColumn& column : shown.columns)
        context.listTags.append(column.tag);
    context.shownRows = shown.rowCount();
    const QFileInfo databaseFile(database.databasePath());
    // A database without a path suggests the home folder instead.
    const QString folder = database.databasePath().isEmpty() ? QDir::homePath() : databaseFile.absolutePath();
    // Given without a suffix; the dialog adds the one for the chosen format.
    context.suggestedPath = folder + QLatin1Char('/') + titleOf(database);
    context.catalogueTitle = titleOf(database);
    context.prompter = &window.prompter();
    exchange::ExportDialog dialog(context, &window);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const exchange::ExportRequest request = dialog.request();
    exchange::ExportReport report;
    {
        ProgressScope scope(window.status());
        // The export reads the working copy, so unsaved changes are included.
        report = exchange::runExport({database.workingCopyPath(), database.imageFolder()}, shown, request,
                                     scope.progress());
    }
    platform::Message done;
    done.text = reportText(request, report);
    done.caption = QStringLiteral("Exportieren");
    // Any unread side file turns the message into a warning.
    done.kind =
        report.problems.isEmpty() ? platform::MessageKind::Information : platform::MessageKind::Warning;
    window.prompter().message(done);
}

void Drucken1Click(MainWindow& window)
{
    store::Database& database = window.database();
    if (!database.isOpen())
        return;
    const exchange::ShownList shown = shownList(window);
    exchange::PrintOptions options;
    options.title = titleOf(database);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(options.title);
    QPrintPreviewDialog preview(&printer, &window);
    preview.setObjectName(QStringLiteral("Druckvorschau"));
    preview.setWindowTitle(QStringLiteral("Druckvorschau"));
    // The preview paints every page, also when it shows one, and again for
    // the print itself: a long list shows its progress each time.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&window, &shown, &options](QPrinter* target) {
                         // A fresh scope per paint, since the preview paints again for each view
                         // and for the print itself.
                         ProgressScope scope(window.status());
                         exchange::printList(shown, *target, options, scope.progress());
                     });
    preview.exec();
}

} // namespace mainwin
