#pragma once

#include <QString>

namespace platform {
class Registry;
}

// The plug-in's own version: its text in the caption and the record of the
// highest version seen, kept in the registry.
namespace novelet {

// The version text of a file, "?.?.?.?" when it carries no version marker.
QString versionTextOrUnknown(const QString& path);
// The same, but "Keine Versionsangaben gefunden." when there is none.
QString versionTextOrNotice(const QString& path);

// "Software\Korvana\Fimbo\Versions\" + the plug-in's file name.
QString versionRecordKey(const QString& fileName);

// Records the version of the plug-in file at pluginPath: "Name" is always
// written; "Current" is raised to the file's version when it is smaller as
// text (so "1.0.0.9" stays ahead of "1.0.0.10"), and the text it replaced
// goes to "Old". Returns the version text recorded for the file.
QString recordPluginVersion(platform::Registry& registry, const QString& pluginPath);

} // namespace novelet
