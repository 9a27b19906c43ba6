/*
 * Collects a working copy's properties from its header records, then answers from those properties
 * whether a password prompt is needed, whether the read-only hints show and what access an entered
 * password grants.
 */
#include "store/HeaderScan.h"

#include "store/WorkingCopy.h"

namespace store {

HeaderScanResult scanHeaders(const WorkingCopy& copy, const Propertys& start, const Progress& keepAlive)
{
    HeaderScanResult result;
    result.props = start;
    // Clearing both passwords means a header without an RW or RO tag leaves that password empty
    // instead of keeping the one passed in.
    result.props.RwPasswort.clear();
    result.props.RoPasswort.clear();
    copy.forEachRecord(
        [&result](qint64, const char* record) {
            if (kindOf(record) == RecordKind::Header) {
                ReadHeaderBlock(decodeRecord(record), result.props);
                result.found = true;
                ++result.headerCount;
            }
            return true;
        },
        keepAlive);
    return result;
}

bool passwordRequired(const Propertys& props)
{
    return !props.RwPasswort.isEmpty() || !props.RoPasswort.isEmpty();
}

bool readOnlyHintsVisible(const Propertys& props)
{
    return props.RoPasswort.isEmpty();
}

AccessMode accessForPassword(const QString& entered, const Propertys& props)
{
    AccessMode mode = NoAccess;
    if (entered == props.RoPasswort)
        mode = ReadOnlyAccess;
    // Compared after the read-only password so full access wins. With no passwords set, an empty
    // entry equals both and gives FullAccess.
    if (entered == props.RwPasswort)
        mode = FullAccess;
    return mode;
}

} // namespace store
