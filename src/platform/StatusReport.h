#pragma once

#include <QString>

namespace platform {

// The six panels of the main window's status bar, left to right.
enum class Panel {
    Access, // "Vollzugriff" / "Nur Lesen"
    ChangedState, // "Datei geändert" / "Datei unverändert"; a button while changed
    DatabasePath, // the open database file, or "Keine Datei geladen."
    EntryCount, // "n Einträge werden dargestellt."
    Clock, // the time, kept by the window itself
    Progress, // a progress bar while a long pass runs
};
inline constexpr int PanelCount = 6;

// The pictures a panel may show beside its text.
enum class StatusIcon {
    None,
    FullAccess,
    ReadOnly,
    Changed,
    Unchanged,
    Database,
    NoDatabase,
    Entries,
    NoEntries
};

// What every layer may tell the status bar. The main window's status panels
// implement it; the window's interfaces for the store and the browser
// include it, and tests record it.
class StatusReport {
public:
    virtual ~StatusReport() = default;

    virtual void setStatus(Panel panel, const QString& text, StatusIcon icon) = 0;
    // The changed-state panel is drawn as a button while the database is changed.
    virtual void setChangedPanelAsButton(bool asButton) = 0;
    // The progress panel becomes a progress bar during a long pass.
    virtual void beginProgress(int maximum) = 0;
    virtual void setProgress(int value) = 0;
    virtual void endProgress() = 0;
};

} // namespace platform
