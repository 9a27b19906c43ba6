/*
 * Holds the update rows as a flat table for the list view and maps each cell and role to row
 * fields. Reads go through data() and cellText(). Every mutator checks hasRow, changes the row and
 * then emits a reset, an insert or dataChanged for the cells it touched, so views never show a
 * stale row.
 */
#include "zup/UpdateListModel.h"

namespace zup {

int UpdateListModel::rowCount(const QModelIndex& parent) const
{
    // A table model: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int UpdateListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString UpdateListModel::cellText(const UpdateRow& row, int column) const
{
    switch (column) {
    case NameColumn:
        return row.name;
    case LocalColumn:
        return row.installed;
    case InternetColumn:
        return row.offered;
    case StatusColumn:
        return row.status;
    case UrlColumn:
        return row.address;
    case ApplicationColumn:
        return row.application;
    case FolderColumn:
        return row.folder;
    default:
        return {};
    }
}

QVariant UpdateListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !hasRow(index.row()))
        return {};
    const UpdateRow& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cellText(r, index.column());
    case MarkupRole: {
        const bool marked = index.column() == NameColumn ? r.captionMarked : r.due;
        return marked ? markedText(cellText(r, index.column()), r.name) : cellText(r, index.column());
    }
    case ProgressRole:
        return index.column() == StatusColumn ? r.progress : -1;
    case IconRole:
        return r.icon;
    case DueRole:
        return r.due;
    case Qt::DecorationRole:
        // NoIcon (-1) and numbers beyond the pictures given to setIcons produce no decoration.
        if (index.column() == NameColumn && r.icon >= 0 && r.icon < m_icons.size())
            return m_icons.at(r.icon);
        return {};
    default:
        return {};
    }
}

QVariant UpdateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Same order as the Column enum; the source text is UTF-8, hence fromUtf8 for "Zugehörig".
    static const char* const headers[] = {
        "Name", "Lokal", "Internet", "Status", "Url", "Zugehörig", "Installationsverzeichnis"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(headers[section]) : QVariant();
}

void UpdateListModel::setIcons(const QList<QIcon>& icons)
{
    m_icons = icons;
    // Only the name column shows pictures, so only its cells are refreshed, and only for the
    // decoration role.
    if (!m_rows.empty())
        emit dataChanged(index(0, NameColumn), index(rowCount() - 1, NameColumn), {Qt::DecorationRole});
}

void UpdateListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void UpdateListModel::setRows(std::vector<UpdateRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void UpdateListModel::addRow(const UpdateRow& row)
{
    // Appends at the current end, so a view sees one row inserted without a reset.
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    endInsertRows();
}

void UpdateListModel::setStatus(int index, const QString& status, int icon)
{
    if (!hasRow(index))
        return;
    UpdateRow& r = m_rows[static_cast<size_t>(index)];
    r.status = status;
    r.progress = -1;
    r.icon = icon;
    rowChanged(index);
}

void UpdateListModel::setStatusText(int index, const QString& status)
{
    if (!hasRow(index))
        return;
    m_rows[static_cast<size_t>(index)].status = status;
    m_rows[static_cast<size_t>(index)].progress = -1;
    rowChanged(index);
}

void UpdateListModel::setProgress(int index, int percent)
{
    if (!hasRow(index))
        return;
    m_rows[static_cast<size_t>(index)].progress = percent;
    // Only the status cell changes; rowChanged would refresh all seven.
    emit dataChanged(this->index(index, StatusColumn), this->index(index, StatusColumn));
}

void UpdateListModel::setIcon(int index, int icon)
{
    if (!hasRow(index))
        return;
    m_rows[static_cast<size_t>(index)].icon = icon;
    rowChanged(index);
}

void UpdateListModel::unmarkCaption(int index)
{
    if (!hasRow(index))
        return;
    m_rows[static_cast<size_t>(index)].captionMarked = false;
    rowChanged(index);
}

void UpdateListModel::setDownloaded(int index, bool downloaded)
{
    // No signal: no column or role shows downloaded.
    if (hasRow(index))
        m_rows[static_cast<size_t>(index)].downloaded = downloaded;
}

void UpdateListModel::rowChanged(int index)
{
    // Covers columns 0 to 6, the whole row.
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

} // namespace zup
