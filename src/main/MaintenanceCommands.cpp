#include "main/MaintenanceCommands.h"

#include "main/MainWindow.h"

#include "browser/widgets/EntryBrowser.h"
#include "platform/Prompter.h"
#include "store/Conversion.h"
#include "store/DatabaseSession.h"
#include "store/widgets/ConversionProgressBox.h"
#include "store/widgets/PropertiesDialog.h"
#include "store/widgets/SortDialog.h"

#include <QCoreApplication>
#include <QDateTime>

namespace mainwin {

namespace {

const QString ConversionCutShort =
    QStringLiteral("Die Datei \"%1\" endet mit einem unvollständigen Eintrag. Die letzten %2 Bytes wurden "
                   "nicht konvertiert; beim Speichern werden sie nicht übernommen.");

} // namespace

void installConversion(TMain& window, store::ConversionProgressBox& box)
{
    window.session().convertWorkingCopy = [&window, &box] {
        store::DatabaseSession& session = window.session();
        store::ConversionOptions options;
        options.fileVersion = session.fileVersion;
        options.imageFolder = session.imageFolder;
        options.loadVersion = session.programVersion();
        options.now = QDateTime::currentDateTime();
        options.display.progress = [&box](qint64 done, qint64 total) {
            box.setProgress(done, total);
            // Shows the box and its animation; the user's clicks wait.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        options.display.description = [&box](const QString& text, const QTextDocument& document) {
            box.showDescription(text, document);
        };
        const store::ConversionResult result = store::ConvertDatabase(session.workingCopyPath, options);
        if (result.bytesNotRead > 0) {
            platform::Message cutShort;
            cutShort.text = ConversionCutShort.arg(session.databasePath).arg(result.bytesNotRead);
            cutShort.kind = platform::MessageKind::Warning;
            window.prompter().message(cutShort);
        }
    };
}

void Datenbanksortieren1Click(TMain& window)
{
    store::DatabaseSession& session = window.session();
    store::SortDialog::Context context;
    context.workingCopyPath = session.workingCopyPath;
    context.props = session.props;
    context.prompter = &window.prompter();
    context.changesMade = [&session] { session.changesMade(); };
    store::SortDialog dialog(context, &window);
    dialog.UpdateSortEntrysExecute();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Whether or not the autosave after it worked, the changed flag shows.
    window.browser().showChangedState(session.changed);
    if (accepted && dialog.listRefresh())
        window.browser().InhaltAnzeigen();
}

void Eigenschaften1Click(TMain& window)
{
    store::DatabaseSession& session = window.session();
    const browser::ValueLists& lists = window.browser().valueLists();
    store::PropertiesDialog::Context context;
    store::StatisticsInput& in = context.statistics;
    in.databasePath = session.databasePath;
    in.workingCopyPath = session.workingCopyPath;
    in.imageFolder = session.imageFolder;
    in.props = session.props;
    in.fullAccess = session.accessMode == store::FullAccess;
    in.changed = session.changed;
    in.genres = lists.genres.values();
    in.formats = lists.formats.values();
    in.sources = lists.sources.values();
    in.origins = lists.origins.values();
    in.borrowers = lists.borrowers.values();
    in.allBorrowers = lists.allBorrowers.values();
    in.overdue = window.browser().overdueList();
    in.longestGetout = window.config().longestGetout;
    context.securityQuestions = window.config().securityQuestions;
    context.prompter = &window.prompter();
    context.markChanged = [&window, &session] {
        session.changed = true;
        window.browser().showChangedState(true);
    };
    context.storeProperties = [&session](const store::Propertys& props) { session.props = props; };
    store::PropertiesDialog dialog(context, &window);
    dialog.UpdateDetailsExecute();
    dialog.exec();
}

} // namespace mainwin
