/*
 * Three commands that work on the window's open database. installConversion hands the database a
 * callback that converts the working copy with ConvertDatabase, feeding its progress and
 * descriptions into the progress box and warning through the prompter when the file ended early.
 * The sort and properties commands each fill a dialog context from the database, the browser and
 * the settings, and pass callbacks through which the dialog marks the database changed or stores
 * its properties.
 */
#include "main/MaintenanceCommands.h"

#include "main/MainWindow.h"

#include "browser/widgets/EntryBrowser.h"
#include "platform/Prompter.h"
#include "store/Conversion.h"
#include "store/Database.h"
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

void installConversion(MainWindow& window, store::ConversionProgressBox& box)
{
    // The callback captures the window and the box by reference, so both must outlive every call
    // the database makes to it.
    window.database().setConversion([&window, &box] {
        store::Database& database = window.database();
        store::ConversionOptions options;
        options.fileVersion = database.fileVersion();
        options.imageFolder = database.imageFolder();
        options.loadVersion = database.programVersion();
        options.now = QDateTime::currentDateTime();
        options.display.progress = [&box](qint64 done, qint64 total) {
            box.setProgress(done, total);
            // Shows the box and its animation; the user's clicks wait.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        options.display.description = [&box](const QString& text, const QTextDocument& document) {
            box.showDescription(text, document);
        };
        const store::ConversionResult result = store::ConvertDatabase(database.workingCopyPath(), options);
        // A file that ended inside an entry still loads: the warning gives the unread count, e.g.
        // 120 bytes, and names the database path the user opened rather than the working copy that
        // was read.
        if (result.bytesNotRead > 0) {
            platform::Message cutShort;
            cutShort.text = ConversionCutShort.arg(database.databasePath()).arg(result.bytesNotRead);
            cutShort.kind = platform::MessageKind::Warning;
            window.prompter().message(cutShort);
        }
    });
}

void Datenbanksortieren1Click(MainWindow& window)
{
    store::Database& database = window.database();
    store::SortDialog::Context context;
    context.workingCopyPath = database.workingCopyPath();
    context.props = database.props();
    context.prompter = &window.prompter();
    context.changesMade = [&database] { database.changesMade(); };
    store::SortDialog dialog(context, &window);
    // Prepared before exec, so the dialog opens with its entries already set up.
    dialog.UpdateSortEntrysExecute();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Whether or not the autosave after it worked, the changed flag shows.
    window.browser().showChangedState(database.isChanged());
    // The entry list is redrawn only when the dialog was accepted and says its change affects the
    // list.
    if (accepted && dialog.listRefresh())
        window.browser().InhaltAnzeigen();
}

void Eigenschaften1Click(MainWindow& window)
{
    store::Database& database = window.database();
    const browser::ValueLists& lists = window.browser().valueLists();
    store::PropertiesDialog::Context context;
    store::StatisticsInput& in = context.statistics;
    in.databasePath = database.databasePath();
    in.workingCopyPath = database.workingCopyPath();
    in.imageFolder = database.imageFolder();
    in.props = database.props();
    // Any access mode other than store::FullAccess counts as read-only for the statistics.
    in.fullAccess = database.accessMode() == store::FullAccess;
    in.changed = database.isChanged();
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
    // Marks the database and updates the changed panel at once, so the status bar agrees with the
    // database while the dialog is still open.
    context.markChanged = [&window, &database] {
        database.markChanged();
        window.browser().showChangedState(true);
    };
    // Edited properties reach the database only through this callback.
    context.storeProperties = [&database](const store::Propertys& props) { database.setProps(props); };
    store::PropertiesDialog dialog(context, &window);
    dialog.UpdateDetailsExecute();
    dialog.exec();
}

} // namespace mainwin
