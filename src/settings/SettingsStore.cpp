#include "SettingsStore.h"

#include "SettingsLayout.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>

using platform::Registry;
using platform::RegistryError;
using platform::RegistryValueType;

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Booleans and bytes are read through readInteger, which refuses a missing
// value or one of another type; that refusal is what stops ReadSettings.
struct SettingsReader {
    Registry& registry;

    void boolean(const QString& name, bool& field) { field = registry.readInteger(name) != 0; }
    void integer(const QString& name, qint32& field) { field = registry.readInteger(name); }
    void byte(const QString& name, quint8& field)
    {
        field = static_cast<quint8>(registry.readInteger(name) & 0xFF);
    }
    void text(const QString& name, QString& field, qsizetype capacity)
    {
        field = settingsLayout::cutToCapacity(registry.readString(name), capacity);
    }
};

// Texts are cut on writing too, so the registry never holds more than the
// record can take back.
struct SettingsWriter {
    Registry& registry;

    void boolean(const QString& name, bool value) { registry.writeBool(name, value); }
    void integer(const QString& name, qint32 value) { registry.writeInteger(name, value); }
    void byte(const QString& name, quint8 value) { registry.writeInteger(name, value); }
    void text(const QString& name, const QString& value, qsizetype capacity)
    {
        registry.writeString(name, settingsLayout::cutToCapacity(value, capacity));
    }
};

// Only an integer 4932 counts; a stamp of another type is as foreign as a
// wrong number and leads to the defaults.
bool layoutStampValid(Registry& registry)
{
    if (!registry.openKey(key(settingsKeys::ProgramKey), false))
        return false;
    const QString stamp = key(settingsKeys::StampName);
    const bool valid = registry.valueType(stamp) == RegistryValueType::Integer
                       && registry.readInteger(stamp) == settingsKeys::StampValue;
    registry.closeKey();
    return valid;
}

constexpr std::array<bool, ConfigT::ColumnCount> DefaultViewColumn = {
    true,  true,  true,  true,  true,  false, false, false, true,  false, false, true,  true,
    false, true,  false, false, false, false, false, false, false, false, false, false, false};

constexpr std::array<qint32, ConfigT::ColumnCount> DefaultColumnWidth = {
    50, 215, 85, 80, 63, 100, 40, 30, 35, 70, 80, 66, 30,
    66, 25,  68, 65, 85, 65,  59, 86, 66, 40, 75, 175, 80};

} // namespace

void LoadSettings(ConfigT& config)
{
    LoadSettings(config, platform::programFolder());
}

void LoadSettings(ConfigT& config, const QString& programFolder)
{
    bool valid;
    {
        Registry registry;
        valid = layoutStampValid(registry);
    }
    if (valid) {
        ReadSettings(config);
    } else {
        DefaultSettings(config, programFolder);
        WriteSettings(config);
    }
}

void ReadSettings(ConfigT& config)
{
    Registry registry;
    registry.openKey(key(settingsKeys::SettingsKey), true);
    SettingsReader reader{registry};
    settingsLayout::forEachSetting(config, reader);
    registry.closeKey();
}

void WriteSettings(const ConfigT& config)
{
    Registry registry;
    registry.openKey(key(settingsKeys::SettingsKey), true);
    SettingsWriter writer{registry};
    settingsLayout::forEachSetting(config, writer);
    registry.closeKey();

    // The settings key was just written, so its parent exists; the stamp
    // goes last so that settings cut short never count as complete.
    if (!registry.openKey(key(settingsKeys::ProgramKey), false))
        throw RegistryError(QStringLiteral("Der Registrierungsschlüssel \"%1\" konnte nicht geöffnet werden.")
                                .arg(key(settingsKeys::ProgramKey)));
    registry.writeInteger(key(settingsKeys::StampName), settingsKeys::StampValue);
    registry.closeKey();
}

void DefaultSettings(ConfigT& config)
{
    DefaultSettings(config, platform::programFolder());
}

void DefaultSettings(ConfigT& config, const QString& programFolder)
{
    config.securityQuestions = true;
    config.savePosition = true;
    config.loadLastDatabase = true;
    config.saveDatabaseAutosave = false;
    config.highlightLongestGetout = true;
    config.displayBrowserThumbnails = true;
    config.automaticWordWrap = true;
    config.showContaintsTree = true;
    config.containtsTreeItems = QString(ConfigT::TreeItemsLength, QLatin1Char('+'));

    // The temp folder comes out empty when $TMPDIR names a folder that does
    // not exist; the working copy must never land beside the program then.
    config.tempDirectory = platform::withTrailingSlash(platform::tempFolder());
    if (config.tempDirectory.isEmpty())
        config.tempDirectory = QStringLiteral("/tmp/");

    // A folder that cannot be created shows up when a cover is saved there;
    // it must not keep the program from starting.
    config.downloadDirectory = platform::withTrailingSlash(programFolder) + QStringLiteral("Heruntergeladene Cover/");
    QDir().mkpath(config.downloadDirectory);

    config.viewColumn = DefaultViewColumn;
    config.columnWidth = DefaultColumnWidth;
    config.columnPositions = QStringLiteral("-1,0,1,2,3,14,4,8,11,12,");

    config.longestGetout = 30;
    config.containtsTreeWidth = 115;
    config.onlineResultsWidth = 195;
    config.baloonTime = 10;
    config.displayBaloonInfo = false;
    config.saveSearchstate = true;
    config.displaySearchtool = false;
    config.displayGridlines = true;
    config.informLongestGetout = true;
    config.ignoreInfo = QStringLiteral("Unbekannt");
    config.displayDetailinfo = false;

    for (FontSlot& slot : config.fonts) {
        slot.charset = FontSlot::DefaultCharset;
        slot.color = FontSlot::WindowTextColor;
        slot.height = -11;
        slot.name = QStringLiteral("MS Sans Serif");
        slot.pitch = FontSlot::PitchDefault;
        slot.size = 8;
    }

    config.showStartupTips = false;
    config.markEntrysForAddCover = true;
    config.thumbnailSize = 120;

    config.host = QStringLiteral("192.168.0.10");
    config.port = 21;
    config.username = QStringLiteral("fimbo");
    config.passwort = QStringLiteral("quarb");
    config.useProxy = false;
    config.proxyHost.clear();
    config.proxyPort = 0;
    config.proxyUsername.clear();
    config.proxyPasswort.clear();
}
