#pragma once

#include "browser/DisplayMode.h"
#include "main/MainActions.h"
#include "settings/ConfigT.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QGroupBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QTreeWidget;

#include "platform/Prompter.h"

namespace browser {
class DetailsController;
class EntryBrowser;
class SearchPanel;
}
namespace online {
class OnlineSearchCommand;
}
namespace exchange {
class ImportCommand;
}
namespace editing {
class EditingCommands;
}
namespace store {
class Database;
class RecoveryKeeper;
}

namespace mainwin {

class BrowserExtras;
class MainBrowserShell;
class MainDatabaseView;
class StatusPanels;
class AboutDialog;

// The main window, form `TMain`: menus, status bar, browser panel, and the rules
// for enabling commands, closing and taking the window down.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(platform::Prompter& prompter, QWidget* parent = nullptr);
    ~MainWindow() override;

    // FormCreate: caption, registration, settings, command states, lists,
    // recent list, window geometry, start-up load - in that order.
    // databaseArgument: a database named on the command line, opened in
    // place of "Last databasefile".
    void FormCreate(const QString& executablePath, const QString& databaseArgument = {});
    // FormDestroy: temp files deleted, recent list, geometry and settings
    // written. Called once when the program ends.
    void FormDestroy();

    void EnabledButtons();
    void DisabledButtons();
    void ReadOnlyButtons();

    // The program's message box: always on top, the program's icon.
    platform::Answer Nachricht(const QString& text, const QString& caption,
                               platform::MessageKind kind = platform::MessageKind::Information);

    // "..über" (the generated name lost its umlaut): the about box, which
    // replaces a still shown splash.
    void ber1Click();
    void showSplash();
    void closeSplash();

    // The list page: entry list, content tree, value lists.
    browser::EntryBrowser& browser() { return *m_browser; }
    // The open database, for the commands that work on it as a whole.
    store::Database& database() { return *m_database; }

    // What the open-database layer asks of the window. A database just
    // opened starts with all its entries, whatever was searched before.
    void showLoadedDatabase();
    void clearBrowser();
    void showConversionProgress(bool visible);
    void rebuildRecentMenu(const QStringList& recentPaths);
    // Closes the window through the close query, also while it is not
    // shown yet (a start-up load that ends the program).
    void requestClose();
    // A database handed over by a second start: the window comes to the
    // front and opens it as "Laden" would, once no dialog is open.
    void openHandedOver(const QString& path);
    bool closeAccepted() const { return m_closeAccepted; }
    ConfigT& config() { return m_config; }
    MainActions& actions() { return m_actions; }
    StatusPanels& status() { return *m_status; }
    platform::Prompter& prompter() { return m_prompter; }

    const browser::DisplayMode& displayMode() const { return m_displayMode; }
    bool contextMenuAttached() const { return m_contextMenuAttached; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBrowserPanel();
    void buildConversionBox();
    void connectCommands();
    void storeColumnLayout();
    void restoreGeometry();
    void storeGeometry();
    QList<int> currentGeometry() const;
    void Beenden1Click();
    void FullUpdateService1Click();
    void Homepage1Click();
    void Wasistneu1Click();
    void Datenbanksortieren1Click();
    void Eigenschaften1Click();
    void Einstellungen1Click(); // in MainSettingsShell.cpp

    platform::Prompter& m_prompter;
    ConfigT m_config;
    MainActions m_actions;
    std::unique_ptr<MainDatabaseView> m_databaseView;
    std::unique_ptr<store::Database> m_database;
    std::unique_ptr<store::RecoveryKeeper> m_recovery;
    std::unique_ptr<MainBrowserShell> m_browserShell;
    browser::EntryBrowser* m_browser = nullptr;
    std::unique_ptr<editing::EditingCommands> m_editing;
    std::unique_ptr<online::OnlineSearchCommand> m_online;
    std::unique_ptr<exchange::ImportCommand> m_import;
    QGroupBox* m_conversionBox = nullptr;
    bool m_closeAccepted = false;
    StatusPanels* m_status = nullptr;
    AboutDialog* m_splash = nullptr;
    QString m_executablePath;

    QWidget* m_browserPanel = nullptr;
    browser::SearchPanel* m_searchPanel = nullptr;
    browser::DetailsController* m_details = nullptr;
    BrowserExtras* m_extras = nullptr;
    browser::DisplayMode m_displayMode;
    QTabWidget* m_pager = nullptr;
    QSplitter* m_splitter1 = nullptr;
    QTreeWidget* m_inhaltTree = nullptr;
    QTableView* m_inhalt = nullptr;
    bool m_contextMenuAttached = false;
    bool m_destroyed = false;
    bool m_started = false; // FormCreate is over, the start-up load included
    QList<int> m_geometryAtStart; // currentGeometry() once restored
};

} // namespace mainwin
