#pragma once

// Settings as on a first start for a main-window test: the program's key
// removed from the test's own registry hive, defaults loaded, and an empty
// temp folder inside the test's folder.

#include "platform/Registry.h"
#include "settings/ConfigT.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QString>

inline ConfigT freshSettings(const QString& folder)
{
    platform::Registry().deleteKey(QStringLiteral("Software"));
    ConfigT config;
    LoadSettings(config, folder + QLatin1Char('/'));
    config.tempDirectory = folder + QStringLiteral("/temp/");
    QDir(config.tempDirectory).removeRecursively();
    QDir().mkpath(config.tempDirectory);
    return config;
}
