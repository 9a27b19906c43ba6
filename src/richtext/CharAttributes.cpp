/*
 * Works out the formatting a character actually shows by taking each property from the text format
 * where the format sets it and from the document's default font where it does not.
 */
#include "richtext/CharAttributes.h"

#include <QBrush>

namespace richtext {

CharAttributes effectiveAttributes(const QTextCharFormat& format, const QFont& documentFont)
{
    CharAttributes a;

    const QStringList families = format.fontFamilies().toStringList();
    // The family comes from the first entry of the family list, then from the single family
    // property, then from the document font; an empty name counts as not set.
    if (!families.isEmpty() && !families.first().isEmpty())
        a.family = families.first();
    else if (!format.stringProperty(QTextFormat::FontFamily).isEmpty())
        a.family = format.stringProperty(QTextFormat::FontFamily);
    else
        a.family = documentFont.family();

    if (format.hasProperty(QTextFormat::FontPointSize))
        a.pointSize = format.fontPointSize();
    else if (documentFont.pointSizeF() > 0)
        a.pointSize = documentFont.pointSizeF();
    else
        a.pointSize = documentFont.pixelSize() * 0.75;

    // Anything heavier than Medium counts as bold, so DemiBold already does.
    a.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() > QFont::Medium
                                                         : documentFont.weight() > QFont::Medium;
    a.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : documentFont.italic();
    // Either underline property marks the format as deciding the underline.
    a.underline = (format.hasProperty(QTextFormat::TextUnderlineStyle)
                   || format.hasProperty(QTextFormat::FontUnderline))
                      ? format.fontUnderline()
                      : documentFont.underline();
    a.strikeOut =
        format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : documentFont.strikeOut();

    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QBrush brush = format.foreground();
        if (brush.style() != Qt::NoBrush)
            a.colour = brush.color().rgb() & 0xFFFFFF;
    }
    return a;
}

} // namespace richtext
