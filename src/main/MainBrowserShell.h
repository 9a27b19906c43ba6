/*
 * Declares the main window's side of browser::BrowserShell. Its status methods come from
 * StatusForwarding over the window's status panels.
 */
#pragma once

#include "browser/BrowserShell.h"
#include "main/StatusForwarding.h"

namespace mainwin {

class MainWindow;

// The main window as the browser sees it.
class MainBrowserShell : public StatusForwarding<browser::BrowserShell> {
public:
    explicit MainBrowserShell(MainWindow& window);

    void keepAlive() override;
    void setSaveEnabled(bool enabled) override;
    void setLendingCaption(const QString& caption) override;
    void closeSplash() override;
    void Nachricht(const QString& text, const QString& caption) override;
    void writeSettings() override;
    void showError(const QString& text) override;

private:
    // A reference only, so the shell must not outlive the window it was built from.
    MainWindow& m_window;
};

} // namespace mainwin
