#include "SettingsStore.h"

#include "SettingsLayout.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>

#include <optional>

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
// From there on nothing is read: each later value is only noted, with what
// the record holds for it, as not read.
struct SettingsReader {
    Registry& registry;
    UnreadSettings& unread;
    std::optional<RegistryError> stop;

    template <typename Field, typename Read>
    void read(const QString& name, Field& field, Read readValue)
    {
        if (!stop) {
            try {
                field = readValue();
                return;
            } catch (const RegistryError& error) {
                stop = error;
            }
        }
        unread.heldInstead.insert(name, QVariant::fromValue(field));
    }

    void boolean(const QString& name, bool& field)
    {
        read(name, field, [&] { return registry.readInteger(name) != 0; });
    }
    void integer(const QString& name, qint32& field)
    {
        read(name, field, [&] { return registry.readInteger(name); });
    }
    void byte(const QString& name, quint8& field)
    {
        read(name, field, [&] { return static_cast<quint8>(registry.readInteger(name) & 0xFF); });
    }
    void text(const QString& name, QString& field, qsizetype capacity)
    {
        read(name, field, [&] { return settingsLayout::cutToCapacity(registry.readString(name), capacity); });
    }
};

// Texts are cut on writing too, so the registry never holds more than the
// record can take back. A value the last read could not reach is written
// only once the record holds something else for it than it held then:
// the user (or the program) changed it.
struct SettingsWriter {
    Registry& registry;
    UnreadSettings& unread;

    template <typename Value>
    bool keepStored(const QString& name, const Value& value)
    {
        const auto held = unread.heldInstead.constFind(name);
        if (held == unread.heldInstead.cend())
            return false;
        if (*held == QVariant::fromValue(value))
            return true;
        unread.heldInstead.erase(held);
        return false;
    }

    void boolean(const QString& name, bool value)
    {
        if (!keepStored(name, value))
            registry.writeBool(name, value);
    }
    void integer(const QString& name, qint32 value)
    {
        if (!keepStored(name, value))
            registry.writeInteger(name, value);
    }
    void byte(const QString& name, quint8 value)
    {
        if (!keepStored(name, value))
            registry.writeInteger(name, value);
    }
    void text(const QString& name, const QString& value, qsizetype capacity)
    {
        if (!keepStored(name, value))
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

QString defaultTempDirectoryIn()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // The base directory specification ignores relative paths.
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return platform::withTrailingSlash(cache) + QStringLiteral("Korvana/Fimbrel/");
}

// The defaults in memory only: no folder is created.
void putDefaults(ConfigT& config, const QString& programFolder);

constexpr std::array<bool, ConfigT::ColumnCount> DefaultViewColumn = {
    true,  true, true,  true,  true,  false, false, false, true,  false, false, true,  true,
    false, true, false, false, false, false, false, false, false, false, false, false, false};

constexpr std::array<qint32, ConfigT::ColumnCount> DefaultColumnWidth = {
    50, 215, 85, 80, 63, 100, 40, 30, 35, 70, 80, 66,  30,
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
        // A read that stops at a damaged value leaves the values after it
        // as they are: they must be the defaults then, not the zeros of a
        // record nothing was loaded into.
        putDefaults(config, programFolder);
        ReadSettings(config);
    } else {
        DefaultSettings(config, programFolder);
        WriteSettings(config);
    }
}

void ReadSettings(ConfigT& config)
{
    config.unread.heldInstead.clear();
    Registry registry;
    registry.openKey(key(settingsKeys::SettingsKey), true);
    SettingsReader reader{registry, config.unread, std::nullopt};
    settingsLayout::forEachSetting(config, reader);
    registry.closeKey();
    if (reader.stop)
        throw *reader.stop;
}

void WriteSettings(const ConfigT& config)
{
    Registry registry;
    registry.openKey(key(settingsKeys::SettingsKey), true);
    SettingsWriter writer{registry, config.unread};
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

QString defaultDownloadDirectory(const QString& programFolder)
{
    return platform::withTrailingSlash(programFolder) + QStringLiteral("Heruntergeladene Cover/");
}

void DefaultSettings(ConfigT& config, const QString& programFolder)
{
    putDefaults(config, programFolder);
    // Asked for every default, the user wants all of them stored.
    config.unread.heldInstead.clear();
    // A folder that cannot be created shows up when a cover is saved there;
    // it must not keep the program from starting.
    QDir().mkpath(config.downloadDirectory);
}

namespace {

void putDefaults(ConfigT& config, const QString& programFolder)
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

    // The working copies hold the unsaved changes that a restart after a
    // crash offers back, so they live where a reboot leaves them: the user's
    // cache folder, not /tmp, which Debian empties at boot.
    config.tempDirectory = defaultTempDirectory();
    config.downloadDirectory = defaultDownloadDirectory(programFolder);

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

} // namespace

QString defaultTempDirectory()
{
    return defaultTempDirectoryIn();
}
