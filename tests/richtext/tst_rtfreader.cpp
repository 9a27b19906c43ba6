/*
 * Tests that RTF bytes become a QTextDocument with the expected text, character formats, paragraph
 * formats and lists, using the helpers from RichTextTestSupport.h to read documents and look up
 * text. Data-driven slots pair a `_data` function that adds rows with a test function that fetches
 * them through QFETCH. plainText checks each row twice: once through a built document and once
 * through rtfPlainText, which needs no document. The producers slot reads whole fixture files and
 * checks them against companion .txt files.
 */
#include "RichTextTestSupport.h"

#include "richtext/ParagraphAttributes.h"

#include <QTest>
#include <QTextList>

using namespace richtext;
using namespace testsupport;

// Each slot is a separate Qt Test case; QTEST_MAIN below runs them in declaration order.
class RtfReaderTest : public QObject {
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
    void characterFormatting();
    void colours_data();
    void colours();
    void paragraphFormatting();
    void propertiesAtParagraphMarkCount();
    void bullets_data();
    void bullets();
    void nestedListLevels();
    void producers_data();
    void producers();
};

// clang-format off
void RtfReaderTest::plainText_data()
{
    // Each row pairs raw RTF bytes with the plain text the reader must produce, with paragraphs
    // joined by '\n'.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    auto row = [](const char* name, const QByteArray& rtf, const QString& expected) {
        QTest::newRow(name) << rtf << expected;
    };
    // Tokens
    row("plain words", R"({\rtf1 Hallo Welt})", "Hallo Welt");
    // The space after \b0 only ends the control word, so of the two spaces only the second one
    // reaches the text.
    row("one delimiting space is eaten", R"({\rtf1\b Hallo\b0  Welt})", "Hallo Welt");
    row("escaped symbols", R"({\rtf1 a\\b\{c\}})", "a\\b{c}");
    row("hex bytes", R"({\rtf1\ansi Gr\'fc\'DFe \'80})", u"Grüße €"_qs);
    // Raw CR and LF bytes in RTF are not text, but a backslash in front of either one acts like
    // \par, as the next row shows.
    row("bare line ends ignored", "{\\rtf1 ab\r\ncd\nef}", "abcdef");
    row("backslash line end is a paragraph", "{\\rtf1 ab\\\ncd\\\r\nef}", "ab\ncd\nef");
    row("par, line, tab", R"({\rtf1 a\par b\line c\tab d})", "a\nb\nc\td");
    // A final \par does not create a trailing empty paragraph; with two, one empty paragraph
    // remains, giving "a\n\nb\n".
    row("last par ends the last paragraph", R"({\rtf1 a\par b\par})", "a\nb");
    row("empty paragraphs kept", R"({\rtf1 a\par\par b\par\par})", "a\n\nb\n");
    row("only a par", R"({\rtf1\par})", "");
    row("special characters", R"({\rtf1 \~\_\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet})",
        u"\u00A0\u2011—–‘’“”•"_qs);
    row("soft hyphen not in plain text", R"({\rtf1 Film\-kritik})", "Filmkritik");
    row("control characters dropped", R"({\rtf1 a\'07b\'00c})", "abc");
    // Each \cell yields a tab and \row ends the line, so the second row's "C" starts a new line.
    row("table cells", R"({\rtf1\trowd\cellx1000\cellx2000 A\cell B\cell\row C})", "A\tB\t\nC");
    // Unicode
    row("unicode with fallback", R"({\rtf1\uc1 \u252?ber})", u"über"_qs);
    row("negative unicode", R"({\rtf1 \u-200?})", u"\uFF38"_qs);
    row("fallback as hex byte", R"({\rtf1\uc1\u8364\'80 x})", u"€ x"_qs);
    row("uc2 skips two", R"({\rtf1\uc2\u8364\'80\'80x})", u"€x"_qs);
    row("uc0 skips nothing", R"({\rtf1\uc0\u8364 x})", u"€x"_qs);
    row("uc is group state", R"({\rtf1{\uc2\u8364 ab}\u8364 cd})", u"€€d"_qs);
    row("skip ends with the group", R"({\rtf1{\uc3\u8364 a}bc})", u"€bc"_qs);
    // A whole control word such as \tab uses up one skip position.
    row("control word counts as one", R"({\rtf1\uc1\u8364\tab x})", u"€x"_qs);
    // 65536 - 10179 = 0xD83D and 65536 - 8704 = 0xDE00, a high and low surrogate that combine into
    // U+1F600.
    row("surrogate pair", R"({\rtf1\u-10179?\u-8704?})", u"\U0001F600"_qs);
    row("lone high surrogate", R"({\rtf1\u-10179?x})", u"\uFFFDx"_qs);
    row("lone low surrogate", R"({\rtf1\u-8704?x})", u"\uFFFDx"_qs);
    row("out of range keeps fallback", R"({\rtf1\u70000?x\u-40000!})", "?x!");
    row("unicode paragraph separator", R"({\rtf1 a\u8233?b})", "a\nb");
    // Both values name code point 64976 (65536 - 560 = 64976), which the reader drops.
    row("frame characters are no text", R"({\rtf1 a\u64976?\u-560?b})", "ab");
    // Code pages
    row("cp1250 by charset", R"({\rtf1\ansi{\fonttbl{\f0\fcharset238 Arial CE;}}\f0 \'9a\'e8\'f8})", u"ščř"_qs);
    row("cp1251 by charset", R"({\rtf1{\fonttbl{\f0\fcharset204 Arial Cyr;}}\f0 \'cf\'f0\'e8\'e2\'e5\'f2})",
        u"Привет"_qs);
    row("cp1253 by charset", R"({\rtf1{\fonttbl{\f0\fcharset161 Arial Greek;}}\f0 \'e1\'e2\'e3})", u"αβγ"_qs);
    row("cp1254 by charset", R"({\rtf1{\fonttbl{\f0\fcharset162 Arial Tur;}}\f0 \'fe\'f0\'dd})", u"şğİ"_qs);
    row("document code page", R"({\rtf1\ansi\ansicpg1251 \'e4\'e0})", u"да"_qs);
    // \cpg inside a font entry takes precedence over that entry's \fcharset.
    row("cpg overrides charset", R"({\rtf1{\fonttbl{\f0\fcharset0\cpg1251 X;}}\f0\'e4})", u"д"_qs);
    // Without any \f in the body, the font chosen by \deff decides how \' bytes are decoded.
    row("deff gives the code page", R"({\rtf1\deff1{\fonttbl{\f0 A;}{\f1\fcharset204 B;}}\'e4})", u"д"_qs);
    row("code page 437", R"({\rtf1\pc \'81\'84})", u"üä"_qs);
    row("code page 850", R"({\rtf1\pca \'e1\'9d})", u"ßØ"_qs);
    // An unknown \ansicpg number falls back to Windows-1252 rather than failing.
    row("unknown code page reads as 1252", R"({\rtf1\ansi\ansicpg99999 \'e4})", u"ä"_qs);
    row("symbol font bullet", R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f1\'b7\f0  x})", u"• x"_qs);
    // Font entries may be separated by ';' alone, without a group around each entry.
    row("font table without inner groups", R"({\rtf1{\fonttbl\f0\fcharset0 A;\f1\fcharset204 B;}\f1\'e4})", u"д"_qs);
    // Destinations
    row("skipped destinations",
        R"({\rtf1{\info{\title T}}{\*\generator G;}{\header H}{\footer F}{\footnote N}{\stylesheet{S;}}Text})",
        "Text");
    // \bin4 takes the next four bytes "{}}x" as raw data, so those braces do not change nesting;
    // the following '}' closes \pict and "b" is text.
    row("picture with binary data", "{\\rtf1 a{\\pict\\bin4 {}}x}b}", "ab");
    // clang-format on
    row("unknown starred destination", R"({\rtf1{\*\foo bar{nested}}baz})", "baz");
    row("field keeps its result", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt Link}}})", "Link");
    row("unstarred field instruction", R"({\rtf1{\field{\fldinst PAGE}{\fldrslt 3}}})", "3");
    row("object skipped", R"({\rtf1 a{\object\objemb{\*\objdata 0102}{\result b}}c})", "ac");
    // The {\pntext} group repeats the marker that {\*\pn} describes, so it is dropped to keep the
    // bullet out of the text.
    row("pntext dropped when pn follows",
        R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}}\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1{\pntxtb\'B7}}Eins\par})",
        "Eins");
    // Without a \pn group the {\pntext} content is ordinary text.
    row("pntext kept without pn", R"({\rtf1{\pntext 1.\tab}Eins})", "1.\tEins");
    row("listtext dropped with ls", R"({\rtf1\ls1{\listtext \'b7\tab}Eins})", "Eins");
    row("hidden text", R"({\rtf1 a{\v versteckt}b})", "ab");
    // Structure
    row("stops at the closing brace", R"({\rtf1 Text}Nachspann)", "Text");
    // The first unmatched '}' ends reading, so "b}" is ignored.
    row("extra closing brace ends the document", R"({\rtf1 a}}b})", "a");
    // Groups still open at end of input are accepted, and their text is kept.
    row("unclosed groups", R"({\rtf1 a{\b b{\i c)", "abc");
    row("header only", R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}})", "");
    row("blanks before the header", "  \r\n{\\rtf1 x}", "x");
    // Not RTF at all
    row("plain text lines", "Zeile eins\r\nZeile zwei\n\nEnde\n", "Zeile eins\nZeile zwei\n\nEnde");
    // The test expects bytes that are not valid UTF-8 to be read as Windows-1252, while valid
    // UTF-8 in the next row is decoded as UTF-8.
    row("plain text in cp1252",
        "Gr\xfc\xdf"
        "e",
        u"Grüße"_qs);
    row("plain text in utf-8",
        "Gr\xc3\xbc\xc3\x9f"
        "e",
        u"Grüße"_qs);
    // The header check is case sensitive, so "{\RTF1" is kept literally as plain text.
    row("rtf in lower case is no rtf", "{\\RTF1 x}", "{\\RTF1 x}");
    row("plain text: lone CR, line and paragraph separators",
        "a\rb\xe2\x80\xa8" "c\xe2\x80\xa9" "d\r\n", "a\nb\nc\nd");
    row("plain text: soft hyphen and object character",
        "Film\xc2\xad" "kritik\xef\xbf\xbc!", "Filmkritik!");
    // A leading UTF-8 byte order mark is not part of the text.
    row("plain text: byte order mark", "\xef\xbb\xbf" "x\ty", "x\ty");
}

// Both reading paths, with and without a document, must give the same plain text for every row.
void RtfReaderTest::plainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(plainTextOf(*readDocument(rtf)), expected);
    // The search's way, without a document.
    QCOMPARE(rtfPlainText(rtf), expected);
}

void RtfReaderTest::characterFormatting()
{
    // A single document where each formatting run is tagged with a word; attributesAt looks up the
    // effective attributes at that word.
    const auto document = readDocument(
        R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl ;\red255\green0\blue0;})"
        R"(ohne \fs20 normal {\b fett} {\i kursiv} {\ul unterstrichen}{\ulnone  nicht} {\uldb doppelt} )"
        R"({\strike durch} {\f1 mono} {\fs37 gross} {\cf1 rot} {\b\i\fs40\plain schlicht} \b an\b0  aus})");

    // Before any \fs the size is the 12-point default; \fs20 then means 10 points, because \fs
    // counts half-points.
    QCOMPARE(attributesAt(*document, "ohne").pointSize, 12.0);
    const CharAttributes normal = attributesAt(*document, "normal");
    QCOMPARE(normal.family, QString("Arial"));
    QCOMPARE(normal.pointSize, 10.0);
    QVERIFY(!normal.bold && !normal.italic && !normal.underline && !normal.strikeOut);
    QVERIFY(!normal.colour.has_value());

    QVERIFY(attributesAt(*document, "fett").bold);
    QVERIFY(attributesAt(*document, "kursiv").italic);
    QVERIFY(attributesAt(*document, "unterstrichen").underline);
    QVERIFY(!attributesAt(*document, "nicht").underline);
    QVERIFY(attributesAt(*document, "doppelt").underline);
    QVERIFY(attributesAt(*document, "durch").strikeOut);
    QCOMPARE(attributesAt(*document, "mono").family, QString("Courier New"));
    // \fs37 is 37 half-points, that is 18.5 points.
    QCOMPARE(attributesAt(*document, "gross").pointSize, 18.5);
    // The mask clears the alpha byte that qRgb sets, because the reader reports colours as bare
    // RGB.
    QCOMPARE(attributesAt(*document, "rot").colour, std::optional<QRgb>(qRgb(255, 0, 0) & 0xFFFFFF));

    // \plain resets bold, italic and size even though they were set earlier in the same group; the
    // family goes back to the \deff0 font, Arial.
    const CharAttributes plain = attributesAt(*document, "schlicht");
    QVERIFY(!plain.bold && !plain.italic);
    QCOMPARE(plain.pointSize, 12.0);
    QCOMPARE(plain.family, QString("Arial"));

    // \b and \b0 used outside a group switch bold on and off for the text that follows.
    QVERIFY(attributesAt(*document, "an").bold);
    QVERIFY(!attributesAt(*document, "aus").bold);
}

// clang-format off
void RtfReaderTest::colours_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // Expected values are 0xRRGGBB.
    QTest::addColumn<int>("expected"); // -1: automatic

    QTest::newRow("index 0 automatic") << QByteArray(R"({\rtf1{\colortbl ;\red255\green0\blue0;}\cf0 x})") << -1;
    QTest::newRow("index 1") << QByteArray(R"({\rtf1{\colortbl ;\red255\green0\blue0;}\cf1 x})") << 0xFF0000;
    // Without the leading empty entry, index 0 is a real colour and \cf0 selects it.
    QTest::newRow("table without automatic entry")
        << QByteArray(R"({\rtf1{\colortbl\red0\green128\blue0;\red255\green0\blue0;}\cf0 x})") << 0x008000;
    // An index past the end of the table gives the automatic colour rather than an error.
    QTest::newRow("index beyond the table")
        << QByteArray(R"({\rtf1{\colortbl ;\red255\green0\blue0;}\cf7 x})") << -1;
    QTest::newRow("no table") << QByteArray(R"({\rtf1\cf1 x})") << -1;
    // Each component is clamped to 0..255: 999 becomes 0xFF, -5 becomes 0, and 16 stays 0x10.
    QTest::newRow("components out of range")
        << QByteArray(R"({\rtf1{\colortbl ;\red999\green-5\blue16;}\cf1 x})") << 0xFF0010;
}
// clang-format on

void RtfReaderTest::colours()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, expected);
    const auto colour = attributesAt(*readDocument(rtf), "x").colour;
    if (expected < 0)
        QVERIFY(!colour.has_value());
    else
        QCOMPARE(colour, std::optional<QRgb>(QRgb(expected)));
}

void RtfReaderTest::paragraphFormatting()
{
    // Each paragraph starts with \pard, so no property leaks from one paragraph into the next.
    const auto document = readDocument(R"({\rtf1\pard\qc zentriert\par\pard\qr rechts\par)"
                                       R"(\pard\qj block\par\pard\li720\fi-360\ri240 eingerueckt\par)"
                                       R"(\qc\pard links\par})");
    QCOMPARE(alignmentOf(blockWith(*document, "zentriert")), 2);
    QCOMPARE(alignmentOf(blockWith(*document, "rechts")), 1);
    QCOMPARE(alignmentOf(blockWith(*document, "block")), 3);
    // \pard after \qc resets the alignment, so "links" gets 0, the value the test expects for left
    // alignment.
    QCOMPARE(alignmentOf(blockWith(*document, "links")), 0);
    const QTextBlockFormat indented = blockWith(*document, "eingerueckt").blockFormat();
    // Indents are given in twips, so 720 / 20 = 36, -360 / 20 = -18 and 240 / 20 = 12 points.
    QCOMPARE(indented.leftMargin(), 36.0);
    QCOMPARE(indented.textIndent(), -18.0);
    QCOMPARE(indented.rightMargin(), 12.0);
    // The final \par ends "links" without adding an empty sixth block.
    QCOMPARE(document->blockCount(), 5);

    // An empty last paragraph keeps its own properties too.
    const auto emptyLast = readDocument(R"({\rtf1\pard\qc x\par\pard\qr\li720\par})");
    QCOMPARE(emptyLast->blockCount(), 2);
    QCOMPARE(alignmentOf(emptyLast->lastBlock()), 1);
    QCOMPARE(emptyLast->lastBlock().blockFormat().leftMargin(), 36.0);
}

void RtfReaderTest::propertiesAtParagraphMarkCount()
{
    // Paragraph properties belong to the paragraph mark, character
    // properties of the mark to the paragraph it ends.
    const auto document = readDocument(R"({\rtf1 Titel\qc\par {\b fett}\par})");
    // The \qc that comes before the \par of "Titel" still centres that paragraph, and since no
    // \pard follows, "fett" is centred too.
    QCOMPARE(alignmentOf(blockWith(*document, "Titel")), 2);
    QCOMPARE(alignmentOf(blockWith(*document, "fett")), 2);
    // The block's own char format comes from its paragraph mark, which lies outside the {\b}
    // group, so the mark is not bold.
    QVERIFY(!effectiveAttributes(blockWith(*document, "fett").charFormat(), document->defaultFont()).bold);
}

// clang-format off
void RtfReaderTest::bullets_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("kinds"); // per paragraph: - none, b bullet, 1 decimal, a lower alpha

    // The second paragraph has no \pn of its own; it stays bulleted because no \pard comes between
    // it and the first.
    QTest::newRow("rich-edit bullets")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Tahoma;}{\f1\fcharset2 Symbol;}}\pard vorher\par)"
                      R"(\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}eins\par)"
                      R"({\pntext\f1\'B7\tab}zwei\par\pard nachher\par})")
        << "-bb-";
    QTest::newRow("rich-edit numbering")
        << QByteArray(R"({\rtf1\pard{\pntext\f0 1.\tab}{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pndec{\pntxta.}}eins\par)"
                      R"({\pntext\f0 2.\tab}zwei\par})")
        << "11";
    // \pnlcltr still applies even though it appears before the level keyword.
    QTest::newRow("pn style before level")
        << QByteArray(R"({\rtf1{\*\pn\pnlcltr\pnlvlbody}eins\par})") << "a";
    QTest::newRow("pard ends the list")
        << QByteArray(R"({\rtf1{\*\pn\pnlvlblt}eins\par\pard zwei\par})") << "b-";
    // \pnlvlcont marks a continuation paragraph, which gets no list kind.
    QTest::newRow("pn continuation paragraph") << QByteArray(R"({\rtf1{\*\pn\pnlvlcont}eins\par})") << "-";
    // \ls1 maps through the override table to list 7 (level format 23) and \ls2 to list 8 (level
    // format 4); the test expects bullet and lower alpha for these.
    QTest::newRow("word-processor lists")
        << QByteArray(R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\'b7;}}\listid7})"
                      R"({\list{\listlevel\levelnfc4}\listid8}}{\*\listoverridetable)"
                      R"({\listoverride\listid7\listoverridecount0\ls1}{\listoverride\listid8\ls2}})"
                      R"({\listtext\'b7\tab}\pard\ls1 eins\par{\listtext\'b7\tab}zwei\par)"
                      R"({\listtext a)\tab}\pard\ls2 drei\par\pard vier\par})")
        << "bba-";
    // A \ls index with no list table behind it still makes a bulleted paragraph.
    QTest::newRow("list without table is bulleted") << QByteArray(R"({\rtf1\ls3 eins\par})") << "b";
    // 600 bulleted paragraphs followed by one plain paragraph check that list size has no small
    // limit.
    QTest::newRow("long list")
        << "{\\rtf1{\\*\\pn\\pnlvlblt}" + QByteArray("Punkt\\par ").repeated(600) + "\\pard Ende\\par}"
        << QString(600, u'b') + "-";
    // Level format 255 means no numbering, so the paragraph is not a list item.
    QTest::newRow("level format none")
        << QByteArray(R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc255}\listid1}})"
                      R"({\*\listoverridetable{\listoverride\listid1\ls1}}\ls1 eins\par})")
        << "-";
}
// clang-format on

void RtfReaderTest::bullets()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, kinds);
    const auto document = readDocument(rtf);
    QString actual;
    // Builds one character per block; the default branch writes '?', so an unexpected kind makes
    // the comparison fail.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        switch (listKindOf(block)) {
        case ListKind::None:
            actual += u'-';
            break;
        case ListKind::Bullet:
            actual += u'b';
            break;
        case ListKind::Decimal:
            actual += u'1';
            break;
        case ListKind::LowerAlpha:
            actual += u'a';
            break;
        default:
            actual += u'?';
            break;
        }
    }
    QCOMPARE(actual, kinds);
    // The list markers never become text.
    QVERIFY(!plainTextOf(*document).contains(u'\t'));
}

void RtfReaderTest::nestedListLevels()
{
    // The same \ls1 with a different \ilvl must give a separate QTextList, while returning to
    // level 0 reuses the outer list.
    const auto document = readDocument(R"({\rtf1\ls1\ilvl0 a\par\ls1\ilvl1 b\par\ls1\ilvl0 c\par})");
    const QTextList* outer = blockWith(*document, "a").textList();
    QVERIFY(outer);
    QCOMPARE(blockWith(*document, "c").textList(), outer);
    const QTextList* inner = blockWith(*document, "b").textList();
    QVERIFY(inner && inner != outer);
    // Level 1 is shown with indent 2.
    QCOMPARE(inner->format().indent(), 2);
    // The outer list holds only "a" and "c"; "b" belongs to the inner list.
    QCOMPARE(outer->count(), 2);
}

// clang-format off
void RtfReaderTest::producers_data()
{
    // Each row names a pair of fixtures (.rtf and .txt) plus text snippets that locate a bold
    // word, an italic word, a centred paragraph and the exact texts of all bulleted paragraphs.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<QString>("italic");
    QTest::addColumn<QString>("centred");
    QTest::addColumn<QStringList>("bulleted");

    QTest::newRow("rich-edit control") << "richedit" << "Schlaf" << "Privatdetektiv" << "Der gro"
                                       << QStringList{"Humphrey Bogart", "Lauren Bacall"};
    QTest::newRow("word processor") << "wordprocessor" << "Casablanca" << "Kleines" << "Casablanca"
                                    << QStringList{"Humphrey Bogart", "Ingrid Bergman"};
    QTest::newRow("office suite") << "officesuite" << "Kwai" << "William" << "Die Br"
                                  << QStringList{"Alec Guinness", "William Holden"};
    QTest::newRow("document converter") << "converter" << "Fredersen" << "Fritz Lang" << "Metropolis"
                                        << QStringList{};
    QTest::newRow("mac text editor") << "mactexteditor" << "Nosferatu" << "Murnau" << "Nosferatu"
                                     << QStringList{"Max Schreck", "Gustav von Wangenheim"};
}
// clang-format on

void RtfReaderTest::producers()
{
    QFETCH(QString, name);
    QFETCH(QString, bold);
    QFETCH(QString, italic);
    QFETCH(QString, centred);
    QFETCH(QStringList, bulleted);

    // The whole plain text must match the fixture's .txt file, which is decoded as UTF-8.
    const auto document = readDocument(fixture(name + ".rtf"));
    QCOMPARE(plainTextOf(*document), QString::fromUtf8(fixture(name + ".txt")));

    QVERIFY(attributesAt(*document, bold).bold);
    // The italic sample must be italic only, so that a formatting run leaking into a neighbour is
    // caught.
    QVERIFY(!attributesAt(*document, italic).bold);
    QVERIFY(attributesAt(*document, italic).italic);
    QCOMPARE(alignmentOf(blockWith(*document, centred)), 2);
    // The italic sample's paragraph must not be centred, which catches alignment applied to too
    // many paragraphs.
    QCOMPARE(alignmentOf(blockWith(*document, italic)) == 2, false);

    // Every bulleted block must be one of the listed texts, and the count must match, so missing
    // or extra bullets fail.
    int bullets = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (isBulleted(block)) {
            QVERIFY2(bulleted.contains(block.text()), qPrintable(block.text()));
            ++bullets;
        }
    }
    QCOMPARE(bullets, bulleted.size());
}

// Generates main() for this test object; the .moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_MAIN(RtfReaderTest)
#include "tst_rtfreader.moc"
