/*
 * Serialises a QTextDocument to RTF in two passes. collectFontsAndColours() walks every fragment
 * and each block's paragraph-mark format to fill the font and colour tables, and write() then
 * emits the header, the tables and the body. In the body, paragraphStart() writes paragraph and
 * list properties, and characterFormat() compares against m_current so that only changed character
 * properties are written. All output goes through word(), raw() and character(), which track
 * whether plain text needs a space after the last control word.
 */
#include "richtext/RtfWriter.h"

#include "platform/Win1252.h"
#include "richtext/CharAttributes.h"
#include "richtext/ParagraphAttributes.h"

#include <QHash>
#include <QTextBlock>
#include <QTextList>

#include <cmath>
#include <vector>

namespace richtext {
namespace {

// The paragraph properties compared between consecutive blocks; an equal key lets a block keep the
// properties in force without a new \pard.
struct ParagraphKey {
    int alignment = 0; // 0 left, 1 right, 2 centre, 3 justified
    int leftIndent = 0;
    int firstIndent = 0;
    int rightIndent = 0;
    ListKind list = ListKind::None;

    bool operator==(const ParagraphKey&) const = default;
};

// Points to twips, 20 per point, rounded: 18pt gives 360, 0.7pt gives 14.
int twips(qreal points)
{
    return int(std::lround(points * 20.0));
}

ParagraphKey keyOf(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    ParagraphKey key;
    key.alignment = alignmentOf(block);
    key.leftIndent = twips(format.leftMargin());
    key.firstIndent = twips(format.textIndent());
    key.rightIndent = twips(format.rightMargin());
    key.list = listKindOf(block);
    return key;
}

// Any kind not listed falls back to "pndec"; only called for lists that are neither None nor
// Bullet.
const char* numberingStyleWord(ListKind kind)
{
    switch (kind) {
    case ListKind::LowerAlpha:
        return "pnlcltr";
    case ListKind::UpperAlpha:
        return "pnucltr";
    case ListKind::LowerRoman:
        return "pnlcrm";
    case ListKind::UpperRoman:
        return "pnucrm";
    default:
        return "pndec";
    }
}

// The format of the paragraph mark that ends a block: the format the next
// block was begun with, or for the last block that of its last character.
QTextCharFormat paragraphMarkFormat(const QTextBlock& block)
{
    const QTextBlock next = block.next();
    if (next.isValid())
        return next.charFormat();
    // Starting from the block's own format covers an empty last block, which has no fragments.
    QTextCharFormat last = block.charFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it)
        last = it.fragment().charFormat();
    return last;
}

class Writer {
public:
    explicit Writer(const QTextDocument& document)
        : m_document(document)
        , m_defaultFont(document.defaultFont())
    {
    }

    QByteArray write();

private:
    void collectFontsAndColours();
    int fontIndex(const QString& family);
    int colourIndex(QRgb rgb) const;

    void word(const char* name);
    void word(const char* name, int value);
    void raw(const char* text);
    void text(QStringView text);
    void character(QChar c);

    void paragraphStart(const QTextBlock& block, const ParagraphKey& key, bool newProperties);
    void characterFormat(const QTextCharFormat& format);

    const QTextDocument& m_document;
    const QFont m_defaultFont;
    QByteArray m_out;
    // Set right after a control word, so that character() puts a space before plain text that
    // follows; raw text, escapes and \'hh bytes clear it.
    bool m_needDelimiter = false;

    QStringList m_fonts;
    QHash<QString, int> m_fontIndex; // text fonts only, not the bullets' Symbol
    // Index of the Symbol entry in m_fonts, or -1 when no block is a bullet list.
    int m_symbolFont = -1;
    // Colour table entries in order; m_colourIndex maps each to its position plus one, because
    // entry 0 is the empty auto colour written as " ;".
    std::vector<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;

    // The character state last written. Font and size start at -1, so the first characterFormat()
    // call always writes \f and \fs; the flags and colour are written only once they differ from
    // false and 0.
    struct Current {
        int font = -1;
        int halfPoints = -1;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        int colour = 0;
    } m_current;
};

QByteArray Writer::write()
{
    // The tables must be complete before the header, since the body refers to fonts and colours by
    // index.
    collectFontsAndColours();

    raw("{");
    word("rtf1");
    word("ansi");
    word("ansicpg", 1252);
    word("deff", 0);
    word("deflang", 1031);
    raw("{");
    word("fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        raw("{");
        word("f", i);
        word("fnil");
        word("fcharset", i == m_symbolFont ? 2 : 0);
        QString name = m_fonts.at(i);
        // A semicolon ends a name in the font table, so it is removed from the family.
        name.remove(u';');
        text(name);
        raw(";}");
    }
    raw("}");
    // With no explicit colour in the document the table is left out, and characterFormat() then
    // never writes \cf, since colour stays 0.
    if (!m_colours.empty()) {
        raw("\r\n{");
        word("colortbl");
        raw(" ;");
        for (const QRgb rgb : m_colours) {
            word("red", qRed(rgb));
            word("green", qGreen(rgb));
            word("blue", qBlue(rgb));
            raw(";");
        }
        raw("}");
    }
    raw("\r\n");
    word("viewkind", 4);
    word("uc", 1);

    bool first = true;
    ParagraphKey previous;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const ParagraphKey key = keyOf(block);
        // The first block always writes \pard; later blocks write it only when their key differs
        // from the previous block's key.
        paragraphStart(block, key, first || !(key == previous));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            characterFormat(fragment.charFormat());
            text(fragment.text());
        }
        // The paragraph mark gets its own format before \par; that state then carries into the
        // next block.
        characterFormat(paragraphMarkFormat(block));
        word("par");
        raw("\r\n");
        previous = key;
        first = false;
    }
    raw("}\r\n");
    return m_out;
}

void Writer::collectFontsAndColours()
{
    fontIndex(m_defaultFont.family());
    bool bullets = false;
    auto note = [this](const QTextCharFormat& format) {
        const CharAttributes a = effectiveAttributes(format, m_defaultFont);
        fontIndex(a.family);
        // colourIndex() gives 0 for an unseen colour, so each distinct colour is appended once:
        // red, blue, red yields entries 1 and 2.
        if (a.colour && colourIndex(*a.colour) == 0) {
            m_colours.push_back(*a.colour);
            m_colourIndex.insert(*a.colour, int(m_colours.size()));
        }
    };
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        bullets = bullets || listKindOf(block) == ListKind::Bullet;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            note(it.fragment().charFormat());
        note(paragraphMarkFormat(block));
    }
    if (bullets) {
        // Symbol goes after all text fonts and is kept out of m_fontIndex, so fontIndex() never
        // returns it for text.
        m_symbolFont = int(m_fonts.size());
        m_fonts.append(QStringLiteral("Symbol"));
    }
}

// Returns the known index of a family or appends it. write() calls characterFormat() only on
// formats already seen during collection, so the table does not grow after the header is written.
int Writer::fontIndex(const QString& family)
{
    const auto found = m_fontIndex.constFind(family);
    if (found != m_fontIndex.constEnd())
        return *found;
    m_fonts.append(family);
    m_fontIndex.insert(family, int(m_fonts.size()) - 1);
    return int(m_fonts.size()) - 1;
}

int Writer::colourIndex(QRgb rgb) const
{
    return m_colourIndex.value(rgb, 0);
}

void Writer::word(const char* name)
{
    m_out += '\\';
    m_out += name;
    m_needDelimiter = true;
}

void Writer::word(const char* name, int value)
{
    word(name);
    // The number follows the word directly and m_needDelimiter stays set, so word("f", 3) gives
    // "\f3" and the next plain character is preceded by a space.
    m_out += QByteArray::number(value);
}

void Writer::raw(const char* text)
{
    m_out += text;
    m_needDelimiter = false;
}

void Writer::text(QStringView text)
{
    for (const QChar c : text)
        character(c);
}

void Writer::character(QChar c)
{
    const char16_t u = c.unicode();
    // The three RTF special characters are escaped with a backslash.
    if (u == u'\\' || u == u'{' || u == u'}') {
        m_out += '\\';
        m_out += char(u);
        m_needDelimiter = false;
    } else if (u == u'\t') {
        word("tab");
    } else if (u == QChar::LineSeparator) {
        word("line");
    } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter || u == QChar::ParagraphSeparator) {
        // no text: control characters, embedded objects
    } else if (u < 0x80) {
        if (m_needDelimiter)
            m_out += ' ';
        m_out += char(u);
        m_needDelimiter = false;
    } else if (platform::cp1252::canEncode(c)) {
        // Code page 1252 characters from 0x80 up are written as \' and two lowercase hex digits.
        static const char hex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(platform::cp1252::fromUnicode(c));
        m_out += "\\'";
        m_out += hex[byte >> 4];
        m_out += hex[byte & 0xF];
        m_needDelimiter = false;
    } else {
        word("u", int(static_cast<qint16>(u)));
        m_out += '?';
        m_needDelimiter = false;
    }
}

void Writer::paragraphStart(const QTextBlock& block, const ParagraphKey& key, bool newProperties)
{
    if (newProperties)
        word("pard");
    // The pntext group holds the visible marker for readers without list support and is written
    // for every list paragraph; the \pn definition is written only with new properties.
    if (key.list == ListKind::Bullet) {
        raw("{");
        word("pntext");
        word("f", m_symbolFont);
        raw("\\'B7");
        word("tab");
        raw("}");
        if (newProperties) {
            raw("{\\*");
            word("pn");
            word("pnlvlblt");
            word("pnf", m_symbolFont);
            word("pnindent", 0);
            raw("{");
            word("pntxtb");
            raw("\\'B7}}");
        }
    } else if (key.list != ListKind::None) {
        raw("{");
        word("pntext");
        word("f", 0);
        // The marker is the item text as the QTextList formats it; a block without a list gets an
        // empty marker.
        text(block.textList() ? block.textList()->itemText(block) : QString());
        word("tab");
        raw("}");
        if (newProperties) {
            raw("{\\*");
            word("pn");
            word("pnlvlbody");
            word("pnf", 0);
            word("pnindent", 0);
            word("pnstart", 1);
            word(numberingStyleWord(key.list));
            raw("{");
            word("pntxta");
            text(u".");
            raw("}}");
        }
    }
    // Alignment and indents are written only after \pard; otherwise the previous paragraph's
    // values stay in force.
    if (!newProperties)
        return;
    switch (key.alignment) {
    case 1:
        word("qr");
        break;
    case 2:
        word("qc");
        break;
    case 3:
        word("qj");
        break;
    default:
        break;
    }
    // Zero indents are skipped, because \pard has already reset them.
    if (key.firstIndent != 0)
        word("fi", key.firstIndent);
    if (key.leftIndent != 0)
        word("li", key.leftIndent);
    if (key.rightIndent != 0)
        word("ri", key.rightIndent);
}

void Writer::characterFormat(const QTextCharFormat& format)
{
    const CharAttributes a = effectiveAttributes(format, m_defaultFont);
    const int font = fontIndex(a.family);
    if (font != m_current.font) {
        word("f", font);
        m_current.font = font;
    }
    // \fs counts half-points and is kept at least 1: 10.5pt gives 21, and 0.2pt rounds to 0 and
    // becomes 1.
    const int halfPoints = qMax(1, int(std::lround(a.pointSize * 2.0)));
    if (halfPoints != m_current.halfPoints) {
        word("fs", halfPoints);
        m_current.halfPoints = halfPoints;
    }
    // A colour missing from the table, and the absence of a colour, both map to 0, the auto entry.
    const int colour = a.colour ? colourIndex(*a.colour) : 0;
    if (colour != m_current.colour) {
        word("cf", colour);
        m_current.colour = colour;
    }
    if (a.bold != m_current.bold) {
        // The on or off word is written only when the state flips, and the same holds for italic,
        // underline and strike-out below.
        word(a.bold ? "b" : "b0");
        m_current.bold = a.bold;
    }
    if (a.italic != m_current.italic) {
        word(a.italic ? "i" : "i0");
        m_current.italic = a.italic;
    }
    if (a.underline != m_current.underline) {
        word(a.underline ? "ul" : "ulnone");
        m_current.underline = a.underline;
    }
    if (a.strikeOut != m_current.strikeOut) {
        word(a.strikeOut ? "strike" : "strike0");
        m_current.strikeOut = a.strikeOut;
    }
}

} // namespace

QByteArray writeRtf(const QTextDocument& document)
{
    // A fresh Writer for each call, so the tables and the current state never carry over from one
    // document to another.
    return Writer(document).write();
}

} // namespace richtext
