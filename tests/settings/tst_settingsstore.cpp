/*
 * Tests the settings store (LoadSettings, ReadSettings, WriteSettings, DefaultSettings on a
 * ConfigT record) against the registry abstraction. The helpers read, write and delete single
 * registry values, so a test can plant a missing or wrongly typed value before a load. init wipes
 * the parent key before every test, so each one starts as a first start. The integer "Config Size"
 * under the program key is the stamp: the tests expect a load to read when it equals 4932 and to
 * reset and store the defaults otherwise. A read that meets an unreadable value throws
 * RegistryError, and the tests check how far the record was filled.
 */
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using platform::Registry;
using platform::RegistryError;

namespace {

// The program key holds only the stamp; the settings themselves sit one level below it, under
// SettingsKey.
const QString ProgramKey = QStringLiteral("Software\\Korvana\\Fimbo");
const QString SettingsKey = QStringLiteral("Software\\Korvana\\Fimbo\\Settings");

// Picks the registry type from the variant: a string variant is written as text and anything else
// as an integer via toInt. This is how rows plant values of the wrong type, such as the text "10"
// where an integer belongs. On failure, QVERIFY returns only from this helper.
void writeValue(const QString& key, const QString& name, const QVariant& value)
{
    Registry registry;
    QVERIFY(registry.openKey(key, true));
    if (value.typeId() == QMetaType::QString)
        registry.writeString(name, value.toString());
    else
        registry.writeInteger(name, value.toInt());
    registry.closeKey();
}

void deleteValue(const QString& key, const QString& name)
{
    Registry registry;
    QVERIFY(registry.openKey(key, false));
    QVERIFY(registry.deleteValue(name));
    registry.closeKey();
}

// Returns an invalid QVariant when the key or the value is missing, so callers can tell a missing
// value from an empty string. Strings come back as QString and every other type goes through
// readInteger.
QVariant readValue(const QString& key, const QString& name)
{
    Registry registry;
    if (!registry.openKey(key, false) || !registry.valueExists(name))
        return {};
    if (registry.valueType(name) == platform::RegistryValueType::String)
        return registry.readString(name);
    return registry.readInteger(name);
}

// Everything stored under the settings key, and the stamp.
QMap<QString, QVariant> storedSettings()
{
    // The stamp goes in under a parenthesised name, kept apart from the settings' own names, so
    // that one map comparison covers both keys. If the settings key is missing, the map holds only
    // that entry.
    QMap<QString, QVariant> values;
    Registry registry;
    if (registry.openKey(SettingsKey, false)) {
        for (const QString& name : registry.valueNames())
            values.insert(name, readValue(SettingsKey, name));
    }
    values.insert(QStringLiteral("(Config Size)"), readValue(ProgramKey, QStringLiteral("Config Size")));
    return values;
}

// For example, numbered("View Column ", 3) gives "View Column 0", "View Column 1" and "View Column
// 2"; a count of 0 gives an empty list.
QStringList numbered(const QString& base, int count)
{
    QStringList names;
    for (int n = 0; n < count; ++n)
        names << base + QString::number(n);
    return names;
}

// Fields named by their registry value, for the tables below.
using FieldGetter = std::function<QVariant(const ConfigT&)>;
// Byte fields are wrapped in int, so they compare equal to rows such as QVariant(44). A name not
// in the table yields an invalid QVariant.
QVariant field(const ConfigT& c, const QString& name)
{
    // Built once, on the first call; it covers only the names that the data tables below use.
    static const QHash<QString, FieldGetter> getters = {
        {"Save Searchstate", [](const ConfigT& c) { return QVariant(c.saveSearchstate); }},
        {"Load last Database", [](const ConfigT& c) { return QVariant(c.loadLastDatabase); }},
        {"Show ContaintsTree", [](const ConfigT& c) { return QVariant(c.showContaintsTree); }},
        {"View Column 1", [](const ConfigT& c) { return QVariant(c.viewColumn[1]); }},
        {"Main Width", [](const ConfigT& c) { return QVariant(c.mainWidth); }},
        {"Window State", [](const ConfigT& c) { return QVariant(int(c.windowState)); }},
        {"Baloon Time", [](const ConfigT& c) { return QVariant(int(c.baloonTime)); }},
        {"Column Width 24", [](const ConfigT& c) { return QVariant(c.columnWidth[24]); }},
        {"Temp Directory", [](const ConfigT& c) { return QVariant(c.tempDirectory); }},
        {"Last load 0", [](const ConfigT& c) { return QVariant(c.lastLoad[0]); }},
        {"Last load 9", [](const ConfigT& c) { return QVariant(c.lastLoad[9]); }},
        {"Passwort", [](const ConfigT& c) { return QVariant(c.passwort); }},
        {"Username", [](const ConfigT& c) { return QVariant(c.username); }},
        {"Host", [](const ConfigT& c) { return QVariant(c.host); }},
        {"Proxy Host", [](const ConfigT& c) { return QVariant(c.proxyHost); }},
        {"Proxy Username", [](const ConfigT& c) { return QVariant(c.proxyUsername); }},
        {"ContaintsTree Items", [](const ConfigT& c) { return QVariant(c.containtsTreeItems); }},
        {"Last Picture folder", [](const ConfigT& c) { return QVariant(c.lastPictureFolder); }},
        {"Size 0", [](const ConfigT& c) { return QVariant(c.fonts[0].size); }},
        {"Charset 2", [](const ConfigT& c) { return QVariant(int(c.fonts[2].charset)); }},
        {"Color 1", [](const ConfigT& c) { return QVariant(c.fonts[1].color); }},
        {"Name 0", [](const ConfigT& c) { return QVariant(c.fonts[0].name); }},
    };
    // For an unknown name, value() returns an empty std::function, which tests false.
    const auto getter = getters.value(name);
    return getter ? getter(c) : QVariant();
}

} // namespace

// Each test works on its own registry state, which init resets; m_dir is shared by all tests for
// the whole run.
class TestSettingsStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Passed as the program folder to LoadSettings and DefaultSettings; the download folder is
    // made below it.
    QString programFolder() const { return m_dir.path() + QStringLiteral("/programm/"); }

    // Settings as a user leaves them: the defaults plus values of every
    // kind that differ from a zeroed record.
    ConfigT storedRecord() const
    {
        ConfigT c;
        DefaultSettings(c, programFolder());
        // The history, geometry and window state set here are fields that DefaultSettings leaves
        // alone. The proxy host and user are set so that a value read back differs from the empty
        // string of a zeroed record, which the "after" checks below rely on.
        c.lastLoad[0] = QStringLiteral("/filme/Sammlung.fmz");
        c.lastDatabasefile = QStringLiteral("/filme/Sammlung.fmz");
        c.lastPictureFolder = QStringLiteral("/bilder/");
        c.mainTop = 10;
        c.mainLeft = 20;
        c.mainHeight = 600;
        c.mainWidth = 800;
        c.windowState = 2;
        c.proxyHost = QStringLiteral("proxy.lan");
        c.proxyUsername = QStringLiteral("puser");
        return c;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // QTest calls init before every test function and before each data row. Deleting the parent
    // key removes both the stamp and all settings.
    void init()
    {
        Registry registry;
        registry.deleteKey(QStringLiteral("Software\\Korvana"));
    }

    // With nothing stored, LoadSettings must fill in the defaults, store them and write the stamp.
    // windowState stays 0 from the zeroed record because the defaults do not touch it.
    void firstStartStoresDefaults()
    {
        ConfigT config{};
        LoadSettings(config, programFolder());

        QCOMPARE(readValue(ProgramKey, "Config Size"), QVariant(4932));
        QCOMPARE(config.windowState, quint8(0));
        QCOMPARE(config.columnPositions, QStringLiteral("-1,0,1,2,3,14,4,8,11,12,"));
        // Both arrays have 26 elements. Elements not listed are value-initialised, so view columns
        // 15 to 25 are false.
        const std::array<bool, 26> shown = {true, true,  true,  true, true, false, false, false,
                                            true, false, false, true, true, false, true};
        const std::array<qint32, 26> widths = {50, 215, 85, 80, 63, 100, 40, 30, 35, 70, 80, 66,  30,
                                               66, 25,  68, 65, 85, 65,  59, 86, 66, 40, 75, 175, 80};
        QVERIFY(config.viewColumn == shown);
        QVERIFY(config.columnWidth == widths);
        QCOMPARE(config.host, QStringLiteral("192.168.0.10"));
        QCOMPARE(config.containtsTreeItems, QStringLiteral("++++++++++"));
        QCOMPARE(config.fonts[2].color, -16777208);
        QCOMPARE(config.downloadDirectory, programFolder() + "Heruntergeladene Cover/");
        // The load creates the download folder; it does not just name it.
        QVERIFY(QDir(config.downloadDirectory).exists());
        QVERIFY(config.lastLoad[0].isEmpty());

        // What was stored is what was loaded.
        ConfigT reread{};
        // The stamp is now current, so ReadSettings alone must give the record back, which proves
        // that each default was stored.
        ReadSettings(reread);
        QVERIFY(reread == config);
    }

    // clang-format off
    void stampDecidesBetweenReadAndReset_data()
    {
        QTest::addColumn<QVariant>("stamp");   // invalid QVariant: no stamp value
        QTest::addColumn<bool>("dropProgramKey");
        QTest::addColumn<bool>("reset");
        // Only the exact integer 4932 keeps the stored values. An older number, the same digits
        // stored as text, a missing value and a missing program key each lead to a reset.
        QTest::newRow("current stamp") << QVariant(4932) << false << false;
        QTest::newRow("older stamp") << QVariant(4931) << false << true;
        QTest::newRow("stamp as text") << QVariant(QStringLiteral("4932")) << false << true;
        QTest::newRow("stamp missing") << QVariant() << false << true;
        QTest::newRow("no program key") << QVariant() << true << true;
    }
    // clang-format on

    void stampDecidesBetweenReadAndReset()
    {
        QFETCH(QVariant, stamp);
        QFETCH(bool, dropProgramKey);
        QFETCH(bool, reset);

        ConfigT stored = storedRecord();
        // A user name unlike the default makes a reset visible as the default name.
        stored.username = QStringLiteral("gespeichert");
        WriteSettings(stored);
        // WriteSettings stores the stamp, so it is removed first and each row then decides the
        // stamp alone.
        deleteValue(ProgramKey, "Config Size");
        if (stamp.isValid())
            writeValue(ProgramKey, "Config Size", stamp);
        if (dropProgramKey)
            Registry().deleteKey(ProgramKey);

        // The reset keeps what the record holds in memory for the values
        // the defaults leave alone, here a record fresh from the start.
        ConfigT config{};
        // After a reset, "Last Picture folder" must hold this in-memory value and not the stored
        // "/bilder/". This shows that the reset writes the whole record and does not read the old
        // values.
        config.lastPictureFolder = QStringLiteral("/im/speicher/");
        LoadSettings(config, programFolder());

        if (reset) {
            QCOMPARE(config.username, QStringLiteral("fimbo"));
            QVERIFY(config.lastLoad[0].isEmpty());
            // The last database file and mainWidth keep the zeroed record's values even though
            // storage held others, so nothing stored was read on a reset.
            QVERIFY(config.lastDatabasefile.isEmpty());
            QCOMPARE(config.mainWidth, 0);
            QCOMPARE(readValue(SettingsKey, "Last load 0"), QVariant(QString()));
            QCOMPARE(readValue(SettingsKey, "Last databasefile"), QVariant(QString()));
            QCOMPARE(readValue(SettingsKey, "Last Picture folder"), QVariant("/im/speicher/"));
            QCOMPARE(readValue(SettingsKey, "Username"), QVariant("fimbo"));
        } else {
            QVERIFY(config == stored);
        }
        // Whichever branch ran, the stamp is current again afterwards.
        QCOMPARE(readValue(ProgramKey, "Config Size"), QVariant(4932));
    }

    // clang-format off
    void storedValuesAreFittedToTheRecord_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        const QString forty = QString(40, 'u');
        // Strings are cut to fixed lengths: user name and password to 30, host to 50, tree items
        // to 10, font name to 200 and recent file to 255. The picture folder is not cut.
        QTest::newRow("Username cut to 30") << "Username" << QVariant(forty) << QVariant(forty.left(30));
        QTest::newRow("Passwort cut to 30") << "Passwort" << QVariant(QString(31, 'p')) << QVariant(QString(30, 'p'));
        QTest::newRow("Host cut to 50") << "Host" << QVariant(QString(60, 'h')) << QVariant(QString(50, 'h'));
        QTest::newRow("tree items cut to 10") << "ContaintsTree Items" << QVariant("++-+++++++++")
                                              << QVariant("++-+++++++");
        QTest::newRow("font name cut to 200") << "Name 0" << QVariant(QString(250, 'n')) << QVariant(QString(200, 'n'));
        QTest::newRow("recent file cut to 255") << "Last load 9" << QVariant(QString(300, 'f'))
                                                << QVariant(QString(255, 'f'));
        QTest::newRow("picture folder uncut") << "Last Picture folder" << QVariant(QString(1000, 'b'))
                                              << QVariant(QString(1000, 'b'));
        // Twenty-nine 'u' plus one character taking two UTF-16 units makes 31 units. A cut at 30
        // would split the pair, so the whole character is dropped and 29 units remain.
        QTest::newRow("cut keeps surrogate pairs whole")
            << "Username" << QVariant(QString(29, 'u') + QString::fromUtf8("\xF0\x9F\x8E\xAC"))
            << QVariant(QString(29, 'u'));
        // Integers stored in byte fields wrap modulo 256: 300 - 256 = 44, 258 - 256 = 2, and -1
        // becomes 255.
        QTest::newRow("Baloon Time 300 reads 44") << "Baloon Time" << QVariant(300) << QVariant(44);
        QTest::newRow("Window State 258 reads 2") << "Window State" << QVariant(258) << QVariant(2);
        QTest::newRow("Charset -1 reads 255") << "Charset 2" << QVariant(-1) << QVariant(255);
        // A missing text value reads as an empty string, whereas the missing booleans, widths and
        // charsets in the next test stop the read.
        QTest::newRow("missing text reads empty") << "Proxy Host" << QVariant() << QVariant(QString());
    }
    // clang-format on

    void storedValuesAreFittedToTheRecord()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);

        // A full, valid record is written first, so only the value under test is off.
        WriteSettings(storedRecord());
        if (stored.isValid())
            writeValue(SettingsKey, name, stored);
        else
            deleteValue(SettingsKey, name);

        ConfigT config{};
        ReadSettings(config);
        QCOMPARE(field(config, name), expected);
    }

    // clang-format off
    void unreadableValueStopsTheRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("replacement");   // invalid: the value is deleted
        // "before" names a value the read reaches ahead of the bad one, and "after" names one it
        // reaches later. Together they pin the bad value's place in the read order.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Each pair brackets the bad value in the order that valuesAreWrittenInReadOrderStampLast
        // lists; for example, "Display Searchtool" comes between "Save Searchstate" and "Load last
        // Database".
        QTest::newRow("missing boolean") << "Display Searchtool" << QVariant() << "Save Searchstate"
                                         << "Load last Database";
        QTest::newRow("column flag as text") << "View Column 0" << QVariant("1") << "Show ContaintsTree"
                                             << "View Column 1";
        QTest::newRow("integer as text") << "Baloon Time" << QVariant("10") << "Main Width" << "Window State";
        QTest::newRow("missing column width") << "Column Width 25" << QVariant() << "Column Width 24"
                                              << "Last load 0";
        QTest::newRow("text as integer") << "Host" << QVariant(7) << "Passwort" << "Proxy Host";
        QTest::newRow("missing charset") << "Charset 1" << QVariant() << "Size 0" << "Color 1";
    }
    // clang-format on

    void unreadableValueStopsTheRead()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, replacement);
        QFETCH(QString, before);
        QFETCH(QString, after);

        const ConfigT stored = storedRecord();
        WriteSettings(stored);
        if (replacement.isValid())
            writeValue(SettingsKey, name, replacement);
        else
            deleteValue(SettingsKey, name);

        ConfigT config{};
        // The record keeps whatever was read before the throw.
        QVERIFY_THROWS_EXCEPTION(RegistryError, ReadSettings(config));
        QCOMPARE(field(config, before), field(stored, before));
        QCOMPARE(field(config, after), field(ConfigT{}, after));
        // This guards the check above it: if the stored and zeroed values were equal, an unreached
        // field could not be told from a read one.
        QVERIFY(field(stored, after) != field(ConfigT{}, after));
    }

    // One unreadable value: the load keeps the message (the error), the
    // values it never reached hold the defaults, and writing the record
    // back touches nothing the user did not change.
    // clang-format off
    void stoppedReadNeverSpreads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("replacement");   // invalid: the value is deleted
        QTest::addColumn<QString>("after");          // a value the read never reached
        // Each "after" field comes later in the read order than the bad value, and its default
        // differs from a zeroed record's.
        QTest::newRow("last boolean as text") << "Show ContaintsTree" << QVariant("ja") << "Column Width 24";
        QTest::newRow("byte as text") << "Baloon Time" << QVariant("10") << "Temp Directory";
        QTest::newRow("missing column width") << "Column Width 3" << QVariant() << "ContaintsTree Items";
        QTest::newRow("text as integer") << "Host" << QVariant(7) << "ContaintsTree Items";
        QTest::newRow("missing charset") << "Charset 1" << QVariant() << "Color 1";
    }
    // clang-format on

    void stoppedReadNeverSpreads()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, replacement);
        QFETCH(QString, after);

        WriteSettings(storedRecord());
        if (replacement.isValid())
            writeValue(SettingsKey, name, replacement);
        else
            deleteValue(SettingsKey, name);
        // The snapshot includes the damaged value and the stamp.
        const QMap<QString, QVariant> before = storedSettings();

        ConfigT config{};
        QVERIFY_THROWS_EXCEPTION(RegistryError, LoadSettings(config, programFolder()));
        ConfigT defaults{};
        DefaultSettings(defaults, programFolder());
        QCOMPARE(field(config, after), field(defaults, after));
        // The default must differ from the zeroed value, or the check above could pass without the
        // defaults ever being filled in.
        QVERIFY(field(config, after) != field(ConfigT{}, after));

        // Written back unchanged (as every exit and focus change does):
        // not one stored value moves, the damaged one included.
        WriteSettings(config);
        // The unreached fields hold defaults in memory, yet storage still holds the user's values
        // for them after the write.
        QCOMPARE(storedSettings(), before);

        // What the user changes is stored, and from then on follows the
        // record as any value read correctly, back to its default too.
        QMap<QString, QVariant> expected = before;
        // The expected map is updated after each write, so only "Name 0" may differ from the
        // snapshot. The second font shows that a changed value keeps following the record.
        for (const QString& font : {QStringLiteral("DejaVu Sans"), QStringLiteral("MS Sans Serif")}) {
            config.fonts[0].name = font;
            WriteSettings(config);
            expected.insert(QStringLiteral("Name 0"), font);
            QCOMPARE(storedSettings(), expected);
        }

        // "Standard" asks for every default: all are stored, and the next
        // read goes through.
        DefaultSettings(config, programFolder());
        WriteSettings(config);
        ConfigT reread{};
        ReadSettings(reread);
        QCOMPARE(field(reread, after), field(defaults, after));
    }

    void valuesAreWrittenInReadOrderStampLast()
    {
        WriteSettings(storedRecord());

        // There are 17 booleans, 26 view column flags, 12 integers, 26 widths, 10 recent files and
        // 13 texts, then five values for each of three fonts: 119 names in all.
        QStringList expected = {"Security Questions",         "Save Position",
                                "Database Autosave",          "Inform Longest Getout",
                                "Highlight Longest Getout",   "Show startup Tips",
                                "Display Browser Thumbnails", "Display Baloon Info",
                                "Save Searchstate",           "Display Searchtool",
                                "Load last Database",         "Mark Entrys for add Cover",
                                "Display Detailinfo",         "Display Gridlines",
                                "Automatic Word Wrap",        "Use Proxy",
                                "Show ContaintsTree"};
        expected << numbered("View Column ", 26);
        expected << QStringList{
            "Longest Getout", "Main Top",    "Main Left",           "Main Height",
            "Main Width",     "Baloon Time", "Window State",        "Thumbnail Size",
            "Port",           "Proxy Port",  "ContaintsTree Width", "Online Results Width"};
        expected << numbered("Column Width ", 26);
        expected << numbered("Last load ", 10);
        expected << QStringList{"Ignore Info",        "Temp Directory",   "Download Directory",
                                "Last databasefile",  "Column Positions", "Last Picture folder",
                                "Username",           "Passwort",         "Host",
                                "Proxy Host",         "Proxy Username",   "Proxy Passwort",
                                "ContaintsTree Items"};
        // Font values are grouped by slot, in the order Charset, Color, Height, Name, Size within
        // each slot.
        for (int n = 0; n < 3; ++n) {
            for (const char* base : {"Charset ", "Color ", "Height ", "Name ", "Size "})
                expected << QString::fromLatin1(base) + QString::number(n);
        }

        Registry registry;
        QVERIFY(registry.openKey(SettingsKey, false));
        QCOMPARE(registry.valueNames(), expected);
        // The stamp sits alone under the program key.
        QVERIFY(registry.openKey(ProgramKey, false));
        QCOMPARE(registry.valueNames(), QStringList{"Config Size"});
        QCOMPARE(registry.readInteger("Config Size"), 4932);
    }

    void changedRecordSurvivesWriteAndRead()
    {
        // Fields of every kind are changed, including a path with a non-ASCII letter and a whole
        // font slot, so every conversion path round-trips through storage.
        ConfigT changed = storedRecord();
        changed.securityQuestions = false;
        changed.useProxy = true;
        changed.viewColumn[25] = true;
        changed.columnWidth[13] = 123;
        changed.lastLoad[9] = QStringLiteral("/filme/Ältere Sammlung.fmz");
        changed.ignoreInfo = QStringLiteral("Anna;Ben;");
        changed.longestGetout = 365;
        changed.baloonTime = 120;
        changed.thumbnailSize = 360;
        changed.port = 2121;
        changed.proxyPort = 8080;
        changed.passwort = QStringLiteral("gehe im");
        changed.containtsTreeItems = QStringLiteral("+-+-+-+-+-");
        // The slot is replaced as a whole, so every member of it goes through storage.
        changed.fonts[1] = FontSlot{0, 0x00336699, -16, QStringLiteral("DejaVu Sans"), 0, 12, {}};
        changed.onlineResultsWidth = 250;
        WriteSettings(changed);

        ConfigT reread{};
        LoadSettings(reread, programFolder());
        QVERIFY(reread == changed);
    }

    void defaultsKeepHistoryAndLayout()
    {
        ConfigT config = storedRecord();
        config.fonts[0].style.bold = true;
        // securityQuestions shows that a preference is reset, while the font style and the fields
        // set by storedRecord must survive.
        config.securityQuestions = false;
        const ConfigT before = config;

        DefaultSettings(config, programFolder());

        QVERIFY(config.securityQuestions);
        QVERIFY(config.lastLoad == before.lastLoad);
        QCOMPARE(config.lastDatabasefile, before.lastDatabasefile);
        QCOMPARE(config.lastPictureFolder, before.lastPictureFolder);
        QCOMPARE(config.mainWidth, before.mainWidth);
        QCOMPARE(config.windowState, before.windowState);
        QVERIFY(config.fonts[0].style.bold);
    }

    // clang-format off
    void defaultTempDirectory_data()
    {
        // The working copies must survive a reboot for crash recovery, so the
        // default is the user's cache folder, never $TMPDIR or /tmp.
        QTest::addColumn<QByteArray>("cacheHome");
        QTest::addColumn<QString>("expected");
        const QString folder = m_dir.path();
        // The trailing slash must not produce a double slash. Following the XDG base directory
        // rule, an empty or relative XDG_CACHE_HOME is ignored and ~/.cache is used instead.
        QTest::newRow("set") << QFile::encodeName(folder) << folder + "/Korvana/Fimbrel/";
        QTest::newRow("set with slash") << QFile::encodeName(folder + "/") << folder + "/Korvana/Fimbrel/";
        QTest::newRow("empty: ~/.cache") << QByteArray("") << QDir::homePath() + "/.cache/Korvana/Fimbrel/";
        QTest::newRow("relative: ignored") << QByteArray("cache") << QDir::homePath() + "/.cache/Korvana/Fimbrel/";
    }
    // clang-format on

    void defaultTempDirectory()
    {
        QFETCH(QByteArray, cacheHome);
        QFETCH(QString, expected);

        // The variable is restored right after the call, so later rows and tests see the original
        // environment.
        const QByteArray saved = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cacheHome);
        ConfigT config{};
        DefaultSettings(config, programFolder());
        qputenv("XDG_CACHE_HOME", saved);
        QCOMPARE(config.tempDirectory, expected);
        // Only the value: the folder is made when a working copy needs it.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("Korvana/Fimbrel")));
    }

    void downloadFolderThatCannotBeCreatedIsIgnored()
    {
        // A regular file stands where a parent folder of the program path must be, so the download
        // folder cannot be created. DefaultSettings must still set the path and not fail.
        const QString blocker = m_dir.filePath("datei");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        ConfigT config{};
        DefaultSettings(config, blocker + "/programm/");
        QCOMPARE(config.downloadDirectory, blocker + "/programm/Heruntergeladene Cover/");
        QVERIFY(!QDir(config.downloadDirectory).exists());
    }
};

// Runs with a QCoreApplication only; no GUI is needed.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
