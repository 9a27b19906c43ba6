#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace exchange {

// What the entry list shows at one moment, as a reader of the screen sees
// it: the columns in display order, and per row the record it stands for and
// the texts of those columns. The export, the catalogue and the print work
// on this copy, so the list may change while they run.
struct ShownColumn {
    int tag = -1; // the list's column number; -1 is the key column
    QString header;
    bool operator==(const ShownColumn&) const = default;
};

struct ShownList {
    QList<ShownColumn> columns;
    QList<qint64> keys; // record index in the working copy, per row in list order
    QList<QStringList> cells; // per row, one text per column

    qsizetype rowCount() const { return keys.size(); }
};

// The roles through which the list model hands out a row's record index
// (on any cell) and a column's number (on its header).
struct ListRoles {
    int key = 0;
    int tag = 0;
};

// Reads the list through the model's item interface. `columnOrder` holds
// the model's column numbers in the order the view shows them, hidden ones
// left out. The key column (the record index, no header) is left out as
// long as another column is shown: it numbers records, not films; alone it
// stays, headed "Index".
ShownList readShownList(const QAbstractItemModel& model, const QList<int>& columnOrder, ListRoles roles);

} // namespace exchange
