#pragma once

#include "platform/StatusReport.h"

#include <QString>

namespace browser {

// What the browser needs from the main window that hosts it: the status bar
// (the changed state, the entry count and the progress of a pass over the
// working copy) and the rest below. The main window implements it; tests
// pass a recording fake.
class BrowserShell : public platform::StatusReport {
public:
    // Lets the window handle pending events. The browser calls it at most
    // every 50 ms during a pass, never once per record.
    virtual void keepAlive() = 0;

    // Main menu item "Speichern" (Speichern1).
    virtual void setSaveEnabled(bool enabled) = 0;
    // The lending item Nichtverliehen1, in the main menu and in the list's popup.
    virtual void setLendingCaption(const QString& caption) = 0;
    // The start-up window goes away once the list was filled for the first time.
    virtual void closeSplash() = 0;
    // The program's message box (always on top, program icon, OK only).
    virtual void Nachricht(const QString& text, const QString& caption) = 0;
    // Writes all settings to the registry; the shell reports a failure.
    virtual void writeSettings() = 0;
    // A failure of a handler that ran from a list or tree event (a file
    // error while reading the working copy): shown as an error box, OK only.
    virtual void showError(const QString& text) = 0;
};

} // namespace browser
