// The lending reminder through the running main window: a start-up load of
// a database with many overdue entries shows the reminder in a window that
// fits the screen.

#include "FreshSettings.h"
#include "gui/DatabaseTestKit.h"
#include "main/MainWindow.h"
#include "browser/widgets/EntryBrowser.h"
#include "platform/OleDate.h"
#include "platform/Registry.h"
#include "platform/widgets/QtPrompter.h"
#include "settings/SettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

// Starts the real main window with a reminder-enabled configuration and inspects the modal
// reminder that FormCreate shows.
class TestReminderWindow : public QObject {
    Q_OBJECT
private slots:
    void manyOverdueEntriesFitTheScreen();

private:
    // Lives as long as the test object and holds both the database file and the settings root, so
    // both outlast FormCreate.
    QTemporaryDir m_dir;
};

void TestReminderWindow::manyOverdueEntriesFitTheScreen()
{
    // 94 entries lent two years ago, opened at start-up.
    const double lentAt = platform::toOleDate(QDateTime::currentDateTime().addDays(-730));
    QList<store::FilmRecord> entries;
    // Each of the 94 entries is marked as lent to the same person at lentAt, so every one of them
    // is overdue by the same 730 days.
    for (int i = 0; i < 94; ++i) {
        store::FilmRecord entry = film(QStringLiteral("Verliehen %1").arg(i));
        entry.GetOut = true;
        entry.GetOutTo = QStringLiteral("Max Becker");
        entry.GetOutAt = lentAt;
        entries << entry;
    }
    const QString path = m_dir.filePath(QStringLiteral("Sammlung.fmz"));
    writeDatabaseFile(path, entries);

    // loadLastDatabase with lastDatabasefile makes FormCreate open the file at start-up, and
    // informLongestGetout turns the reminder on.
    ConfigT config = freshSettings(m_dir.path());
    config.loadLastDatabase = true;
    config.lastDatabasefile = path;
    config.informLongestGetout = true;
    WriteSettings(config);

    QRect frame;
    QString caption;
    QString text;
    bool messageBox = false;
    // The reminder is modal and appears inside FormCreate, which blocks until it closes. This
    // lambda therefore re-queues itself on each event-loop turn until a visible modal widget
    // exists. It then records the geometry, title, type and text, and presses Return to close the
    // reminder.
    std::function<void()> answerWhenShown = [&] {
        QWidget* reminder = QApplication::activeModalWidget();
        if (!reminder || !reminder->isVisible()) {
            QTimer::singleShot(0, answerWhenShown);
            return;
        }
        frame = reminder->frameGeometry();
        caption = reminder->windowTitle();
        messageBox = qobject_cast<QMessageBox*>(reminder);
        if (auto* field = reminder->findChild<QPlainTextEdit*>())
            text = field->toPlainText();
        // Return goes to the focused widget when there is one, so the default button receives it;
        // otherwise it goes to the reminder itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : reminder, Qt::Key_Return);
    };
    QTimer::singleShot(0, answerWhenShown);

    platform::QtPrompter prompter;
    mainwin::MainWindow window(prompter);
    prompter.setParent(&window);
    window.FormCreate(QStringLiteral("/opt/fimbrel/Fimbrel"));

    QCOMPARE(window.browser().model().rowCount(), 94);
    QCOMPARE(caption, QStringLiteral("Erinnerung"));
    // The reminder must be its own window with a text field, not a QMessageBox.
    QVERIFY(!messageBox);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1 + 94 + 1); // the first line, one per entry, the last line's end
    QCOMPARE(lines.first(), QStringLiteral("Folgende Filme sind zu lang Verliehen:"));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("(1) Nr.: ")), qPrintable(lines.at(1)));
    // The entries were lent 730 days before now, so the first entry line ends with that day count.
    QVERIFY(lines.at(1).endsWith(QStringLiteral(", 730 Tage.")));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame geometry includes the title bar; all of it must lie inside the primary screen's
    // available area even with 94 lines of text.
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1x%2 on a %3x%4 screen")
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
    window.FormDestroy();
}

QTEST_MAIN(TestReminderWindow)
#include "tst_reminderwindow.moc"
