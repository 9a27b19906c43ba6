// Start-up to idle of the main program with a database that opens at
// start, with the lending reminder on or off: the steps of main() (Qt's
// translations, the prompter, the main window, FormCreate with the start-up
// load and full pass, show), timed from the top of main() until the event
// loop is idle. With the reminder on, "idle" is the reminder on screen
// waiting for the user; the harness then answers it and times the rest.
// One start per process, so the peak memory (VmHWM) is the start's own.
//
// usage: bench_startup --database FILE.fmz --dir FOLDER [--reminder on|off]
//        [--ignore "Max Becker;Lena Kraus;"] [--plain-box]
//   --dir        the registry hive and the temp folder go here
//   --ignore     "Ignore Info": borrowers left out of the reminder
//   --plain-box  shows every message in a plain message box, as the program
//                did before long messages got their scrolling window
// Prints one figure a line as "name: value unit".
#include "browser/widgets/EntryBrowser.h"
#include "main/MainWindow.h"
#include "main/StartUp.h"
#include "platform/widgets/QtPrompter.h"
#include "settings/SettingsStore.h"
#include "store/Database.h"
#include "store/widgets/PasswordDialog.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <cstdio>

namespace {

QElapsedTimer g_sinceStart;

double elapsedMs()
{
    return double(g_sinceStart.nsecsElapsed()) / 1e6;
}

double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// What the program showed before: one message box for every message,
// however long its text.
class PlainBoxPrompter : public platform::QtPrompter {
public:
    using QtPrompter::QtPrompter;
    platform::Answer message(const platform::Message& message) override
    {
        QString text = message.text;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QMessageBox box(QMessageBox::Information, message.caption, text, QMessageBox::Ok, m_window);
        if (message.alwaysOnTop)
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box.exec();
        return platform::Answer::Ok;
    }
    QWidget* m_window = nullptr;
};

// The windows that have painted something so far.
class PaintWatch : public QObject {
public:
    QSet<const QWidget*> windows;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            windows.insert(static_cast<QWidget*>(watched)->window());
        return false;
    }
};

QString argument(const QStringList& arguments, const QString& name, const QString& fallback = {})
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

} // namespace

int main(int argc, char* argv[])
{
    g_sinceStart.start();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString database = QFileInfo(argument(arguments, "--database")).absoluteFilePath();
    const QString dir = QFileInfo(argument(arguments, "--dir")).absoluteFilePath();
    const bool reminder = argument(arguments, "--reminder", "on") == QLatin1String("on");
    const QString ignore = argument(arguments, "--ignore", "Unbekannt");
    const bool plainBox = arguments.contains(QStringLiteral("--plain-box"));
    if (database.isEmpty() || dir.isEmpty() || !QFile::exists(database)) {
        fprintf(stderr, "usage: bench_startup --database FILE.fmz --dir FOLDER [--reminder on|off] "
                        "[--ignore NAMES] [--plain-box]\n");
        return 2;
    }
    QDir().mkpath(dir + QStringLiteral("/temp"));
    qputenv("KORVANA_REGISTRY", QFile::encodeName(dir + QStringLiteral("/registry.sqlite")));

    // The settings the start reads: the database opens at start.
    {
        QCoreApplication settingsApp(argc, argv);
        ConfigT config;
        LoadSettings(config, dir + QLatin1Char('/'));
        config.tempDirectory = dir + QStringLiteral("/temp/");
        config.loadLastDatabase = true;
        config.lastDatabasefile = database;
        config.informLongestGetout = reminder;
        config.ignoreInfo = ignore;
        WriteSettings(config);
    }

    QApplication app(argc, argv);
    mainwin::loadQtTranslations(app);
    PlainBoxPrompter plain;
    platform::QtPrompter ours;
    platform::QtPrompter& prompter = plainBox ? plain : ours;
    prompter.setPasswordDialog(&store::showPasswordPrompt);

    // Idle is when the event loop is about to wait for the user with the
    // window painted: first the reminder (a nested loop inside the start-up
    // load), then the main window.
    mainwin::MainWindow window(prompter);
    prompter.setParent(&window);
    plain.m_window = &window;
    PaintWatch painted;
    app.installEventFilter(&painted);
    double reminderShownMs = -1;
    double reminderPeakMb = 0;
    double idleMs = -1;
    bool windowShown = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app,
                     [&] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (modal && modal->isVisible()) {
                             if (reminderShownMs >= 0 || !painted.windows.contains(modal))
                                 return;
                             reminderShownMs = elapsedMs();
                             reminderPeakMb = statusMegabytes("VmHWM:");
                             QTimer::singleShot(0, modal, [modal] {
                                 if (auto* box = qobject_cast<QMessageBox*>(modal))
                                     box->button(QMessageBox::Ok)->click();
                                 else if (auto* dialog = qobject_cast<QDialog*>(modal))
                                     dialog->accept();
                             });
                             return;
                         }
                         if (windowShown && idleMs < 0 && painted.windows.contains(&window)) {
                             idleMs = elapsedMs();
                             app.exit(0); // leaves the loop without the close query
                         }
                     });

    window.FormCreate(QCoreApplication::applicationFilePath());
    window.show();
    windowShown = true;
    app.exec();

    const char* name = reminder ? "reminder_on" : "reminder_off";
    printf("# start-up, reminder %s: %lld entries listed, %lld overdue%s\n", reminder ? "on" : "off",
           qint64(window.browser().model().rowCount()), qint64(window.browser().overdueList().size()),
           plainBox ? ", every message in a plain message box" : "");
    if (reminderShownMs >= 0) {
        printf("startup_%s_reminder_shown_ms: %.0f ms\n", name, reminderShownMs);
        printf("startup_%s_reminder_peak_mb: %.0f MB\n", name, reminderPeakMb);
    }
    printf("startup_%s_idle_ms: %.0f ms\n", name, idleMs);
    printf("startup_%s_peak_mb: %.0f MB\n", name, statusMegabytes("VmHWM:"));
    fflush(stdout);
    window.FormDestroy();
    return 0;
}
