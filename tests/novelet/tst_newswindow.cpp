// The news window offscreen, and "Was ist neu?" of the main program with
// the real plug-in.

#include "ChangeLogBytes.h"
#include "support/FileBytes.h"

#include "main/MainWindow.h"
#include "novelet/VersionRecord.h"
#include "novelet/widgets/NewsFormular.h"
#include "novelet/widgets/NewsWindow.h"
#include "platform/FileError.h"
#include "platform/Registry.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace novelet;
namespace cb = changelogbytes;

namespace {

const QString kVersionsKey = QStringLiteral("Software\\Korvana\\Fimbo\\Versions\\libNovelet.so");

QStringList rowTexts(const QList<NewsRow>& rows)
{
    QStringList out;
    for (const NewsRow& r : rows)
        out << QString::number(r.icon) + QLatin1Char('|') + r.text;
    return out;
}

QStringList topLevelTexts(const QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void clickNode(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->expandAll();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

QByteArray sampleLog()
{
    return cb::record("Fimbrel", 3, "Suche findet Umlaute", "", "1.0.9.0")
        + cb::record("Novelet", 0, "Fenster der Neuerungen", "", "1.0.9.0")
        + cb::record("Fimbrel", 0, "Ausleihe", "Eva", "1.0.10.0");
}

// A record whose TextLaenge and length bytes lie beyond their fields.
QByteArray damagedRecord()
{
    QByteArray r = cb::record("Fimbrel", 4, QByteArray("Wort ").repeated(120), "Eva", "1.0.9.0");
    cb::putInt(r, cb::OffTextLaenge, 5000);
    r[cb::OffProgramm] = char(255);
    r[cb::OffDanke] = char(31);
    r[cb::OffChangeVersion] = char(200);
    return r;
}

// What a test saw of the news window while it was open.
struct Seen {
    bool shown = false;
    QString objectName;
    QString title;
    bool modal = false;
    QStringList roots;
    QStringList rows;
    QStringList rowsAfterClick;
    QList<int> legendHeights;
    bool rowsFit = false;
};

// Runs the formular; while its window is open, look() records what it
// needs and the window is closed with "Schliessen".
Seen runFormular(const QString& plugin, const QString& folder, const std::function<void(NewsWindow&, Seen&)>& look = {})
{
    Seen seen;
    // A timer of this call only: when no window opens, it must not fire
    // into a later test's window.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        NewsWindow* window = openNewsWindow();
        if (!window)
            return;
        seen.shown = window->isVisible();
        seen.objectName = window->objectName();
        seen.title = window->windowTitle();
        seen.modal = window->isModal();
        seen.roots = topLevelTexts(window->TreeView1);
        seen.rows = rowTexts(window->listRows());
        // No row of up to 80 characters is cut off in the text column.
        const QFontMetrics metrics(window->ListView1->font());
        seen.rowsFit = true;
        for (const NewsRow& row : window->listRows())
            seen.rowsFit = seen.rowsFit && metrics.horizontalAdvance(row.text) < window->ListView1->columnWidth(1);
        if (look)
            look(*window, seen);
        QTest::mouseClick(window->Button1, Qt::LeftButton);
    });
    timer.start(0);
    showNewsFormular(plugin, folder);
    return seen;
}

} // namespace

class TestNewsWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void opensWithTheChangeLog();
    void missingChangeLog();
    void damagedChangeLogs_data();
    void damagedChangeLogs();
    void changesEinlesenEmptiesTheOpenList();
    void whatsNewInTheMainProgram_data();
    void whatsNewInTheMainProgram();

private:
    QString m_folder;   // the program folder of the window under test, with "/"
    QString m_plugin;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNewsWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->path() + QLatin1Char('/');
    m_plugin = m_folder + QStringLiteral("libNovelet.so");
    writeBytes(m_plugin, QByteArray("KORVANA") + "FILEVERSION=1.0.5.2" + '\0');
    // Each test records the version in a hive of its own.
    qputenv("KORVANA_REGISTRY", QFile::encodeName(m_folder + QStringLiteral("hive.sqlite")));
}

void TestNewsWindow::opensWithTheChangeLog()
{
    writeBytes(m_folder + QStringLiteral("Changes.qnw"), sampleLog());
    const Seen seen = runFormular(m_plugin, m_folder, [](NewsWindow& window, Seen& seen) {
        clickNode(window.TreeView1, findNode(window.TreeView1, QStringLiteral("1.0.10.0")));
        seen.rowsAfterClick = rowTexts(window.listRows());
        auto* toggle = window.AdvGroupBox1->findChild<QToolButton*>();
        seen.legendHeights << window.AdvGroupBox1->height();
        QTest::mouseClick(toggle, Qt::LeftButton);
        seen.legendHeights << window.AdvGroupBox1->height();
        QTest::mouseClick(toggle, Qt::LeftButton);
        seen.legendHeights << window.AdvGroupBox1->height();
    });

    QVERIFY(seen.shown);
    QVERIFY(seen.modal);
    QCOMPARE(seen.objectName, QStringLiteral("TForm1"));
    QCOMPARE(seen.title, QStringLiteral("Neuerungen im Programm (libNovelet.so v1.0.5.2)"));
    QCOMPARE(seen.roots, (QStringList{"Fimbrel", "Novelet"}));
    // Every item in file order, each ended by an empty row.
    QCOMPARE(seen.rows, (QStringList{"3|Suche findet Umlaute", "-1|", "0|Fenster der Neuerungen", "-1|", "0|Ausleihe",
                                     "8|Besonderer Dank geht hier an Eva für die Unterstützung",
                                     "-1|bei diesem Thema.", "-1|"}));
    QCOMPARE(seen.rowsAfterClick, (QStringList{"6|Neuerungen in Fimbrel, Version 1.0.10.0", "-1|", "0|Ausleihe",
                                               "8|Besonderer Dank geht hier an Eva für die Unterstützung",
                                               "-1|bei diesem Thema.", "-1|"}));
    QCOMPARE(seen.legendHeights, (QList<int>{105, 20, 97}));
    QVERIFY(!openNewsWindow());   // released when closed

    platform::Registry registry;
    QVERIFY(registry.openKey(kVersionsKey, false));
    QCOMPARE(registry.readString(QStringLiteral("Current")), QStringLiteral("1.0.5.2"));
}

void TestNewsWindow::missingChangeLog()
{
    writeBytes(m_plugin, "kein Versionsvermerk");
    const Seen seen = runFormular(m_plugin, m_folder);
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Neuerungen im Programm (libNovelet.so v?.?.?.?)"));
    QVERIFY(seen.roots.isEmpty());
    QCOMPARE(seen.rows.mid(0, 2), (QStringList{"3|Schwerwiegender Fehler!", "-1|"}));
    // The message names the folder; long folders wrap over several rows.
    QString message;
    for (const QString& row : seen.rows.mid(2))
        message += row.mid(3);
    QVERIFY2(message.startsWith(QStringLiteral("Im Verzeichnis \"") + m_folder + QStringLiteral("\" wurde die Datei")),
             qPrintable(message));

    platform::Registry registry;
    QVERIFY(registry.openKey(kVersionsKey, false));
    QCOMPARE(registry.readString(QStringLiteral("Current")), QStringLiteral("Keine Versionsangaben gefunden."));
}

void TestNewsWindow::damagedChangeLogs_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("opens");

    QTest::newRow("cut in the middle of a record") << (sampleLog() + cb::record("Fimbrel", 0, "x", "", "1")).left(3 * 704 + 400)
                                                   << false;
    QTest::newRow("TextLaenge 5000 and length bytes beyond 30") << (sampleLog() + damagedRecord()) << true;
    QTest::newRow("TextLaenge -3")
        << [] {
               QByteArray r = cb::record("Fimbrel", 0, "x", "", "1.0.9.0");
               cb::putInt(r, cb::OffTextLaenge, -3);
               return r;
           }()
        << true;
}

void TestNewsWindow::damagedChangeLogs()
{
    QFETCH(QByteArray, log);
    QFETCH(bool, opens);
    writeBytes(m_folder + QStringLiteral("Changes.qnw"), log);
    Seen seen;
    try {
        seen = runFormular(m_plugin, m_folder, [](NewsWindow& window, Seen&) {
            // Clicking every node must not fail either.
            window.TreeView1->expandAll();
            for (QTreeWidgetItemIterator it(window.TreeView1); *it; ++it)
                clickNode(window.TreeView1, *it);
        });
        QVERIFY(opens);
    } catch (const platform::FileError& e) {
        QVERIFY(!opens);
        QCOMPARE(e.message(), QStringLiteral("Versuch hinter dem Dateiende zu lesen"));
    }
    QCOMPARE(seen.shown, opens);
    if (opens) {
        QVERIFY(seen.rows.size() >= 2);
        QVERIFY(seen.rowsFit);   // the 600 characters wrap into whole rows of 70
    }
}

void TestNewsWindow::changesEinlesenEmptiesTheOpenList()
{
    writeBytes(m_folder + QStringLiteral("Changes.qnw"), sampleLog());
    const Seen seen = runFormular(m_plugin, m_folder, [](NewsWindow& window, Seen& seen) {
        clearOpenNewsList();
        seen.rowsAfterClick = rowTexts(window.listRows());
    });
    QVERIFY(!seen.rows.isEmpty());
    QVERIFY(seen.rowsAfterClick.isEmpty());
    clearOpenNewsList();   // no window open: nothing to do
}

// The main program, copied into a folder of its own with the real plug-in
// beside it, chooses "Was ist neu?". The host reports what it saw on its
// standard output (see runHost below).
void TestNewsWindow::whatsNewInTheMainProgram_data()
{
    QTest::addColumn<QByteArray>("log");   // "-" for no change log
    QTest::addColumn<QStringList>("expected");

    const QString title = QStringLiteral("TITLE Neuerungen im Programm (libNovelet.so v%1)").arg(FIMBREL_FILE_VERSION);
    QTest::newRow("the window with the change log")
        << sampleLog() << QStringList{title, "ROOTS Fimbrel|Novelet", "ROW0 Suche findet Umlaute"};
    QTest::newRow("the window without a change log")
        << QByteArray("-") << QStringList{title, "ROOTS ", "ROW0 Schwerwiegender Fehler!"};
    QTest::newRow("a cut change log ends in the file-error message, no window")
        << sampleLog().left(704 + 100)
        << QStringList{"MESSAGE Versuch hinter dem Dateiende zu lesen\\n\\nDatei: %1Changes.qnw"};
}

void TestNewsWindow::whatsNewInTheMainProgram()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, expected);

    const QString host = m_folder + QStringLiteral("Fimbrel");
    // A hard link where the file system allows it: the program folder is
    // the folder of the name the program was started by.
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(), QFile::encodeName(host).constData())
        != 0)
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), host));
    QFile::remove(m_plugin);
    QVERIFY(QFile::copy(QStringLiteral(FIMBREL_BIN_DIR "/libNovelet.so"), m_plugin));
    if (log != "-")
        writeBytes(m_folder + QStringLiteral("Changes.qnw"), log);

    QProcess process;
    process.start(host, {QStringLiteral("--host-whats-new")});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : expected) {
        if (line.contains(QLatin1String("%1")))
            line = line.arg(m_folder);
    }
    QCOMPARE(lines, expected);

    if (expected.first().startsWith(QLatin1String("TITLE"))) {
        platform::Registry registry;
        QVERIFY(registry.openKey(kVersionsKey, false));
        QCOMPARE(registry.readString(QStringLiteral("Name")), QStringLiteral("libNovelet.so"));
        QCOMPARE(registry.readString(QStringLiteral("Current")), QStringLiteral(FIMBREL_FILE_VERSION));
    }
}

namespace {

// The host side of whatsNewInTheMainProgram: the main window chooses
// "Was ist neu?"; the news window, if it opens, is described and closed;
// the messages the main program showed follow.
int runHost(int argc, char* argv[])
{
    QApplication app(argc, argv);
    platform::ScriptedPrompter prompter;
    mainwin::MainWindow window(prompter);
    window.FormCreate(QCoreApplication::applicationFilePath());
    window.show();

    QTimer::singleShot(0, [] {
        QWidget* news = QApplication::activeModalWidget();
        if (!news || news->objectName() != QLatin1String("TForm1"))
            return;
        const auto* tree = news->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        const auto* list = news->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
        printf("TITLE %s\n", qPrintable(news->windowTitle()));
        printf("ROOTS %s\n", qPrintable(topLevelTexts(tree).join(QLatin1Char('|'))));
        printf("ROW0 %s\n", qPrintable(list->topLevelItemCount() ? list->topLevelItem(0)->text(1) : QString()));
        news->close();
    });
    window.actions().Wasistneu1->trigger();
    for (QString message : prompter.messages())
        printf("MESSAGE %s\n", qPrintable(message.replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "--host-whats-new") == 0)
        return runHost(argc, argv);
    QApplication app(argc, argv);
    TestNewsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_newswindow.moc"
