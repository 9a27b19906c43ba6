#include "store/Sorting.h"

#include "store/WorkingCopy.h"

#include "platform/FileIo.h"

#include <algorithm>

namespace store {

QList<SortEntry> UpdateSortEntrys(const QString& workingCopyPath, const Progress& progress)
{
    QList<SortEntry> entries;
    const WorkingCopy copy(workingCopyPath, WorkingCopy::Mode::ReadOnly);
    entries.reserve(copy.count());
    copy.forEachRecord(
        [&entries](qint64 index, const char* record) {
            const qint32 nr = rawNr(record);
            if (nr != HeaderNr)
                entries.append({nr, index});
            return true;
        },
        progress);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SortEntry& a, const SortEntry& b) { return InhaltCompare(a.nr, b.nr) < 0; });
    return entries;
}

int InhaltCompare(qint32 first, qint32 second)
{
    return first < second ? -1 : first > second ? 1 : 0;
}

void sortWorkingCopy(const QString& workingCopyPath, const QList<SortEntry>& entries, const Propertys& props,
                     const Progress& progress)
{
    const WorkingCopy copy(workingCopyPath, WorkingCopy::Mode::ReadOnly);
    FilmRecord header;
    WriteHeaderBlock(header, props);

    // The working copy is scratch (no fsync) and keeps its mode.
    platform::AtomicFileWriter out(workingCopyPath, platform::AtomicFileWriter::Options{false, 0, true});
    QByteArray pending = encodeRecord(header);
    constexpr qsizetype FlushBytes = qsizetype(RecordSize) * 1024;
    pending.reserve(FlushBytes + RecordSize);
    ProgressThrottle throttle(progress);
    const qint64 total = entries.size();
    throttle.fire(0, total);
    for (qint64 i = 0; i < total; ++i) {
        // A record read by its index must still be the one listed: an index
        // beyond the file's end means the working copy shrank meanwhile,
        // which readRaw reports as the end-of-file error.
        pending.append(copy.readRaw(entries[i].index));
        if (pending.size() >= FlushBytes) {
            out.write(pending);
            pending.clear();
        }
        throttle.tick(i, total);
    }
    out.write(pending);
    out.commit();
    throttle.fire(total, total);
}

} // namespace store
