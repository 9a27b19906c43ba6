/*
 * Opens the online search dialog for the first selected browser row and refreshes that row
 * afterwards. The record is made current before the dialog is built, because prepare reads the
 * current record.
 */
#include "online/widgets/OnlineSearchCommand.h"

#include "online/widgets/OnlineSearchDialog.h"

#include "browser/widgets/EntryBrowser.h"
#include "platform/Prompter.h"
#include "store/Database.h"

namespace online {

OnlineSearchCommand::OnlineSearchCommand(QWidget* mainWindow, ConfigT& config, store::Database& database,
                                         browser::EntryBrowser& browser, platform::Prompter& prompter)
    : m_mainWindow(mainWindow)
    , m_config(config)
    , m_database(database)
    , m_browser(browser)
    , m_prompter(prompter)
{
    // By default the dialog runs modally; tests replace this to skip exec.
    runDialog = [](OnlineSearchDialog& dialog) { return dialog.exec(); };
}

void OnlineSearchCommand::OnlineInfoSuche1Click()
{
    if (!m_database.isOpen())
        return;
    const int row = m_browser.firstSelectedRow();
    if (row < 0) {
        m_prompter.error(QStringLiteral("Sie müssen einen Eintrag auswählen!"));
        return;
    }
    const qint64 key = m_browser.model().row(row).key;
    m_database.readCurrent(key);
    OnlineSearchDialog dialog(m_mainWindow, m_config, m_database, m_prompter);
    dialog.prepare(key);
    const int result = runDialog(dialog);
    // takenOver() also covers a take-over that did not end in an accepted dialog, so the row is
    // refreshed whenever the entry may have changed.
    if (result == QDialog::Accepted || dialog.takenOver())
        m_browser.showWritten({key, false, row});
}

} // namespace online
