#pragma once

#include "browser/BrowserShell.h"

namespace mainwin {

class TMain;

// The main window as the browser sees it.
class MainBrowserShell : public browser::BrowserShell {
public:
    explicit MainBrowserShell(TMain& window) : m_window(window) {}

    void setStatus(int panel, const QString& text, StatusIcon icon) override;
    void setChangedPanelAsButton(bool asButton) override;
    void beginProgress(int maximum) override;
    void setProgress(int value) override;
    void endProgress() override;
    void keepAlive() override;
    void setSaveEnabled(bool enabled) override;
    void setLendingCaption(const QString& caption) override;
    void closeSplash() override;
    void Nachricht(const QString& text, const QString& caption) override;
    void writeSettings() override;
    void showError(const QString& text) override;

private:
    TMain& m_window;
};

} // namespace mainwin
