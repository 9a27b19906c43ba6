/*
 * Table model of the entry list over a RowStore. Each row holds a key and texts stored by
 * sub-item. m_subItemOfColumn maps each column to its sub-item, and a negative entry makes that
 * column show the row key. setColumns remaps the stored texts so columns keep their data across
 * layout changes; setRows and clear replace everything; appendRow and replaceRow change one row.
 * columnClicked reorders the rows and carries persistent indexes along. m_sortedColumn names the
 * column the current order came from, or -1 once the order is no longer known.
 */
#include "browser/EntryListModel.h"

#include "settings/ConfigT.h"

#include <QColor>
#include <stdexcept>

namespace browser {

namespace {

// For every column of `to`, the sub-item index it had in `from`: the k-th
// column with a given number takes the text of the k-th column with that
// number before (-1 when there was none).
std::vector<int> carriedSubItems(const ColumnList& from, const ColumnList& to)
{
    // fromIndex[i] is the sub-item of from's column i.
    const std::vector<int> fromIndex = subItemIndexes(from);
    std::vector<int> carried;
    std::vector<bool> used(from.size(), false);
    // Key columns get no entry, so carried holds one value per data column of to, in order.
    // Example: from tags {5,7,5}, to tags {5,5,9}: the first 5 takes the sub-item of from's column
    // 0, the second that of column 2, and 9 gets -1.
    for (const ColumnSpec& column : to) {
        if (column.isKey())
            continue;
        int found = -1;
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (!used[i] && from[i].tag == column.tag) {
                used[i] = true;
                found = fromIndex[i];
                break;
            }
        }
        carried.push_back(found);
    }
    return carried;
}

} // namespace

EntryListModel::EntryListModel(const ConfigT& config, QObject* parent)
    : QAbstractTableModel(parent)
    , m_config(config)
{
}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

std::size_t EntryListModel::checkedRow(int index) const
{
    // Out of range throws instead of clamping.
    if (index < 0 || std::size_t(index) >= m_rows.size())
        throw std::out_of_range("EntryListModel: no such row");
    return std::size_t(index);
}

QString EntryListModel::cellText(int row, int column) const
{
    // No range check here; data validates row and column first.
    const int subItem = m_subItemOfColumn[std::size_t(column)];
    if (subItem < 0)
        return QString::number(m_rows.key(std::size_t(row)));
    return m_rows.text(std::size_t(row), subItem);
}

namespace {

QColor backgroundOf(bool highlight, int image, bool lent)
{
    // Without the highlight option no row is coloured. Otherwise an overdue image gives red, and a
    // lent row gives yellow only when it is not overdue.
    if (!highlight)
        return {};
    if (image == images::Overdue)
        return QColor(255, 0, 0);
    if (lent)
        return QColor(255, 255, 0);
    return {};
}

} // namespace

QColor EntryListModel::background(const ListRow& row) const
{
    return backgroundOf(m_config.highlightLongestGetout, row.image, row.isLent());
}

QColor EntryListModel::background(int row) const
{
    const std::size_t at = std::size_t(row);
    return backgroundOf(m_config.highlightLongestGetout, m_rows.image(at), m_rows.isLent(at));
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range indexes end here with an empty QVariant, so cellText never sees them.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const std::size_t row = std::size_t(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::DecorationRole:
        // Only column 0 gets an icon, and only when a provider is set.
        if (index.column() == 0 && m_decoration)
            return m_decoration(m_rows.stateImage(row), m_rows.image(row));
        return {};
    case Qt::BackgroundRole: {
        const QColor color = background(index.row());
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case KeyRole:
        return m_rows.key(row);
    case StateImageRole:
        return m_rows.stateImage(row);
    case ImageRole:
        return m_rows.image(row);
    case SummaryRole:
        // SummaryRole reads the text at sub-item index dataColumnCount(m_columns), not the
        // sub-item of the column asked for.
        return m_rows.text(row, dataColumnCount(m_columns));
    case TagRole:
        return m_columns[std::size_t(index.column())].tag;
    default:
        return {};
    }
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[std::size_t(section)].header;
    if (role == TagRole)
        return m_columns[std::size_t(section)].tag;
    return {};
}

void EntryListModel::setDecorationProvider(DecorationProvider provider)
{
    m_decoration = std::move(provider);
}

void EntryListModel::setColumns(ColumnList columns)
{
    // Both values describe the old layout, so they are taken before m_columns is replaced;
    // remapTexts needs them to read the texts in their old places.
    const std::vector<int> carried = carriedSubItems(m_columns, columns);
    const int oldDataColumns = dataColumnCount(m_columns);
    beginResetModel();
    m_rows.remapTexts(carried, oldDataColumns);
    // The rows keep their order; the sorted column is wherever its number
    // went (the first of that number).
    int sorted = -1;
    // Example: if the old sorted column had tag 7 and the new list has tag 7 at positions 3 and 5,
    // the sort mark moves to 3; with no tag 7 it becomes -1.
    if (m_sortedColumn >= 0) {
        const int tag = m_columns[std::size_t(m_sortedColumn)].tag;
        for (std::size_t i = 0; i < columns.size() && sorted < 0; ++i) {
            if (columns[i].tag == tag)
                sorted = int(i);
        }
    }
    m_sortedColumn = sorted;
    m_columns = std::move(columns);
    m_subItemOfColumn = subItemIndexes(m_columns);
    endResetModel();
}

void EntryListModel::setRows(RowStore rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Rows from outside come in no known order.
    m_sortedColumn = -1;
    endResetModel();
}

void EntryListModel::appendRow(const ListRow& row)
{
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_rows.append(row);
    // The sort is not repeated for a new row: the rows stand in no order now.
    m_sortedColumn = -1;
    endInsertRows();
}

bool EntryListModel::replaceRow(int index, const ListRow& row)
{
    if (index < 0 || index >= rowCount())
        return false;
    m_rows.replace(std::size_t(index), row);
    // The whole row changes; qMax keeps the last column at 0 when there are no columns.
    emit dataChanged(this->index(index, 0), this->index(index, qMax(0, columnCount() - 1)));
    return true;
}

void EntryListModel::clear()
{
    setRows(RowStore());
}

void EntryListModel::columnClicked(int position)
{
    // click is called before the key check, so the sort state records a click on a key column even
    // though no sort follows.
    if (position < 0 || position >= columnCount() || !m_sortState.click(position))
        return;
    const ColumnSpec& column = m_columns[std::size_t(position)];
    if (column.isKey())
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // order[newRow] is the old index of the row now at newRow; the loop inverts it, e.g. order
    // {2,0,1} gives newRowOf {1,2,0}.
    const std::vector<int> order = sortRows(m_rows, column.tag, m_subItemOfColumn[std::size_t(position)],
                                            m_sortState.direction(position));
    // Selections and the current row follow their rows.
    std::vector<int> newRowOf(order.size());
    for (std::size_t newRow = 0; newRow < order.size(); ++newRow)
        newRowOf[std::size_t(order[newRow])] = int(newRow);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newRowOf[std::size_t(index.row())], index.column()));
    changePersistentIndexList(before, after);
    m_sortedColumn = position;
    // A nonzero direction counts as descending.
    m_sortedDescending = m_sortState.direction(position) != 0;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace browser
