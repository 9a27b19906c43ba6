/*
 * Converts a QTextDocument to HTML by way of the text a rich-edit control would report for it.
 * controlTextOf flattens the document into a ControlText: one Position per character, each with
 * its line, its paragraph and an index into a table of interned attributes, plus the text of each
 * line and each paragraph's alignment and bullet flag. Converter::run walks those positions once
 * and emits tags whenever a character's attributes differ from the open tags, with one font tag
 * opened up front, "<br>" at line changes and a new paragraph after a blank line. KindList keeps
 * the open kinds in most-recently-opened order, and that order decides the order of closing tags.
 * replaceBlankRuns then turns runs of blanks into non-breaking spaces.
 */
#include "richtext/RtfToHtml.h"

#include "richtext/CharAttributes.h"
#include "richtext/ParagraphAttributes.h"

#include <QTextBlock>

#include <algorithm>
#include <array>
#include <vector>

namespace richtext {
namespace {

// What the control reports for the automatic text colour: the system colour
// code for window text, of which only the three low bytes reach the output.
constexpr quint32 kAutomaticTextColour = 0x80000008;

// The attributes of one character as the control reports them.
struct Attributes {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    quint32 colour = kAutomaticTextColour; // COLORREF: red in the low byte
    int points = 0;

    bool operator==(const Attributes&) const = default;
};

// One selectable position of the control's text.
struct Position {
    QChar character;
    int attributes; // index into the attribute table
    // Index into ControlText::lines; the "\r\n" that ends a line carries that line's number, not
    // the next one's.
    int line;
    // Index into ControlText::paragraphs, counted by text block.
    int paragraph;
};

// alignment is whatever alignmentOf reports; paragraphOpening only gives tags for 0, 1 and 2.
struct Paragraph {
    int alignment;
    bool bulleted;
};

// The document as the control shows it at 32000 pixels width: every
// paragraph is one line, ended by "\r\n"; a soft line break (\line) ends a
// line as well.
struct ControlText {
    std::vector<Attributes> attributes;
    std::vector<Position> positions;
    std::vector<QString> lines;
    std::vector<Paragraph> paragraphs;
    Attributes atEnd; // what an empty selection at the end reports
};

Attributes attributesOf(const QTextCharFormat& format, const QFont& documentFont)
{
    const CharAttributes a = effectiveAttributes(format, documentFont);
    Attributes result;
    result.bold = a.bold;
    result.italic = a.italic;
    result.underline = a.underline;
    // Without a colour the automatic value stays. A colour of rgb(255, 128, 0) becomes 0x0080FF:
    // red in the low byte, blue in the third.
    if (a.colour)
        result.colour =
            quint32(qRed(*a.colour)) | quint32(qGreen(*a.colour)) << 8 | quint32(qBlue(*a.colour)) << 16;
    // The control reports whole points, cut.
    result.points = int(a.pointSize);
    return result;
}

ControlText controlTextOf(const QTextDocument& document)
{
    ControlText text;
    const QFont documentFont = document.defaultFont();
    // Attributes by format index: a document has few formats and many
    // fragments.
    std::vector<int> byFormatIndex;
    // Returns the attribute table index for a fragment's format and builds the entry once per
    // format index. Equal attributes under two format indexes still get two entries.
    auto intern = [&](int formatIndex, const QTextCharFormat& format) {
        if (formatIndex >= 0 && std::size_t(formatIndex) < byFormatIndex.size()
            && byFormatIndex[std::size_t(formatIndex)] >= 0)
            return byFormatIndex[std::size_t(formatIndex)];
        text.attributes.push_back(attributesOf(format, documentFont));
        const int index = int(text.attributes.size()) - 1;
        // A negative format index is never cached, so each such fragment adds a fresh entry.
        if (formatIndex >= 0) {
            if (byFormatIndex.size() <= std::size_t(formatIndex))
                byFormatIndex.resize(std::size_t(formatIndex) + 1, -1);
            byFormatIndex[std::size_t(formatIndex)] = index;
        }
        return index;
    };

    int line = 0;
    QString lineText;
    int paragraph = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++paragraph) {
        text.paragraphs.push_back({alignmentOf(block), isBulleted(block)});
        // Adds "\r" and "\n" as positions of the line and paragraph they end, stores the finished
        // line's text, then moves on to the next line.
        auto endLine = [&](int attributes) {
            text.positions.push_back({QChar(u'\r'), attributes, line, paragraph});
            text.positions.push_back({QChar(u'\n'), attributes, line, paragraph});
            text.lines.push_back(lineText);
            lineText.clear();
            ++line;
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int attributes = intern(fragment.charFormatIndex(), fragment.charFormat());
            for (const QChar c : fragment.text()) {
                if (c == QChar::LineSeparator) {
                    endLine(attributes);
                } else {
                    text.positions.push_back({c, attributes, line, paragraph});
                    lineText.append(c);
                }
            }
        }
        // A paragraph break takes the next block's character format. The last block gets no break,
        // so the text never ends in "\r\n".
        const QTextBlock next = block.next();
        if (next.isValid())
            endLine(intern(next.charFormatIndex(), next.charFormat()));
    }
    // The last line is always stored, so lines has one more entry than there are line ends; an
    // empty document yields one empty line.
    text.lines.push_back(lineText);
    // Keeps paragraphs non-empty, because run indexes paragraphs[0] even when there are no
    // positions.
    if (text.paragraphs.empty())
        text.paragraphs.push_back({0, false});
    // With no characters, the end reports the first block's format; otherwise it reports the last
    // position's attributes, which may belong to a "\r\n".
    text.atEnd = text.positions.empty() ? attributesOf(document.begin().charFormat(), documentFont)
                                        : text.attributes[std::size_t(text.positions.back().attributes)];
    return text;
}

// Trim as the original did: blanks and control characters, nothing else.
bool isBlankLine(const QString& line)
{
    // An empty line counts as blank, since all_of holds on an empty range.
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

// "#" + red, green, blue of a COLORREF (red in the low byte), upper case.
void appendColourText(QString& out, quint32 colour)
{
    static const char16_t hex[] = u"0123456789ABCDEF";
    out += u'#';
    // Bytes go out low first. 0x0080FF gives "#FF8000", and the automatic colour 0x80000008 gives
    // "#080000".
    for (int shift = 0; shift < 24; shift += 8) {
        const quint32 byte = (colour >> shift) & 0xFF;
        out += QChar(hex[byte >> 4]);
        out += QChar(hex[byte & 0xF]);
    }
}

void appendFontOpening(QString& out, int size, quint32 colour)
{
    out += QLatin1String("<font size=\"");
    // Writes a single digit, which holds because htmlFontSize returns 1 to 7.
    out += QChar(u'0' + size);
    out += QLatin1String("\" color=\"");
    appendColourText(out, colour);
    out += QLatin1String("\">");
}

QString paragraphOpening(int alignment)
{
    switch (alignment) {
    case 0:
        return QStringLiteral("<p align=\"left\">");
    case 1:
        return QStringLiteral("<p align=\"right\">");
    case 2:
        return QStringLiteral("<p align=\"center\">");
    default:
        // Any other value opens no paragraph tag, though "</p>" is still written later.
        return QString();
    }
}

void appendReplaced(QString& out, QChar c)
{
    switch (c.unicode()) {
    case u'"':
        out += QLatin1String("&quot;");
        break;
    case u'<':
        out += QLatin1String("&lt;");
        break;
    case u'>':
        out += QLatin1String("&gt;");
        break;
    case u'ä':
        out += QLatin1String("&auml;");
        break;
    case u'Ä':
        out += QLatin1String("&Auml;");
        break;
    case u'ö':
        out += QLatin1String("&ouml;");
        break;
    case u'Ö':
        out += QLatin1String("&Ouml;");
        break;
    case u'ü':
        out += QLatin1String("&uuml;");
        break;
    case u'Ü':
        out += QLatin1String("&Uuml;");
        break;
    case u'ß':
        out += QLatin1String("&szlig;");
        break;
    default:
        out += c;
        break;
    }
}

enum Kind { Bold = 1, Italic = 2, Underline = 3, Colour = 4, Size = 5, ListItem = 6 };

// The six attribute kinds in nesting order: the most recently opened first.
class KindList {
public:
    int at(int position) const { return m_kinds[std::size_t(position)]; }
    // std::rotate puts the kind first and shifts those before it back by one. From {B, I, U, C, S,
    // L}, moving Colour to the front gives {C, B, I, U, S, L}. Each kind occurs once, so find
    // always succeeds.
    void moveToFront(int kind)
    {
        auto it = std::find(m_kinds.begin(), m_kinds.end(), kind);
        std::rotate(m_kinds.begin(), it, it + 1);
    }
    void moveToBack(int kind)
    {
        auto it = std::find(m_kinds.begin(), m_kinds.end(), kind);
        std::rotate(it, it + 1, m_kinds.end());
    }
    auto begin() const { return m_kinds.begin(); }
    auto end() const { return m_kinds.end(); }

private:
    std::array<int, 6> m_kinds{Bold, Italic, Underline, Colour, Size, ListItem};
};

// The flags and m_colour and m_size mirror the tags currently open in m_out, and m_kinds holds
// their nesting order. Comparing against these flags is how run decides what to emit.
class Converter {
public:
    explicit Converter(const ControlText& text)
        : m_text(text)
    {
    }
    QString run();

private:
    void closeInlineTags();
    void toggle(bool wanted, bool& open, int kind, QLatin1String opening, QLatin1String closing);

    const ControlText& m_text;
    QString m_out;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_listItem = false;
    quint32 m_colour = 0;
    int m_size = 0;
    KindList m_kinds;
};

QString Converter::run()
{
    const std::size_t n = m_text.positions.size();
    // About two characters of output per position, plus room for the opening tags.
    m_out.reserve(qsizetype(n * 2 + 128));

    // The first character's colour and size open the outer font tag, so the loop finds them
    // already in step and emits no second font tag at the start.
    const Attributes& first =
        n > 0 ? m_text.attributes[std::size_t(m_text.positions[0].attributes)] : m_text.atEnd;
    m_colour = first.colour;
    m_size = htmlFontSize(first.points);
    const int alignment = m_text.paragraphs[n > 0 ? std::size_t(m_text.positions[0].paragraph) : 0].alignment;
    int currentLine = 0;
    appendFontOpening(m_out, m_size, m_colour);
    m_out += paragraphOpening(alignment);

    const int lastLine = int(m_text.lines.size()) - 1;
    const int lastParagraph = int(m_text.paragraphs.size()) - 1;
    // The extra step i == n compares against atEnd, so tags are brought in line with the end state
    // before closing. It appends no character.
    for (std::size_t i = 0; i <= n; ++i) {
        const bool atEnd = i == n;
        const Attributes& a =
            atEnd ? m_text.atEnd : m_text.attributes[std::size_t(m_text.positions[i].attributes)];
        const int line = atEnd ? lastLine : m_text.positions[i].line;
        const Paragraph& paragraph =
            m_text.paragraphs[std::size_t(atEnd ? lastParagraph : m_text.positions[i].paragraph)];

        // Line change. A list item closes; outside a list, "<br>" follows a non-blank line. After
        // a blank line the HTML paragraph ends and a new one opens with the new line's alignment.
        // For "a", "", "b": a\r\n<br>\r\n</p><p …>b.
        if (line != currentLine) {
            if (m_listItem) {
                m_out += QLatin1String("</li>");
                m_listItem = false;
                m_kinds.moveToBack(ListItem);
                // Leaving a list closes the inline tags and clears their flags, so bold, italic
                // and underline reopen at the next character that has them.
                if (!paragraph.bulleted) {
                    closeInlineTags();
                    m_out += QLatin1String("<br>");
                }
            } else if (!isBlankLine(m_text.lines[std::size_t(currentLine)])) {
                m_out += QLatin1String("<br>");
            } else {
                closeInlineTags();
                m_out += QLatin1String("</p>");
                m_out += paragraphOpening(paragraph.alignment);
            }
            currentLine = line;
        }

        // A kind that moves shifts the others; the walk goes on by position,
        // so a kind may be met twice or not at all. The next character
        // catches up. When every kind is in step already, the walk would
        // append nothing.
        const bool inStep = a.bold == m_bold && a.italic == m_italic && a.underline == m_underline
                            && a.colour == m_colour && htmlFontSize(a.points) == m_size
                            && paragraph.bulleted == m_listItem;
        for (int position = 0; position < 6 && !inStep; ++position) {
            switch (m_kinds.at(position)) {
            case Bold:
                toggle(a.bold, m_bold, Bold, QLatin1String("<b>"), QLatin1String("</b>"));
                break;
            case Italic:
                toggle(a.italic, m_italic, Italic, QLatin1String("<i>"), QLatin1String("</i>"));
                break;
            case Underline:
                toggle(a.underline, m_underline, Underline, QLatin1String("<u>"), QLatin1String("</u>"));
                break;
            case Colour:
                if (a.colour != m_colour) {
                    m_colour = a.colour;
                    m_out += QLatin1String("</font>");
                    appendFontOpening(m_out, m_size, m_colour);
                    m_kinds.moveToFront(Colour);
                }
                break;
            case Size:
                if (htmlFontSize(a.points) != m_size) {
                    m_size = htmlFontSize(a.points);
                    // A new size reopens the font with the size only. m_colour keeps its value, so
                    // no colour is written until the colour itself changes.
                    m_out += QLatin1String("</font><font size=\"");
                    m_out += QChar(u'0' + m_size);
                    m_out += QLatin1String("\">");
                    m_kinds.moveToFront(Size);
                }
                break;
            case ListItem:
                toggle(paragraph.bulleted, m_listItem, ListItem, QLatin1String("<li>"),
                       QLatin1String("</li>"));
                break;
            }
        }

        // The "\r" and "\n" positions are copied into the output as well, before any "<br>" that
        // the next line brings.
        if (!atEnd)
            appendReplaced(m_out, m_text.positions[i].character);
    }

    // Closes in the current nesting order, most recently opened first. Size has no tag of its own,
    // and the font tag closes under Colour.
    for (const int kind : m_kinds) {
        switch (kind) {
        case Bold:
            if (m_bold)
                m_out += QLatin1String("</b>");
            break;
        case Italic:
            if (m_italic)
                m_out += QLatin1String("</i>");
            break;
        case Underline:
            if (m_underline)
                m_out += QLatin1String("</u>");
            break;
        case Colour:
            m_out += QLatin1String("</font>");
            break;
        case ListItem:
            m_out += QLatin1String("</li>");
            break;
        default:
            break;
        }
    }
    m_out += QLatin1String("</p>");
    return replaceBlankRuns(m_out);
}

void Converter::toggle(bool wanted, bool& open, int kind, QLatin1String opening, QLatin1String closing)
{
    // Opening moves the kind to the front and closing moves it to the back. This changes the order
    // that the walk in run goes on iterating.
    if (wanted && !open) {
        m_out += opening;
        open = true;
        m_kinds.moveToFront(kind);
    } else if (!wanted && open) {
        m_out += closing;
        open = false;
        m_kinds.moveToBack(kind);
    }
}

void Converter::closeInlineTags()
{
    // The Colour kind always writes "</font>". m_colour and m_size are left as they are, so no
    // font reopens until one of them changes.
    for (const int kind : m_kinds) {
        switch (kind) {
        case Bold:
            if (m_bold)
                m_out += QLatin1String("</b>");
            break;
        case Italic:
            if (m_italic)
                m_out += QLatin1String("</i>");
            break;
        case Underline:
            if (m_underline)
                m_out += QLatin1String("</u>");
            break;
        case Colour:
            m_out += QLatin1String("</font>");
            break;
        default:
            break;
        }
    }
    m_bold = m_italic = m_underline = false;
}

} // namespace

// Whole points to HTML sizes 1 to 7. For example, 0 to 7 gives 1, 12 gives 3, 24 gives 6, and 25
// or more, or a negative value, gives 7.
int htmlFontSize(int points)
{
    if (points < 0 || points >= 25)
        return 7;
    if (points <= 7)
        return 1;
    if (points <= 10)
        return 2;
    if (points <= 13)
        return 3;
    if (points <= 16)
        return 4;
    if (points <= 20)
        return 5;
    return 6;
}

// A single blank stays a space. A longer run becomes "&nbsp;" per blank, except that when the run
// modulo 100 is 1 the last blank stays a space: 3 blanks give three "&nbsp;", and 101 give a
// hundred "&nbsp;" and one space.
QString replaceBlankRuns(const QString& html)
{
    // The same result as marking runs of 100 down to 2 blanks and then
    // expanding the marks, in one pass instead of 198.
    static const QString hundred = QStringLiteral("&nbsp;").repeated(100);
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        if (html.at(i) != u' ') {
            // Copies the whole stretch up to the next blank in one slice.
            qsizetype blank = html.indexOf(u' ', i);
            if (blank < 0)
                blank = html.size();
            out += QStringView(html).sliced(i, blank - i);
            i = blank;
            continue;
        }
        qsizetype run = 0;
        while (i < html.size() && html.at(i) == u' ') {
            ++run;
            ++i;
        }
        if (run == 1) {
            out += u' ';
            continue;
        }
        for (qsizetype pieces = run / 100; pieces > 0; --pieces)
            out += hundred;
        const qsizetype rest = run % 100;
        if (rest == 1)
            out += u' ';
        else if (rest > 1)
            out += QStringLiteral("&nbsp;").repeated(rest);
    }
    return out;
}

QString RTFtoHTML(const QTextDocument& document)
{
    // The converter keeps a reference to text, so text has to live until run returns.
    const ControlText text = controlTextOf(document);
    return Converter(text).run();
}

} // namespace richtext
