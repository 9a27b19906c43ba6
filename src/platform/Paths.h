#pragma once

#include <QString>

namespace platform {

// The temp folder ($TMPDIR, else /tmp) with a trailing "/".
QString tempFolder();
// The folder of the running program with a trailing "/".
QString programFolder();
// Ensures exactly one trailing "/". An empty text stays empty: it names no
// folder, and making it "/" would point at the root.
QString withTrailingSlash(const QString& folder);
// File name part of a path ("a/b.c" -> "b.c").
QString fileNameOf(const QString& path);
// Folder part of a path with trailing "/" ("a/b.c" -> "a/").
QString folderOf(const QString& path);

} // namespace platform
