/*
 * Lays out and paints the shown list as a paged table. printList measures every header and cell in
 * the device's units and lets fitColumnWidths shrink the columns to the page width. It sizes the
 * pages with rowsPerPage and pageCountFor, then paints each page as a title, a shaded header row,
 * body rows with fine rules between them, and a page footer. The three helpers are plain
 * arithmetic and need no device.
 */
#include "exchange/ListPrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace exchange {

QList<double> fitColumnWidths(const QList<double>& wanted, double available, double minimum)
{
    const auto count = wanted.size();
    if (count == 0)
        return {};
    const double sum = std::accumulate(wanted.begin(), wanted.end(), 0.0);
    // Everything fits, so the wanted widths come back unchanged and the table may be narrower than
    // the page.
    if (sum <= available)
        return wanted;
    // Even the minimum per column overflows, so every column gets an equal share: 8 columns on 200
    // get 25 each.
    if (minimum * double(count) >= available)
        return QList<double>(count, available / double(count));
    // The common width w with sum(min(wanted, w)) == available: taken in
    // order, the narrowest keep theirs while they are below an equal share
    // of what is left.
    QList<double> sorted = wanted;
    std::sort(sorted.begin(), sorted.end());
    double cap = available / double(count);
    double kept = 0;
    // Example: wanted 50, 100, 200 on 240. At k=0 the share is 80 and 50 fits, so kept is 50. At
    // k=1 the share is 190/2 = 95 and 100 exceeds it, so the cap is 95 and the widths are 50, 95,
    // 95, summing to 240. Because the total exceeds available, some column always breaks the loop.
    for (qsizetype k = 0; k < count; ++k) {
        const double share = (available - kept) / double(count - k);
        if (sorted[k] > share) {
            cap = share;
            break;
        }
        kept += sorted[k];
    }
    // The share only grows from available / count on, so it stays above
    // the minimum.
    QList<double> widths;
    widths.reserve(count);
    for (double w : wanted)
        widths.append(std::min(w, cap));
    return widths;
}

int rowsPerPage(double tableHeight, double headerHeight, double rowHeight)
{
    // A row height of zero or less would divide by zero or give a negative count, so one row per
    // page is returned instead.
    if (rowHeight <= 0)
        return 1;
    // The result is truncated: a table 1000 high with a header of 26 and rows of 26 gives 974/26 =
    // 37.46, so 37 rows.
    return std::max(1, int((tableHeight - headerHeight) / rowHeight));
}

int pageCountFor(qsizetype rows, int perPage)
{
    if (rows <= 0)
        return 1;
    // Rounds up and needs a positive perPage, which rowsPerPage guarantees. 75 rows at 37 per
    // page: (75 + 36) / 37 = 3 pages.
    return int((rows + perPage - 1) / perPage);
}

int printList(const ShownList& list, QPagedPaintDevice& device, const PrintOptions& options,
              const store::Progress& progress)
{
    QPainter painter(&device);
    // A device that cannot be painted on yields zero pages and no output.
    if (!painter.isActive())
        return 0;
    QFont font = painter.font();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(options.pointSize);
    QFont bold = font;
    bold.setBold(true);
    QFont titleFont = font;
    titleFont.setPointSizeF(options.pointSize * 1.4);
    titleFont.setBold(true);
    const QFontMetricsF metrics(font, &device);
    const QFontMetricsF boldMetrics(bold, &device);
    const QFontMetricsF titleMetrics(titleFont, &device);

    const QRectF page(0, 0, device.width(), device.height());
    const double padding = metrics.averageCharWidth() * 0.6;
    const double rowHeight = metrics.height() * 1.3;
    const double titleHeight = titleMetrics.height() * 1.5;
    const double footerHeight = metrics.height() * 1.5;
    const double tableTop = page.top() + titleHeight;
    const double tableHeight = page.height() - titleHeight - footerHeight;

    // Wanted widths: header and every cell, padding on both sides.
    QList<double> wanted;
    for (const ShownColumn& column : list.columns)
        wanted.append(boldMetrics.horizontalAdvance(column.header) + 2 * padding);
    for (const QStringList& row : list.cells) {
        for (qsizetype c = 0; c < row.size() && c < wanted.size(); ++c)
            wanted[c] = std::max(wanted[c], metrics.horizontalAdvance(row[c]) + 2 * padding);
    }
    const QList<double> widths =
        fitColumnWidths(wanted, page.width(), metrics.averageCharWidth() * 3 + 2 * padding);
    const int perPage = rowsPerPage(tableHeight, rowHeight, rowHeight);
    const int pages = pageCountFor(list.rowCount(), perPage);
    const double tableWidth = std::accumulate(widths.begin(), widths.end(), 0.0);

    // Draws with the painter's current font, so the metrics passed must belong to that font or the
    // eliding will not match the painted text. Missing cells draw as empty text.
    auto drawRow = [&](double top, const QStringList& texts, const QFontMetricsF& m) {
        double left = page.left();
        for (qsizetype c = 0; c < widths.size(); ++c) {
            const QRectF cell(left + padding, top, widths[c] - 2 * padding, rowHeight);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                             m.elidedText(texts.value(c), Qt::ElideRight, cell.width()));
            left += widths[c];
        }
    };

    QStringList headers;
    for (const ShownColumn& column : list.columns)
        headers.append(column.header);
    const QPen rule(QColor(120, 120, 120), 0);
    const QPen fine(QColor(200, 200, 200), 0);
    store::ProgressThrottle throttle(progress);
    // Progress is reported in pages and starts at zero before any page is painted.
    throttle.fire(0, pages);
    for (int p = 0; p < pages; ++p) {
        throttle.tick(p, pages);
        if (p > 0)
            device.newPage();
        painter.setFont(titleFont);
        painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight),
                         Qt::AlignLeft | Qt::AlignTop,
                         titleMetrics.elidedText(options.title, Qt::ElideRight, page.width()));
        painter.setFont(bold);
        painter.fillRect(QRectF(page.left(), tableTop, tableWidth, rowHeight), QColor(232, 232, 232));
        drawRow(tableTop, headers, boldMetrics);
        // The pen goes back to black after each rule so the text that follows is not drawn grey.
        painter.setPen(rule);
        painter.drawLine(QPointF(page.left(), tableTop + rowHeight),
                         QPointF(page.left() + tableWidth, tableTop + rowHeight));
        painter.setPen(Qt::black);
        painter.setFont(font);
        double top = tableTop + rowHeight;
        const qsizetype first = qsizetype(p) * perPage;
        const qsizetype last = std::min(list.rowCount(), first + perPage);
        for (qsizetype r = first; r < last; ++r) {
            drawRow(top, list.cells[r], metrics);
            top += rowHeight;
            painter.setPen(fine);
            painter.drawLine(QPointF(page.left(), top), QPointF(page.left() + tableWidth, top));
            painter.setPen(Qt::black);
        }
        // With an empty list this reads page 1 of 1, under only the title and the header row.
        painter.drawText(QRectF(page.left(), page.bottom() - footerHeight, page.width(), footerHeight),
                         Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages));
    }
    return pages;
}

} // namespace exchange
