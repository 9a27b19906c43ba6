/*
 * Implements store::DatabaseView for the open database. Each call is passed on to the MainWindow
 * or its browser, and status calls go through StatusForwarding to the window's status panels.
 */
#include "main/MainDatabaseView.h"

#include "main/MainWindow.h"
#include "main/StatusPanels.h"
#include "browser/widgets/EntryBrowser.h"

#include <QCoreApplication>

namespace mainwin {

MainDatabaseView::MainDatabaseView(MainWindow& window)
    : StatusForwarding(window.status())
    , m_window(window)
{
}

void MainDatabaseView::enabledButtons()
{
    m_window.EnabledButtons();
}
void MainDatabaseView::disabledButtons()
{
    m_window.DisabledButtons();
}
void MainDatabaseView::refreshList()
{
    // showLoadedDatabase resets the search panel's display mode first and then redraws the list.
    m_window.showLoadedDatabase();
}
void MainDatabaseView::clearBrowser()
{
    m_window.clearBrowser();
}

void MainDatabaseView::showChangedFlag(bool changed)
{
    // Goes to the browser directly, not through the window.
    m_window.browser().showChangedState(changed);
}
void MainDatabaseView::showConversionProgress(bool visible)
{
    m_window.showConversionProgress(visible);
}
void MainDatabaseView::rebuildRecentMenu(const QStringList& recentPaths)
{
    m_window.rebuildRecentMenu(recentPaths);
}
void MainDatabaseView::closeMainWindow()
{
    // requestClose calls close(), so the window's closeEvent with its close query still decides.
    m_window.requestClose();
}

void MainDatabaseView::keepAlive()
{
    // The database calls this at most every 50 ms during long loops.
    QCoreApplication::processEvents();
}

} // namespace mainwin
