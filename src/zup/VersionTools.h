#pragma once

#include "platform/VersionMarker.h"

#include <QString>

// The version and size texts of the update program (unit `Tools_a`).
namespace zup {

// The version marker of a file, "?.?.?.?" without one; an empty path names
// the running program.
using platform::FileVersionText;

inline const QString UnknownVersion = QStringLiteral("?.?.?.?");

// -1, 0 or 1 as a is older than, equal to or newer than b. Both texts are
// cut into four parts at their first three "." and every part is padded
// with leading "0" to the length of the longest, so "1.0.7.2" is older than
// "1.0.10.0"; the padded texts compare character by character.
int CompareVersions(const QString& a, const QString& b);

// "1024 Byte", "1,00 KB", "1024,00 KB": up to 1024 in bytes, above that
// divided by 1024 while it stays above 1024, two decimals with a comma.
QString FormatByteSize(qint64 bytes);

// The version of an installed file: its marker, else the first line of
// name + ".ver" beside it, else "?.?.?.?"; "?.?.?.?" when the file is
// missing. A ".ver" that cannot be read throws platform::FileError.
QString installedVersion(const QString& folder, const QString& fileName);

} // namespace zup
