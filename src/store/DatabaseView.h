#pragma once

#include "platform/StatusReport.h"

#include <QString>
#include <QStringList>

namespace store {

// What the open-database layer asks of the window that shows it, besides
// the status bar. The main window implements it; tests pass a recording fake.
class DatabaseView : public platform::StatusReport {
public:
    virtual void
    enabledButtons() = 0; // EnabledButtons: commands on, browser shown, image folder made current
    virtual void disabledButtons() = 0; // DisabledButtons
    // After a load: all entries of the database (whatever the last search
    // was), the tree, the value lists and the reminder from a full pass.
    virtual void refreshList() = 0;
    virtual void clearBrowser() = 0; // empty tree, rows and columns; pager back to "Listenansicht"
    // The changed-state panel, its icon and "Speichern" after the changed flag.
    virtual void showChangedFlag(bool changed) = 0;
    virtual void showConversionProgress(bool visible) = 0; // "Konvertierungs Fortschritt"
    virtual void
    rebuildRecentMenu(const QStringList& recentPaths) = 0; // "Nochmal laden ..." (hidden when empty)
    virtual void closeMainWindow() = 0; // ends the program through the close query
    virtual void keepAlive() = 0; // let the user interface handle pending events
};

} // namespace store
