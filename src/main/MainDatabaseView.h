/*
 * Declares the main window's side of store::DatabaseView. Its status methods come from
 * StatusForwarding over the window's status panels.
 */
#pragma once

#include "main/StatusForwarding.h"
#include "store/DatabaseView.h"

namespace mainwin {

class MainWindow;

// The main window as the open-database layer sees it.
class MainDatabaseView : public StatusForwarding<store::DatabaseView> {
public:
    explicit MainDatabaseView(MainWindow& window);

    void enabledButtons() override;
    void disabledButtons() override;
    void refreshList() override;
    void clearBrowser() override;
    void showChangedFlag(bool changed) override;
    void showConversionProgress(bool visible) override;
    void rebuildRecentMenu(const QStringList& recentPaths) override;
    void closeMainWindow() override;
    void keepAlive() override;

private:
    // A reference only, so the view must not outlive the window.
    MainWindow& m_window;
};

} // namespace mainwin
