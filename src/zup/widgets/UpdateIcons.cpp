/*
 * Draws every icon at run time into 16-pixel transparent pixmaps with QPainter. roundBadge paints
 * an outlined coloured disc, then hands the painter, already set to a 2-pixel white pen with round
 * caps and no brush, to a glyph function that strokes the symbol on top. rowIcons and
 * getButtonIcon pair badge colours with glyphs, and legendToggleIcon draws a bare filled triangle.
 * Each call paints new pixmaps; nothing is kept between calls.
 */
#include "zup/widgets/UpdateIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace zup {

namespace {

// Edge length in pixels of every pixmap; the glyph coordinates below are laid out on this 16 by 16
// grid, centred near (8, 8).
constexpr int kSize = 16;

QPixmap canvas(int size = kSize)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, so without this fill the corners outside the disc would
    // show garbage.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon roundBadge(const QColor& color, const std::function<void(QPainter&)>& glyph)
{
    QPixmap pixmap = canvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is a darker shade of the fill colour.
    painter.setPen(color.darker(140));
    painter.setBrush(color);
    // The half-pixel inset and the 15-pixel size keep the antialiased 1-pixel outline inside the
    // canvas; a rectangle from 0 to 16 would cut half the stroke at the edges.
    painter.drawEllipse(QRectF(0.5, 0.5, kSize - 1, kSize - 1));
    // Each glyph function draws with this pen and no brush, so its ellipses stay hollow.
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    glyph(painter);
    return QIcon(pixmap);
}

void tick(QPainter& painter)
{
    painter.drawPolyline(QPolygonF({{4.0, 8.5}, {7.0, 11.5}, {12.0, 5.0}}));
}

void downArrow(QPainter& painter)
{
    painter.drawLine(QPointF(8, 3.5), QPointF(8, 11.5));
    painter.drawPolyline(QPolygonF({{4.5, 8.5}, {8.0, 12.0}, {11.5, 8.5}}));
}

void downArrowIntoTray(QPainter& painter)
{
    painter.drawLine(QPointF(8, 3), QPointF(8, 9));
    painter.drawPolyline(QPolygonF({{5.5, 6.5}, {8.0, 9.0}, {10.5, 6.5}}));
    painter.drawPolyline(QPolygonF({{4.0, 10.0}, {4.0, 12.0}, {12.0, 12.0}, {12.0, 10.0}}));
}

void cross(QPainter& painter)
{
    painter.drawLine(QPointF(5, 5), QPointF(11, 11));
    painter.drawLine(QPointF(11, 5), QPointF(5, 11));
}

void magnifier(QPainter& painter)
{
    painter.drawEllipse(QRectF(3.5, 3.5, 6, 6));
    painter.drawLine(QPointF(9, 9), QPointF(12.5, 12.5));
}

} // namespace

QList<QIcon> rowIcons()
{
    // The legend in UpdateWindow pairs caption i with entry i of this list, so the order here must
    // match its captions.
    return {
        roundBadge(QColor(40, 150, 60), tick), // 0 installed and current
        roundBadge(QColor(30, 100, 200), downArrow), // 1 update due
        roundBadge(QColor(0, 140, 140), downArrowIntoTray), // 2 downloaded
        roundBadge(QColor(200, 40, 40), cross), // 3 download failed
    };
}

QIcon getButtonIcon(GetLook look)
{
    // Search has its own colour; Download and Done reuse the badges of rows 1 and 0.
    switch (look) {
    case GetLook::Search:
        return roundBadge(QColor(90, 90, 150), magnifier);
    case GetLook::Download:
        return roundBadge(QColor(30, 100, 200), downArrow);
    case GetLook::Done:
        return roundBadge(QColor(40, 150, 60), tick);
    }
    // Reached only for a value outside the enum; gives a null icon.
    return {};
}

QIcon legendToggleIcon(bool expanded)
{
    QPixmap pixmap = canvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    // Expanded points down, collapsed points right.
    const QPolygonF triangle = expanded ? QPolygonF({{4.0, 6.0}, {12.0, 6.0}, {8.0, 11.0}})
                                        : QPolygonF({{6.0, 4.0}, {11.0, 8.0}, {6.0, 12.0}});
    painter.drawPolygon(triangle);
    return QIcon(pixmap);
}

} // namespace zup
