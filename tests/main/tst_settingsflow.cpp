// "Einstellungen" through the running main window: what "Ok" applies to the
// entry list, and what it leaves alone without a database.

#include "FreshSettings.h"
#include "WindowParts.h"
#include "browser/widgets/EntryBrowser.h"
#include "gui/DatabaseTestKit.h"
#include "main/MainWindow.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/SettingsDialog.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using mainwin::MainWindow;

namespace {

// Runs `drive` on the settings dialog as soon as it is shown.
void whenDialogShown(std::function<void(settings::SettingsDialog&)> drive)
{
    // The poll function sits in a shared_ptr that it captures itself, so every copy re-queued
    // after whenDialogShown returns still reaches the same function and the drive callback.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, drive] {
        auto* dialog = qobject_cast<settings::SettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(0, *poll);
            return;
        }
        // drive runs once, on the first turn that finds the dialog visible, and polling then
        // stops.
        drive(*dialog);
    };
    QTimer::singleShot(0, *poll);
}

// Looks a dialog control up by object name; qFatal ends the whole run when the name is missing, so
// a renamed control fails loudly instead of leading to a null pointer.
template <class W>
W* control(QObject& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

} // namespace

class TestSettingsFlow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fontAndNewColumnReachTheList();
    void okWithoutDatabaseLeavesCommandsOff();

private:
    QTemporaryDir m_dir;
};

// Runs before each test and rewrites the settings with column 5 off, so the first test can prove
// that turning the column on reaches the list.
void TestSettingsFlow::init()
{
    ConfigT config = freshSettings(m_dir.path());
    config.viewColumn[5] = false; // "Herkunft"
    WriteSettings(config);
}

void TestSettingsFlow::fontAndNewColumnReachTheList()
{
    store::FilmRecord entry = film(QStringLiteral("Metropolis"));
    entry.Herkunft = QStringLiteral("Deutschland");
    const QString path = m_dir.filePath(QStringLiteral("Sammlung.fmz"));
    writeDatabaseFile(path, {entry});

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    // The file answer is queued before Laden1 asks for it, because the prompter answers its
    // questions in script order.
    prompter.answerFile(path);
    window.actions().Laden1->trigger();
    QVERIFY(databaseOf(window).isOpen());

    // The font answer is queued in advance, as the settings flow asks its questions through the
    // prompter and never through a real dialog.
    prompter.answerFont(QFont(QStringLiteral("DejaVu Sans"), 13));
    whenDialogShown([](settings::SettingsDialog& dialog) {
        control<QPushButton>(dialog, "Button1")->click(); // "Datenbankinhalt"
        auto* view = control<QListWidget>(dialog, "View");
        QApplication::setActiveWindow(&dialog);
        view->setFocus(Qt::MouseFocusReason); // ViewEnter: the rows are rebuilt after "Ok"
        // Row 5 of the View list is the same column index 5 that init switched off.
        view->item(5)->setCheckState(Qt::Checked);
        control<QPushButton>(dialog, "Ok")->click();
    });
    // Triggering opens the modal dialog; the queued poll runs inside the dialog's own event loop
    // and closes it with "Ok".
    window.actions().Einstellungen1->trigger();

    QCOMPARE(prompter.unexpected(), 0);
    QTableView* list = inhaltOf(window);
    QCOMPARE(list->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(list->font().pointSize(), 13);

    // Columns are looked up by tag, because a column's position in the model depends on which
    // other columns are shown.
    const auto& columns = window.browser().model().columns();
    int herkunft = -1;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].tag == 5)
            herkunft = int(i);
    QVERIFY(herkunft >= 0);
    QCOMPARE(window.browser().model().index(0, herkunft).data().toString(), QStringLiteral("Deutschland"));

    platform::Registry registry;
    // The settings are written to this registry key: "Name 0" holds the chosen font family, and
    // "View Column 5" is 1 once the column is on.
    QVERIFY(registry.openKey(QStringLiteral("Software\\Korvana\\Fimbo\\Settings\\"), false));
    QCOMPARE(registry.readString(QStringLiteral("Name 0")), QStringLiteral("DejaVu Sans"));
    QCOMPARE(registry.readInteger(QStringLiteral("View Column 5")), 1);
}

// Pressing "Ok" with no database open must not enable the editing commands or show the browser
// panel.
void TestSettingsFlow::okWithoutDatabaseLeavesCommandsOff()
{
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));
    QVERIFY(!databaseOf(window).isOpen());

    whenDialogShown([](settings::SettingsDialog& dialog) { control<QPushButton>(dialog, "Ok")->click(); });
    window.actions().Einstellungen1->trigger();

    QCOMPARE(prompter.unexpected(), 0);
    QVERIFY(!window.actions().Anlegen1->isEnabled());
    QVERIFY(!window.actions().Speichern1->isEnabled());
    QVERIFY(browserPanelOf(window)->isHidden());
}

QTEST_MAIN(TestSettingsFlow)
#include "tst_settingsflow.moc"
