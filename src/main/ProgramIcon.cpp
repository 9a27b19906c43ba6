/*
 * Paints the program icon in code and collects it at several sizes. Each pixmap is drawn on a
 * 64-unit grid scaled to the requested size, and programIcon builds the multi-size icon once and
 * returns that same icon on every later call.
 */
#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mainwin {

namespace {

QPixmap paintIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing coordinates stay in a 64-by-64 grid for every size, e.g. size 16 gives a factor of
    // 0.25.
    p.scale(size / 64.0, size / 64.0);

    // The film strip, tilted a little, with its sprocket holes.
    p.save();
    p.translate(32, 26);
    p.rotate(-12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x38));
    p.drawRoundedRect(QRectF(-30, -14, 60, 28), 3, 3);
    p.setBrush(QColor(0xF0, 0xF0, 0xF0));
    // x runs -27, -19, … 21, giving seven holes along the top edge and seven along the bottom.
    for (int x = -27; x < 27; x += 8) {
        p.drawRect(QRectF(x, -12, 4, 4));
        p.drawRect(QRectF(x, 8, 4, 4));
    }
    p.setBrush(QColor(0x6F, 0xA8, 0xDC));
    p.drawRect(QRectF(-24, -6, 20, 12));
    p.setBrush(QColor(0xE6, 0xA1, 0x3A));
    p.drawRect(QRectF(2, -6, 20, 12));
    p.restore();

    // The disc.
    const QPointF centre(40, 42);
    // The gradient centre sits 6 units up and left of the disc's centre, so the disc is lightest
    // towards its top-left.
    QRadialGradient shine(centre - QPointF(6, 6), 22);
    shine.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    shine.setColorAt(1, QColor(0xB8, 0xC4, 0xD6));
    p.setPen(QPen(QColor(0x50, 0x5A, 0x6A), 1.5));
    p.setBrush(shine);
    p.drawEllipse(centre, 20, 20);
    p.setBrush(QColor(0x50, 0x5A, 0x6A));
    p.drawEllipse(centre, 6, 6);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 2.5, 2.5);
    return pixmap;
}

} // namespace

QIcon programIcon()
{
    // A function-local static is built only on the first call.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64, 128})
            i.addPixmap(paintIcon(size));
        return i;
    }();
    return icon;
}

} // namespace mainwin
