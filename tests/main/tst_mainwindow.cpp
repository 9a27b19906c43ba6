/*
 * Checks the main window offscreen with a ScriptedPrompter. It covers what the first start writes
 * to the registry, the menu captions, shortcuts and help contexts, and which commands are on with
 * no database, a full one or a read-only one. It also covers the stored window geometry, closing
 * and FormDestroy, the status bar layout, and that a wrongly typed setting leaves every other
 * stored value alone. init deletes the whole Software key before each test, so every test starts
 * as a first run unless it writes settings itself before FormCreate reads them. Results are read
 * back through the Registry or ReadSettings.
 */
#include "main/MainWindow.h"
#include "WindowParts.h"
#include "main/StatusPanels.h"
#include "platform/Registry.h"
#include "support/ScriptedPrompter.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using mainwin::MainWindow;
using platform::Answer;

namespace {

// Deleting the top key removes both the settings and the registration, so nothing carries over
// between tests.
void clearHive()
{
    platform::Registry registry;
    registry.deleteKey(QStringLiteral("Software"));
}

// Every value of the settings key and the stamp, as another program reads them.
QMap<QString, QVariant> storedSettings()
{
    QMap<QString, QVariant> values;
    platform::Registry registry;
    if (registry.openKey(QStringLiteral("Software\\Korvana\\Fimbo\\Settings"), false)) {
        for (const QString& name : registry.valueNames()) {
            // String values are read as strings and every other type as an integer. This is how
            // the map compares them before and after.
            if (registry.valueType(name) == platform::RegistryValueType::String)
                values.insert(name, registry.readString(name));
            else
                values.insert(name, registry.readInteger(name));
        }
    }
    // The size stamp from the parent key joins the map under its own entry, so a change to it is
    // also caught.
    if (registry.openKey(QStringLiteral("Software\\Korvana\\Fimbo"), false))
        values.insert(QStringLiteral("(Config Size)"), registry.readInteger(QStringLiteral("Config Size")));
    return values;
}

// "name: before -> after" for every value that differs.
QStringList changesBetween(const QMap<QString, QVariant>& before, const QMap<QString, QVariant>& after)
{
    QStringList changes;
    // Uses the union of both key sets, so an added or removed value also counts. The missing side
    // is an invalid QVariant that prints empty, e.g. "X:  -> 5".
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    for (const QString& name : std::as_const(names)) {
        if (before.value(name) != after.value(name))
            changes << QStringLiteral("%1: %2 -> %3")
                           .arg(name, before.value(name).toString(), after.value(name).toString());
    }
    return changes;
}

// Separators become "-", so a menu's layout can be compared as one string list.
QStringList captionsOf(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Every test starts with no stored settings and no registration.
    void init() { clearHive(); }

    void firstStartWritesSettingsAndRegistration();
    void menuCaptionsShortcutsAndSeparators();
    void commandStates_data();
    void commandStates();
    void windowGeometry_data();
    void windowGeometry();
    void closeWithoutQuestionsDropsChanges();
    void statusBarShowsTheEntryCountInFull();
    void formDestroyWritesRecentListAndDeletesTempFiles();
    void nachrichtIsTheProgramsOwnBox();
    void oneWronglyTypedValueChangesNoOtherSetting();
    void exitStoresTheGeometryTheUserGaveTheWindow();
};

void TestMainWindow::firstStartWritesSettingsAndRegistration()
{
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));

    QCOMPARE(prompter.unexpected(), 0);
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("Fimbrel 1.0.5.2 - ")));

    platform::Registry registry;
    QVERIFY(registry.openKey(QStringLiteral("Software\\Korvana\\Fimbo"), false));
    QCOMPARE(registry.readInteger(QStringLiteral("Config Size")), 4932);
    QVERIFY(registry.openKey(QStringLiteral("Software\\Korvana\\Applications\\Fimbrel"), false));
    // The stored Path is the executable's directory with a trailing slash.
    QCOMPARE(registry.readString(QStringLiteral("Path")), QStringLiteral("/opt/fimbrel/"));
    QCOMPARE(registry.readString(QStringLiteral("Version")), QStringLiteral("1.0.5.2"));
    QCOMPARE(registry.readString(QStringLiteral("Mutex")), QStringLiteral("FimboKelda"));

    // No database: the browser is hidden and the database commands are off.
    QVERIFY(browserPanelOf(window)->isHidden());
    QVERIFY(!window.actions().Speichern1->isEnabled());
    QVERIFY(!window.contextMenuAttached());
    // First start: "Save Position" on with state 0 opens maximised.
    QVERIFY(window.windowState() & Qt::WindowMaximized);
}

void TestMainWindow::menuCaptionsShortcutsAndSeparators()
{
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    const auto menus = window.menuBar()->actions();
    // Four top-level menus. The file, entry, extras and help menus are checked below in that
    // order.
    QCOMPARE(menus.size(), 4);
    QCOMPARE(captionsOf(menus[0]->menu()),
             (QStringList{"Neu erstellen", "-", "Laden", "Nochmal laden ...", "-", "Speichern",
                          "Speichern als ...", "-", "Importieren ...", "Exportieren ...", "Drucken ...", "-",
                          "Schliessen", "-", "Beenden"}));
    QCOMPARE(captionsOf(menus[1]->menu()),
             (QStringList{"Anlegen", "Bearbeiten", "-", "Löschen", "-", "Suchen"}));
    QCOMPARE(captionsOf(menus[2]->menu()),
             (QStringList{"Eigenschaften", "-", "Beschreibung aus Zwischenablage", "Cover hinzufügen",
                          "Datenbank sortieren", "Heute zuletzt gesehen", "Medium einlesen",
                          "Online Info Suche", "Verleihstatus", "-", "Einstellungen"}));
    QCOMPARE(captionsOf(menus[3]->menu()), (QStringList{"Hilfe", "Was ist neu?", "Internet", "-", "..über"}));

    const auto& a = window.actions();
    QCOMPARE(a.Speichern1->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(a.Suchen1->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QCOMPARE(a.Drucken1->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(a.Heutezuletztgesehen1->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    QCOMPARE(a.OnlineInfoSuche1->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(mainwin::helpContextOf(a.Neuerstellen1), 10001);
    QCOMPARE(mainwin::helpContextOf(a.Einstellungen1), 12008);
    QCOMPARE(mainwin::helpContextOf(a.FullUpdateService1), 13102);
    QCOMPARE(captionsOf(a.Internet1), (QStringList{"Homepage", "Updrift"}));
    QCOMPARE(captionsOf(a.InhaltPopup),
             (QStringList{"Anlegen", "Bearbeiten", "Löschen", "Suchen", "Extras"}));

    // The context menu's items show the shortcuts the main menu shows.
    const QMenu* popupExtras = a.InhaltPopup->findChild<QMenu*>(QStringLiteral("InhaltPopupExtras"));
    QVERIFY(popupExtras);
    QStringList shortcuts;
    for (const QAction* action : popupExtras->actions())
        shortcuts << action->text() + " " + action->shortcut().toString();
    QCOMPARE(shortcuts,
             (QStringList{"Beschreibung aus Zwischenablage ", "Cover hinzufügen ",
                          "Heute zuletzt gesehen Ctrl+H", "Online Info suche Ctrl+O", "Verleihstatus "}));

    // Ctrl+O in the window runs the online search once, not ambiguously.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Enabled by hand because no database is open, so the command would otherwise be off.
    a.OnlineInfoSuche1->setEnabled(true);
    int runs = 0;
    connect(a.OnlineInfoSuche1, &QAction::triggered, &window, [&runs] { ++runs; });
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(runs, 1);
}

// clang-format off
void TestMainWindow::commandStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("enabled");

    // For each action: enabled is its state after EnabledButtons, disabled its state after
    // FormCreate alone, readOnly its state after EnabledButtons followed by ReadOnlyButtons.
    struct Row { const char* item; bool enabled; bool disabled; bool readOnly; };
    const Row rows[] = {
        {"Speichern1", true, false, false},       {"Speichernals1", true, false, false},
        {"Schliessen1", true, false, true},       {"Anlegen1", true, false, false},
        {"Bearbeiten2", true, false, false},      {"Lschen1", true, false, false},
        {"Suchen1", true, false, true},           {"Eigenschaften1", true, false, false},
        {"OnlineInfoSuche1", true, false, false}, {"Datenbanksortieren1", true, false, false},
        {"Coverhinzu", true, false, false},       {"ZwischenAblage", true, false, false},
        {"Heutezuletztgesehen1", true, false, false}, {"Mediumeinlesen1", true, false, true},
        {"Verleihstatus1Action", true, false, false}, {"Neuerstellen1", true, true, true},
        {"Laden1", true, true, true},             {"Einstellungen1", true, true, true},
        // Without a database the import makes a new one; a read-only one takes nothing.
        {"Importieren1", true, true, false},
        {"Exportieren1", true, false, true},      {"Drucken1", true, false, true},
    };
    // Three rows per action, one for each state, so the 21 actions give 63 rows.
    for (const Row& row : rows) {
        QTest::addRow("enabled %s", row.item) << "enabled" << row.item << row.enabled;
        QTest::addRow("disabled %s", row.item) << "disabled" << row.item << row.disabled;
        QTest::addRow("readonly %s", row.item) << "readonly" << row.item << row.readOnly;
    }
}
// clang-format on

void TestMainWindow::commandStates()
{
    QFETCH(QString, state);
    QFETCH(QString, item);
    QFETCH(bool, enabled);

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    // The "disabled" state does nothing beyond FormCreate, which leaves the window with no
    // database.
    if (state == QLatin1String("enabled")) {
        window.EnabledButtons();
        QVERIFY(!browserPanelOf(window)->isHidden());
        QVERIFY(window.contextMenuAttached());
    } else if (state == QLatin1String("readonly")) {
        window.EnabledButtons();
        // ReadOnlyButtons is applied on top of EnabledButtons. It detaches the context menu but
        // keeps the browser panel visible.
        window.ReadOnlyButtons();
        QVERIFY(!window.contextMenuAttached());
        QVERIFY(!browserPanelOf(window)->isHidden());
    }
    // The lookup is by objectName, so each item in the table must match an action's object name
    // exactly.
    auto* action = window.findChild<QAction*>(item);
    QVERIFY2(action, qPrintable(item));
    QCOMPARE(action->isEnabled(), enabled);
}

// clang-format off
void TestMainWindow::windowGeometry_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("positionApplied");
    // State 0 is expected to open maximised without applying the stored rectangle, and state 2 to
    // open normal at it.
    QTest::newRow("maximised") << 0 << true << false;
    QTest::newRow("normal") << 2 << false << true;
}
// clang-format on

void TestMainWindow::windowGeometry()
{
    QFETCH(int, state);
    QFETCH(bool, maximised);
    QFETCH(bool, positionApplied);

    ConfigT stored;
    LoadSettings(stored); // defaults with a valid stamp
    stored.windowState = quint8(state);
    stored.mainTop = 40;
    stored.mainLeft = 30;
    stored.mainWidth = 700;
    stored.mainHeight = 500;
    WriteSettings(stored);

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    QCOMPARE(bool(window.windowState() & Qt::WindowMaximized), maximised);
    // The stored values are left 30, top 40, width 700 and height 500. They must give exactly this
    // geometry in the normal row and a different one when maximised.
    QCOMPARE(window.geometry() == QRect(30, 40, 700, 500), positionApplied);
}

void TestMainWindow::closeWithoutQuestionsDropsChanges()
{
    ConfigT stored;
    LoadSettings(stored);
    // With no security questions and no autosave, closing must neither ask nor save.
    stored.securityQuestions = false;
    stored.saveDatabaseAutosave = false;
    WriteSettings(stored);

    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("Sammlung.fmz"));
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    // A changed database whose save would fail loudly (no working copy).
    store::AdoptedCopy unsaved;
    unsaved.databasePath = database;
    unsaved.workingCopyPath = dir.filePath(QStringLiteral("fehlt.fmz"));
    databaseOf(window).adoptWorkingCopy(unsaved);
    databaseOf(window).markChanged();
    window.show();
    QVERIFY(window.close());
    // No file appears at the database path, so the changes were dropped rather than written.
    QVERIFY(!QFile::exists(database));
    QCOMPARE(prompter.asked().size(), 0);
}

void TestMainWindow::formDestroyWritesRecentListAndDeletesTempFiles()
{
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("Sammlung.fmz"));
    QFile file(temp);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    ConfigT stored;
    LoadSettings(stored);
    // Every recent slot is filled first, so the check can tell replaced entries from kept ones.
    for (int i = 0; i < ConfigT::RecentCount; ++i)
        stored.lastLoad[i] = QStringLiteral("/old/%1.fmz").arg(i);
    WriteSettings(stored);

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    // Added in the order zwei, then neu. The stored list must put the latest first.
    databaseOf(window).addRecent("/c/zwei.fmz");
    databaseOf(window).addRecent("/a&b/neu.fmz");
    databaseOf(window).addTempFile(temp);
    // This temporary file never existed, and FormDestroy must still delete the real one and write
    // the settings.
    databaseOf(window).addTempFile(dir.filePath("gone.fmz"));
    window.FormDestroy();

    // The temporary file registered with the database is gone after FormDestroy.
    QVERIFY(!QFile::exists(temp));
    ConfigT reread;
    ReadSettings(reread);
    QCOMPARE(reread.lastLoad[0], QStringLiteral("/a&b/neu.fmz"));
    QCOMPARE(reread.lastLoad[1], QStringLiteral("/c/zwei.fmz"));
    QCOMPARE(reread.lastLoad[2], QStringLiteral("/old/2.fmz")); // beyond the list: kept
    QCOMPARE(reread.windowState, quint8(0));
}

// The reminder's box: the program's icon, always on top.
void TestMainWindow::nachrichtIsTheProgramsOwnBox()
{
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Nachricht(QStringLiteral("Folgende Filme sind zu lang Verliehen:\r"),
                     QStringLiteral("Erinnerung"));
    // Nachricht goes through the prompter exactly once. The message it records carries the caption
    // and the display flags.
    QCOMPARE(prompter.asked().size(), 1);
    const platform::Message& shown = prompter.asked().first().message;
    QCOMPARE(shown.caption, QStringLiteral("Erinnerung"));
    QVERIFY(shown.programIcon);
    QVERIFY(shown.alwaysOnTop);
}

void TestMainWindow::statusBarShowsTheEntryCountInFull()
{
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.resize(894, 607);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A path long enough that it cannot fit beside the other panels at this window width.
    const QString path =
        QStringLiteral("/home/benutzer/Filme/Sammlungen/Die ganz große Sammlung von 2024.fmz");
    window.status().setStatus(platform::Panel::DatabasePath, path, platform::StatusIcon::Database);
    window.status().setStatus(platform::Panel::EntryCount,
                              QStringLiteral("96886 Einträge werden dargestellt."),
                              platform::StatusIcon::Entries);
    // Lets the status bar lay out the new texts before the widths are measured.
    QApplication::processEvents();

    auto* pathPanel = window.findChild<QFrame*>(QStringLiteral("DatabasePathPanel"));
    auto* countPanel = window.findChild<QFrame*>(QStringLiteral("EntryCountPanel"));
    QVERIFY(pathPanel && countPanel);
    // The count panel gets at least its size hint. The failure message shows both widths.
    QVERIFY2(
        countPanel->width() >= countPanel->sizeHint().width(),
        qPrintable(
            QStringLiteral("%1 of %2 pixels").arg(countPanel->width()).arg(countPanel->sizeHint().width())));
    // The path gives way (shortened in the middle) instead of running under the entry count.
    QVERIFY(pathPanel->geometry().right() < countPanel->geometry().left());
    // panelText keeps the full path even though the panel shows it shortened.
    QCOMPARE(window.status().panelText(platform::Panel::DatabasePath), path);
    // The long texts must not widen the window.
    QCOMPARE(window.width(), 894);

    // A wait announced in the progress panel is laid out in full at once:
    // while it lasts, no events are handled.
    auto* progressStack = window.findChild<QWidget*>(QStringLiteral("ProgressPanelStack"));
    auto* progressPanel = window.findChild<QFrame*>(QStringLiteral("ProgressPanel"));
    QVERIFY(progressStack && progressPanel);
    const int barWidth = progressStack->width();
    window.status().setStatus(platform::Panel::Progress, QStringLiteral("Arbeitskopie wird angelegt ..."),
                              platform::StatusIcon::None);
    // Checked without processing events, since the layout must already be complete when setStatus
    // returns.
    QVERIFY(progressPanel->width() >= progressPanel->sizeHint().width());
    QVERIFY(progressStack->geometry().right() < window.width());
    QVERIFY(pathPanel->geometry().right() < countPanel->geometry().left());
    window.status().setStatus(platform::Panel::Progress, QString(), platform::StatusIcon::None);
    // Clearing the progress text gives the stack back its earlier width.
    QCOMPARE(progressStack->width(), barWidth);
}

void TestMainWindow::oneWronglyTypedValueChangesNoOtherSetting()
{
    // A user's settings, away from the defaults wherever the exit copies
    // something back: geometry, columns, recent files, folders, fonts.
    ConfigT stored;
    LoadSettings(stored);
    stored.windowState = 2;
    stored.mainTop = 40;
    stored.mainLeft = 30;
    stored.mainWidth = 700;
    stored.mainHeight = 500;
    stored.columnWidth[1] = 321;
    stored.viewColumn[5] = true;
    stored.columnPositions = QStringLiteral("-1,1,0,5,");
    stored.lastLoad[0] = QStringLiteral("/filme/Sammlung.fmz");
    stored.tempDirectory = QStringLiteral("/srv/temp/");
    stored.host = QStringLiteral("nas.lan");
    stored.fonts[0].name = QStringLiteral("DejaVu Sans");
    WriteSettings(stored);
    {
        platform::Registry registry;
        QVERIFY(registry.openKey(QStringLiteral("Software\\Korvana\\Fimbo\\Settings"), false));
        // A string is stored where the reader expects another type, so reading stops at this
        // value.
        registry.writeString(QStringLiteral("Show ContaintsTree"), QStringLiteral("ja"));
    }
    // Snapshot of every stored value before the window reads, and later rewrites, the settings.
    const QMap<QString, QVariant> before = storedSettings();

    platform::ScriptedPrompter prompter;
    {
        MainWindow window(prompter);
        window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
        // The stopped read is still reported, in German.
        QCOMPARE(prompter.messages(),
                 QStringList{QStringLiteral("Ungültiger Datentyp für 'Show ContaintsTree'.")});
        prompter.answer(Answer::Yes); // "Security Questions" was read: the exit asks
        // Values after the bad one are the defaults, not a zeroed record.
        QCOMPARE(window.config().columnWidth[1], 215);
        QCOMPARE(window.config().fonts[0].name, QStringLiteral("MS Sans Serif"));
        // The temp directory is not empty either, which is what a default record gives.
        QVERIFY(!window.config().tempDirectory.isEmpty());

        // A normal exit through the menu.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.actions().Beenden1->trigger();
        // The exit must accept the close after the single queued Yes.
        QVERIFY(window.closeAccepted());
        window.FormDestroy();
    }
    QCOMPARE(prompter.unexpected(), 0);
    // An empty join means no stored value differs, the stamp included.
    QCOMPARE(changesBetween(before, storedSettings()).join(" | "), QString());
}

void TestMainWindow::exitStoresTheGeometryTheUserGaveTheWindow()
{
    ConfigT stored;
    LoadSettings(stored);
    stored.windowState = 2;
    stored.mainTop = 40;
    stored.mainLeft = 30;
    stored.mainWidth = 700;
    stored.mainHeight = 500;
    WriteSettings(stored);

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    window.show();
    // The geometry is changed after show, as a user would move and resize the window.
    window.setGeometry(120, 100, 640, 480);
    window.FormDestroy();

    ConfigT reread;
    ReadSettings(reread);
    // Read back as left, top, width and height, the stored values must match the rectangle the
    // window was given.
    QCOMPARE(QRect(reread.mainLeft, reread.mainTop, reread.mainWidth, reread.mainHeight),
             QRect(120, 100, 640, 480));
    // The normal state 2 is written back unchanged.
    QCOMPARE(reread.windowState, quint8(2));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
