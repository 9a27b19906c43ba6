#pragma once

#include "browser/ListRow.h"
#include "browser/RowStore.h"

#include <vector>

namespace browser {

// Sort state of the entry list: the position last clicked and one direction
// flag per column position. Lives as long as the program runs.
class SortState {
public:
    int position() const { return m_position; }
    int direction(int position) const;
    // InhaltColumnClick: position 0 does nothing (returns false); otherwise
    // the position becomes the sort position and its flag flips, so the
    // first click on a column sorts descending.
    bool click(int position);

private:
    int m_position = 0;
    std::vector<char> m_directions;
};

// InhaltCompare for two rows: tag is the column number at the sort
// position, subItem the index of its text in ListRow::subItems, direction
// the position's flag. Numeric columns compare as 32-bit integers (column 0
// cut at its first blank); the others compare their Windows-1252 bytes.
// The key column compares equal.
int InhaltCompare(const ListRow& a, const ListRow& b, int tag, int subItem, int direction);

// Sorts the rows (stable) with InhaltCompare. Returns the permutation:
// result[newIndex] = oldIndex.
std::vector<int> sortRows(RowStore& rows, int tag, int subItem, int direction);

} // namespace browser
