#pragma once

#include "browser/ColumnSet.h"

#include <QTableView>

namespace browser {

// The entry list `Inhalt`: report-style rows of one fixed height, whole-row
// extended selection, a header whose sections can be dragged and clicked.
// It turns the view's events into the handlers of the controller.
class EntryListView : public QTableView {
    Q_OBJECT
public:
    explicit EntryListView(QWidget* parent = nullptr);

    // Widths, minimum and maximum widths of the model's columns.
    void applyColumnWidths(const ColumnList& columns);
    // Column position -> width, in display order.
    QList<int> visualWidths() const;
    // Model column shown at a display position.
    int logicalAt(int position) const;

    void setHintsEnabled(bool enabled) { m_hintsEnabled = enabled; }
    bool hintsEnabled() const { return m_hintsEnabled; }
    // The row height follows the font.
    void applyRowHeight();
    // The header's arrow on the column the rows are sorted by; none for -1.
    void showSortIndicator(int column, bool descending);
    // Widens a column (never narrows it) so that the cell of this row and
    // the column's header show in full.
    void widenToShow(int column, int row);

signals:
    void columnDragged(); // InhaltColumnDragged
    void columnClicked(int position); // InhaltColumnClick, display position
    void entered(); // InhaltEnter
    void exited(); // InhaltExit
    // The mouse rests on a row while hints are on (InhaltInfoTip).
    void infoTip(int row);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void keepMinimumWidth(int logical, int oldSize, int newSize);

    ColumnList m_columns;
    bool m_hintsEnabled = false;
    bool m_applying = false;
};

} // namespace browser
