#pragma once

#include <QTextBlock>
#include <QTextListFormat>

namespace richtext {

// The paragraph numbering kinds RTF knows and a QTextList can show.
enum class ListKind : quint8 { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

QTextListFormat::Style listStyleFor(ListKind kind);
ListKind listKindOf(const QTextBlock& block);

// What a rich-edit control calls "numbering: bullet". Numbered paragraphs
// are not bulleted.
inline bool isBulleted(const QTextBlock& block) { return listKindOf(block) == ListKind::Bullet; }

// Alignment as a rich-edit control numbers it: 0 left, 1 right, 2 centre,
// 3 justified.
int alignmentOf(const QTextBlock& block);

} // namespace richtext
