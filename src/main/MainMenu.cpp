/*
 * Builds the four main menus and the entry list's context menu. Every action and submenu gets an
 * object name and a "helpContext" property, which helpContextOf reads back for F1. The context
 * menu reuses the main menu's QAction objects, so their enabled state and handlers are shared. The
 * one exception is the popup's online-search item: it is a separate action that forwards its
 * trigger to the main action and follows its enabled state.
 */
#include "main/MainActions.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace mainwin {

namespace {

// One name serves the setters here and helpContextOf. If they differ, every lookup returns 0.
const char* const HelpContextProperty = "helpContext";

// The default empty key sequence means no shortcut is set at all.
QAction* addItem(QMenu* menu, const char* objectName, const QString& caption, int helpContext,
                 const QKeySequence& shortcut = {})
{
    auto* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setProperty(HelpContextProperty, helpContext);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The shortcut works wherever the focus is in the main window.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

// Tags the submenu's menuAction as well as the menu, because in its parent menu a highlighted
// submenu is the parent's activeAction. The "Action" suffix keeps the two object names apart, for
// example "Verleihstatus1" and "Verleihstatus1Action".
QMenu* addSubmenu(QMenu* menu, const char* objectName, const QString& caption, int helpContext)
{
    auto* submenu = menu->addMenu(caption);
    submenu->setObjectName(QString::fromLatin1(objectName));
    submenu->setProperty(HelpContextProperty, helpContext);
    submenu->menuAction()->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Action"));
    submenu->menuAction()->setProperty(HelpContextProperty, helpContext);
    return submenu;
}

} // namespace

int helpContextOf(const QObject* actionOrMenu)
{
    // A null object gives 0, and so does an object without the property, whose invalid QVariant
    // converts to 0.
    return actionOrMenu ? actionOrMenu->property(HelpContextProperty).toInt() : 0;
}

MainActions buildMainMenu(QMenuBar* menuBar, QObject* owner)
{
    // Not used; every action is created by its menu's addAction.
    Q_UNUSED(owner);
    MainActions a;

    QMenu* datei = menuBar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    a.Neuerstellen1 = addItem(datei, "Neuerstellen1", QStringLiteral("Neu erstellen"), 10001);
    datei->addSeparator();
    a.Laden1 = addItem(datei, "Laden1", QStringLiteral("Laden"), 10002);
    // Empty here; rebuildRecentMenu fills it with the recent paths and hides it when there are
    // none.
    a.Nochmalladen1 = addSubmenu(datei, "Nochmalladen1", QStringLiteral("Nochmal laden ..."), 10003);
    datei->addSeparator();
    a.Speichern1 =
        addItem(datei, "Speichern1", QStringLiteral("Speichern"), 10004, QKeySequence(Qt::CTRL | Qt::Key_S));
    a.Speichernals1 = addItem(datei, "Speichernals1", QStringLiteral("Speichern als ..."), 10005);
    datei->addSeparator();
    a.Importieren1 = addItem(datei, "Importieren1", QStringLiteral("Importieren ..."), 10009);
    a.Exportieren1 = addItem(datei, "Exportieren1", QStringLiteral("Exportieren ..."), 10010);
    a.Drucken1 = addItem(datei, "Drucken1", QStringLiteral("Drucken ..."), 10011, QKeySequence(Qt::CTRL | Qt::Key_P));
    datei->addSeparator();
    a.Schliessen1 = addItem(datei, "Schliessen1", QStringLiteral("Schliessen"), 10006);
    datei->addSeparator();
    a.Beenden1 = addItem(datei, "Beenden1", QStringLiteral("Beenden"), 10007);

    QMenu* bearbeiten = menuBar->addMenu(QStringLiteral("&Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("Bearbeiten1"));
    a.Anlegen1 = addItem(bearbeiten, "Anlegen1", QStringLiteral("Anlegen"), 11001);
    a.Bearbeiten2 = addItem(bearbeiten, "Bearbeiten2", QStringLiteral("Bearbeiten"), 11002);
    bearbeiten->addSeparator();
    a.Lschen1 = addItem(bearbeiten, "Lschen1", QStringLiteral("Löschen"), 11003);
    bearbeiten->addSeparator();
    a.Suchen1 =
        addItem(bearbeiten, "Suchen1", QStringLiteral("Suchen"), 11004, QKeySequence(Qt::CTRL | Qt::Key_F));
    // Checkable, so the item's check mark can show whether the search panel is open.
    a.Suchen1->setCheckable(true);

    QMenu* extras = menuBar->addMenu(QStringLiteral("&Extras"));
    extras->setObjectName(QStringLiteral("Extras1"));
    a.Eigenschaften1 = addItem(extras, "Eigenschaften1", QStringLiteral("Eigenschaften"), 12001);
    extras->addSeparator();
    a.ZwischenAblage =
        addItem(extras, "ZwischenAblage", QStringLiteral("Beschreibung aus Zwischenablage"), 12002);
    a.Coverhinzu = addItem(extras, "Coverhinzu", QStringLiteral("Cover hinzufügen"), 12003);
    a.Datenbanksortieren1 =
        addItem(extras, "Datenbanksortieren1", QStringLiteral("Datenbank sortieren"), 12004);
    a.Heutezuletztgesehen1 = addItem(extras, "Heutezuletztgesehen1", QStringLiteral("Heute zuletzt gesehen"),
                                     12005, QKeySequence(Qt::CTRL | Qt::Key_H));
    // Help context 0: F1 on this item falls back to the start page.
    a.Mediumeinlesen1 = addItem(extras, "Mediumeinlesen1", QStringLiteral("Medium einlesen"), 0);
    a.OnlineInfoSuche1 = addItem(extras, "OnlineInfoSuche1", QStringLiteral("Online Info Suche"), 12006,
                                 QKeySequence(Qt::CTRL | Qt::Key_O));
    a.Verleihstatus1 = addSubmenu(extras, "Verleihstatus1", QStringLiteral("Verleihstatus"), 12007);
    // Shares 12007 with its submenu, so F1 leads to the same help page from either.
    a.Nichtverliehen1 =
        addItem(a.Verleihstatus1, "Nichtverliehen1", QStringLiteral("Nicht verliehen"), 12007);
    extras->addSeparator();
    a.Einstellungen1 = addItem(extras, "Einstellungen1", QStringLiteral("Einstellungen"), 12008);

    QMenu* hilfe = menuBar->addMenu(QStringLiteral("&Hilfe"));
    hilfe->setObjectName(QStringLiteral("Hilfe1"));
    a.Hilfe2 = addItem(hilfe, "Hilfe2", QStringLiteral("Hilfe"), 13001);
    a.Wasistneu1 = addItem(hilfe, "Wasistneu1", QStringLiteral("Was ist neu?"), 13002);
    a.Internet1 = addSubmenu(hilfe, "Internet1", QStringLiteral("Internet"), 13003);
    a.Homepage1 = addItem(a.Internet1, "Homepage1", QStringLiteral("Homepage"), 13101);
    a.FullUpdateService1 = addItem(a.Internet1, "FullUpdateService1", QStringLiteral("Updrift"), 13102);
    hilfe->addSeparator();
    a.ber1 = addItem(hilfe, "ber1", QStringLiteral("..über"), 13004);

    // The context menu repeats the entry commands with the same actions.
    a.InhaltPopup = new QMenu(menuBar);
    a.InhaltPopup->setObjectName(QStringLiteral("InhaltPopup"));
    // The same action objects as in "Bearbeiten", so enabling or disabling one place changes both
    // and the handlers are connected only once.
    a.InhaltPopup->addAction(a.Anlegen1);
    a.InhaltPopup->addAction(a.Bearbeiten2);
    a.InhaltPopup->addAction(a.Lschen1);
    a.InhaltPopup->addAction(a.Suchen1);
    QMenu* popupExtras = a.InhaltPopup->addMenu(QStringLiteral("Extras"));
    popupExtras->setObjectName(QStringLiteral("InhaltPopupExtras"));
    popupExtras->addAction(a.ZwischenAblage);
    popupExtras->addAction(a.Coverhinzu);
    popupExtras->addAction(a.Heutezuletztgesehen1);
    // Same command as "Online Info Suche", with the context menu's own caption.
    auto* popupOnline = popupExtras->addAction(QStringLiteral("Online Info suche"));
    popupOnline->setObjectName(QStringLiteral("PopupOnlineInfoSuche"));
    popupOnline->setProperty(HelpContextProperty, 12006);
    // The item shows its shortcut like its twin in the main menu. Bound to
    // the open popup only, so Ctrl+O in the window stays the main menu's
    // and is never ambiguous.
    popupOnline->setShortcut(a.OnlineInfoSuche1->shortcut());
    popupOnline->setShortcutContext(Qt::WidgetShortcut);
    // Forwards to the main action, so only the handlers connected to OnlineInfoSuche1 run.
    QObject::connect(popupOnline, &QAction::triggered, a.OnlineInfoSuche1, &QAction::trigger);
    // Only changes after this point are followed; both actions start out enabled.
    QObject::connect(a.OnlineInfoSuche1, &QAction::enabledChanged, popupOnline, &QAction::setEnabled);
    QMenu* popupLending = popupExtras->addMenu(QStringLiteral("Verleihstatus"));
    popupLending->setObjectName(QStringLiteral("PopupVerleihstatus"));
    // Nichtverliehen1 itself is shared, but popupLending is a menu of its own, so it needs the
    // enabled link below.
    popupLending->addAction(a.Nichtverliehen1);
    QObject::connect(a.Verleihstatus1->menuAction(), &QAction::enabledChanged, popupLending->menuAction(),
                     &QAction::setEnabled);

    // Returned by value; the pointers stay valid as long as the menu bar and its menus live.
    return a;
}

} // namespace mainwin
