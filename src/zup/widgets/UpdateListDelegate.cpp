/*
 * Paints the update list's cells. paint picks one of three ways per cell: a status cell with a
 * non-negative ProgressRole gets a progress bar, a cell whose MarkupRole holds the open tag gets
 * hand-laid text, and every other cell goes to the standard delegate. segments splits the markup
 * into plain and marked runs; paintMarkup lets the style draw the cell without its text and then
 * draws those runs left to right in the text area.
 */
#include "zup/widgets/UpdateListDelegate.h"

#include "zup/UpdateListModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionProgressBar>

namespace zup {

namespace {

const QString Open = QStringLiteral("<hi>");
const QString Close = QStringLiteral("</hi>");

// One run of text and whether it stood between the tags.
struct Segment {
    QString text;
    bool marked;
};

// Example: "a<hi>b</hi>c" gives {"a", plain}, {"b", marked}, {"c", plain}. Tags do not nest: in
// "<hi>x<hi>y</hi>" the inner tag stays text in the marked run "x<hi>y". An open tag with no close
// marks the rest of the string; a close tag without an open one is plain text; an empty string
// gives no runs.
QList<Segment> segments(const QString& markup)
{
    QList<Segment> parts;
    qsizetype at = 0;
    while (at < markup.size()) {
        const qsizetype open = markup.indexOf(Open, at);
        if (open < 0) {
            parts.append({markup.mid(at), false});
            break;
        }
        if (open > at)
            parts.append({markup.mid(at, open - at), false});
        const qsizetype close = markup.indexOf(Close, open + Open.size());
        const qsizetype end = close < 0 ? markup.size() : close;
        parts.append({markup.mid(open + Open.size(), end - open - Open.size()), true});
        // Without a close tag the scan jumps to the end, which ends the loop.
        at = close < 0 ? markup.size() : close + Close.size();
    }
    return parts;
}

} // namespace

void UpdateListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const int percent = index.data(UpdateListModel::ProgressRole).toInt();
    // Any value of 0 or more in the status column draws a bar, so that cell shows its normal
    // content only while its ProgressRole is negative.
    if (index.column() == UpdateListModel::StatusColumn && percent >= 0) {
        paintProgress(painter, option, percent);
        return;
    }
    const QString markup = index.data(UpdateListModel::MarkupRole).toString();
    // Markup without the open tag is drawn by the base class, keeping the style's own text
    // handling.
    if (markup.contains(Open)) {
        paintMarkup(painter, option, index, markup);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

void UpdateListDelegate::paintProgress(QPainter* painter, const QStyleOptionViewItem& option,
                                       int percent) const
{
    QStyleOptionViewItem background = option;
    // An invalid index gives an option with no text, icon or model data, so only the row's
    // background and selection panel are drawn beneath the bar.
    initStyleOption(&background, {});
    const QWidget* widget = option.widget;
    // Falls back to the application style when the option carries no widget.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    QStyleOptionProgressBar bar;
    // The 2-pixel inset leaves the row's panel visible around the bar.
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    bar.maximum = 100;
    // Clamped once and reused for the text: 130 shows a full bar reading "100%", -5 cannot reach
    // here.
    bar.progress = qBound(0, percent, 100);
    bar.text = QString::number(bar.progress) + QLatin1Char('%');
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.palette = option.palette;
    bar.fontMetrics = option.fontMetrics;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
}

void UpdateListDelegate::paintMarkup(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index, const QString& markup) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // With the text cleared the style draws icon, background and selection but no text; the runs
    // are drawn by hand below.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    const bool selected = item.state & QStyle::State_Selected;
    // On a selected row marked runs get no highlight and use the highlighted-text colour like the
    // rest, so they stay readable on the selection colour.
    const QColor normal = item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    // Clip, font and pen are changed below; restore keeps them from leaking into the view's later
    // painting.
    painter->save();
    painter->setClipRect(textRect);
    QFont markedFont = item.font;
    markedFont.setBold(true);
    int x = textRect.left();
    for (const Segment& segment : segments(markup)) {
        const QFont& font = segment.marked ? markedFont : item.font;
        const QFontMetrics metrics(font);
        // Each run is measured in its own font, since bold runs are wider.
        const int width = metrics.horizontalAdvance(segment.text);
        const QRect box(x, textRect.top(), width, textRect.height());
        if (segment.marked && !selected)
            painter->fillRect(box.adjusted(-1, 1, 1, -1), QColor(255, 226, 110));
        painter->setFont(font);
        painter->setPen(segment.marked && !selected ? QColor(20, 20, 20) : normal);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, segment.text);
        x += width;
        // Stops once past the right edge; the clip trims the run that crosses it.
        if (x > textRect.right())
            break;
    }
    painter->restore();
}

} // namespace zup
