#include "browser/EntryListModel.h"

#include "settings/ConfigT.h"

#include <QColor>

namespace browser {

namespace {

// For every column of `to`, the sub-item index it had in `from`: the k-th
// column with a given number takes the text of the k-th column with that
// number before (-1 when there was none).
std::vector<int> carriedSubItems(const ColumnList& from, const ColumnList& to)
{
    const std::vector<int> fromIndex = subItemIndexes(from);
    std::vector<int> carried;
    std::vector<bool> used(from.size(), false);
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

QString EntryListModel::cellText(int row, int column) const
{
    const ListRow& entry = m_rows[std::size_t(row)];
    const int subItem = m_subItemOfColumn[std::size_t(column)];
    if (subItem < 0)
        return QString::number(entry.key);
    return entry.subItems.value(subItem);
}

QColor EntryListModel::background(const ListRow& row) const
{
    if (!m_config.highlightLongestGetout)
        return {};
    if (row.image == images::Overdue)
        return QColor(255, 0, 0);
    if (row.isLent())
        return QColor(255, 255, 0);
    return {};
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ListRow& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::DecorationRole:
        if (index.column() == 0 && m_decoration)
            return m_decoration(row.stateImage, row.image);
        return {};
    case Qt::BackgroundRole: {
        const QColor color = background(row);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case KeyRole:
        return row.key;
    case StateImageRole:
        return row.stateImage;
    case ImageRole:
        return row.image;
    case SummaryRole:
        return row.summary(dataColumnCount(m_columns));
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
    const std::vector<int> carried = carriedSubItems(m_columns, columns);
    const int oldDataColumns = dataColumnCount(m_columns);
    beginResetModel();
    for (ListRow& row : m_rows) {
        QStringList subItems;
        subItems.reserve(qsizetype(carried.size()) + 1);
        for (int from : carried)
            subItems.append(from >= 0 ? row.subItems.value(from) : QString());
        const QString summary = row.summary(oldDataColumns);
        if (!summary.isEmpty())
            subItems.append(summary);
        row.subItems = std::move(subItems);
    }
    // The rows keep their order; the sorted column is wherever its number
    // went (the first of that number).
    int sorted = -1;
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

void EntryListModel::setRows(std::vector<ListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_sortedColumn = -1;
    endResetModel();
}

void EntryListModel::appendRow(ListRow row)
{
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
    // The sort is not repeated for a new row: the rows stand in no order now.
    m_sortedColumn = -1;
    endInsertRows();
}

bool EntryListModel::replaceRow(int index, ListRow row)
{
    if (index < 0 || index >= rowCount())
        return false;
    m_rows[std::size_t(index)] = std::move(row);
    emit dataChanged(this->index(index, 0), this->index(index, qMax(0, columnCount() - 1)));
    return true;
}

void EntryListModel::clear()
{
    setRows({});
}

void EntryListModel::columnClicked(int position)
{
    if (position < 0 || position >= columnCount() || !m_sortState.click(position))
        return;
    const ColumnSpec& column = m_columns[std::size_t(position)];
    if (column.isKey())
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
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
    m_sortedDescending = m_sortState.direction(position) != 0;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace browser
