/*
 * Paints the legend symbols as 16-pixel pixmaps with QPainter and hands them out by index, each
 * with a caption. symbolPicture checks the index against SymbolCount and then has paint draw the
 * shape whose case matches the kind constant. Each call paints a new pixmap, while the captions
 * come from one static list. drawLetter serves the symbol that is only a letter on a disc.
 */
#include "novelet/widgets/SymbolPictures.h"

#include "novelet/ChangeRecord.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStringList>

#include <cmath>

namespace novelet {

namespace {

// Each symbol is drawn on a 16 by 16 pixmap, the size that both the tree and the legend ask for.
constexpr int kSize = 16;

// Draws a filled disc inset by one pixel and centres a bold, 11-pixel, white letter on it, in the
// painter's current font family.
void drawLetter(QPainter& p, const QColor& fill, const QString& letter)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, letter);
}

QPixmap paint(int index)
{
    QPixmap pixmap(kSize, kSize);
    // The pixmap is cleared to transparent first, because a new QPixmap's content is undefined; an
    // index that matches no case returns this blank pixmap.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case NeueFunktion: { // a green star: something new
        QPolygonF star;
        // Ten points, 36 degrees apart and starting straight up, alternate between radius 7.5 and
        // radius 3.2. Point 0 is (8, 0.8) and point 1 is about (9.88, 5.71).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.2 : 7.5;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(8 + r * std::cos(a), 8.3 + r * std::sin(a));
        }
        p.setPen(QPen(QColor(20, 110, 30), 1));
        p.setBrush(QColor(60, 190, 70));
        p.drawPolygon(star);
        break;
    }
    case UeberarbeiteteFunktion: { // a blue pencil: reworked
        // The pencil is drawn upright around the origin; the translate and the 45-degree rotation
        // then set it diagonally across the pixmap's centre.
        p.translate(8, 8);
        p.rotate(45);
        p.setPen(QPen(QColor(20, 60, 140), 1));
        p.setBrush(QColor(70, 130, 220));
        p.drawRect(QRectF(-2.5, -7, 5, 10));
        p.setBrush(QColor(240, 210, 160));
        p.drawPolygon(QPolygonF{QPointF(-2.5, 3), QPointF(2.5, 3), QPointF(0, 7.5)});
        break;
    }
    case EntfernteFunktion: // a red bar: taken away
        p.setPen(QPen(QColor(140, 20, 20), 1));
        p.setBrush(QColor(220, 50, 50));
        p.drawRoundedRect(QRectF(1.5, 6, 13, 4.5), 1.5, 1.5);
        break;
    case BehobenerFehler: { // a beetle: a fault fixed
        p.setPen(QPen(QColor(60, 30, 10), 1.2));
        // Three pairs of crossing lines at heights 5, 8 and 11 form the legs; they are drawn
        // before the body so the ellipse covers their middles.
        for (int y : {5, 8, 11}) {
            p.drawLine(QPointF(2, y - 1), QPointF(14, y + 1));
            p.drawLine(QPointF(14, y - 1), QPointF(2, y + 1));
        }
        p.setBrush(QColor(200, 120, 20));
        p.drawEllipse(QRectF(4.5, 4, 7, 10.5));
        p.setBrush(QColor(60, 30, 10));
        p.drawEllipse(QRectF(6, 1.5, 4, 3.5));
        break;
    }
    case AllgemeineInformation:
        drawLetter(p, QColor(40, 100, 200), QStringLiteral("i"));
        break;
    case Sicherheit: { // a shield
        QPainterPath shield;
        shield.moveTo(8, 1);
        shield.lineTo(14, 3.5);
        shield.cubicTo(14, 10, 11, 13, 8, 15);
        shield.cubicTo(5, 13, 2, 10, 2, 3.5);
        shield.closeSubpath();
        p.setPen(QPen(QColor(120, 90, 0), 1));
        p.setBrush(QColor(235, 190, 40));
        p.drawPath(shield);
        // A thicker two-stroke check mark is drawn over the filled shield.
        p.setPen(QPen(QColor(120, 90, 0), 1.6));
        p.drawLine(QPointF(5.5, 8), QPointF(7.5, 10.5));
        p.drawLine(QPointF(7.5, 10.5), QPointF(11, 5.5));
        break;
    }
    case IconAnwendung: // a program window
        p.setPen(QPen(QColor(50, 50, 70), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(50, 90, 170));
        // The title bar is a 3-pixel band painted over the top of the white window rectangle.
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        break;
    case IconVersion: { // a label tag
        p.setPen(QPen(QColor(90, 60, 20), 1));
        p.setBrush(QColor(230, 200, 120));
        p.drawPolygon(
            QPolygonF{QPointF(1.5, 8), QPointF(6, 3), QPointF(14.5, 3), QPointF(14.5, 13), QPointF(6, 13)});
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(4.5, 6.5, 3, 3));
        break;
    }
    case IconDanksagung: { // a heart
        // Two halves, each of two cubic curves, meet at the notch (8, 4.6) and at the tip (8,
        // 14.5).
        QPainterPath heart;
        heart.moveTo(8, 14.5);
        heart.cubicTo(1, 9.5, 0.5, 5, 3.5, 3);
        heart.cubicTo(5.5, 1.8, 7.3, 2.8, 8, 4.6);
        heart.cubicTo(8.7, 2.8, 10.5, 1.8, 12.5, 3);
        heart.cubicTo(15.5, 5, 15, 9.5, 8, 14.5);
        p.setPen(QPen(QColor(150, 20, 50), 1));
        p.setBrush(QColor(225, 50, 90));
        p.drawPath(heart);
        break;
    }
    default:
        break;
    }
    return pixmap;
}

} // namespace

QIcon symbolPicture(int index)
{
    // An index out of range gives a null QIcon, not a blank painted one.
    if (index < 0 || index >= SymbolCount)
        return {};
    // Painted afresh, never kept in a static: the library outlives the
    // application object, and pixmaps must not.
    return QIcon(paint(index));
}

QString symbolCaption(int index)
{
    // The captions are plain strings, so unlike the pixmaps they are kept in a static list; entry
    // i is the caption of symbol i.
    static const QStringList captions{
        QStringLiteral("Neue Funktion"),
        QStringLiteral("Überarbeitete Funktion"),
        QStringLiteral("Entfernte Funktion"),
        QStringLiteral("Behobener Fehler (BugFix)"),
        QStringLiteral("Allgemeine Information"),
        QStringLiteral("Informationen bzgl. der Sicherheit"),
        QStringLiteral("Anwendung"),
        QStringLiteral("Version"),
        QStringLiteral("Danksagung"),
    };
    return index >= 0 && index < captions.size() ? captions.at(index) : QString();
}

} // namespace novelet
