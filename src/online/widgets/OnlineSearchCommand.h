#pragma once

#include <QDialog>
#include <functional>

struct ConfigT;
class QWidget;
namespace browser {
class EntryBrowser;
}
namespace platform {
class Prompter;
}
namespace store {
class Database;
}

namespace online {

class OnlineSearchDialog;

// OnlineInfoSuche1Click ("Online Info Suche", Ctrl+O): the dialog for the
// selected entry, and the row rebuilt when values were taken over. May
// throw platform::FileError; the caller's guard shows it.
class OnlineSearchCommand {
public:
    OnlineSearchCommand(QWidget* mainWindow, ConfigT& config, store::Database& database,
                        browser::EntryBrowser& browser, platform::Prompter& prompter);

    void OnlineInfoSuche1Click();

    // Shows the dialog and returns its result; tests drive it here.
    std::function<int(OnlineSearchDialog&)> runDialog;

private:
    QWidget* m_mainWindow;
    ConfigT& m_config;
    store::Database& m_database;
    browser::EntryBrowser& m_browser;
    platform::Prompter& m_prompter;
};

} // namespace online
