#pragma once

#include "ConfigT.h"

// Loading and storing the settings record in the registry. Every routine
// opens its own handle on the process hive. Registry failures
// (platform::RegistryError) pass to the caller.

// Registry locations and the layout stamp that marks complete settings.
namespace settingsKeys {
inline constexpr char ProgramKey[] = "Software\\Korvana\\Fimbo";
inline constexpr char SettingsKey[] = "Software\\Korvana\\Fimbo\\Settings\\";
inline constexpr char StampName[] = "Config Size";
inline constexpr qint32 StampValue = 4932;
} // namespace settingsKeys

// Reads the stored settings when the layout stamp is valid, over the
// defaults (so values a stopped read never reached are the defaults);
// otherwise puts the defaults into the record and stores them.
void LoadSettings(ConfigT& config);
// The same with the defaults' download folder placed in programFolder
// (ending with "/") instead of the running program's folder.
void LoadSettings(ConfigT& config, const QString& programFolder);

// Reads every value. A missing or wrongly typed boolean or integer stops
// the read there with platform::RegistryError: the values before it are
// set, the later ones keep what they held and are noted in config.unread.
void ReadSettings(ConfigT& config);

// Writes every value in the read order, then the layout stamp; a value
// noted in config.unread only once the record holds another value for it.
void WriteSettings(const ConfigT& config);

// Puts the built-in defaults into the record; the recent files, the last
// database and picture folder, the window geometry and the font styles
// keep what they hold. Creates the download folder. Every value counts as
// changed afterwards, so the next WriteSettings stores them all.
void DefaultSettings(ConfigT& config);
void DefaultSettings(ConfigT& config, const QString& programFolder);

// The default "Temp Directory": $XDG_CACHE_HOME/Korvana/Fimbrel/ (~/.cache
// when unset), a per-user folder that survives a reboot, so the working
// copies of a run that was killed are still there to recover.
QString defaultTempDirectory();
// The default "Heruntergeladene Cover/" in programFolder, ending with "/".
QString defaultDownloadDirectory(const QString& programFolder);
