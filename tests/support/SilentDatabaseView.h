#pragma once

#include "store/DatabaseView.h"

// A window that shows nothing: for driving the open-database layer where
// what it shows does not matter.
class SilentView : public store::DatabaseView {
public:
    void enabledButtons() override { }
    void disabledButtons() override { }
    void refreshList() override { }
    void clearBrowser() override { }
    void setStatus(platform::Panel, const QString&, platform::StatusIcon) override { }
    void setChangedPanelAsButton(bool) override { }
    void showChangedFlag(bool) override { }
    void beginProgress(int) override { }
    void setProgress(int) override { }
    void endProgress() override { }
    void showConversionProgress(bool) override { }
    void rebuildRecentMenu(const QStringList&) override { }
    void closeMainWindow() override { }
    void keepAlive() override { }
};
