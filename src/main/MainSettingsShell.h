#pragma once

#include "settings/SettingsShell.h"

namespace browser {
class EntryBrowser;
}
namespace store {
class Database;
}

namespace mainwin {

class MainWindow;

// What the settings dialog asks of the main window: the browser's
// entry-changed flag, the database's reminder switch, and the display
// settings applied after "Ok".
class MainSettingsShell : public settings::SettingsShell {
public:
    MainSettingsShell(MainWindow& window, store::Database& database, browser::EntryBrowser& browser);

    void markEntryChanged() override;
    void setReminderSwitch(bool on) override;
    void applySettings() override;

private:
    MainWindow& m_window;
    store::Database& m_database;
    browser::EntryBrowser& m_browser;
};

} // namespace mainwin
