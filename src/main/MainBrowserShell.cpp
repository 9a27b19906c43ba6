/*
 * Forwards the browser's calls to the MainWindow. Status calls go through StatusForwarding to the
 * window's status panels; the rest go to the window's actions, splash, message box and prompter.
 */
#include "main/MainBrowserShell.h"

#include "main/MainWindow.h"
#include "main/StatusPanels.h"
#include "platform/CommandGuard.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QCoreApplication>

namespace mainwin {

MainBrowserShell::MainBrowserShell(MainWindow& window)
    : StatusForwarding(window.status())
    , m_window(window)
{
}

void MainBrowserShell::keepAlive()
{
    // Runs pending events, so the window keeps repainting and reacting while the browser works in
    // a long loop.
    QCoreApplication::processEvents();
}
void MainBrowserShell::setSaveEnabled(bool enabled)
{
    m_window.actions().Speichern1->setEnabled(enabled);
}
void MainBrowserShell::setLendingCaption(const QString& caption)
{
    m_window.actions().Nichtverliehen1->setText(caption);
}
void MainBrowserShell::closeSplash()
{
    m_window.closeSplash();
}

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
    // A failure while writing ends in runGuarded with the window's prompter and does not reach the
    // browser's caller.
    platform::runGuarded(m_window.prompter(), [this] { WriteSettings(m_window.config()); });
}

} // namespace mainwin
