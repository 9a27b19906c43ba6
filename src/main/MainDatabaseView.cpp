#include "main/MainDatabaseView.h"

#include "main/MainWindow.h"
#include "main/StatusPanels.h"
#include "browser/widgets/EntryBrowser.h"

#include <QCoreApplication>

namespace mainwin {

namespace {

StatusPanels::Icon panelIcon(store::DatabaseView::StatusIcon icon)
{
    using In = store::DatabaseView::StatusIcon;
    using Out = StatusPanels::Icon;
    switch (icon) {
    case In::None: return Out::None;
    case In::FullAccess: return Out::FullAccess;
    case In::ReadOnly: return Out::ReadOnly;
    case In::Database: return Out::Database;
    case In::NoDatabase: return Out::NoDatabase;
    case In::NoEntries: return Out::NoEntries;
    }
    return Out::None;
}

} // namespace

void MainDatabaseView::enabledButtons() { m_window.EnabledButtons(); }
void MainDatabaseView::disabledButtons() { m_window.DisabledButtons(); }
void MainDatabaseView::refreshList() { m_window.showLoadedDatabase(); }
void MainDatabaseView::clearBrowser() { m_window.clearBrowser(); }

void MainDatabaseView::setStatus(int panel, const QString& text, StatusIcon icon)
{
    m_window.status().setPanel(panel, text, panelIcon(icon));
}

void MainDatabaseView::setChangedPanelAsButton(bool asButton) { m_window.status().setPanel2AsButton(asButton); }
void MainDatabaseView::showChangedFlag(bool changed) { m_window.browser().showChangedState(changed); }
void MainDatabaseView::beginProgress(int maximum) { m_window.status().beginProgress(maximum); }
void MainDatabaseView::setProgress(int value) { m_window.status().setProgress(value); }
void MainDatabaseView::endProgress() { m_window.status().endProgress(); }
void MainDatabaseView::showConversionProgress(bool visible) { m_window.showConversionProgress(visible); }
void MainDatabaseView::rebuildRecentMenu(const QStringList& recentPaths) { m_window.rebuildRecentMenu(recentPaths); }
void MainDatabaseView::closeMainWindow() { m_window.requestClose(); }

void MainDatabaseView::keepAlive()
{
    // The database calls this at most every 50 ms during long loops.
    QCoreApplication::processEvents();
}

} // namespace mainwin
