/*
 * Connects the settings dialog to the main window. Einstellungen1Click collects the column
 * headers, builds a MainSettingsShell on the stack and runs the dialog modally. The dialog calls
 * back through the shell for the browser's changed flag, the database's reminder switch and
 * applying the settings.
 */
#include "main/MainSettingsShell.h"

#include "main/MainWindow.h"

#include "browser/ColumnSet.h"
#include "browser/widgets/EntryBrowser.h"
#include "platform/Paths.h"
#include "settings/widgets/SettingsDialog.h"
#include "store/Database.h"

namespace mainwin {

MainSettingsShell::MainSettingsShell(MainWindow& window, store::Database& database,
                                     browser::EntryBrowser& browser)
    : m_window(window)
    , m_database(database)
    , m_browser(browser)
{
}

void MainSettingsShell::markEntryChanged()
{
    m_browser.markEntryChanged();
}

void MainSettingsShell::setReminderSwitch(bool on)
{
    // The reminder switch is kept as the database's loaded flag.
    m_database.setLoaded(on);
}

void MainSettingsShell::applySettings()
{
    // Without a database the commands stay off and the browser hidden;
    // the settings apply when the next database opens.
    if (!m_database.isOpen())
        return;
    // EnabledButtons reapplies the tree visibility, view settings and columns; the list is redrawn
    // only when an entry was marked changed.
    m_window.EnabledButtons();
    if (m_browser.entryChanged())
        m_browser.InhaltAnzeigen();
}

void MainWindow::Einstellungen1Click()
{
    QStringList headers;
    // One header per column, in column order, so index n is column n.
    for (int column = 0; column < ConfigT::ColumnCount; ++column)
        headers << browser::columnHeader(column);
    // Lives only during exec; its references are valid just while the dialog runs.
    MainSettingsShell shell(*this, *m_database, *m_browser);
    settings::SettingsDialog dialog(this, m_config, shell, m_prompter, headers, platform::programFolder());
    // Fills the dialog from the settings before it is shown.
    dialog.DatenSetzen();
    dialog.exec();
}

} // namespace mainwin
