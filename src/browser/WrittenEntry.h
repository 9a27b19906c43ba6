#pragma once

#include <QtGlobal>

namespace browser {

// How FilmAnzeigen puts one row into the list.
enum class RowMode {
    Append, // a new row at the end
    AppendAndShow, // a new row at the end, scrolled into view
    Replace, // the row at a given list index, rebuilt in place
};

// What an editing command wrote to the working copy. The command reports
// it; the browser decides how the list shows it.
struct WrittenEntry {
    qint64 recordIndex = -1; // where the record stands in the working copy
    bool isNew = false; // appended, or changed in place
    int listRow = -1; // the list row that showed a changed entry
};

} // namespace browser
