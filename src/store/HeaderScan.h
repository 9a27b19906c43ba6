#pragma once

#include "store/HeaderBlock.h"
#include "store/Progress.h"

namespace store {

class WorkingCopy;

struct HeaderScanResult {
    Propertys props;
    bool found = false;
    int headerCount = 0;
};

// Reads every record and decodes each header record's property text in turn,
// so with several headers the last one decides. Both passwords are emptied
// first; every other field starts as given (a tag the header lacks leaves it
// as it was).
HeaderScanResult scanHeaders(const WorkingCopy& copy, const Propertys& start, const Progress& keepAlive = {});

enum AccessMode { NoAccess = 0, ReadOnlyAccess = 15, FullAccess = 25 };

// The password prompt is needed when either password is set.
bool passwordRequired(const Propertys& props);
// The hints "open without password in read-only mode" show only when no
// read-only password is set (an empty entry then equals it).
bool readOnlyHintsVisible(const Propertys& props);
// The access an entered password gives: read-only when it equals RoPasswort,
// full when it equals RwPasswort (full wins when both are equal), NoAccess
// when it matches neither. Exact, case-sensitive; empty equals empty.
AccessMode accessForPassword(const QString& entered, const Propertys& props);

} // namespace store
