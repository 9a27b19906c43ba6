/*
 * Converts between the reader's ListKind values and Qt list styles, reports a block's alignment in
 * rich-edit numbering, and joins blocks into Qt lists. listStyleFor and listKindOf map in opposite
 * directions, but not symmetrically: Bullet and None both become a disc, and every Qt style that
 * is not numbered comes back as Bullet. ListBuilder keeps the list it last created and counts its
 * items, so callers can feed it consecutive blocks of one format.
 */
#include "richtext/ParagraphAttributes.h"

#include <QTextCursor>
#include <QTextList>

namespace richtext {

QTextListFormat::Style listStyleFor(ListKind kind)
{
    // Only numbered kinds get their own style; Bullet and None both fall through to the disc
    // below.
    switch (kind) {
    case ListKind::Decimal:
        return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha:
        return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha:
        return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    case ListKind::Bullet:
    case ListKind::None:
        break;
    }
    return QTextListFormat::ListDisc;
}

ListKind listKindOf(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    // A block outside any QTextList is plain text, not a bullet.
    if (!list)
        return ListKind::None;
    switch (list->format().style()) {
    case QTextListFormat::ListDecimal:
        return ListKind::Decimal;
    case QTextListFormat::ListLowerAlpha:
        return ListKind::LowerAlpha;
    case QTextListFormat::ListUpperAlpha:
        return ListKind::UpperAlpha;
    case QTextListFormat::ListLowerRoman:
        return ListKind::LowerRoman;
    case QTextListFormat::ListUpperRoman:
        return ListKind::UpperRoman;
    default:
        return ListKind::Bullet; // disc, circle, square and anything newer
    }
}

int alignmentOf(const QTextBlock& block)
{
    const Qt::Alignment alignment = block.blockFormat().alignment();
    // The flags are tested in a fixed order: centre, then justify, then right. The first one found
    // wins. AlignLeft or no horizontal flag at all gives 0.
    if (alignment & Qt::AlignHCenter)
        return 2;
    if (alignment & Qt::AlignJustify)
        return 3;
    if (alignment & Qt::AlignRight)
        return 1;
    return 0;
}

void ListBuilder::add(const QTextBlock& block)
{
    // A new list starts when none exists yet or the current one holds kMaxItems blocks. The 256th
    // add still joins the current list, and m_items reaches 256. The 257th creates a list with
    // this block as its first item, so m_items becomes 1 after the increment below.
    if (m_list && m_items < kMaxItems) {
        m_list->add(block);
    } else {
        QTextCursor cursor(block);
        // createList makes the cursor's block the first item of the new list, so that block is not
        // added again.
        m_list = cursor.createList(m_format);
        m_items = 0;
    }
    ++m_items;
}

} // namespace richtext
