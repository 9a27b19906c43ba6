#pragma once

#include "browser/ColumnSet.h"
#include "browser/FileProbe.h"
#include "browser/ListRow.h"
#include "browser/RowStore.h"

#include "store/FilmRecord.h"

struct ConfigT;

namespace browser {

// Everything a row depends on besides the record, fixed for one pass.
struct RowContext {
    const ConfigT* config = nullptr;
    int accessMode = 0; // 25 full access, 15 read-only
    FileProbe imageFolder; // cover and description files
    FileProbe pictureFolder; // "Last Picture folder": cover candidates
    double now = 0; // OLE date

    bool fullAccess() const;

    // For a pass over many entries: the folders are read once, now.
    static RowContext forPass(const ConfigT& config, int accessMode, const QString& imageFolder, double now);
    // For one row: each test asks the file system.
    static RowContext forSingleRow(const ConfigT& config, int accessMode, const QString& imageFolder,
                                   double now);
};

// FilmAnzeigen as a pure function: the row for one record at record index key.
ListRow buildRow(const store::FilmRecord& record, qint64 key, const ColumnList& columns,
                 const RowContext& context);

// The same row written straight into a row store, as the passes do. With
// the record's stored bytes, the cells that show a record text as it is
// take it from them, and `record` needs only the texts of rowTexts().
void appendRow(RowStore& rows, const store::FilmRecord& record, qint64 key, const ColumnList& columns,
               const RowContext& context, const char* stored = nullptr);

// The texts appendRow() with stored bytes still reads from the decoded
// record (the name and borrower of a lent entry, the cover and description
// names, the actors' list): a pass decodes only these.
store::TextMask rowTexts(const ColumnList& columns, const RowContext& context, bool lent);

// The text one data column shows for a record.
QString cellText(const store::FilmRecord& record, int tag, const RowContext& context);

// QString::number(value) for the pass's many numbers, without the general
// number formatter.
QString decimalText(qint64 value);

// Days lent: now - GetOutAt including the time of day, halves to even.
qint64 daysLent(double now, double getOutAt);

// An OLE date as German short date (dd.MM.yyyy); 0 is 30.12.1899. Damaged
// values outside the OLE range give an empty text.
QString oleShortDate(double oleDate);
// The same into `out` (10 characters), returning how many were written.
int writeShortDate(double oleDate, char* out);

} // namespace browser
