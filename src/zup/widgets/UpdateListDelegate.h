#pragma once

#include <QStyledItemDelegate>

namespace zup {

// Paints the cells of the update list the way its list view did: the
// highlight markup ("<hi>" ... "</hi>") of a due row as marked text, and a
// progress bar in the status cell while a file downloads.
class UpdateListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void paintProgress(QPainter* painter, const QStyleOptionViewItem& option, int percent) const;
    void paintMarkup(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     const QString& markup) const;
};

} // namespace zup
