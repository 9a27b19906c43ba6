#pragma once

#include <QObject>
#include <memory>

struct ConfigT;
class QWidget;
namespace browser {
class BalloonInfo;
class CoverGallery;
class DetailsController;
class EntryBrowser;
}
namespace editing {
class QuickActionCommands;
}
namespace platform {
class Prompter;
}
namespace store {
class Database;
}

namespace mainwin {

struct MainActions;

// The main window's cover gallery on the cover page, the short-info
// balloon over the entry list, and the quick entry actions of the menus
// "Bearbeiten" and "Extras" ("Löschen", "Beschreibung aus Zwischenablage",
// "Cover hinzufügen", "Heute zuletzt gesehen", "Medium einlesen").
class BrowserExtras : public QObject {
    Q_OBJECT
public:
    BrowserExtras(QWidget* mainWindow, ConfigT& config, store::Database& database,
                  browser::EntryBrowser& browser, browser::DetailsController& details, QWidget* coverPage,
                  const MainActions& actions, platform::Prompter& prompter);
    ~BrowserExtras() override;

    // EnabledButtons: the gallery loads when "Display Browser Thumbnails" is on.
    void databaseOpened();
    // Schliessen: no thumbnails, no balloon.
    void databaseClosed();

    browser::CoverGallery* gallery() const { return m_gallery; }
    browser::BalloonInfo* balloon() const { return m_balloon; }
    editing::QuickActionCommands& quickActions() { return *m_quick; }

private:
    ConfigT& m_config;
    browser::DetailsController& m_details;
    browser::CoverGallery* m_gallery;
    browser::BalloonInfo* m_balloon;
    std::unique_ptr<editing::QuickActionCommands> m_quick;
};

} // namespace mainwin
