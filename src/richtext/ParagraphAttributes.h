#pragma once

#include <QTextBlock>
#include <QTextListFormat>

class QTextList;

namespace richtext {

// The paragraph numbering kinds RTF knows and a QTextList can show.
enum class ListKind : quint8 { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

QTextListFormat::Style listStyleFor(ListKind kind);
ListKind listKindOf(const QTextBlock& block);

// What a rich-edit control calls "numbering: bullet". Numbered paragraphs
// are not bulleted.
inline bool isBulleted(const QTextBlock& block)
{
    return listKindOf(block) == ListKind::Bullet;
}

// Alignment as a rich-edit control numbers it: 0 left, 1 right, 2 centre,
// 3 justified.
int alignmentOf(const QTextBlock& block);

// Gathers consecutive paragraphs into lists of one format. Qt lays out every
// item of a list again whenever one is added, so one list of n items costs
// n squared; after kMaxItems items a new list of the same format begins.
// Bullets look the same; a numbered list starts again at 1 there.
class ListBuilder {
public:
    static constexpr int kMaxItems = 256;

    explicit ListBuilder(const QTextListFormat& format)
        : m_format(format)
    {
    }
    void add(const QTextBlock& block);
    const QTextListFormat& format() const { return m_format; }

private:
    QTextListFormat m_format;
    QTextList* m_list = nullptr;
    int m_items = 0;
};

} // namespace richtext
