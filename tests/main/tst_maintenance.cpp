// Conversion during the load, "Datenbank sortieren" and "Eigenschaften"
// through the main window's menu, offscreen with a scripted prompter.

#include "FreshSettings.h"
#include "gui/DatabaseTestKit.h"
#include "main/MainWindow.h"
#include "browser/widgets/EntryBrowser.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "support/PermissionsApply.h"
#include "settings/SettingsStore.h"
#include "store/HeaderScan.h"
#include "store/VersionProbe.h"
#include "store/widgets/ConversionProgressBox.h"
#include "store/widgets/PropertiesDialog.h"
#include "store/widgets/SortDialog.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <sys/stat.h>

using mainwin::MainWindow;
using platform::Answer;
using platform::PasswordAnswer;

namespace {

// Builds the fixed executable path every test in this file passes to FormCreate.
const QString Executable = QStringLiteral("/opt/fimbrel/Fimbrel");

// Runs `work` on the modal dialog of type T once it shows; returns whether
// it did.
template <typename T>
void onModal(bool& ran, std::function<void(T&)> work)
{
    // Looks only once, right after the event loop turns. If the active modal widget is not a T at
    // that moment, `ran` stays false and nothing is rejected.
    QTimer::singleShot(0, [&ran, work] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ran = true;
        work(*dialog);
        // Rejects whatever `work` left open, so the trigger call in the test can return from the
        // modal loop.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Flattens the tree depth-first, reading only column 0 and indenting two spaces per level. For
// example, a top item Datei with a child Drama (1) gives "Datei" and then "  Drama (1)".
QStringList treeLines(QTreeWidget* tree)
{
    QStringList lines;
    // Declared as a std::function rather than auto, so the lambda can call itself through the
    // captured reference.
    const std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* item, int depth) {
        lines << QString(2 * depth, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        add(tree->topLevelItem(i), 0);
    return lines;
}

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void oldFileIsConvertedWhenTheUserAgrees_data();
    void oldFileIsConvertedWhenTheUserAgrees();
    void headerlessCurrentFileKeepsItsEntries();
    void failedConversionShowsTheFileErrorAndOpensNothing();
    void failedSortKeepsTheDialogAndTheWorkingCopy();
    void sortingRewritesTheWorkingCopyAndRefreshes();
    void propertiesShowTheTreeAndStoreValidInput_data();
    void propertiesShowTheTreeAndStoreValidInput();
    void passwordButtons();
    void chartsCountAsTheTreeAndSaveAsPng();

private:
    // Every database, image folder and chart file the tests create lives in m_dir.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Opens `db` through "Laden"; `answers` scripts what the load asks after
    // the file dialog.
    void laden(MainWindow& window, platform::ScriptedPrompter& prompter, const QString& db,
               const std::function<void()>& answers = {})
    {
        // The file answer goes first because Laden's file dialog is the first prompt. `answers`
        // then queues what the load asks next, in the order it asks.
        prompter.answerFile(db);
        if (answers)
            answers();
        window.actions().Laden1->trigger();
    }
    QTemporaryDir m_dir;
};

// Runs before each test function with fresh settings. With loadLastDatabase and
// informLongestGetout off, FormCreate neither opens a database nor prompts on its own.
void TestMaintenance::init()
{
    QVERIFY(m_dir.isValid());
    ConfigT config = freshSettings(m_dir.path());
    config.loadLastDatabase = false;
    config.informLongestGetout = false;
    WriteSettings(config);
}

void TestMaintenance::oldFileIsConvertedWhenTheUserAgrees_data()
{
    QTest::addColumn<bool>("agree");
    QTest::newRow("Ja: converted, changed, saved in the current layout") << true;
    QTest::newRow("Nein: not opened, nothing written") << false;
}

void TestMaintenance::oldFileIsConvertedWhenTheUserAgrees()
{
    QFETCH(bool, agree);
    // The bool becomes 1 or 0 in the name, so the two rows use separate files. The Ja row's file,
    // Alt1.fmz, is the one the image folder name below depends on.
    const QString db = path(QStringLiteral("Alt%1.fmz").arg(agree));
    writeBytes(db, readBytes(QStringLiteral(FIMBREL_FIXTURES "/store/old-layout2.fmz")));
    const QByteArray before = readBytes(db);

    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    // Yes answers the conversion question. For Ja, an Ok for the following message and the
    // password "alt" are queued after it.
    laden(window, prompter, db, [&] {
        prompter.answer(agree ? Answer::Yes : Answer::No);
        if (agree)
            prompter.answer(Answer::Ok).answerPassword(PasswordAnswer::Ok, QStringLiteral("alt"));
    });

    QCOMPARE(prompter.unexpected(), 0);
    // asked() index 0 is the file dialog, so index 1 must be the conversion warning.
    QVERIFY(prompter.asked().at(1).message.text.startsWith(QStringLiteral("Achtung! Diese Datei")));
    // The database file on disk is byte for byte the fixture; only the working copy was converted.
    QCOMPARE(readBytes(db), before);   // only the working copy changed
    auto* box = window.findChild<store::ConversionProgressBox*>(QStringLiteral("AdvGroupBox1"));
    // The progress box must be hidden with its animation stopped after the load, whether it
    // converted or not.
    QVERIFY(box && box->isHidden() && !box->animationRunning());
    QCOMPARE(window.database().isOpen(), agree);
    if (!agree)
        return;
    // The record cut short at the end is said.
    QVERIFY(prompter.asked().at(2).message.text.contains(QStringLiteral("100 Bytes")));
    QVERIFY(window.database().isChanged());
    QCOMPARE(window.database().accessMode(), int(store::FullAccess));
    QCOMPARE(window.browser().model().rowCount(), 4);
    const QString images = path(QStringLiteral("Alt1 (Image Folder)"));
    // The conversion wrote two files into the image folder beside the database.
    QCOMPARE(QDir(images).entryList(QDir::Files).size(), 2);

    window.actions().Speichern1->trigger();
    QVERIFY(!window.database().isChanged());
    // Saving writes the working copy back, so the file's version stamp becomes the program
    // version.
    QCOMPARE(store::FileVersionOfDatabase(db), QString::fromLatin1(ProgramVersion));
    const store::WorkingCopy saved(db, store::WorkingCopy::Mode::ReadOnly);
    // Five records means the header first, then the four entries the list showed.
    QCOMPARE(saved.count(), 5);
    QCOMPARE(store::scanHeaders(saved, store::Propertys()).props.RwPasswort, QStringLiteral("alt"));
}

void TestMaintenance::headerlessCurrentFileKeepsItsEntries()
{
    // No header, so no "LV@": version "0.0.0.0", which asks to convert; the
    // records fit only the current layout and stay as they are.
    const QString db = path(QStringLiteral("OhneKopf.fmz"));
    // Two encoded records are written with no header record before them.
    const QByteArray bytes = store::encodeRecord(film(QStringLiteral("Alien")))
                           + store::encodeRecord(film(QStringLiteral("Brazil")));
    writeBytes(db, bytes);
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    laden(window, prompter, db, [&] { prompter.answer(Answer::Yes); });
    QCOMPARE(prompter.unexpected(), 0);
    QVERIFY(window.database().isOpen());
    QCOMPARE(window.database().accessMode(), int(store::FullAccess));
    QCOMPARE(window.browser().model().rowCount(), 2);
    // The working copy and the file both equal the input bytes. The conversion left the records
    // untouched and added no header.
    QCOMPARE(readBytes(window.database().workingCopyPath()), bytes);
    QCOMPARE(readBytes(db), bytes);
}

void TestMaintenance::failedConversionShowsTheFileErrorAndOpensNothing()
{
    const QString db = path(QStringLiteral("Gesperrt.fmz"));
    writeBytes(db, readBytes(QStringLiteral(FIMBREL_FIXTURES "/store/old-layout1.fmz")));
    const QString images = path(QStringLiteral("Gesperrt (Image Folder)"));
    QDir().mkpath(images);
    // The image folder is made read-only (0500) before the load, which must then fail with a file
    // access error.
    QVERIFY(::chmod(QFile::encodeName(images).constData(), 0500) == 0);
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    {
        PermissionsApply asUser;
        // Yes answers the conversion question, and Ok answers the error message.
        laden(window, prompter, db, [&] { prompter.answer(Answer::Yes).answer(Answer::Ok); });
    }
    ::chmod(QFile::encodeName(images).constData(), 0700);
    QCOMPARE(prompter.unexpected(), 0);
    QVERIFY2(prompter.messages().last().startsWith(QStringLiteral("Dateizugriff verweigert")),
             qPrintable(prompter.messages().last()));
    QVERIFY(!window.database().isOpen());
    QVERIFY(window.findChild<store::ConversionProgressBox*>()->isHidden());
    // The working copy must equal the original, so nothing partly converted remains.
    QCOMPARE(readBytes(window.database().workingCopyPath()), readBytes(db));
    // The read-only folder must stay completely empty.
    QCOMPARE(QDir(images).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestMaintenance::failedSortKeepsTheDialogAndTheWorkingCopy()
{
    const QString db = path(QStringLiteral("NichtSortierbar.fmz"));
    writeDatabaseFile(db, {film(QStringLiteral("B")), film(QStringLiteral("A"))});
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    laden(window, prompter, db);
    // This is the folder holding the working copy. The dialog step below makes it read-only so the
    // sort cannot write there.
    const QString temp = platform::folderOf(window.database().workingCopyPath());
    const QByteArray before = readBytes(window.database().workingCopyPath());
    // Queued for the error message the failing sort shows.
    prompter.answer(Answer::Ok);

    bool ran = false;
    onModal<store::SortDialog>(ran, [&](store::SortDialog& dialog) {
        // Changed only inside `work`, so the load before it was unaffected. Mode 0700 is restored
        // right after the click.
        QVERIFY(::chmod(QFile::encodeName(temp).constData(), 0500) == 0);
        {
            PermissionsApply asUser;
            dialog.BtnSort->click();
        }
        ::chmod(QFile::encodeName(temp).constData(), 0700);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.BtnSort->isEnabled());
        // After the failure the dialog stays usable and reports no list refresh.
        QVERIFY(!dialog.listRefresh());
    });
    window.actions().Datenbanksortieren1->trigger();
    QVERIFY(ran);
    QCOMPARE(prompter.unexpected(), 0);
    QVERIFY(prompter.messages().last().startsWith(QStringLiteral("Dateizugriff verweigert")));
    QCOMPARE(readBytes(window.database().workingCopyPath()), before);
    QVERIFY(!window.database().isChanged());
}

void TestMaintenance::sortingRewritesTheWorkingCopyAndRefreshes()
{
    const QString db = path(QStringLiteral("Sortieren.fmz"));
    store::FilmRecord c = film(QStringLiteral("C")), a = film(QStringLiteral("A")), b = film(QStringLiteral("B"));
    // The Nr values run against the stored order C, A, B, so sorting by Nr must move the records.
    c.Nr = 30;
    a.Nr = 10;
    b.Nr = 20;
    writeDatabaseFile(db, {c, a, b});
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    laden(window, prompter, db);
    QVERIFY(window.database().isOpen());

    bool ran = false;
    onModal<store::SortDialog>(ran, [](store::SortDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Datenbank sortieren"));
        // Pairs of Nr and record index, ordered by Nr. Index 0 is the header, C sits at 1, A at 2
        // and B at 3, which gives {10,2}, {20,3}, {30,1}.
        QCOMPARE(dialog.entries(), (QList<store::SortEntry>{{10, 2}, {20, 3}, {30, 1}}));
        dialog.BtnSort->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("Sortiere Datenbank ... \nAbgeschlossen."));
    });
    window.actions().Datenbanksortieren1->trigger();
    QVERIFY(ran);
    QCOMPARE(prompter.unexpected(), 0);
    QVERIFY(window.database().isChanged());
    const store::WorkingCopy copy(window.database().workingCopyPath(), store::WorkingCopy::Mode::ReadOnly);
    QCOMPARE(copy.count(), 4);
    QCOMPARE(store::kindOf(copy.read(0)), store::RecordKind::Header);
    // After sorting, the records behind the header read A, B, C.
    QCOMPARE(copy.read(1).Name + copy.read(2).Name + copy.read(3).Name, QStringLiteral("ABC"));
    // The list was read again: its keys are the new record indexes.
    QList<int> keys;
    for (int row = 0; row < window.browser().model().rowCount(); ++row)
        keys << window.browser().model().index(row, 0).data(browser::EntryListModel::KeyRole).toInt();
    std::sort(keys.begin(), keys.end());
    // The keys are sorted before comparing because the list's own row order does not matter here.
    // Only the set 1, 2, 3 of new record indexes does.
    QCOMPARE(keys, (QList<int>{1, 2, 3}));
}

void TestMaintenance::propertiesShowTheTreeAndStoreValidInput_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("rw1");
    QTest::addColumn<QString>("rw2");
    QTest::addColumn<QString>("message");   // empty: stored
    // 30 x characters in both fields; the check below expects only the first 25 to be stored.
    QTest::newRow("valid, password of 30 characters cut to 25")
        << "Neuer Autor" << QString(30, QLatin1Char('x')) << QString(30, QLatin1Char('x')) << QString();
    QTest::newRow("repetition differs") << "Neuer Autor" << "a" << "b"
                                        << "Bitte Überprüfen sie das VOLLZUGRIFFS Passwort!";
    QTest::newRow("empty author wins over a differing pair") << "" << "a" << "b"
                                                             << "Bitte Überprüfen sie den Namen des Datenbankauthoren.";
    QTest::newRow("\"@\" in a password is refused (it would never match again)")
        << "Neuer Autor" << "p@ss" << "p@ss" << "Passwörter und der Name";
    QTest::newRow("a character outside Windows-1252 in the author")
        << "Autor ✓" << "" << "" << "Passwörter und der Name";
}

void TestMaintenance::propertiesShowTheTreeAndStoreValidInput()
{
    QFETCH(QString, author);
    QFETCH(QString, rw1);
    QFETCH(QString, rw2);
    QFETCH(QString, message);
    const QString db = path(QStringLiteral("Eigenschaften.fmz"));
    store::FilmRecord drama = film(QStringLiteral("Alien"));
    // The genre makes the tree show the line "  Drama (1)".
    drama.Genre = QStringLiteral("Drama");
    writeDatabaseFile(db, {drama});
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    laden(window, prompter, db);
    const store::Propertys before = window.database().props();
    // An Ok is queued only for the rows that expect a refusal message.
    if (!message.isEmpty())
        prompter.answer(Answer::Ok);

    bool ran = false;
    onModal<store::PropertiesDialog>(ran, [&](store::PropertiesDialog& dialog) {
        const QStringList lines = treeLines(dialog.Info);
        QCOMPARE(lines.first(), QStringLiteral("Datei"));
        QVERIFY(lines.contains(QStringLiteral("  Aktueller Status: Datei unverändert.")));
        QVERIFY(lines.contains(QStringLiteral("  Drama (1)")));
        QCOMPARE(dialog.Author->text(), QStringLiteral("Tester"));
        QCOMPARE(dialog.Version->text(), QString::fromLatin1(ProgramVersion));
        dialog.Author->setText(author);
        dialog.RwPasswort1->setText(rw1);
        dialog.RwPasswort2->setText(rw2);
        dialog.OkButton->click();
        QVERIFY(!dialog.isVisible());
    });
    window.actions().Eigenschaften1->trigger();
    QVERIFY(ran);
    QCOMPARE(prompter.unexpected(), 0);
    // In every row, refused ones included, the database counts as changed after Ok.
    QVERIFY(window.database().isChanged());
    const store::Propertys& props = window.database().props();
    if (message.isEmpty()) {
        QCOMPARE(props.Author, author);
        // left(25) here matches the 30-character row, e.g. 30 x stored as 25 x.
        QCOMPARE(props.RwPasswort, rw1.left(25));
        QCOMPARE(props.CTime, QStringLiteral("10:11"));
    } else {
        QVERIFY(prompter.messages().last().startsWith(message));
        // After a refusal, every property equals the snapshot taken before the dialog.
        QCOMPARE(props, before);
    }
}

void TestMaintenance::passwordButtons()
{
    const QString db = path(QStringLiteral("Passwort.fmz"));
    // The file carries two passwords. "voll" is given at the load and opens it with full access;
    // "lesen" is the other one.
    writeDatabaseFile(db, {film(QStringLiteral("Alien"))}, properties(QStringLiteral("voll"), QStringLiteral("lesen")));
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    laden(window, prompter, db, [&] { prompter.answerPassword(PasswordAnswer::Ok, QStringLiteral("voll")); });
    QCOMPARE(window.database().accessMode(), int(store::FullAccess));
    // Three answers in the order the buttons ask: No and then Yes for the two Button6Click calls,
    // and Yes for Button5Click.
    prompter.answer(Answer::No).answer(Answer::Yes).answer(Answer::Yes);

    bool ran = false;
    onModal<store::PropertiesDialog>(ran, [&](store::PropertiesDialog& dialog) {
        QCOMPARE(dialog.RwPasswort1->echoMode(), QLineEdit::Password);
        dialog.Button3Click();
        QCOMPARE(dialog.RwPasswort1->echoMode(), QLineEdit::Normal);
        QCOMPARE(dialog.RoPasswort1->echoMode(), QLineEdit::Password);
        QVERIFY(dialog.Timer1->isActive());
        QCOMPARE(dialog.Timer1->interval(), 500);
        // QTRY_COMPARE keeps the event loop running until the 500 ms timer has fired and the echo
        // mode is back to Password.
        QTRY_COMPARE(dialog.RwPasswort2->echoMode(), QLineEdit::Password);

        dialog.Button6Click();   // Nein
        QCOMPARE(dialog.RoPasswort1->text(), QStringLiteral("lesen"));
        dialog.Button6Click();   // Ja
        QCOMPARE(dialog.RoPasswort1->text() + dialog.RoPasswort2->text(), QString());
        QCOMPARE(dialog.RwPasswort1->text(), QStringLiteral("voll"));
        dialog.Button5Click();   // Ja
        QCOMPARE(dialog.RwPasswort1->text() + dialog.RwPasswort2->text(), QString());
        // "&Abbrechen": emptied edits take effect only through "&Ok".
        dialog.AbortButton->click();
    });
    window.actions().Eigenschaften1->trigger();
    QVERIFY(ran);
    QCOMPARE(prompter.unexpected(), 0);
    // scriptDone confirms all three queued answers were used.
    QVERIFY(prompter.scriptDone());
    // The first message is Button6's question about the read-only password.
    QCOMPARE(prompter.messages().first(), QStringLiteral("Das \"NUR LESEN\" Passwort wirklich löschen?"));
    QCOMPARE(window.database().props().RwPasswort, QStringLiteral("voll"));
    // Filling the edits was no change; the author edit was never touched.
    QVERIFY(!window.database().isChanged());
}

void TestMaintenance::chartsCountAsTheTreeAndSaveAsPng()
{
    const QString db = path(QStringLiteral("Diagramme.fmz"));
    QList<store::FilmRecord> films;
    for (const char* genre : {"Drama", "Drama", "Krimi", "drama"}) {
        store::FilmRecord f = film(QString::fromLatin1(genre));
        f.Genre = QString::fromLatin1(genre);
        // The years run 1990, 1997, 2004 and 2011. The decade chart must therefore show 2 in the
        // 1990s and 1 each in the 2000s and 2010s.
        f.Jahr = 1990 + int(films.size()) * 7;
        films << f;
    }
    writeDatabaseFile(db, films);
    platform::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.FormCreate(Executable);
    laden(window, prompter, db);
    const QString png = path(QStringLiteral("genres.png"));
    prompter.answerFile(png);

    bool ran = false;
    onModal<store::PropertiesDialog>(ran, [&](store::PropertiesDialog& dialog) {
        const QStringList lines = treeLines(dialog.Info);
        // Takes the two lines after the tree's "Genre (2)" heading. The genre bars must match them
        // text for text.
        QStringList treeGenres = lines.mid(lines.indexOf(QStringLiteral("Genre (2)")) + 1, 2);
        QStringList bars;
        for (const auto& [label, count] : dialog.shownBars())
            bars << QStringLiteral("  %1 (%2)").arg(label).arg(count);
        QCOMPARE(bars, treeGenres);
        dialog.showChart(store::PropertiesDialog::Chart::Decades);
        QCOMPARE(dialog.shownBars(), (QList<QPair<QString, qint64>>{{"1990er", 2}, {"2000er", 1}, {"2010er", 1}}));
        dialog.showChart(store::PropertiesDialog::Chart::Lending);
        // No film in the file is lent, so all four count as not lent.
        QCOMPARE(dialog.shownBars(), (QList<QPair<QString, qint64>>{{"verliehen", 0}, {"nicht verliehen", 4}}));
        // Saving the chart uses the file answer queued before the trigger.
        dialog.saveChartClick();
    });
    window.actions().Eigenschaften1->trigger();
    QVERIFY(ran);
    QCOMPARE(prompter.unexpected(), 0);
    // The saved file must start with the PNG signature bytes.
    QVERIFY(readBytes(png).startsWith("\x89PNG"));
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
