#pragma once

#include <QString>
#include <QStringList>

namespace store {

// What the open-database layer asks of the window that shows it. The main
// window implements it; tests pass a recording fake.
class DatabaseView {
public:
    enum class StatusIcon { None, FullAccess, ReadOnly, Database, NoDatabase, NoEntries };

    virtual ~DatabaseView() = default;

    virtual void enabledButtons() = 0;        // EnabledButtons: commands on, browser shown, image folder made current
    virtual void disabledButtons() = 0;       // DisabledButtons
    // After a load: all entries of the database (whatever the last search
    // was), the tree, the value lists and the reminder from a full pass.
    virtual void refreshList() = 0;
    virtual void clearBrowser() = 0;          // empty tree, rows and columns; pager back to "Listenansicht"
    virtual void setStatus(int panel, const QString& text, StatusIcon icon) = 0;   // panels 1..6
    virtual void setChangedPanelAsButton(bool asButton) = 0;                       // panel 2
    // Panel 2, its icon and "Speichern" after the changed flag.
    virtual void showChangedFlag(bool changed) = 0;
    virtual void beginProgress(int maximum) = 0;   // panel 6 becomes a progress bar
    virtual void setProgress(int value) = 0;
    virtual void endProgress() = 0;
    virtual void showConversionProgress(bool visible) = 0;   // "Konvertierungs Fortschritt"
    virtual void rebuildRecentMenu(const QStringList& recentPaths) = 0;   // "Nochmal laden ..." (hidden when empty)
    virtual void closeMainWindow() = 0;       // ends the program through the close query
    virtual void keepAlive() = 0;             // let the user interface handle pending events
};

} // namespace store
