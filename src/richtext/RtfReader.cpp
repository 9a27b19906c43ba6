#include "richtext/RtfReader.h"

#include "richtext/CodePages.h"
#include "richtext/ControlDocument.h"
#include "richtext/ParagraphAttributes.h"
#include "richtext/RtfTokenizer.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace richtext {
namespace {

// Deeper groups than this share the deepest state; a file of nothing but
// "{" must not cost a state per byte.
constexpr std::size_t kMaxGroupDepth = 20000;
constexpr int kMaxHalfPoints = 3276; // 1638 points, the largest a rich-edit control takes
constexpr int kMaxIndentTwips = 31680; // 22 inches
// List levels run from 0 to 8. This bounds \ilvl, the level definitions kept per list and the
// arrays in buildLists.
constexpr int kMaxListLevel = 8;

// The control words the reader acts on. Several words share one keyword, for example \sect, \page
// and \row all end a paragraph like \par. Any word missing from the table is Unknown and is
// ignored.
enum class Keyword {
    Unknown,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    // destinations
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    NumberingText,
    Numbering,
    SkipDestination,
    // font and colour tables
    Font,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    // character properties
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    ColourIndex,
    Hidden,
    // paragraph properties
    ParagraphDefaults,
    AlignLeft,
    AlignRight,
    AlignCentre,
    AlignJustify,
    LeftIndent,
    FirstIndent,
    RightIndent,
    ListOverrideIndex,
    ListLevel,
    // old-style numbering (\pn)
    NumberingBullet,
    NumberingBody,
    NumberingContinue,
    NumberingOutline,
    NumberingDecimal,
    NumberingUpperLetter,
    NumberingLowerLetter,
    NumberingUpperRoman,
    NumberingLowerRoman,
    // list table
    List,
    ListLevelDefinition,
    LevelNumberFormat,
    ListId,
    ListOverride,
    // breaks and special characters
    Paragraph,
    LineBreak,
    Tab,
    Cell,
    EmDash,
    EnDash,
    LeftQuote,
    RightQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    BulletChar,
    EmSpace,
    EnSpace,
    QuarterEmSpace,
    ZeroWidthJoiner,
    ZeroWidthNonJoiner,
};

// The table is built once, on first use, in a function-local static. Its string_view keys point at
// string literals, which live for the whole program, so the keys stay valid.
const std::unordered_map<std::string_view, Keyword>& keywordTable()
{
    static const std::unordered_map<std::string_view, Keyword> table = [] {
        std::unordered_map<std::string_view, Keyword> t = {
            {"ansi", Keyword::Ansi},
            {"mac", Keyword::Mac},
            {"pc", Keyword::Pc},
            {"pca", Keyword::Pca},
            {"ansicpg", Keyword::AnsiCodePage},
            {"deff", Keyword::DefaultFont},
            {"uc", Keyword::UnicodeSkip},
            {"u", Keyword::Unicode},
            {"fonttbl", Keyword::FontTable},
            {"colortbl", Keyword::ColorTable},
            {"listtable", Keyword::ListTable},
            {"listoverridetable", Keyword::ListOverrideTable},
            {"pntext", Keyword::NumberingText},
            {"listtext", Keyword::NumberingText},
            {"pn", Keyword::Numbering},
            {"f", Keyword::Font},
            {"fcharset", Keyword::FontCharset},
            {"cpg", Keyword::FontCodePage},
            {"red", Keyword::Red},
            {"green", Keyword::Green},
            {"blue", Keyword::Blue},
            {"plain", Keyword::Plain},
            {"b", Keyword::Bold},
            {"i", Keyword::Italic},
            {"ulnone", Keyword::UnderlineNone},
            {"strike", Keyword::Strike},
            {"striked", Keyword::Strike},
            {"fs", Keyword::FontSize},
            {"cf", Keyword::ColourIndex},
            {"v", Keyword::Hidden},
            {"pard", Keyword::ParagraphDefaults},
            {"ql", Keyword::AlignLeft},
            {"qr", Keyword::AlignRight},
            {"qc", Keyword::AlignCentre},
            {"qj", Keyword::AlignJustify},
            {"qd", Keyword::AlignJustify},
            {"li", Keyword::LeftIndent},
            {"fi", Keyword::FirstIndent},
            {"ri", Keyword::RightIndent},
            {"ls", Keyword::ListOverrideIndex},
            {"ilvl", Keyword::ListLevel},
            {"pnlvlblt", Keyword::NumberingBullet},
            {"pnlvlbody", Keyword::NumberingBody},
            {"pnlvlcont", Keyword::NumberingContinue},
            {"pnlvl", Keyword::NumberingOutline},
            {"pndec", Keyword::NumberingDecimal},
            {"pnucltr", Keyword::NumberingUpperLetter},
            {"pnlcltr", Keyword::NumberingLowerLetter},
            {"pnucrm", Keyword::NumberingUpperRoman},
            {"pnlcrm", Keyword::NumberingLowerRoman},
            {"list", Keyword::List},
            {"listlevel", Keyword::ListLevelDefinition},
            {"levelnfc", Keyword::LevelNumberFormat},
            {"levelnfcn", Keyword::LevelNumberFormat},
            {"listid", Keyword::ListId},
            {"listoverride", Keyword::ListOverride},
            {"par", Keyword::Paragraph},
            {"sect", Keyword::Paragraph},
            {"page", Keyword::Paragraph},
            {"row", Keyword::Paragraph},
            {"line", Keyword::LineBreak},
            {"tab", Keyword::Tab},
            {"cell", Keyword::Cell},
            {"nestcell", Keyword::Cell},
            {"emdash", Keyword::EmDash},
            {"endash", Keyword::EnDash},
            {"lquote", Keyword::LeftQuote},
            {"rquote", Keyword::RightQuote},
            {"ldblquote", Keyword::LeftDoubleQuote},
            {"rdblquote", Keyword::RightDoubleQuote},
            {"bullet", Keyword::BulletChar},
            {"emspace", Keyword::EmSpace},
            {"enspace", Keyword::EnSpace},
            {"qmspace", Keyword::QuarterEmSpace},
            {"zwj", Keyword::ZeroWidthJoiner},
            {"zwnj", Keyword::ZeroWidthNonJoiner},
        };
        for (std::string_view underline :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
              "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(underline, Keyword::Underline);
        // Destinations whose content is not text of the description.
        for (std::string_view skipped : {"info",
                                         "pict",
                                         "object",
                                         "header",
                                         "headerl",
                                         "headerr",
                                         "headerf",
                                         "footer",
                                         "footerl",
                                         "footerr",
                                         "footerf",
                                         "footnote",
                                         "stylesheet",
                                         "fldinst",
                                         "pntxtb",
                                         "pntxta",
                                         "pnseclvl",
                                         "xe",
                                         "tc",
                                         "txe",
                                         "annotation",
                                         "atnid",
                                         "atnauthor",
                                         "atntime",
                                         "atnref",
                                         "atndate",
                                         "atnicn",
                                         "bkmkstart",
                                         "bkmkend",
                                         "comment",
                                         "doccomm",
                                         "ftnsep",
                                         "ftnsepc",
                                         "ftncn",
                                         "aftnsep",
                                         "aftnsepc",
                                         "aftncn",
                                         "template",
                                         "revtbl",
                                         "rsidtbl",
                                         "generator",
                                         "themedata",
                                         "colorschememapping",
                                         "latentstyles",
                                         "datastore",
                                         "xmlnstbl",
                                         "nonshppict",
                                         "shp",
                                         "shpinst",
                                         "filetbl",
                                         "pgdsctbl",
                                         "listpicture",
                                         "objdata",
                                         "datafield",
                                         "formfield",
                                         "userprops",
                                         "falt",
                                         "panose",
                                         "keywords",
                                         "subject",
                                         "author",
                                         "operator",
                                         "title",
                                         "company",
                                         "manager",
                                         "category",
                                         "listname",
                                         "leveltext",
                                         "levelnumbers",
                                         "defchp",
                                         "defpap",
                                         "mmathPr",
                                         "wgrffmtfilter",
                                         "passwordhash",
                                         "protusertbl",
                                         "fchars",
                                         "lchars",
                                         "ud",
                                         "upr"})
            t.emplace(skipped, Keyword::SkipDestination);
        return t;
    }();
    return table;
}

// Wraps the token's bytes in a string_view without copying them. A word not in the table gives
// Unknown, which controlWord ignores.
Keyword lookup(QByteArrayView word)
{
    const auto& table = keywordTable();
    const auto it = table.find(std::string_view(word.data(), std::size_t(word.size())));
    return it == table.end() ? Keyword::Unknown : it->second;
}

// Where the top group's text goes. Skip absorbs everything; groups nested inside a skipped one are
// only counted, in m_skipDepth.
enum class Destination : quint8 {
    Text,
    Skip,
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    NumberingText,
    Numbering,
};

// A group's character properties. The struct is compared as a whole, both to decide where a run
// ends and to find a cached format. font -1 means no font has been chosen yet. halfPoints 24 is 12
// points.
struct CharState {
    int font = -1;
    int halfPoints = 24;
    int colour = 0; // index into the colour table
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;

    bool operator==(const CharState&) const = default;
};

// A group's paragraph properties. They are read when the paragraph ends, not when it starts, so
// the last \pard, \q* or \ls before \par decides the format.
struct ParaState {
    int alignment = 0; // 0 left, 1 right, 2 centre, 3 justified
    int leftIndent = 0;
    int firstIndent = 0;
    int rightIndent = 0;
    ListKind numbering = ListKind::None; // from \pn
    ListKind numberingStyle = ListKind::Decimal; // \pndec and friends
    int listOverride = 0; // \ls, the word-processor way
    int listLevel = 0;

    // A paragraph is a list paragraph if it uses either old-style \pn numbering or a \ls override
    // other than 0.
    bool hasList() const { return numbering != ListKind::None || listOverride > 0; }
};

struct Group {
    CharState chr;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
};

// codePage decodes the bytes of runs set in this font; family becomes the format's font family.
struct FontEntry {
    QString family;
    int codePage = codepages::Default;
};

// Recorded for each list paragraph by its block number and read back by buildLists; kind None
// marks a block that is in no list.
struct BlockList {
    ListKind kind = ListKind::None;
    int level = 0;
};

// One \list of the list table. levelFormats holds one entry per \listlevel, -1 until that level's
// \levelnfc arrives.
struct ListDefinition {
    int id = 0;
    std::vector<int> levelFormats; // \levelnfc per level
};

// One \listoverride. listId stays -1 and index stays 0 until \listid and \ls give them, and
// indexListOverride maps the override only once both are known.
struct ListOverride {
    int listId = -1;
    int index = 0;
};

// Maps a \levelnfc value to a list kind. 23 is a bullet, 255 is no numbering, and the five
// numbered kinds come from 0 to 4. Every other value, including the -1 of a level without
// \levelnfc, shows as decimal.
ListKind listKindForNumberFormat(int nfc)
{
    switch (nfc) {
    case 0:
        return ListKind::Decimal;
    case 1:
        return ListKind::UpperRoman;
    case 2:
        return ListKind::LowerRoman;
    case 3:
        return ListKind::UpperAlpha;
    case 4:
        return ListKind::LowerAlpha;
    case 23:
        return ListKind::Bullet;
    case 255:
        return ListKind::None;
    default:
        return ListKind::Decimal;
    }
}

// Reads into a document, or (without one) only the text the document's
// blocks would hold, as plainTextOf gives it: the same rules decide what is
// text, only runs, formats and lists are not built.
class Reader {
public:
    // Document mode. The cursor starts at the beginning of the document, which readRtf has just
    // cleared.
    explicit Reader(QTextDocument& document)
        : m_document(&document)
        , m_cursor(&document)
    {
    }
    // Plain-text mode. m_document stays null and the cursor is unused. Every step that would touch
    // the document is skipped where m_plainText is checked, and m_run never fills, because
    // textCharacter returns first.
    explicit Reader(QString& plainText)
        : m_plainText(&plainText)
    {
    }

    void read(QByteArrayView data);

private:
    // read() pushes a base group before any token, so the stack is never empty here.
    Group& state() { return m_groups.back(); }

    void openGroup();
    bool closeGroup(); // false once the group of \rtf1 is closed
    void controlWord(const RtfToken& token);
    void controlSymbol(char symbol);
    void bytes(QByteArrayView data);
    void fontTableBytes(QByteArrayView data);
    void fontNameCharacter(QChar c);
    QString decodeEntryName() const;
    void colourTableBytes(QByteArrayView data);
    void setDestination(Destination destination);
    void unicodeCharacter(int value);

    void character(QChar c);
    void textCharacter(QChar c);
    void plainTextAscii(QByteArrayView ascii);
    void resolveNumberingText();
    void flushRun();
    void endParagraph();
    void finish();

    int codePage();
    // Fonts missing from the font table fall back to the document code page, so the per-font cache
    // is marked stale with -2 and codePage() looks the font up again.
    void setDocumentCodePage(int codePage)
    {
        m_documentCodePage = codePage;
        m_currentFontCodePageFor = -2;
    }
    QTextCharFormat charFormat(const CharState& chr);
    QTextCharFormat newCharFormat(const CharState& chr) const;
    QTextBlockFormat blockFormat(const ParaState& para) const;
    BlockList blockList(const ParaState& para) const;
    void recordBlock(const ParaState& para);
    void buildLists();
    void commitFont();

    QTextDocument* m_document = nullptr;
    QTextCursor m_cursor;
    QString* m_plainText = nullptr; // instead of the document

    std::vector<Group> m_groups;
    int m_excessDepth = 0; // groups beyond kMaxGroupDepth
    int m_skipDepth = 0; // groups nested inside a skipped destination
    // Set by "\*" and cleared by the next token, so it applies only to the control word right
    // after it.
    bool m_starPending = false;
    int m_unicodeSkipLeft = 0;
    // A high surrogate waiting for the next character to show whether a low half follows. A null
    // char means none is waiting.
    QChar m_highSurrogate;

    int m_documentCodePage = codepages::Default;
    int m_defaultFont = -1;
    QHash<int, FontEntry> m_fonts;
    int m_currentFontCodePage = -1; // cache for the font of the current run
    // The font number the three cached values belong to; -2 marks the cache stale.
    int m_currentFontCodePageFor = -2;
    bool m_currentFontKeepsAscii = false; // its code page maps ASCII to itself
    // keepsAscii results by code page, so each code page's 95 printable bytes are checked only
    // once.
    QHash<int, bool> m_keepsAscii; // by code page

    // Font table entry being read.
    int m_entryFont = -1;
    // \fcharset of the entry; -1 when absent, which is passed on to the codepages lookups as it
    // stands.
    int m_entryCharset = -1;
    int m_entryCodePage = 0;
    QByteArray m_entryName; // its bytes since the last \uN
    QString m_entryNameText; // what came before them, decoded

    // Colour table: an invalid colour stands for "automatic".
    std::vector<QColor> m_colours;
    // Components given since the last ';'; -1 means not given.
    int m_red = -1, m_green = -1, m_blue = -1;

    // At most 16 recent CharState-to-format pairs. Formats depend on the font and colour tables,
    // so the cache is cleared whenever either changes.
    std::vector<std::pair<CharState, QTextCharFormat>> m_formatCache;
    // The list tables, with indexes so that each list paragraph finds its
    // kind at once however long the tables are.
    std::vector<ListDefinition> m_listDefinitions;
    std::vector<ListOverride> m_listOverrides;
    // Maps a list id to its position in m_listDefinitions; the first definition with an id wins.
    QHash<int, std::size_t> m_listDefinitionById;
    // Maps an override index to a list id; the first override with an index wins.
    QHash<int, int> m_listIdByOverride;
    void indexListOverride();

    // Text of {\pntext} or {\listtext}: the bullet as a reader without list
    // support would show it; dropped when the paragraph turns out to be a list.
    QString m_numberingText;
    // Text of the last numbering group that closed, held back until the paragraph's first visible
    // character shows whether the paragraph is a list.
    QString m_pendingNumberingText;
    bool m_hasPendingNumberingText = false;

    // Characters not yet inserted, all in the format of m_runState.
    QString m_run;
    CharState m_runState;
    // True right after a paragraph end with no text since then. finish() uses it to drop the empty
    // block the last \par created.
    bool m_trailingBreak = false;
    // Kept so that finish() can put it back on the last paragraph after deleting the empty block
    // behind it.
    QTextBlockFormat m_lastParagraphFormat; // of the paragraph the last \par ended
    // Indexed by block number. Blocks with no entry, or with a default entry from resizing, are in
    // no list.
    std::vector<BlockList> m_blockLists;
};

// A character of a block as plainTextOf shows it: a soft line break ends a
// line, soft hyphens and object characters are no text. (The reader ends a
// paragraph for a paragraph separator; none reaches a block.)
void appendPlainText(QString& text, QChar c)
{
    if (c == QChar::LineSeparator)
        text += u'\n';
    else if (c != QChar::SoftHyphen && c != QChar::ObjectReplacementCharacter)
        text += c;
}

// Whether the code page maps printable ASCII to itself (the Symbol font's
// does not).
bool keepsAscii(int codePage)
{
    // Checks every printable byte, 0x20 to 0x7E; the first byte that decodes to another character
    // decides.
    for (int b = 0x20; b < 0x7F; ++b) {
        if (codepages::toUnicode(codePage, static_cast<unsigned char>(b)) != QChar(b))
            return false;
    }
    return true;
}

// Skips a UTF-8 byte order mark, then spaces, tabs and line ends, and returns the offset of
// "{\rtf", or -1 if the data does not start that way. For example, a mark, two spaces and "{\rtf1"
// give 5.
qsizetype rtfStart(QByteArrayView data)
{
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i).startsWith("{\\rtf") ? i : -1;
}

void Reader::read(QByteArrayView data)
{
    // Callers only build a Reader after rtfStart has found the header; qMax only turns -1 into 0.
    data = data.sliced(qMax<qsizetype>(0, rtfStart(data)));
    // Puts all the insertions of the read into one edit block of the document.
    if (m_document)
        m_cursor.beginEditBlock();
    // The base group stays below the group of \rtf1. closeGroup never pops below two groups, and
    // setDestination leaves the base group as Text.
    m_groups.reserve(64);
    m_groups.push_back(Group{});

    RtfTokenizer tokenizer(data);
    bool running = true;
    while (running) {
        RtfToken token = tokenizer.next();
        if (token.kind == RtfToken::End)
            break;

        if (token.kind == RtfToken::GroupStart || token.kind == RtfToken::GroupEnd) {
            m_unicodeSkipLeft = 0;
        } else if (m_unicodeSkipLeft > 0) {
            // The fallback of \uN: N characters, a control word counting as one.
            if (token.kind == RtfToken::Text) {
                const qsizetype skipped = qMin<qsizetype>(m_unicodeSkipLeft, token.data.size());
                m_unicodeSkipLeft -= int(skipped);
                token.data = token.data.sliced(skipped);
                if (token.data.isEmpty())
                    continue;
            } else {
                --m_unicodeSkipLeft;
                continue;
            }
        }

        switch (token.kind) {
        case RtfToken::GroupStart:
            openGroup();
            break;
        case RtfToken::GroupEnd:
            running = closeGroup();
            break;
        case RtfToken::ControlWord:
            // Control words inside a skipped destination are not acted on, but they still clear a
            // pending "\*".
            if (m_skipDepth == 0 && state().destination != Destination::Skip)
                controlWord(token);
            m_starPending = false;
            break;
        case RtfToken::ControlSymbol:
            if (m_skipDepth == 0 && state().destination != Destination::Skip)
                controlSymbol(token.symbol);
            break;
        case RtfToken::Text:
            m_starPending = false;
            // Text inside nested skipped groups is dropped here; text directly in a Skip group
            // reaches bytes(), which drops it.
            if (m_skipDepth == 0)
                bytes(token.data);
            break;
        case RtfToken::HexByte: {
            m_starPending = false;
            const char byte = char(token.byte);
            if (m_skipDepth == 0)
                bytes(QByteArrayView(&byte, 1));
            break;
        }
        // Binary data carries no text and is dropped.
        case RtfToken::Binary:
        case RtfToken::End:
            break;
        }
    }
    // Reached either at the end of the data or when the group of \rtf1 closes; anything after that
    // closing brace is not read.
    finish();
    if (m_document)
        m_cursor.endEditBlock();
}

// Inside a skipped destination only the depth is counted and no state is copied. Past
// kMaxGroupDepth the new group shares the current state and only m_excessDepth grows.
void Reader::openGroup()
{
    m_starPending = false;
    if (m_skipDepth > 0 || (m_groups.size() > 1 && state().destination == Destination::Skip)) {
        ++m_skipDepth;
        return;
    }
    if (m_groups.size() >= kMaxGroupDepth) {
        ++m_excessDepth;
        return;
    }
    m_groups.push_back(m_groups.back());
}

// Braces unwind in the reverse order of openGroup: skipped groups first, then groups past the
// depth limit, and only then real states. This keeps every "}" matched to the "{" that was counted
// for it.
bool Reader::closeGroup()
{
    m_starPending = false;
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return true;
    }
    if (m_excessDepth > 0) {
        --m_excessDepth;
        return true;
    }
    // With two groups left, this brace closes \rtf1. The group is not popped, so finish() still
    // sees the state of the last paragraph.
    if (m_groups.size() <= 2)
        return false; // the group of \rtf1 ends the document; its state ends the last paragraph

    // Copied before the pop, because pop_back destroys the element and the parent reference is
    // taken afterwards.
    const Group closed = m_groups.back();
    m_groups.pop_back();
    Group& parent = state();

    switch (closed.destination) {
    case Destination::FontTable:
        // Each entry group inherits the FontTable destination, so closing an entry, or the table
        // itself, commits an entry that has no closing ';'. commitFont does nothing when no entry
        // is open.
        commitFont();
        break;
    case Destination::NumberingText:
        // Only the outermost numbering-text group hands its text over; nested ones keep adding to
        // m_numberingText.
        if (parent.destination != Destination::NumberingText) {
            m_pendingNumberingText = m_numberingText;
            m_hasPendingNumberingText = true;
            m_numberingText.clear();
        }
        break;
    case Destination::Numbering:
        // The \pn group's numbering would be lost with the popped state, so it is copied to the
        // enclosing paragraph, but only when that paragraph is body text.
        if (parent.destination == Destination::Text) {
            parent.para.numbering = closed.para.numbering;
            parent.para.numberingStyle = closed.para.numberingStyle;
        }
        break;
    default:
        break;
    }
    return true;
}

// Switches the top group's destination and resets what the new destination collects. Setting the
// same destination again changes nothing, so a repeated \fonttbl keeps the entry being read.
void Reader::setDestination(Destination destination)
{
    // Past the depth limit the current state is shared with the enclosing
    // groups, so it must not turn into something else; a group to be
    // skipped is skipped by counting its braces instead.
    if (m_excessDepth > 0) {
        // The opening brace of this group was counted in m_excessDepth. Moving that one count to
        // m_skipDepth means the matching "}" leaves the skipped state, and any groups nested
        // inside are counted by openGroup's skip branch.
        if (destination == Destination::Skip) {
            --m_excessDepth;
            m_skipDepth = 1;
        }
        return;
    }
    // The base group has no braces of its own and must stay Text.
    if (m_groups.size() <= 1)
        return;
    Group& group = state();
    if (group.destination == destination)
        return;
    group.destination = destination;
    if (destination == Destination::NumberingText)
        m_numberingText.clear();
    if (destination == Destination::FontTable) {
        m_entryFont = -1;
        m_entryName.clear();
        m_entryNameText.clear();
    }
}

void Reader::controlWord(const RtfToken& token)
{
    const Keyword keyword = lookup(token.word);
    const bool starred = m_starPending;
    const int param = token.parameter;
    const bool has = token.hasParameter;
    // A toggle without a parameter, or with any parameter but 0, turns on: \b and \b1 set bold,
    // and \b0 clears it.
    const bool on = !has || param != 0;
    Group& group = state();
    const Destination destination = group.destination;

    // After "\*" only \pn, \listtable and \listoverridetable are read. Every other starred word,
    // known or not, makes its group skipped.
    if (starred && keyword != Keyword::Numbering && keyword != Keyword::ListTable
        && keyword != Keyword::ListOverrideTable) {
        setDestination(Destination::Skip);
        return;
    }

    switch (keyword) {
    // Document ----------------------------------------------------------
    case Keyword::Ansi:
        setDocumentCodePage(1252);
        break;
    case Keyword::Mac:
        setDocumentCodePage(10000);
        break;
    case Keyword::Pc:
        setDocumentCodePage(437);
        break;
    case Keyword::Pca:
        setDocumentCodePage(850);
        break;
    case Keyword::AnsiCodePage:
        // A code page the codepages module does not support leaves the current one in place.
        if (has && codepages::isSupported(param))
            setDocumentCodePage(param);
        break;
    case Keyword::DefaultFont:
        // A header word: only the document's own group takes it, so a flood
        // of \deff deep down costs nothing.
        if (has && m_groups.size() <= 2) {
            m_defaultFont = param;
            // Groups without a font yet take the default, so text before any \f uses the \deff
            // font.
            for (Group& g : m_groups)
                if (g.chr.font < 0)
                    g.chr.font = param;
        }
        break;
    case Keyword::UnicodeSkip:
        if (has)
            group.unicodeSkip = qBound(0, param, 10);
        break;
    case Keyword::Unicode:
        if (has)
            unicodeCharacter(param);
        break;

    // Destinations --------------------------------------------------------
    case Keyword::FontTable:
        setDestination(Destination::FontTable);
        break;
    case Keyword::ColorTable:
        setDestination(Destination::ColorTable);
        // \cf indexes refer to the new table, so the old colours and any formats built from them
        // are dropped.
        m_colours.clear();
        m_formatCache.clear();
        m_red = m_green = m_blue = -1;
        break;
    case Keyword::ListTable:
        setDestination(Destination::ListTable);
        break;
    case Keyword::ListOverrideTable:
        setDestination(Destination::ListOverrideTable);
        break;
    case Keyword::NumberingText:
        // Numbering text and \pn are read only in body text; anywhere else their group is skipped.
        if (destination == Destination::Text)
            setDestination(Destination::NumberingText);
        else
            setDestination(Destination::Skip);
        break;
    case Keyword::Numbering:
        if (destination == Destination::Text)
            setDestination(Destination::Numbering);
        else
            setDestination(Destination::Skip);
        break;
    case Keyword::SkipDestination:
        setDestination(Destination::Skip);
        break;

    // Font table, colour table, list tables --------------------------------
    case Keyword::Font:
        // \f without a number names no font and is ignored.
        if (!has)
            break;
        if (destination == Destination::FontTable) {
            // In the font table, \fN begins a new entry, so the entry in progress is committed
            // first in case it lacked a ';'.
            commitFont();
            m_entryFont = param;
            m_entryCharset = -1;
            m_entryCodePage = 0;
            m_entryName.clear();
            m_entryNameText.clear();
        } else {
            group.chr.font = param;
        }
        break;
    case Keyword::FontCharset:
        if (destination == Destination::FontTable && has)
            m_entryCharset = param;
        break;
    case Keyword::FontCodePage:
        if (destination == Destination::FontTable && has)
            m_entryCodePage = param;
        break;
    case Keyword::Red:
        // Components are bounded to 0 to 255. One that is missing at the ';' counts as 0, unless
        // all three are missing.
        if (has)
            m_red = qBound(0, param, 255);
        break;
    case Keyword::Green:
        if (has)
            m_green = qBound(0, param, 255);
        break;
    case Keyword::Blue:
        if (has)
            m_blue = qBound(0, param, 255);
        break;
    case Keyword::List:
        // Each \list appends a definition; the \listlevel, \levelnfc and \listid words that follow
        // apply to the last one.
        if (destination == Destination::ListTable)
            m_listDefinitions.push_back({});
        break;
    case Keyword::ListLevelDefinition:
        // Nine levels are all there are; more would only cost.
        if (destination == Destination::ListTable && !m_listDefinitions.empty()
            && m_listDefinitions.back().levelFormats.size() <= std::size_t(kMaxListLevel))
            m_listDefinitions.back().levelFormats.push_back(-1);
        break;
    case Keyword::LevelNumberFormat:
        if (destination == Destination::ListTable && has && !m_listDefinitions.empty()
            && !m_listDefinitions.back().levelFormats.empty())
            m_listDefinitions.back().levelFormats.back() = param;
        break;
    case Keyword::ListId:
        // The same word has two roles by destination. In the list table it identifies the current
        // definition; in the override table it links the current override to a list.
        if (destination == Destination::ListTable && has && !m_listDefinitions.empty()) {
            m_listDefinitions.back().id = param;
            if (!m_listDefinitionById.contains(param))
                m_listDefinitionById.insert(param, m_listDefinitions.size() - 1);
        } else if (destination == Destination::ListOverrideTable && has && !m_listOverrides.empty()) {
            m_listOverrides.back().listId = param;
            indexListOverride();
        }
        break;
    case Keyword::ListOverride:
        if (destination == Destination::ListOverrideTable)
            m_listOverrides.push_back({});
        break;

    // Character properties -------------------------------------------------
    case Keyword::Plain:
        group.chr = CharState{};
        // \plain resets every character property but keeps the default font, not the "no font" of
        // a fresh CharState.
        group.chr.font = m_defaultFont;
        break;
    case Keyword::Bold:
        group.chr.bold = on;
        break;
    case Keyword::Italic:
        group.chr.italic = on;
        break;
    case Keyword::Underline:
        group.chr.underline = on;
        break;
    case Keyword::UnderlineNone:
        group.chr.underline = false;
        break;
    case Keyword::Strike:
        group.chr.strike = on;
        break;
    case Keyword::Hidden:
        group.chr.hidden = on;
        break;
    case Keyword::FontSize:
        // No parameter, or one of 0 or less, means 24 half-points (12 points). \fs5000 is capped
        // at 3276, which is 1638 points.
        group.chr.halfPoints = (has && param > 0) ? qMin(param, kMaxHalfPoints) : 24;
        break;
    case Keyword::ColourIndex:
        // A negative index becomes 0.
        group.chr.colour = has ? qMax(0, param) : 0;
        break;

    // Paragraph properties -------------------------------------------------
    case Keyword::ParagraphDefaults:
        // \pard also clears list numbering and the \ls override, so each list paragraph has to set
        // them again.
        group.para = ParaState{};
        break;
    case Keyword::AlignLeft:
        group.para.alignment = 0;
        break;
    case Keyword::AlignRight:
        group.para.alignment = 1;
        break;
    case Keyword::AlignCentre:
        group.para.alignment = 2;
        break;
    case Keyword::AlignJustify:
        group.para.alignment = 3;
        break;
    case Keyword::LeftIndent:
        // Indents are in twips, bounded to 22 inches either way.
        group.para.leftIndent = qBound(-kMaxIndentTwips, has ? param : 0, kMaxIndentTwips);
        break;
    case Keyword::FirstIndent:
        group.para.firstIndent = qBound(-kMaxIndentTwips, has ? param : 0, kMaxIndentTwips);
        break;
    case Keyword::RightIndent:
        group.para.rightIndent = qBound(-kMaxIndentTwips, has ? param : 0, kMaxIndentTwips);
        break;
    case Keyword::ListOverrideIndex:
        // In the override table, \ls is the index of the override; anywhere else it names the
        // override a paragraph uses, with 0 meaning none.
        if (destination == Destination::ListOverrideTable) {
            if (has && !m_listOverrides.empty()) {
                m_listOverrides.back().index = param;
                indexListOverride();
            }
        } else {
            group.para.listOverride = has ? qMax(0, param) : 0;
        }
        break;
    case Keyword::ListLevel:
        // \ilvl is bounded to levels 0 to 8.
        group.para.listLevel = has ? qBound(0, param, kMaxListLevel) : 0;
        break;

    case Keyword::NumberingBullet:
        group.para.numbering = ListKind::Bullet;
        break;
    case Keyword::NumberingBody:
    case Keyword::NumberingOutline:
        // Body and outline levels take the style given so far, which is Decimal until a style word
        // sets another.
        group.para.numbering = group.para.numberingStyle;
        break;
    case Keyword::NumberingContinue:
        group.para.numbering = ListKind::None;
        break;
    case Keyword::NumberingDecimal:
    case Keyword::NumberingUpperLetter:
    case Keyword::NumberingLowerLetter:
    case Keyword::NumberingUpperRoman:
    case Keyword::NumberingLowerRoman: {
        const ListKind kind = keyword == Keyword::NumberingDecimal       ? ListKind::Decimal
                              : keyword == Keyword::NumberingUpperLetter ? ListKind::UpperAlpha
                              : keyword == Keyword::NumberingLowerLetter ? ListKind::LowerAlpha
                              : keyword == Keyword::NumberingUpperRoman  ? ListKind::UpperRoman
                                                                         : ListKind::LowerRoman;
        group.para.numberingStyle = kind;
        // A style word also updates numbering that is already numbered, so the order of words does
        // not matter. In {\pn\pnlvlbody\pnucrm}, \pnlvlbody first sets Decimal, then \pnucrm turns
        // it into UpperRoman. A bullet stays a bullet.
        if (group.para.numbering != ListKind::None && group.para.numbering != ListKind::Bullet)
            group.para.numbering = kind;
        break;
    }

    // Breaks and special characters ----------------------------------------
    case Keyword::Paragraph:
        // Paragraph breaks inside numbering text are ignored, so they cannot end the paragraph the
        // bullet belongs to.
        if (destination == Destination::Text)
            endParagraph();
        break;
    case Keyword::LineBreak:
        character(QChar::LineSeparator);
        break;
    case Keyword::Tab:
    // Table cells become tabs, so a row reads as tab-separated text and the \row break ends it
    // like a paragraph.
    case Keyword::Cell:
        character(u'\t');
        break;
    case Keyword::EmDash:
        character(QChar(0x2014));
        break;
    case Keyword::EnDash:
        character(QChar(0x2013));
        break;
    case Keyword::LeftQuote:
        character(QChar(0x2018));
        break;
    case Keyword::RightQuote:
        character(QChar(0x2019));
        break;
    case Keyword::LeftDoubleQuote:
        character(QChar(0x201C));
        break;
    case Keyword::RightDoubleQuote:
        character(QChar(0x201D));
        break;
    case Keyword::BulletChar:
        character(QChar(0x2022));
        break;
    case Keyword::EmSpace:
        character(QChar(0x2003));
        break;
    case Keyword::EnSpace:
        character(QChar(0x2002));
        break;
    case Keyword::QuarterEmSpace:
        character(QChar(0x2005));
        break;
    case Keyword::ZeroWidthJoiner:
        character(QChar(0x200D));
        break;
    case Keyword::ZeroWidthNonJoiner:
        character(QChar(0x200C));
        break;

    case Keyword::Unknown:
        break;
    }
}

void Reader::controlSymbol(char symbol)
{
    // Escaped backslashes and braces go through bytes() as literal bytes, so they land wherever
    // the destination sends text, such as a font name. A "\*" returns early so that the flag
    // survives until the next word.
    switch (symbol) {
    case '*':
        m_starPending = true;
        return;
    case '\\':
    case '{':
    case '}': {
        const char c = symbol;
        m_starPending = false;
        bytes(QByteArrayView(&c, 1));
        return;
    }
    case '~':
        // \~ is a no-break space, \- a soft hyphen and \_ a non-breaking hyphen.
        character(QChar(0x00A0));
        break;
    case '-':
        character(QChar(0x00AD));
        break;
    case '_':
        character(QChar(0x2011));
        break;
    case '\t':
        character(u'\t');
        break;
    default:
        break;
    }
    m_starPending = false;
}

void Reader::unicodeCharacter(int value)
{
    // Outside the 16-bit range (or NUL) the number means nothing; the
    // fallback that follows is then the best text there is, so it is kept.
    if (value < -32768 || value > 65535 || value == 0)
        return;
    if (value < 0)
        value += 65536;
    character(QChar(char16_t(value)));
    m_unicodeSkipLeft = state().unicodeSkip;
}

int Reader::codePage()
{
    // The result is cached by font number, and with it whether that code page keeps ASCII, so a
    // run of bytes in one font looks the font up once.
    const int font = state().chr.font;
    if (font != m_currentFontCodePageFor) {
        const auto it = m_fonts.constFind(font);
        // A font number missing from the table, including -1, decodes with the document code page.
        m_currentFontCodePage = it != m_fonts.constEnd() ? it->codePage : m_documentCodePage;
        m_currentFontCodePageFor = font;
        const auto known = m_keepsAscii.constFind(m_currentFontCodePage);
        m_currentFontKeepsAscii =
            known != m_keepsAscii.constEnd()
                ? *known
                : *m_keepsAscii.insert(m_currentFontCodePage, keepsAscii(m_currentFontCodePage));
    }
    return m_currentFontCodePage;
}

void Reader::bytes(QByteArrayView data)
{
    switch (state().destination) {
    case Destination::Text:
    case Destination::NumberingText: {
        // codePage() also refreshes m_currentFontKeepsAscii, which the next line tests.
        const int cp = codePage();
        // The fast path is used only without a document, only for body text, and only when the
        // font's code page maps ASCII to itself.
        if (m_plainText && state().destination == Destination::Text && m_currentFontKeepsAscii) {
            // Without a document, printable ASCII goes in by the stretch.
            qsizetype i = 0;
            while (i < data.size()) {
                qsizetype end = i;
                while (end < data.size() && data[end] >= 0x20 && data[end] < 0x7F)
                    ++end;
                // A waiting high surrogate must first be paired or replaced by character(), so the
                // stretch waits. The single byte below clears the surrogate, and the rest of the
                // stretch then goes in whole on the next pass.
                if (end > i && m_highSurrogate.unicode() == 0) {
                    plainTextAscii(data.sliced(i, end - i));
                    i = end;
                }
                if (i < data.size()) {
                    character(codepages::toUnicode(cp, static_cast<unsigned char>(data[i])));
                    ++i;
                }
            }
            break;
        }
        // Each byte is one character in the single-byte code pages used here.
        for (const char b : data)
            character(codepages::toUnicode(cp, static_cast<unsigned char>(b)));
        break;
    }
    case Destination::FontTable:
        fontTableBytes(data);
        break;
    case Destination::ColorTable:
        colourTableBytes(data);
        break;
    default:
        break;
    }
}

void Reader::fontTableBytes(QByteArrayView data)
{
    // A ';' ends an entry. All other bytes, spaces included, are kept raw and decoded later,
    // because the entry's \fcharset or \cpg may still be unknown.
    for (const char b : data) {
        if (b == ';')
            commitFont();
        else
            m_entryName.append(b);
    }
}

QString Reader::decodeEntryName() const
{
    // The name is text even in a symbol font.
    int nameCodePage = (m_entryCodePage > 0 && codepages::isSupported(m_entryCodePage))
                           ? m_entryCodePage
                           : codepages::codePageForCharset(m_entryCharset, m_documentCodePage);
    // A symbol code page would not map the letters of the name, so the name is read in the
    // document code page.
    if (nameCodePage == codepages::Symbol)
        nameCodePage = m_documentCodePage;
    QString name;
    for (const char b : m_entryName)
        name.append(codepages::toUnicode(nameCodePage, static_cast<unsigned char>(b)));
    return name;
}

// A name character given as \uN (how the writer writes a name outside
// Windows-1252); the bytes before it are decoded now to keep the order.
void Reader::fontNameCharacter(QChar c)
{
    m_entryNameText += decodeEntryName();
    m_entryName.clear();
    m_entryNameText += c;
}

void Reader::commitFont()
{
    if (m_entryFont < 0)
        return;
    // Control characters are no part of a name (nor can the writer write them).
    QString name;
    // Control characters are dropped and the name is trimmed, so "\f1 Arial ;" gives the family
    // "Arial".
    for (const QChar c : m_entryNameText + decodeEntryName())
        if (c.unicode() >= 0x20)
            name.append(c);
    name = name.trimmed();
    FontEntry entry;
    entry.family = name;
    // Unlike the name's decoding, the code page for the font's runs comes from codePageForFont,
    // which is also given the name.
    entry.codePage = (m_entryCodePage > 0 && codepages::isSupported(m_entryCodePage))
                         ? m_entryCodePage
                         : codepages::codePageForFont(m_entryCharset, name, m_documentCodePage);
    // An entry with the same number replaces the earlier one.
    m_fonts.insert(m_entryFont, entry);
    // Cached formats carry font families and the code-page cache belongs to the old table, so both
    // are reset.
    m_formatCache.clear();
    m_currentFontCodePageFor = -2;
    m_entryFont = -1;
    m_entryName.clear();
    m_entryNameText.clear();
}

void Reader::colourTableBytes(QByteArrayView data)
{
    for (const char b : data) {
        if (b != ';')
            continue;
        // An entry without components is "automatic", kept as an invalid colour. In
        // {\colortbl;\red255\green0\blue0;}, colour 0 is automatic and colour 1 is red.
        if (m_red < 0 && m_green < 0 && m_blue < 0)
            m_colours.emplace_back(); // "automatic"
        else
            m_colours.emplace_back(qMax(0, m_red), qMax(0, m_green), qMax(0, m_blue));
        m_red = m_green = m_blue = -1;
        m_formatCache.clear();
    }
}

void Reader::character(QChar c)
{
    switch (state().destination) {
    case Destination::Text:
        // A waiting high half completes a pair only with a low half. Anything else turns it into a
        // replacement character, and the current character is then handled on its own.
        if (m_highSurrogate.unicode() != 0) {
            const QChar high = m_highSurrogate;
            m_highSurrogate = QChar();
            if (c.isLowSurrogate()) {
                textCharacter(high);
                textCharacter(c);
                return;
            }
            textCharacter(QChar::ReplacementCharacter);
        }
        if (c.isHighSurrogate()) {
            m_highSurrogate = c;
            return;
        }
        // A low half with no high half before it is replaced.
        if (c.isLowSurrogate())
            c = QChar::ReplacementCharacter;
        textCharacter(c);
        break;
    case Destination::NumberingText:
        // Numbering text keeps tabs and printable characters, surrogate halves included, which
        // resolveNumberingText pairs later.
        if (c == u'\t' || c.unicode() >= 0x20)
            m_numberingText.append(c);
        break;
    case Destination::FontTable:
        fontNameCharacter(c);
        break;
    default:
        break;
    }
}

void Reader::textCharacter(QChar c)
{
    // Control characters are no text, and neither are the two characters
    // QTextDocument keeps for frames.
    if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
        return;
    if (c == QChar::ParagraphSeparator) {
        endParagraph();
        return;
    }
    const CharState& chr = state().chr;
    // Hidden text is dropped, together with any numbering text it would otherwise have released.
    if (chr.hidden)
        return;
    // The held bullet text is inserted just before the paragraph's first visible character, in
    // that character's format.
    if (m_hasPendingNumberingText)
        resolveNumberingText();
    if (m_plainText) {
        appendPlainText(*m_plainText, c);
        m_trailingBreak = false;
        return;
    }
    // A change in any character property ends the run, and the run is inserted in its old format.
    if (!(chr == m_runState)) {
        flushRun();
        m_runState = chr;
    }
    m_run.append(c);
    m_trailingBreak = false;
}

// What textCharacter does with each of these characters, without a document.
void Reader::plainTextAscii(QByteArrayView ascii)
{
    // Matches textCharacter for printable ASCII, where none of the filtered characters can occur.
    if (state().chr.hidden)
        return;
    if (m_hasPendingNumberingText)
        resolveNumberingText();
    m_plainText->append(QLatin1StringView(ascii));
    m_trailingBreak = false;
}

void Reader::resolveNumberingText()
{
    // Cleared first, because the textCharacter calls below would otherwise enter this function
    // again.
    m_hasPendingNumberingText = false;
    QString text = std::exchange(m_pendingNumberingText, QString());
    // List paragraphs draw their own bullet, so the text written for readers without list support
    // is dropped. The test uses the paragraph state when the first text arrives.
    if (state().para.hasList())
        return;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool paired =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (paired) {
            textCharacter(text.at(i));
            textCharacter(text.at(++i));
        } else {
            // Lone surrogate halves become replacement characters; a proper pair goes in as it is.
            textCharacter(text.at(i).isSurrogate() ? QChar(QChar::ReplacementCharacter) : text.at(i));
        }
    }
}

void Reader::flushRun()
{
    // Always empty without a document, so plain-text mode never reaches the cursor.
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, charFormat(m_runState));
    m_run.clear();
}

QTextCharFormat Reader::charFormat(const CharState& chr)
{
    // Runs of a document repeat a handful of formats; building one costs
    // more than finding it.
    for (const auto& [state, format] : m_formatCache)
        if (state == chr)
            return format;
    QTextCharFormat format = newCharFormat(chr);
    // When the cache is full the oldest entry goes, in insertion order, not the least recently
    // used.
    if (m_formatCache.size() >= 16)
        m_formatCache.erase(m_formatCache.begin());
    m_formatCache.emplace_back(chr, format);
    return format;
}

QTextCharFormat Reader::newCharFormat(const CharState& chr) const
{
    QTextCharFormat format;
    const auto font = m_fonts.constFind(chr.font);
    // A font without a name leaves the family unset, so the document's default applies.
    if (font != m_fonts.constEnd() && !font->family.isEmpty())
        format.setFontFamilies(QStringList{font->family});
    // Half-points to points: 24 gives 12.0.
    format.setFontPointSize(chr.halfPoints / 2.0);
    format.setFontWeight(chr.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chr.italic);
    format.setFontUnderline(chr.underline);
    format.setFontStrikeOut(chr.strike);
    // Indexes past the table and automatic colours set no foreground, so the text keeps the
    // default colour.
    if (chr.colour >= 0 && std::size_t(chr.colour) < m_colours.size()
        && m_colours[std::size_t(chr.colour)].isValid())
        format.setForeground(m_colours[std::size_t(chr.colour)]);
    return format;
}

QTextBlockFormat Reader::blockFormat(const ParaState& para) const
{
    QTextBlockFormat format;
    switch (para.alignment) {
    case 1:
        format.setAlignment(Qt::AlignRight);
        break;
    case 2:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case 3:
        format.setAlignment(Qt::AlignJustify);
        break;
    default:
        format.setAlignment(Qt::AlignLeft);
        break;
    }
    // List paragraphs take their indent from the list; the indents a
    // producer writes for them only make room for the bullet.
    if (!para.hasList()) {
        // Twips to points is a division by 20, so \li720 gives 36 points. A negative left indent
        // becomes 0. The first-line indent is kept from reaching past the left margin:
        // \li360\fi-720 gives 18 points left and -18 first-line.
        const int left = qMax(0, para.leftIndent);
        const int first = qMax(-left, para.firstIndent);
        if (left != 0)
            format.setLeftMargin(left / 20.0);
        if (first != 0)
            format.setTextIndent(first / 20.0);
    }
    // Only a positive right indent is applied.
    if (para.rightIndent > 0)
        format.setRightMargin(para.rightIndent / 20.0);
    return format;
}

void Reader::indexListOverride()
{
    // Called after both \listid and \ls in the override table, since either may come first. The
    // override is mapped only once both are known.
    const ListOverride& o = m_listOverrides.back();
    if (o.listId >= 0 && o.index > 0 && !m_listIdByOverride.contains(o.index))
        m_listIdByOverride.insert(o.index, o.listId);
}

BlockList Reader::blockList(const ParaState& para) const
{
    // A \ls paragraph is a bullet at its level unless the chain from override to list id to
    // definition to level format yields a kind. A break anywhere in that chain leaves it a bullet.
    if (para.listOverride > 0) {
        BlockList result{ListKind::Bullet, para.listLevel};
        const auto listId = m_listIdByOverride.constFind(para.listOverride);
        if (listId == m_listIdByOverride.constEnd())
            return result;
        const auto definition = m_listDefinitionById.constFind(*listId);
        if (definition == m_listDefinitionById.constEnd())
            return result;
        const std::vector<int>& levels = m_listDefinitions[*definition].levelFormats;
        if (std::size_t(para.listLevel) < levels.size())
            result.kind = listKindForNumberFormat(levels[std::size_t(para.listLevel)]);
        return result;
    }
    // \pn numbering has one level only. A paragraph that is in no list gets None here.
    return BlockList{para.numbering, 0};
}

void Reader::recordBlock(const ParaState& para)
{
    // The number is taken before any block is inserted, so it is the block this paragraph ends in.
    const int number = m_cursor.blockNumber();
    m_lastParagraphFormat = blockFormat(para);
    m_cursor.setBlockFormat(m_lastParagraphFormat);
    const BlockList list = blockList(para);
    // Blocks in no list get no entry; a resize fills the gaps with None.
    if (list.kind == ListKind::None)
        return;
    if (m_blockLists.size() <= std::size_t(number))
        m_blockLists.resize(std::size_t(number) + 1);
    m_blockLists[std::size_t(number)] = list;
}

void Reader::endParagraph()
{
    // A paragraph that holds only numbering text still shows it.
    if (m_hasPendingNumberingText)
        resolveNumberingText();
    // The run belongs to the block that is ending, so it must be inserted before that block's
    // format is set and a new block begun.
    flushRun();
    if (m_plainText) {
        m_plainText->append(u'\n');
    } else {
        recordBlock(state().para);
        // The new block starts with an empty format, which it keeps until its own end sets it. Its
        // character format follows the current state, so an empty paragraph keeps the font size.
        m_cursor.insertBlock(QTextBlockFormat(), charFormat(state().chr));
    }
    m_trailingBreak = true;
}

void Reader::finish()
{
    // A high half left at the end has no partner. It becomes a replacement character, but only if
    // a group was opened.
    if (m_highSurrogate.unicode() != 0) {
        m_highSurrogate = QChar();
        if (m_groups.size() > 1)
            textCharacter(QChar::ReplacementCharacter);
    }
    if (m_hasPendingNumberingText && m_groups.size() > 1)
        resolveNumberingText();
    flushRun();
    if (m_plainText) {
        // The '\n' of the last paragraph end is removed, like the empty block in document mode.
        if (m_trailingBreak)
            m_plainText->chop(1); // the line end of the last paragraph
        return;
    }
    if (m_trailingBreak) {
        // The last \par ends the last paragraph; it does not begin another.
        // When that paragraph is empty, QTextDocument keeps the format of
        // the block removed behind it, so the paragraph's own is put back.
        m_cursor.deletePreviousChar();
        m_cursor.setBlockFormat(m_lastParagraphFormat);
    } else {
        // Without a closing \par the last paragraph has not been recorded yet.
        recordBlock(state().para);
    }
    buildLists();
}

void Reader::buildLists()
{
    // One builder per level. The QTextLists they fill belong to the document; a builder only
    // refers to one.
    std::array<std::optional<ListBuilder>, kMaxListLevel + 1> open;
    std::array<ListKind, kMaxListLevel + 1> openKind{};
    std::size_t number = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next(), ++number) {
        // Blocks past the recorded entries, such as a last paragraph in no list, are in no list.
        const BlockList list = number < m_blockLists.size() ? m_blockLists[number] : BlockList{};
        // A block in no list closes every level, so a list that resumes later starts again.
        if (list.kind == ListKind::None) {
            for (auto& builder : open)
                builder.reset();
            continue;
        }
        const int level = qBound(0, list.level, kMaxListLevel);
        // A block closes every deeper level. For a bullet at level 0, then a number at level 1,
        // then a bullet at level 0, the two bullets share one list and the level-1 list ends.
        for (int deeper = level + 1; deeper <= kMaxListLevel; ++deeper)
            open[std::size_t(deeper)].reset();
        auto& builder = open[std::size_t(level)];
        // A new list starts at a level that has none open, or when the kind changes there.
        if (!builder || openKind[std::size_t(level)] != list.kind) {
            QTextListFormat format;
            format.setStyle(listStyleFor(list.kind));
            // Qt indents lists by their indent, so level 0 gets indent 1.
            format.setIndent(level + 1);
            builder.emplace(format);
            openKind[std::size_t(level)] = list.kind;
        }
        builder->add(block);
    }
}

// ---------------------------------------------------------------------------

QString decodePlainText(QByteArrayView data)
{
    // With a UTF-8 byte order mark the data is UTF-8. Without one, it is tried as strict UTF-8,
    // and any invalid sequence makes the whole text read byte by byte as Windows-1252 instead.
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.sliced(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(data.size());
    for (const char b : data)
        text.append(codepages::toUnicode(1252, static_cast<unsigned char>(b)));
    return text;
}

void readPlainText(QByteArrayView data, QTextDocument& document)
{
    QTextCursor cursor(&document);
    // The text is inserted at the start of the cleared document, in the form linesAsParagraphs
    // gives it.
    cursor.insertText(linesAsParagraphs(decodePlainText(data)));
}

} // namespace

bool looksLikeRtf(QByteArrayView data)
{
    // True when the data, after an optional byte order mark and whitespace, starts with "{\rtf".
    return rtfStart(data) >= 0;
}

QString rtfPlainText(QByteArrayView data)
{
    QString text;
    if (looksLikeRtf(data)) {
        text.reserve(data.size());
        Reader reader(text);
        reader.read(data);
        return text;
    }
    // What readPlainText puts into the document: one block per paragraph.
    const QString paragraphs = linesAsParagraphs(decodePlainText(data));
    text.reserve(paragraphs.size());
    for (const QChar c : paragraphs)
        appendPlainText(text, c == QChar::ParagraphSeparator ? QChar::LineSeparator : c);
    return text;
}

void readRtf(QByteArrayView data, QTextDocument& document)
{
    // Loading does not record undo steps; the document's previous setting is restored afterwards.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    if (looksLikeRtf(data)) {
        Reader reader(document);
        reader.read(data);
    } else {
        readPlainText(data, document);
    }
    document.setUndoRedoEnabled(undo);
}

} // namespace richtext
