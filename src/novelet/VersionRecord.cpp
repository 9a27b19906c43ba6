/*
 * Reads a file's version text through the platform layer and keeps a registry record of it under a
 * key named after the plug-in's file name. recordPluginVersion opens that key, writes the name,
 * raises "Current" only when the stored text sorts lower than the file's version, and closes the
 * key before returning that version.
 */
#include "novelet/VersionRecord.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/VersionMarker.h"

namespace novelet {

QString versionTextOrUnknown(const QString& path)
{
    return platform::FileVersionText(path);
}

QString versionTextOrNotice(const QString& path)
{
    const QString version = platform::FileVersionText(path);
    return version == QStringLiteral("?.?.?.?") ? QStringLiteral("Keine Versionsangaben gefunden.") : version;
}

QString versionRecordKey(const QString& fileName)
{
    return QStringLiteral("Software\\Korvana\\Fimbo\\Versions\\") + fileName;
}

QString recordPluginVersion(platform::Registry& registry, const QString& pluginPath)
{
    const QString version = versionTextOrNotice(pluginPath);
    const QString name = platform::fileNameOf(pluginPath);
    registry.openKey(versionRecordKey(name), true);
    registry.writeString(QStringLiteral("Name"), name);
    const QString current = registry.readString(QStringLiteral("Current"));
    // Plain comparison of the character codes, as the record has always
    // been kept; other readers of the key expect exactly that.
    if (QString::compare(current, version, Qt::CaseSensitive) < 0) {
        registry.writeString(QStringLiteral("Current"), version);
        registry.writeString(QStringLiteral("Old"), current);
    }
    registry.closeKey();
    return version;
}

} // namespace novelet
