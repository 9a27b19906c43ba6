#pragma once

#include <QString>

// Every deliverable carries a marker "KORVANA" "FILEVERSION=" + four numbers
// + NUL, so the update program can read the version of a file on disk the
// way a version resource is read.
namespace platform {

// The file version of the running deliverable, e.g. "1.0.5.2".
QString ownFileVersion();
// The copyright text of the deliverables.
QString legalCopyright();

// Scans a file for the marker and returns its four numbers joined by ".",
// or "?.?.?.?" when the file is missing or carries no marker.
QString FileVersionText(const QString& path);

} // namespace platform
