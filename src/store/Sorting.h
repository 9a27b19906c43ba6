#pragma once

#include "store/HeaderBlock.h"
#include "store/Progress.h"

#include <QList>
#include <QString>

// "Datenbank sortieren": the working copy rewritten with one fresh header
// record in front and every other record in ascending order of its medium
// number. The only operation that changes the order of records.
namespace store {

struct SortEntry {
    qint32 nr = 0;
    qint64 index = 0; // record index in the working copy

    bool operator==(const SortEntry&) const = default;
};

// UpdateSortEntrys: every record whose Nr is not the header number (deleted
// entries included), ordered by InhaltCompare. Equal numbers keep their
// order in the file.
QList<SortEntry> UpdateSortEntrys(const QString& workingCopyPath, const Progress& progress = {});

// InhaltCompare: -1, 0 or 1 as the first number is smaller, equal or greater.
int InhaltCompare(qint32 first, qint32 second);

// BtnSortClick's work: a header record built from `props` as they stand
// (WriteHeaderBlock), then the records of `entries` in that order. The new
// file is written beside the working copy and renamed over it once it is
// complete, so a failure (FileError) leaves the working copy whole.
// Progress counts the entries written.
void sortWorkingCopy(const QString& workingCopyPath, const QList<SortEntry>& entries, const Propertys& props,
                     const Progress& progress = {});

} // namespace store
