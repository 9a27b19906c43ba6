/*
 * Draws the browser's icons in code. Each picture index or state image maps to a Badge, a colour
 * and a short glyph, which is painted as a rounded 16-pixel square with white centred text.
 * pictureIcon and stateIcon draw one badge. rowDecoration draws a two-place strip with the state
 * badge and, for overdue rows, the overdue badge beside it. Each public function keeps its own
 * static cache, so each key is drawn once and later calls return the stored icon.
 */
#include "browser/widgets/BrowserIcons.h"

#include "browser/ListRow.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace browser {

namespace {

// Side of one badge in pixels; badges in a strip are 2 pixels apart.
constexpr int kSize = 16;

struct Badge {
    QColor color;
    QString glyph;
};

// One line per picture index the browser uses.
Badge pictureBadge(int index)
{
    switch (index) {
    case 7:
        return {QColor(40, 70, 160), QStringLiteral("R")}; // Regie
    case 13:
        return {QColor(0, 110, 170), QStringLiteral("C")}; // Coveransicht
    case 23:
        return {QColor(0, 120, 120), QStringLiteral("J")}; // Jahr
    case 25:
        return {QColor(150, 60, 150), QStringLiteral("D")}; // Darsteller
    case 45:
        return {QColor(90, 90, 90), QStringLiteral("F")}; // FsK Einstufung
    case 47:
        return {QColor(30, 120, 60), QStringLiteral("H")}; // Herkunft
    case 48:
        return {QColor(220, 130, 0), QStringLiteral("V")}; // borrower
    case 51:
        return {QColor(70, 70, 160), QStringLiteral("L")}; // Listenansicht
    case 53:
        return {QColor(0, 130, 90), QStringLiteral("i")}; // details page
    case 54:
        return {QColor(200, 60, 40), QStringLiteral("G")}; // Genres
    case 56:
        return {QColor(120, 80, 30), QStringLiteral("Q")}; // Quellmaterial
    case 60:
        return {QColor(230, 0, 0), QStringLiteral("!")}; // lent for too long
    case 66:
        return {QColor(60, 100, 200), QStringLiteral("M")}; // Format (medium)
    case 72:
        return {QColor(20, 20, 20), QStringLiteral("A")}; // Alles Anzeigen
    case 73:
        return {QColor(240, 160, 0), QStringLiteral("V")}; // Akt. Verleihadressen
    case 74:
        return {QColor(200, 160, 0), QStringLiteral("B")}; // Bewertung
    default:
        // Indices 75 to 85 become numbered rating badges: 75 gives "0" and 85 gives "10", and
        // paintBadge draws the two-character "10" in a smaller font.
        if (index >= 75 && index <= 85) // rating 0..10
            return {QColor(200, 160, 0), QString::number(index - 75)};
        // Any other index still gets an icon, a grey question mark.
        return {QColor(150, 150, 150), QStringLiteral("?")};
    }
}

Badge stateBadge(int stateImage)
{
    switch (stateImage) {
    case images::NotLentWithDescription:
        return {QColor(40, 150, 60), QStringLiteral("B")};
    case images::LentWithDescription:
        return {QColor(220, 150, 0), QStringLiteral("B")};
    case images::NotLentNoDescription:
        return {QColor(170, 170, 170), QStringLiteral("-")};
    case images::LentNoDescription:
        return {QColor(220, 150, 0), QStringLiteral("-")};
    default:
        return {QColor(150, 150, 150), QStringLiteral("?")};
    }
}

// Draws one badge at horizontal offset x, inset by one pixel on each side. A glyph of more than
// one character drops from 11 to 8 pixels so that it fits.
void paintBadge(QPainter& painter, int x, const Badge& badge)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge.color);
    painter.drawRoundedRect(QRectF(x + 1, 1, kSize - 2, kSize - 2), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(badge.glyph.size() > 1 ? 8 : 11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(x, 0, kSize, kSize), Qt::AlignCenter, badge.glyph);
}

// The image is wide enough for `places` badges with 2-pixel gaps, so two places give 16*2+2 = 34
// pixels. Places without a badge stay transparent, so rows with and without the overdue mark keep
// the same width and their text lines up.
QIcon iconOf(const QList<Badge>& badges, int places)
{
    QImage image(kSize * places + (places - 1) * 2, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < badges.size(); ++i)
        paintBadge(painter, int(i) * (kSize + 2), badges[i]);
    // The painter must be ended before the image is turned into a pixmap.
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

QIcon pictureIcon(int index)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it == cache.end())
        it = cache.insert(index, iconOf({pictureBadge(index)}, 1));
    return *it;
}

QIcon stateIcon(int stateImage)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(stateImage);
    if (it == cache.end())
        it = cache.insert(stateImage, iconOf({stateBadge(stateImage)}, 1));
    return *it;
}

QVariant rowDecoration(int stateImage, int image)
{
    static QHash<int, QIcon> cache;
    // The key combines the state image with whether the overdue mark is drawn; state image 3 gives
    // 3001 with the mark and 3000 without. Every other image value shares the key without the
    // mark, because only Overdue changes the picture.
    const int key = stateImage * 1000 + (image == images::Overdue ? 1 : 0);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QList<Badge> badges{stateBadge(stateImage)};
        if (image == images::Overdue)
            badges.append(pictureBadge(images::Overdue));
        it = cache.insert(key, iconOf(badges, 2));
    }
    return *it;
}

} // namespace browser
