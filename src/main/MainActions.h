#pragma once

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace mainwin {

// Every command of the main window, named as the menu items are named, so a
// reader can go from a caption to its handler. The list's context menu
// shares these actions (same handlers, same help contexts).
struct MainActions {
    // "&Datei"
    QAction* Neuerstellen1 = nullptr;
    QAction* Laden1 = nullptr;
    QMenu* Nochmalladen1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* Speichernals1 = nullptr;
    QAction* Exportieren1 = nullptr;
    QAction* Drucken1 = nullptr;
    QAction* Schliessen1 = nullptr;
    QAction* Importieren1 = nullptr;
    QAction* Beenden1 = nullptr;
    // "&Bearbeiten"
    QAction* Anlegen1 = nullptr;
    QAction* Bearbeiten2 = nullptr;
    QAction* Lschen1 = nullptr;
    QAction* Suchen1 = nullptr;
    // "&Extras"
    QAction* Eigenschaften1 = nullptr;
    QAction* ZwischenAblage = nullptr;
    QAction* Coverhinzu = nullptr;
    QAction* Datenbanksortieren1 = nullptr;
    QAction* Heutezuletztgesehen1 = nullptr;
    QAction* Mediumeinlesen1 = nullptr;
    QAction* OnlineInfoSuche1 = nullptr;
    QMenu* Verleihstatus1 = nullptr;
    QAction* Nichtverliehen1 = nullptr;
    QAction* Einstellungen1 = nullptr;
    // "&Hilfe"
    QAction* Hilfe2 = nullptr;
    QAction* Wasistneu1 = nullptr;
    QMenu* Internet1 = nullptr;
    QAction* Homepage1 = nullptr;
    QAction* FullUpdateService1 = nullptr;
    QAction* ber1 = nullptr;

    // The entry list's context menu; attached only while a database is open.
    QMenu* InhaltPopup = nullptr;
};

// Builds the main menu into the menu bar and the context menu, creating
// every action with its caption, shortcut and help context (the action's
// "helpContext" property).
MainActions buildMainMenu(QMenuBar* menuBar, QObject* owner);

// The help context of an action or menu, 0 if none.
int helpContextOf(const QObject* actionOrMenu);

} // namespace mainwin
