#pragma once

#include "browser/ColumnSet.h"
#include "browser/InhaltCompare.h"
#include "browser/ListRow.h"
#include "browser/RowStore.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

struct ConfigT;

namespace browser {

// The rows of the entry list `Inhalt` under its column set. Each column
// shows the text of its own column number, so a key column that was dragged
// away from the front still shows the row key and the data stays under its
// header. The first column carries the state and overdue images.
class EntryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Custom roles for the views and the balloon info.
    enum Role { KeyRole = Qt::UserRole + 1, StateImageRole, ImageRole, SummaryRole, TagRole };
    // Icons for the first column, from the state image and the image.
    using DecorationProvider = std::function<QVariant(int stateImage, int image)>;

    explicit EntryListModel(const ConfigT& config, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setDecorationProvider(DecorationProvider provider);

    const ColumnList& columns() const { return m_columns; }
    // New column set; rows keep the texts of columns still present (moved
    // along with their column); columns new to the set show nothing until
    // the rows are built again.
    void setColumns(ColumnList columns);

    const RowStore& rows() const { return m_rows; }
    // The row as a value, its texts made now; for one row at a time.
    ListRow row(int index) const { return m_rows.row(checkedRow(index)); }
    // The record index a row shows.
    qint64 keyOf(int index) const { return m_rows.key(checkedRow(index)); }
    void setRows(RowStore rows);
    void setRows(const std::vector<ListRow>& rows) { setRows(RowStore::of(rows)); }
    void appendRow(const ListRow& row);
    // false when there is no row with that index.
    bool replaceRow(int index, const ListRow& row);
    void clear();

    // InhaltColumnClick + InhaltCompare: sorts by the column at this
    // position; position 0 and the key column do nothing.
    void columnClicked(int position);
    const SortState& sortState() const { return m_sortState; }
    // The column the rows stand sorted by, -1 when they are in working-copy
    // order (rows set or added since the last sort), and its direction.
    int sortedColumn() const { return m_sortedColumn; }
    bool sortedDescending() const { return m_sortedDescending; }

    // Text shown in a cell (what DisplayRole gives).
    QString cellText(int row, int column) const;
    // The row's background under "Highlight Longest Getout": red when
    // overdue, yellow when lent, else invalid (normal background).
    QColor background(const ListRow& row) const;
    QColor background(int row) const;

private:
    std::size_t checkedRow(int index) const;

    const ConfigT& m_config;
    ColumnList m_columns;
    std::vector<int> m_subItemOfColumn;
    RowStore m_rows;
    SortState m_sortState;
    int m_sortedColumn = -1;
    bool m_sortedDescending = false;
    DecorationProvider m_decoration;
};

} // namespace browser
