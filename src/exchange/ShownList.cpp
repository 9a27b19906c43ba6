/*
 * Copies a view of a list model into a ShownList: the valid, distinct columns in view order with
 * their headers, then, for each row, the record key and the display text of those columns. A
 * column whose header has no tag, or a negative one, is a key column and is kept only when nothing
 * else is shown.
 */
#include "exchange/ShownList.h"

#include <QAbstractItemModel>

namespace exchange {

ShownList readShownList(const QAbstractItemModel& model, const QList<int>& columnOrder, ListRoles roles)
{
    QList<int> logical;
    ShownList list;
    ShownColumn keyColumn;
    int keyLogical = -1;
    for (int column : columnOrder) {
        if (column < 0 || column >= model.columnCount() || logical.contains(column))
            continue;
        const QVariant tag = model.headerData(column, Qt::Horizontal, roles.tag);
        ShownColumn shown{tag.isValid() ? tag.toInt() : -1,
                          model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()};
        // Only the first such column is remembered; later ones are dropped.
        if (shown.tag < 0) {
            if (keyLogical < 0) {
                keyLogical = column;
                keyColumn = shown;
            }
            continue;
        }
        logical.append(column);
        list.columns.append(shown);
    }
    if (list.columns.isEmpty() && keyLogical >= 0) {
        logical.append(keyLogical);
        if (keyColumn.header.isEmpty())
            keyColumn.header = QStringLiteral("Index");
        list.columns.append(keyColumn);
    }

    const int rows = model.rowCount();
    list.keys.reserve(rows);
    list.cells.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        // The key is read from column 0, whichever columns are shown.
        list.keys.append(model.data(model.index(row, 0), roles.key).toLongLong());
        QStringList texts;
        texts.reserve(logical.size());
        for (int column : logical)
            texts.append(model.data(model.index(row, column), Qt::DisplayRole).toString());
        list.cells.append(texts);
    }
    return list;
}

} // namespace exchange
