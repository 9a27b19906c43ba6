/*
 * Tests the dialog's logic without widgets. DatenSetzen turns a ConfigT into SettingsValues for
 * the controls, and DatenSichern copies those values back into a record. On the way back it cuts
 * texts to their capacities and throws ConversionError for a non-numeric port before anything is
 * written. IgnoreInfoChange, visibilityOf and chosenFolder cover the ignore-list rule, which
 * groups each check box shows, and the trailing slash on chosen folders. Each test starts from
 * DefaultSettings in a temporary folder.
 */
#include "settings/SettingsForm.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace settings;

class TestSettingsForm : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    ConfigT defaults() const
    {
        ConfigT config{};
        DefaultSettings(config, m_dir.path() + QStringLiteral("/programm/"));
        return config;
    }

    // Every field the dialog edits away from its default.
    static void changeEveryDialogField(ConfigT& c)
    {
        c.securityQuestions = !c.securityQuestions;
        c.loadLastDatabase = !c.loadLastDatabase;
        c.saveDatabaseAutosave = !c.saveDatabaseAutosave;
        c.showStartupTips = !c.showStartupTips;
        c.informLongestGetout = !c.informLongestGetout;
        // Every text and number differs from its default, so a value copied from the wrong control
        // shows up as a mismatch.
        c.ignoreInfo = QStringLiteral("Hans Müller;Ingrid Fischer;");
        c.longestGetout = 77;
        c.tempDirectory = QStringLiteral("/var/tmp/fimbrel/");
        c.downloadDirectory = QStringLiteral("/srv/cover/");
        // Flipping every column flag catches any swap between two columns whose defaults differ.
        for (bool& shown : c.viewColumn)
            shown = !shown;
        c.savePosition = !c.savePosition;
        c.saveSearchstate = !c.saveSearchstate;
        c.displayGridlines = !c.displayGridlines;
        c.displayDetailinfo = !c.displayDetailinfo;
        c.markEntrysForAddCover = !c.markEntrysForAddCover;
        c.automaticWordWrap = !c.automaticWordWrap;
        c.highlightLongestGetout = !c.highlightLongestGetout;
        c.displayBaloonInfo = !c.displayBaloonInfo;
        c.baloonTime = 42;
        c.displayBrowserThumbnails = !c.displayBrowserThumbnails;
        c.thumbnailSize = 250;
        c.showContaintsTree = !c.showContaintsTree;
        c.containtsTreeItems = QStringLiteral("+-+-+--++-");
        c.host = QStringLiteral("film.example");
        c.port = 8021;
        c.username = QStringLiteral("kelda");
        c.passwort = QStringLiteral("geheim");
        c.useProxy = !c.useProxy;
        c.proxyHost = QStringLiteral("10.1.2.3");
        c.proxyPort = 31280;
        c.proxyUsername = QStringLiteral("proxy-user");
        c.proxyPasswort = QStringLiteral("proxy-pw");
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // What the dialog shows of a record goes back into a record unchanged,
    // field by field: a value copied into a neighbour's field shows up here.
    void datenSichernPutsBackWhatDatenSetzenShowed()
    {
        ConfigT changed = defaults();
        changeEveryDialogField(changed);

        ConfigT target = defaults();
        // The values are taken from the changed record but saved into a default one, so each field
        // must travel through SettingsValues to match.
        DatenSichern(DatenSetzen(changed), target);
        QCOMPARE(target, changed);

        // And nothing outside the dialog's fields is touched.
        ConfigT untouched = changed;
        // The recent-file list, a column width and a font size get non-default values, so a reset
        // of any of them would show.
        untouched.lastLoad[0] = QStringLiteral("/daten/filme.fmz");
        untouched.columnWidth[3] = 99;
        untouched.fonts[1].size = 14;
        ConfigT copy = untouched;
        DatenSichern(DatenSetzen(changed), copy);
        QCOMPARE(copy, untouched);
    }

    void datenSetzenShowsTheTreeItemsAndPorts()
    {
        ConfigT config = defaults();
        // Characters other than "+", and positions past the string's end, read as unticked. "+x+"
        // gives true, false, true, and false for the rest.
        config.containtsTreeItems = QStringLiteral("+x+"); // short and foreign
        config.port = 21;
        config.proxyPort = 0;
        const SettingsValues v = DatenSetzen(config);
        const std::array<bool, TreeCategoryCount> expected{true, false, true};
        QCOMPARE(v.inhaltTreeItems, expected);
        QCOMPARE(v.port, QStringLiteral("21"));
        // Ports are shown as decimal text, and 0 is shown as "0" rather than left blank.
        QCOMPARE(v.proxyPort, QStringLiteral("0"));
        QCOMPARE(treeCategories().size(), TreeCategoryCount);
    }

    void textsAreCutToTheirCapacities()
    {
        ConfigT config = defaults();
        SettingsValues v = DatenSetzen(config);
        // Each text exceeds its capacity. Directories and the ignore list keep 255 characters,
        // hosts keep 50, and user names and passwords keep 30.
        v.tempDir = QStringLiteral("/t/") + QString(300, QLatin1Char('a'));
        v.coverDirectory = QStringLiteral("/c/") + QString(300, QLatin1Char('b'));
        v.ignoreInfo = QString(300, QLatin1Char('c'));
        v.host = QString(60, QLatin1Char('h'));
        v.proxyHost = QString(60, QLatin1Char('p'));
        v.username = QString(40, QLatin1Char('u'));
        v.passwort = QString(40, QLatin1Char('w'));
        v.proxyUser = QString(40, QLatin1Char('x'));
        v.proxyPasswort = QString(40, QLatin1Char('y'));
        v.ballonTime = 300; // keeps the low byte

        DatenSichern(v, config);
        QCOMPARE(config.tempDirectory, v.tempDir.left(255));
        QCOMPARE(config.downloadDirectory, v.coverDirectory.left(255));
        QCOMPARE(config.ignoreInfo.size(), 255);
        QCOMPARE(config.host.size(), 50);
        QCOMPARE(config.proxyHost.size(), 50);
        QCOMPARE(config.username.size(), 30);
        QCOMPARE(config.passwort.size(), 30);
        QCOMPARE(config.proxyUsername.size(), 30);
        QCOMPARE(config.proxyPasswort.size(), 30);
        // 300 - 256 = 44.
        QCOMPARE(config.baloonTime, quint8(44));
    }

    void treeItemsDecideTheTree_data()
    {
        QTest::addColumn<QList<int>>("unticked");
        QTest::addColumn<bool>("treeShown");
        QTest::addColumn<QString>("stored");
        // clang-format off
        QTest::newRow("all ticked")    << QList<int>{} << true << "++++++++++";
        // Each unticked index becomes "-" at its position. The tree stays on while any category is
        // ticked.
        QTest::newRow("two unticked")  << QList<int>{0, 9} << true << "-++++++++-";
        // Unticking every category stores ten "-" and switches the tree off.
        QTest::newRow("none ticked")   << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << false << "----------";
        // clang-format on
    }

    void treeItemsDecideTheTree()
    {
        QFETCH(QList<int>, unticked);
        QFETCH(bool, treeShown);
        QFETCH(QString, stored);
        ConfigT config = defaults();
        SettingsValues v = DatenSetzen(config);
        QVERIFY(v.showInhaltTree);
        for (int k : unticked)
            v.inhaltTreeItems[std::size_t(k)] = false;
        DatenSichern(v, config);
        QCOMPARE(config.containtsTreeItems, stored);
        QCOMPARE(config.showContaintsTree, treeShown);
    }

    // A port field that is no number stops the copy before anything reaches
    // the record, with the platform's German conversion message.
    void portThatIsNoNumberChangesNothing_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("proxyPort");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("emptied port")       << "" << "0" << "'' ist kein gültiger Integerwert";
        QTest::newRow("port with letters")  << "8o" << "0" << "'8o' ist kein gültiger Integerwert";
        QTest::newRow("emptied proxy port") << "21" << "" << "'' ist kein gültiger Integerwert";
        // When both ports are bad, the message names the port field, so it is checked first.
        QTest::newRow("both: port first")   << "x" << "y" << "'x' ist kein gültiger Integerwert";
        // clang-format on
    }

    void portThatIsNoNumberChangesNothing()
    {
        QFETCH(QString, port);
        QFETCH(QString, proxyPort);
        QFETCH(QString, message);
        const ConfigT before = defaults();
        SettingsValues v = DatenSetzen(before);
        v.secAsk = !v.secAsk; // copied before the ports in the old order
        v.port = port;
        v.proxyPort = proxyPort;
        ConfigT config = before;
        // DatenSichern must throw here; QFAIL turns a normal return into a failure.
        try {
            DatenSichern(v, config);
            QFAIL("no conversion error");
        } catch (const ConversionError& error) {
            QCOMPARE(error.text(), message);
        }
        // The record still equals the defaults, secAsk included, so no field was copied before the
        // throw.
        QCOMPARE(config, before);
    }

    void ignoreInfoEndsEveryNameWithASemicolon_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        const QString longText(300, QLatin1Char('n'));
        // clang-format off
        QTest::newRow("default name")  << "Unbekannt" << "Unbekannt;" << "Unbekannt;";
        QTest::newRow("cleared")       << "" << ";" << ";";
        // Text that already ends in ";" is left alone.
        QTest::newRow("already ends")  << "Hans; Ingrid;" << "Hans; Ingrid;" << "Hans; Ingrid;";
        // The field keeps the full text plus ";", but the record keeps only the first 255
        // characters, so the stored text has no semicolon.
        QTest::newRow("too long")      << longText << longText + ';' << longText.left(255);
        // clang-format on
    }

    void ignoreInfoEndsEveryNameWithASemicolon()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        ConfigT config = defaults();
        QCOMPARE(IgnoreInfoChange(typed, config), field);
        QCOMPARE(config.ignoreInfo, stored);
    }

    void eachGroupFollowsItsCheckBox()
    {
        SettingsValues v;
        // A default SettingsValues shows no group. Each flag alone shows only its own group, in
        // the order infoGetOut, ballonInfo, showThumb, showInhaltTree, useProxy.
        QCOMPARE(visibilityOf(v), Visibility{});
        v.infoGetOut = true;
        QCOMPARE(visibilityOf(v), (Visibility{true, false, false, false, false}));
        v = {};
        v.ballonInfo = true;
        QCOMPARE(visibilityOf(v), (Visibility{false, true, false, false, false}));
        v = {};
        v.showThumb = true;
        QCOMPARE(visibilityOf(v), (Visibility{false, false, true, false, false}));
        v = {};
        v.showInhaltTree = true;
        QCOMPARE(visibilityOf(v), (Visibility{false, false, false, true, false}));
        v = {};
        v.useProxy = true;
        QCOMPARE(visibilityOf(v), (Visibility{false, false, false, false, true}));
    }

    void chosenFoldersEndWithASlash()
    {
        // An empty answer stays empty and gets no slash.
        QCOMPARE(chosenFolder(QString()), QString());
        QCOMPARE(chosenFolder(QStringLiteral("/srv/cover")), QStringLiteral("/srv/cover/"));
        QCOMPARE(chosenFolder(QStringLiteral("/srv/cover/")), QStringLiteral("/srv/cover/"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsForm)
#include "tst_settingsform.moc"
