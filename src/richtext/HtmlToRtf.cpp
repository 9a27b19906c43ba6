#include "richtext/HtmlToRtf.h"

#include "richtext/ParagraphAttributes.h"

#include <QTextBlock>
#include <QTextCursor>

#include <optional>
#include <vector>

namespace richtext {
namespace {

// The run table and the font stack have fixed sizes. Beyond 1000 runs no
// further run is recorded, so the last one reaches to the end of the text;
// beyond 100 open FONT/H1..H7 levels further pushes are ignored, and so are
// the pops that close them, so the outer levels still close where they
// should.
constexpr std::size_t kMaxRuns = 1000;
constexpr std::size_t kMaxFontStack = 100;
constexpr qsizetype kEndOfLastRun = 999999;

struct Font {
    qreal pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::optional<QRgb> colour; // empty: the automatic text colour
};

struct Run {
    qsizetype start;
    Font font;
    bool inList;
};

struct Tag {
    QString name; // upper case; a closing tag's name includes its "/"
    QString attributeText;
};

const char16_t* const kEntities[][2] = {
    {u"&Ouml;", u"Ö"}, {u"&ouml;", u"ö"},  {u"&Auml;", u"Ä"}, {u"&auml;", u"ä"}, {u"&Uuml;", u"Ü"},
    {u"&uuml;", u"ü"}, {u"&szlig;", u"ß"}, {u"&lt;", u"<"},   {u"&gt;", u">"},
};
constexpr qsizetype kLongestEntity = 7;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Reads a tag from just after its "<" up to a ">", another "<" or the end of
// the source; returns the position of that closing character.
qsizetype parseTag(const QString& source, qsizetype pos, Tag& tag)
{
    while (pos < source.size() && isBlank(source.at(pos)))
        ++pos;
    const qsizetype nameStart = pos;
    while (pos < source.size() && !isBlank(source.at(pos)) && source.at(pos) != u'>'
           && source.at(pos) != u'<')
        ++pos;
    tag.name = source.mid(nameStart, pos - nameStart).toUpper();
    // "<br/>" is a BR as much as "<br />" is.
    if (tag.name.size() > 1 && tag.name.endsWith(u'/'))
        tag.name.chop(1);
    if (pos < source.size() && isBlank(source.at(pos))) {
        ++pos;
        const qsizetype attributesStart = pos;
        while (pos < source.size() && source.at(pos) != u'>' && source.at(pos) != u'<')
            ++pos;
        tag.attributeText = source.mid(attributesStart, pos - attributesStart);
    }
    return pos;
}

// Splits attribute text into name=value entries. Blanks around "=" join,
// other blanks separate, quotes vanish: size=3, size =3 and size = 3 all give
// size=3, while size= 3 gives size= and 3.
QStringList splitAttributes(const QString& text)
{
    QStringList entries;
    QString current;
    bool join = false;
    qsizetype nextNonBlank = 0; // found once per run of blanks
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isBlank(c)) {
            if (c != u'=')
                join = false;
            if (c != u'"' && c != u'\'')
                current.append(c);
            continue;
        }
        if (nextNonBlank <= i) {
            nextNonBlank = i + 1;
            while (nextNonBlank < text.size() && isBlank(text.at(nextNonBlank)))
                ++nextNonBlank;
        }
        if (nextNonBlank < text.size() && text.at(nextNonBlank) == u'=') {
            join = true;
        } else if (!join) {
            entries.append(current);
            current.clear();
        }
    }
    entries.append(current);
    return entries;
}

// The value of the first entry with that name; an empty value counts as
// absent.
QString attributeValue(const QStringList& entries, QStringView name)
{
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals > 0 && QStringView(entry).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return entry.mid(equals + 1);
    }
    return QString();
}

qreal fontTagSize(int htmlSize)
{
    switch (htmlSize) {
    case 1:
        return 6;
    case 2:
        return 9;
    case 3:
        return 12;
    case 4:
        return 15;
    case 5:
        return 18;
    case 6:
        return 22;
    default:
        return 30;
    }
}

// Characters 2-3, 4-5 and 6-7 as hexadecimal red, green and blue; the first
// character (usually "#") is ignored. Anything else keeps the current colour.
std::optional<QRgb> parseColour(const QString& value)
{
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        const QString piece = value.mid(1 + 2 * i, 2);
        bool ok = false;
        parts[i] = piece.toInt(&ok, 16);
        if (piece.isEmpty() || !ok || piece.startsWith(u'-') || piece.startsWith(u'+'))
            return std::nullopt;
    }
    return qRgb(parts[0], parts[1], parts[2]);
}

class Scanner {
public:
    explicit Scanner(const Font& targetFont)
        : m_font(targetFont)
    {
    }

    void scan(const QString& source);
    const QString& text() const { return m_text; }
    const std::vector<Run>& runs() const { return m_runs; }

private:
    void interpret(const Tag& tag);
    void push();
    void pop();
    void newLines(int count) { m_text.append(QString(count, u'\n')); }

    Font m_font;
    std::vector<Font> m_stack;
    int m_ignoredPushes = 0;
    std::vector<Run> m_runs;
    bool m_inList = false;
    QString m_text; // lines joined by "\n"
};

void Scanner::scan(const QString& source)
{
    m_text.reserve(source.size());
    for (qsizetype pos = 0; pos < source.size(); ++pos) {
        QChar c = source.at(pos);
        if (c == u'<') {
            Tag tag;
            pos = parseTag(source, pos + 1, tag);
            interpret(tag);
            if (m_runs.size() < kMaxRuns)
                m_runs.push_back({m_text.size(), m_font, m_inList});
            continue;
        }
        if (c == u'&') {
            // The reference stands for its character, which then counts as
            // an ordinary character (so "&lt;" never opens a tag).
            bool found = false;
            for (qsizetype length = 2; length <= kLongestEntity && !found; ++length) {
                const QStringView candidate = QStringView(source).mid(pos, length);
                for (const auto& entity : kEntities) {
                    if (candidate == QStringView(entity[0])) {
                        c = QChar(entity[1][0]);
                        pos += length - 1;
                        found = true;
                        break;
                    }
                }
            }
        }
        // Line ends of the source are no line ends of the text; other
        // control characters are no text at all, nor are the characters
        // QTextDocument keeps for frames.
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            continue;
        if (c.isHighSurrogate() && pos + 1 < source.size() && source.at(pos + 1).isLowSurrogate()) {
            m_text.append(c);
            m_text.append(source.at(++pos));
            continue;
        }
        m_text.append(c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c);
    }
}

void Scanner::interpret(const Tag& tag)
{
    const QString& name = tag.name;
    if (name == u"FONT") {
        push();
        const QStringList attributes = splitAttributes(tag.attributeText);
        const QString size = attributeValue(attributes, u"size");
        if (!size.isEmpty()) {
            bool ok = false;
            const int value = size.toInt(&ok);
            if (ok)
                m_font.pointSize = fontTagSize(value);
        }
        const QString colour = attributeValue(attributes, u"color");
        if (!colour.isEmpty()) {
            if (const auto rgb = parseColour(colour))
                m_font.colour = rgb;
        }
    } else if (name == u"/FONT") {
        pop();
    } else if (name.size() == 2 && name.at(0) == u'H' && name.at(1) >= u'1' && name.at(1) <= u'7') {
        static const qreal headingSizes[] = {6, 9, 12, 15, 18, 22, 27};
        push();
        m_font.pointSize = headingSizes[name.at(1).unicode() - u'1'];
    } else if (name.size() == 3 && name.startsWith(u"/H") && name.at(2) >= u'1' && name.at(2) <= u'7') {
        pop();
    } else if (name == u"B") {
        m_font.bold = true;
    } else if (name == u"I") {
        m_font.italic = true;
    } else if (name == u"U") {
        m_font.underline = true;
    } else if (name == u"/B") {
        m_font.bold = false;
    } else if (name == u"/I") {
        m_font.italic = false;
    } else if (name == u"/U") {
        m_font.underline = false;
    } else if (name == u"UL") {
        m_inList = true;
    } else if (name == u"/UL") {
        m_inList = false;
        newLines(2);
    } else if (name == u"BR" || name == u"LI") {
        newLines(1);
    }
}

void Scanner::push()
{
    if (m_stack.size() >= kMaxFontStack) {
        ++m_ignoredPushes;
        return;
    }
    m_stack.push_back(m_font);
}

void Scanner::pop()
{
    if (m_ignoredPushes > 0) {
        --m_ignoredPushes;
        return;
    }
    if (m_stack.empty())
        return; // a closing tag without an opening one
    m_font = m_stack.back();
    m_stack.pop_back();
}

QTextCharFormat formatOf(const Font& font)
{
    QTextCharFormat format;
    format.setFontPointSize(font.pointSize);
    format.setFontWeight(font.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.italic);
    format.setFontUnderline(font.underline);
    format.setFontStrikeOut(font.strikeOut);
    if (font.colour)
        format.setForeground(QColor(*font.colour));
    return format;
}

// Bullets for the paragraphs from the one holding `from` to the one holding
// `to`. The last item's paragraph counts even when `to` is its very first
// character: the list's last item must not lose its bullet. An empty
// paragraph there is left out.
void bulletParagraphs(QTextDocument& document, qsizetype from, qsizetype to)
{
    const qsizetype end = document.characterCount() - 1;
    from = qBound<qsizetype>(0, from, end);
    to = qBound<qsizetype>(from, to, end);
    const QTextBlock first = document.findBlock(int(from));
    QTextBlock last = document.findBlock(int(to));
    if (to > from && last != first && to == last.position() && last.length() <= 1)
        last = last.previous();

    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    ListBuilder list(bullets);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (!block.textList())
            list.add(block);
        if (block == last)
            break;
    }
}

} // namespace

void HTMLtoRTF(const QString& html, QTextDocument& target)
{
    const QFont targetFont = target.defaultFont();
    Font font;
    font.pointSize = targetFont.pointSizeF() > 0 ? targetFont.pointSizeF() : targetFont.pixelSize() * 0.75;
    font.bold = targetFont.bold();
    font.italic = targetFont.italic();
    font.underline = targetFont.underline();
    font.strikeOut = targetFont.strikeOut();

    Scanner scanner(font);
    scanner.scan(html);

    const bool undo = target.isUndoRedoEnabled();
    target.setUndoRedoEnabled(false);
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    QString text = scanner.text();
    text.replace(u'\n', QChar::ParagraphSeparator);
    cursor.insertText(text);

    // Formatting pass: each run reaches to the start of the next. Text
    // before the first tag keeps the default formatting.
    const std::vector<Run>& runs = scanner.runs();
    auto startOf = [&](std::size_t k) { return k < runs.size() ? runs[k].start : kEndOfLastRun; };
    const qsizetype end = target.characterCount() - 1;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const qsizetype from = qMin(runs[k].start, end);
        const qsizetype to = qMin(startOf(k + 1), end);
        if (to <= from)
            continue;
        cursor.setPosition(int(from));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(formatOf(runs[k].font));
    }

    // Bullet pass: a stretch of runs recorded inside UL gives the bullets
    // from the run after its first one to its last one. A list still open
    // at the end reaches to the end of the text; a stretch that holds no
    // text (an empty UL) gives none.
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (!runs[k].inList)
            continue;
        const qsizetype from = qMin(startOf(k + 1), end);
        while (k < runs.size() && runs[k].inList)
            ++k;
        const qsizetype to = k == runs.size() ? end : startOf(k - 1);
        if (to >= from)
            bulletParagraphs(target, from, to);
    }
    cursor.endEditBlock();
    target.setUndoRedoEnabled(undo);
}

} // namespace richtext
