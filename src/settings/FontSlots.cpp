#include "FontSlots.h"

#include "SettingsLayout.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace {

// Font heights are stored in pixels at the classic 96 dots per inch, where
// 8 points make 11 pixels.
constexpr double PixelsPerInch = 96.0;

bool validSlot(int slot)
{
    return slot >= 0 && slot < ConfigT::FontSlotCount;
}

// Windows system colour indexes and the palette colours closest to them.
QColor systemColor(quint32 index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 4:
        return palette.color(QPalette::Window); // menu
    case 5:
        return palette.color(QPalette::Base); // window background
    case 7:
        return palette.color(QPalette::WindowText); // menu text
    case 8:
        return palette.color(QPalette::WindowText); // window text
    case 13:
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 15:
        return palette.color(QPalette::Button); // button face
    case 16:
        return palette.color(QPalette::Dark); // button shadow
    case 17:
        return palette.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18:
        return palette.color(QPalette::ButtonText);
    case 20:
        return palette.color(QPalette::Light); // button highlight
    case 21:
        return palette.color(QPalette::Shadow); // 3D dark shadow
    case 22:
        return palette.color(QPalette::Midlight); // 3D light
    case 23:
        return palette.color(QPalette::ToolTipText); // info text
    case 24:
        return palette.color(QPalette::ToolTipBase); // info background
    case 26:
        return palette.color(QPalette::Link); // hot-tracked item
    default:
        return palette.color(QPalette::Text);
    }
}

} // namespace

QColor colorFromRegistryValue(qint32 value)
{
    const auto bits = static_cast<quint32>(value);
    if ((bits >> 24) == 0xFF)
        return systemColor(bits & 0x00FFFFFF);
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

qint32 colorToRegistryValue(const QColor& color)
{
    if (color == QGuiApplication::palette().color(QPalette::WindowText))
        return FontSlot::WindowTextColor;
    const QColor rgb = color.toRgb();
    return qint32(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

void ApplyFont(const ConfigT& config, int slot, QFont& font, QColor& color)
{
    if (!validSlot(slot))
        return;
    const FontSlot& stored = config.fonts[slot];

    // The character set has no counterpart: Qt fonts cover every script.
    color = colorFromRegistryValue(stored.color);
    if (stored.height != 0)
        font.setPixelSize(std::abs(stored.height));
    if (!stored.name.isEmpty())
        font.setFamily(stored.name);
    font.setFixedPitch(stored.pitch == FontSlot::PitchFixed);
    if (stored.size > 0)
        font.setPointSize(stored.size);
    font.setBold(stored.style.bold);
    font.setItalic(stored.style.italic);
    font.setUnderline(stored.style.underline);
    font.setStrikeOut(stored.style.strikeOut);
}

void TakeFont(ConfigT& config, int slot, const QFont& font, const QColor& color)
{
    if (!validSlot(slot))
        return;
    FontSlot& stored = config.fonts[slot];

    // A font given in pixels has no point size and the other way round.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / PixelsPerInch;
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : int(std::nearbyint(points * PixelsPerInch / 72.0));

    stored.charset = FontSlot::DefaultCharset;
    stored.color = colorToRegistryValue(color);
    stored.height = -pixels;
    stored.name = settingsLayout::cutToCapacity(font.family(), ConfigT::FontNameLength);
    stored.pitch = font.fixedPitch() ? FontSlot::PitchFixed : FontSlot::PitchDefault;
    stored.size = int(std::nearbyint(points));
    stored.style = FontStyles{font.bold(), font.italic(), font.underline(), font.strikeOut()};
}
