#pragma once

#include <QString>

namespace browser {

// What the browser needs from the main window that hosts it. The main window
// implements it; tests pass a recording fake. Panels are counted from 1.
class BrowserShell {
public:
    enum class StatusIcon { None, Changed, Unchanged, Entries };

    virtual ~BrowserShell() = default;

    // Status panels 2 ("Datei geändert"/"Datei unverändert") and 4 (entry count).
    virtual void setStatus(int panel, const QString& text, StatusIcon icon) = 0;
    // Panel 2 is drawn as a button while the database is changed.
    virtual void setChangedPanelAsButton(bool asButton) = 0;
    // Panel 6 becomes a progress bar during a pass over the working copy.
    virtual void beginProgress(int maximum) = 0;
    virtual void setProgress(int value) = 0;
    virtual void endProgress() = 0;
    // Lets the window handle pending events. The browser calls it at most
    // every 50 ms during a pass, never once per record.
    virtual void keepAlive() = 0;

    // Main menu item "Speichern" (Speichern1).
    virtual void setSaveEnabled(bool enabled) = 0;
    // Both lending menu items (Nichtverliehen1, Nichtverliehen2).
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
