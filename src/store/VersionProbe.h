#pragma once

#include "store/Progress.h"

#include <QString>

namespace store {

// The file version of a database: the text after its first "LV@" up to the
// next "@" (at most 16 bytes). The file is read in chunks of at most 10000
// bytes; a match may span two chunks. No "LV@", or a text that with its dots
// removed is not a whole number, gives "0.0.0.0". An "LV@" less than 19
// bytes before the end of the file throws platform::FileError (end of file).
QString FileVersionOfDatabase(const QString& path, const Progress& keepAlive = {});

// The plain character-by-character comparison the load uses, so that
// "1.0.10.0" counts as older than "1.0.9.0".
bool isOlderVersion(const QString& fileVersion, const QString& programVersion);

// Record layout of files written by old program versions: 0 for the current
// layout (or a version in no range), else 1, 2 or 3 with their record sizes.
int oldLayoutOf(const QString& fileVersion);
int oldLayoutRecordSize(int layout);

} // namespace store
