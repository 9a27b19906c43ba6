#pragma once

#include "store/DatabaseView.h"

namespace mainwin {

class TMain;

// The main window as the open-database layer sees it.
class MainDatabaseView : public store::DatabaseView {
public:
    explicit MainDatabaseView(TMain& window) : m_window(window) {}

    void enabledButtons() override;
    void disabledButtons() override;
    void refreshList() override;
    void clearBrowser() override;
    void setStatus(int panel, const QString& text, StatusIcon icon) override;
    void setChangedPanelAsButton(bool asButton) override;
    void showChangedFlag(bool changed) override;
    void beginProgress(int maximum) override;
    void setProgress(int value) override;
    void endProgress() override;
    void showConversionProgress(bool visible) override;
    void rebuildRecentMenu(const QStringList& recentPaths) override;
    void closeMainWindow() override;
    void keepAlive() override;

private:
    TMain& m_window;
};

} // namespace mainwin
