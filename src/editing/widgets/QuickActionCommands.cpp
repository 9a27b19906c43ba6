/*
 * Carries out the main window's quick entry actions on the open database. Each handler reads the
 * selection from the entry browser, asks or warns through the prompter and changes records through
 * deleteEntries, attachCover, descriptionFromText or watchedToday. It then marks the database
 * changed and redraws the affected row or the whole list. The clock, random source, clipboard
 * reader and dialog runner are public std::function members a caller may replace, and each
 * optional hook is checked before it is called. The config, database, browser and prompter are
 * held by reference and must outlive the object.
 */
#include "editing/widgets/QuickActionCommands.h"

#include "editing/QuickActions.h"
#include "editing/widgets/AddMediumDialog.h"

#include "browser/widgets/EntryBrowser.h"
#include "platform/OleDate.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "settings/ConfigT.h"
#include "store/Database.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>

namespace editing {

namespace {

// Help context passed with the delete confirmation.
constexpr int DeleteHelpContext = 25006;

} // namespace

QuickActionCommands::QuickActionCommands(ConfigT& config, store::Database& database,
                                         browser::EntryBrowser& browser, platform::Prompter& prompter)
    : m_config(config)
    , m_database(database)
    , m_browser(browser)
    , m_prompter(prompter)
{
    // Default clipboard reader: with no application clipboard it yields an empty string, which the
    // paste handler treats like an empty clipboard.
    clipboardText = [] {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text() : QString();
    };
}

void QuickActionCommands::Lschen1Click()
{
    // Taken by value because it is reversed below.
    QList<qint64> keys = m_browser.selectedKeys();
    if (keys.isEmpty())
        return;
    // With security questions off, the deletion goes ahead without asking; otherwise it goes ahead
    // only when the user confirms.
    const bool agreed =
        !m_config.securityQuestions
        || m_prompter.confirm(QStringLiteral("Wollen sie die gewählten Einträge wirklich löschen?"),
                              DeleteHelpContext);
    if (agreed) {
        // From the last row to the first, as the list shows them.
        std::reverse(keys.begin(), keys.end());
        deleteEntries(m_database, keys);
    }
    // The list is redrawn whether or not anything was deleted.
    m_browser.InhaltAnzeigen();
}

void QuickActionCommands::CoverhinzuClick()
{
    // A negative row means nothing is selected.
    const int row = m_browser.firstSelectedRow();
    if (row < 0) {
        m_prompter.error(QStringLiteral("Sie müssen erst einen Eintrag auswählen."));
    } else {
        const qint64 key = m_browser.model().row(row).key;
        m_database.readCurrent(key);
        // Read only after readCurrent(key) has loaded this entry.
        const store::FilmRecord& record = m_database.current();
        // An entry that already names a cover is left alone; changing it is left to the editor.
        if (!record.Imagename.isEmpty()) {
            m_prompter.error(
                QStringLiteral("Für diesen Eintrag ist ein Cover festgelegt! Wenn sie das ändern "
                               "möchten nutzen sie bitte den Editor!"));
        } else {
            platform::FileRequest request;
            request.title = QStringLiteral("Coverdatei wählen für : ") + record.Name;
            request.folder = m_config.lastPictureFolder;
            request.fileName = coverPreselection(m_config.lastPictureFolder, record.Name);
            const QString chosen = m_prompter.openFileName(request);
            if (!chosen.isEmpty()) {
                // The chosen file's folder, with a trailing slash, becomes the start folder for
                // the next pick.
                m_config.lastPictureFolder = platform::withTrailingSlash(QFileInfo(chosen).absolutePath());
                attachCover(m_database, key, chosen, clock());
                // The rebuilt row shows " C+" and drops the " >>" mark.
                m_browser.showWritten({key, false, row});
                m_database.markChanged(true);
            }
            // Also runs when the file dialog was cancelled, as long as thumbnails are shown and
            // the hook is set.
            if (m_config.displayBrowserThumbnails && reloadGallery)
                reloadGallery();
        }
    }
    // Runs on every path, including the error paths, so changes still pending from earlier are
    // saved too when autosave is on.
    if (m_database.isChanged() && m_config.saveDatabaseAutosave)
        m_database.DatenbankSpeichern();
    if (repaint)
        repaint();
}

void QuickActionCommands::ZwischenAblageClick()
{
    const int row = m_browser.firstSelectedRow();
    // An unset clipboard hook counts as an empty clipboard.
    const QString text = clipboardText ? clipboardText() : QString();
    if (row < 0 || text.isEmpty()) {
        m_prompter.error(
            QStringLiteral("Es konnte keine Beschreibung eingefügt werden, mögliche Ursachen: \n\n"
                           "1. Sie haben keinen Eintrag ausgewählt.\n"
                           "2. Es befindet sich kein Text in der Zwischenablage."));
    } else {
        const qint64 key = m_browser.model().row(row).key;
        // The clock and random source are handed on, so a caller that replaced them gets
        // repeatable results.
        descriptionFromText(m_database, key, text, clock(), random);
        m_database.changesMade();
        m_browser.showWritten({key, false, row});
    }
    // Runs after a failed paste as well as after a successful one.
    if (resetGalleryEntry)
        resetGalleryEntry();
}

void QuickActionCommands::Heutezuletztgesehen1Click()
{
    // Does nothing, without a message, when no database is open or no row is selected.
    if (!m_database.isOpen())
        return;
    const int row = m_browser.firstSelectedRow();
    if (row < 0)
        return;
    const qint64 key = m_browser.model().row(row).key;
    watchedToday(m_database, key, platform::toOleDate(clock()));
    // Marked first: the row's rebuild shows the changed state.
    m_database.changesMade();
    m_browser.showWritten({key, false, row});
}

void QuickActionCommands::Mediumeinlesen1Click()
{
    AddMediumDialog dialog(dialogParent, m_database);
    dialog.clock = clock;
    dialog.fillDrives();
    dialog.Button3Click();
    // A count below two is reported as no drive found, and the dialog is not shown.
    if (dialog.driveCount() < 2) {
        m_prompter.error(QStringLiteral("Es wurde kein CD-Rom Laufwerk gefunden."));
        return;
    }
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // The list is reloaded only when the dialog's write step reports a positive count.
    if (dialog.AdvGlowButton1Click() > 0)
        m_browser.InhaltAnzeigen();
}

} // namespace editing
