#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <vector>

struct ConfigT;

namespace browser {

// Column numbers ("tags"): 0..25 are data columns, -1 is the key column that
// shows the row key (the record index).
constexpr int KeyColumn = -1;
constexpr int DataColumnCount = 26;
constexpr int KeyColumnWidth = 74;

struct ColumnSpec {
    int tag = KeyColumn;
    QString header;
    int width = 0;
    int minWidth = 0;
    int maxWidth = 0; // 0: no upper limit; the key column is fixed at 74

    bool isKey() const { return tag == KeyColumn; }
    bool operator==(const ColumnSpec&) const = default;
};
using ColumnList = std::vector<ColumnSpec>;

bool isDataColumn(int tag);
// Header caption of a data column ("Nr.", "Name", ...); empty for the key column.
QString columnHeader(int tag);
// Columns 0, 6, 7, 8, 12, 14, 22, 23 sort as numbers.
bool isNumericColumn(int tag);

// SetColumns: the column set from "View Column N", "Column Width N" and
// "Column Positions". Elements of "Column Positions" that are not a column
// number (garbage, empty, below -1, above 25) are skipped.
ColumnList SetColumns(const ConfigT& config);

// "Column Positions" text for tags in display order: each followed by ",".
QString columnPositionsText(const QList<int>& tagsInDisplayOrder);

// Index into ListRow::subItems for every column: the number of data columns
// before it; -1 for key columns.
std::vector<int> subItemIndexes(const ColumnList& columns);
int dataColumnCount(const ColumnList& columns);

} // namespace browser
