/*
 * Implements the entry list's table view: whole-row extended selection, no editing, fixed row
 * height, and a movable, clickable header. applyColumnWidths takes a column set, restores model
 * order and sizes the sections. It keeps the specs in m_columns so that keepMinimumWidth can
 * enforce each column's minimum on later resizes. Header moves and clicks become columnDragged and
 * columnClicked (a visual position). Focus changes become entered and exited, and tooltips show
 * the row's key and emit infoTip.
 */
#include "browser/widgets/EntryListView.h"

#include "browser/widgets/FocusReasons.h"

#include "browser/EntryListModel.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

namespace browser {

EntryListView::EntryListView(QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("Inhalt"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    // The icon height feeds the row height that applyRowHeight computes.
    setIconSize(QSize(34, 16));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // One fixed height for every row: the view then never measures rows,
    // which keeps 100,000 rows as quick as 100.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    // Column -1 puts the arrow on no column until showSortIndicator names one.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // Set to 1 so that each column's own minimum, enforced by keepMinimumWidth, decides how narrow
    // it can get.
    header->setMinimumSectionSize(1);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // m_applying keeps the moves made by applyColumnWidths from reporting as a user drag.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!m_applying)
            emit columnDragged();
    });
    // The logical index is turned into the column's on-screen position before it is emitted.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int logical) { emit columnClicked(horizontalHeader()->visualIndex(logical)); });
    connect(header, &QHeaderView::sectionResized, this, &EntryListView::keepMinimumWidth);
    applyRowHeight();
}

void EntryListView::applyColumnWidths(const ColumnList& columns)
{
    m_columns = columns;
    QHeaderView* header = horizontalHeader();
    // A new column set is shown in its own order; putting sections back is
    // no drag of the user's.
    m_applying = true;
    // For example, if logical 2 was dragged to position 0, it is moved back until display order
    // equals model order again.
    for (int position = 0; position < header->count(); ++position) {
        if (header->logicalIndex(position) != position)
            header->moveSection(header->visualIndex(position), position);
    }
    m_applying = false;
    const int count = qMin(header->count(), int(columns.size()));
    for (int i = 0; i < count; ++i) {
        const ColumnSpec& column = columns[std::size_t(i)];
        // For example, width 30 with minimum 40 and maximum 35 gives 40, then 35: the maximum
        // wins. A maxWidth of 0 means no cap.
        int width = qMax(column.width, column.minWidth);
        if (column.maxWidth > 0)
            width = qMin(width, column.maxWidth);
        // The key column keeps its width, and the others stay resizable by the user.
        header->setSectionResizeMode(i, column.isKey() ? QHeaderView::Fixed : QHeaderView::Interactive);
        header->resizeSection(i, width);
    }
}

QList<int> EntryListView::visualWidths() const
{
    QList<int> widths;
    const QHeaderView* header = horizontalHeader();
    // Widths are listed in display order, and logicalAt maps each position back to its column.
    for (int position = 0; position < header->count(); ++position)
        widths.append(header->sectionSize(header->logicalIndex(position)));
    return widths;
}

int EntryListView::logicalAt(int position) const
{
    return horizontalHeader()->logicalIndex(position);
}

void EntryListView::applyRowHeight()
{
    // Lowered first so that the header's own minimum does not raise a small default height.
    verticalHeader()->setMinimumSectionSize(1);
    // For example, a font height of 13 with the 16-pixel icon gives rows of 20 pixels.
    verticalHeader()->setDefaultSectionSize(qMax(fontMetrics().height(), iconSize().height()) + 4);
}

void EntryListView::showSortIndicator(int column, bool descending)
{
    QHeaderView* header = horizontalHeader();
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void EntryListView::widenToShow(int column, int row)
{
    QAbstractItemModel* items = model();
    if (!items || column < 0 || column >= items->columnCount())
        return;
    QHeaderView* header = horizontalHeader();
    // Starts from the header's hint so the caption fits, and the column only ever widens.
    int needed = header->sectionSizeHint(column);
    // A grid line takes the last pixel of the cell.
    if (row >= 0 && row < items->rowCount())
        needed = qMax(needed, sizeHintForIndex(items->index(row, column)).width() + (showGrid() ? 1 : 0));
    if (header->sectionSize(column) < needed)
        header->resizeSection(column, needed);
}

void EntryListView::keepMinimumWidth(int logical, int /*oldSize*/, int newSize)
{
    if (logical < 0 || logical >= int(m_columns.size()))
        return;
    const int minimum = m_columns[std::size_t(logical)].minWidth;
    // The resize emits sectionResized again, this time with the minimum, so the check ends there.
    if (newSize < minimum)
        horizontalHeader()->resizeSection(logical, minimum);
}

void EntryListView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The base handler runs first, and the signal follows only for reasons focusMovesWithinWindow
    // accepts.
    if (focusMovesWithinWindow(event->reason()))
        emit entered();
}

void EntryListView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (focusMovesWithinWindow(event->reason()))
        emit exited();
}

void EntryListView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}

bool EntryListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !model())
        return QTableView::viewportEvent(event);
    // Hints on: the small standard hint with the row's caption (its record
    // index) beside the balloon; hints off: nothing at all.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // The event counts as handled, so no default tooltip appears.
    if (!m_hintsEnabled || !index.isValid()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The key always comes from column 0 of the hovered row, whatever column is under the cursor.
    const QModelIndex caption = model()->index(index.row(), 0);
    QToolTip::showText(help->globalPos(), QString::number(caption.data(EntryListModel::KeyRole).toLongLong()),
                       viewport());
    emit infoTip(index.row());
    return true;
}

} // namespace browser
