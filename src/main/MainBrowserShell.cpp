#include "main/MainBrowserShell.h"

#include "main/MainWindow.h"
#include "main/StatusPanels.h"
#include "platform/CommandGuard.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QCoreApplication>

namespace mainwin {

namespace {

StatusPanels::Icon panelIcon(browser::BrowserShell::StatusIcon icon)
{
    using In = browser::BrowserShell::StatusIcon;
    using Out = StatusPanels::Icon;
    switch (icon) {
    case In::None: return Out::None;
    case In::Changed: return Out::Changed;
    case In::Unchanged: return Out::Unchanged;
    case In::Entries: return Out::Entries;
    }
    return Out::None;
}

} // namespace

void MainBrowserShell::setStatus(int panel, const QString& text, StatusIcon icon)
{
    m_window.status().setPanel(panel, text, panelIcon(icon));
}

void MainBrowserShell::setChangedPanelAsButton(bool asButton) { m_window.status().setPanel2AsButton(asButton); }
void MainBrowserShell::beginProgress(int maximum) { m_window.status().beginProgress(maximum); }
void MainBrowserShell::setProgress(int value) { m_window.status().setProgress(value); }
void MainBrowserShell::endProgress() { m_window.status().endProgress(); }
void MainBrowserShell::keepAlive() { QCoreApplication::processEvents(); }
void MainBrowserShell::setSaveEnabled(bool enabled) { m_window.actions().Speichern1->setEnabled(enabled); }
void MainBrowserShell::setLendingCaption(const QString& caption) { m_window.actions().Nichtverliehen1->setText(caption); }
void MainBrowserShell::closeSplash() { m_window.closeSplash(); }

void MainBrowserShell::Nachricht(const QString& text, const QString& caption)
{
    m_window.Nachricht(text, caption);
}

void MainBrowserShell::showError(const QString& text)
{
    m_window.prompter().error(text);
}

void MainBrowserShell::writeSettings()
{
    platform::runGuarded(m_window.prompter(), [this] { WriteSettings(m_window.config()); });
}

} // namespace mainwin
