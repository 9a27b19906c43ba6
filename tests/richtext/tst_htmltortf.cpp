/*
 * Tests HTMLtoRTF, which turns a limited HTML dialect into formatted text inside a QTextDocument.
 * convert creates a document with the program's defaults and fills it from HTML. blocksOf and
 * bulletMap reduce the result to one string per block and to one character per block, so table
 * rows can state the expected paragraphs and bullets in a compact form. attributesAt from the
 * support header reads the formatting at a given word. The table rows pin down how entities, tags,
 * font sizes and colours, headings, lists and the run and nesting limits are handled, malformed
 * input included.
 */
#include "RichTextTestSupport.h"

#include "richtext/HtmlToRtf.h"
#include "richtext/ParagraphAttributes.h"

#include <QTest>

using namespace richtext;
using namespace testsupport;

namespace {

std::unique_ptr<QTextDocument> convert(const QString& html)
{
    auto document = newDocument();
    HTMLtoRTF(html, *document);
    return document;
}

QStringList blocksOf(const QTextDocument& document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks << block.text();
    return blocks;
}

// Builds one character per block, 'b' where isBulleted says so and '-' elsewhere. For example,
// blocks "", "x", "y", "", "z" with bullets on x and y give "-bb--".
QString bulletMap(const QTextDocument& document)
{
    QString map;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        map += isBulleted(block) ? u'b' : u'-';
    return map;
}

} // namespace

class HtmlToRtfTest : public QObject {
    Q_OBJECT

private slots:
    void boldWordAndLastCharacter();
    void text_data();
    void text();
    void fontTag_data();
    void fontTag();
    void headings();
    void list();
    void lists_data();
    void lists();
    void unmatchedClosingTags();
    void textBeforeFirstTagKeepsDefaults();
    void limits();
    void replacesContent();
};

void HtmlToRtfTest::boldWordAndLastCharacter()
{
    // The bold run sits between plain words, so the checks on "Ein" and "Film" catch a run that
    // starts too early or ends too late.
    const auto document = convert(u"Ein <b>großer</b> Film"_qs);
    QCOMPARE(plainTextOf(*document), u"Ein großer Film"_qs);
    QVERIFY(attributesAt(*document, u"großer"_qs).bold);
    QVERIFY(!attributesAt(*document, "Ein").bold);
    QVERIFY(!attributesAt(*document, "Film").bold);
}

// clang-format off
void HtmlToRtfTest::text_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("lines");

    // Only these named references are decoded, umlauts, ß, lt and gt. The row shows the
    // case-sensitive umlaut forms turning into their characters.
    QTest::newRow("named references") << "&Auml;rger &ouml;&Ouml;&uuml;&Uuml;&szlig;&auml; &lt;b&gt;"
                                      << QStringList{u"Ärger öÖüÜßä <b>"_qs};
    // References outside that set stay as written: &amp;, &nbsp;, numeric ones and the upper-case
    // &LT;. This is why "&amp;lt;" does not become "<" here.
    QTest::newRow("other references stay") << "a &amp; b&nbsp;c &#228; &LT; &amp;lt;"
                                           << QStringList{"a &amp; b&nbsp;c &#228; &LT; &amp;lt;"};
    // A reference cut off by the end of the source stays as literal text.
    QTest::newRow("reference at the end") << "x &sz" << QStringList{"x &sz"};
    QTest::newRow("line break") << "a<br>b" << QStringList{"a", "b"};
    QTest::newRow("tags are case-insensitive") << "a<BR>b<Br >c" << QStringList{"a", "b", "c"};
    QTest::newRow("self-closing break") << "a<br/>b<br />c" << QStringList{"a", "b", "c"};
    // Line ends in the source are dropped, not turned into blanks, so the words run together. Only
    // <br> starts a new line.
    QTest::newRow("source line ends dropped") << "Zeile\r\neins\nzwei\r" << QStringList{"Zeileeinszwei"};
    QTest::newRow("unknown tags dropped") << "<p>a</p><div class=\"x\">b</div><!-- c -->"
                                          << QStringList{"ab"};
    // The second '<' ends the first tag and is consumed with it, so "i>x" is left over as text.
    QTest::newRow("tag ended by another <") << "a<b<i>x" << QStringList{"ai>x"};
    // A tag without a closing '>' swallows everything up to the end of the source.
    QTest::newRow("tag cut off at the end") << "a<b class=" << QStringList{"a"};
    // Each <li> starts a new block, even outside a list. The first one ends the empty first block.
    QTest::newRow("list item lines") << "<li>a<li>b" << QStringList{"", "a", "b"};
    // An empty source still leaves one empty block, since a QTextDocument always has at least one.
    QTest::newRow("empty source") << "" << QStringList{""};
}
// clang-format on

void HtmlToRtfTest::text()
{
    QFETCH(QString, html);
    QFETCH(QStringList, lines);
    QCOMPARE(blocksOf(*convert(html)), lines);
}

// clang-format off
void HtmlToRtfTest::fontTag_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("colour"); // -1: automatic

    // Size values map to 1→6, 2→9, 3→12, 4→15, 5→18, 6→22 and 7→30 points. 8 points is the default
    // when no size applies.
    QTest::newRow("size 7 red") << "<font size=7 color=#FF0000>x</font>" << 30.0 << 0xFF0000;
    QTest::newRow("quoted") << "<FONT SIZE=\"3\" COLOR='#00ff00'>x</FONT>" << 12.0 << 0x00FF00;
    QTest::newRow("blank before =") << "<font size =2>x" << 9.0 << -1;
    QTest::newRow("blanks around =") << "<font size = 4 color = #0000FF>x" << 15.0 << 0x0000FF;
    // Blanks around '=' are only accepted in certain places: "size =2" and "size = 4" are read,
    // but "size= 5" leaves the default 8.
    QTest::newRow("blank after = only") << "<font size= 5>x" << 8.0 << -1;
    // Nested font tags stack, and the innermost size applies: 6 gives 22 points.
    QTest::newRow("sizes 1, 5, 6") << "<font size=1><font size=5><font size=6>x" << 22.0 << -1;
    QTest::newRow("other numbers give 30") << "<font size=0>x" << 30.0 << -1;
    // "+1" is read as the number 1, which gives 6 points.
    QTest::newRow("signed number") << "<font size=+1>x" << 6.0 << -1;
    QTest::newRow("non-numeric size kept") << "<font size=gross>x" << 8.0 << -1;
    QTest::newRow("colour name kept") << "<font color=red>x" << 8.0 << -1;
    // The first character after '=' is skipped whatever it is, and the next six are read as hex
    // digits. That is why "X123456" yields 0x123456.
    QTest::newRow("first colour character ignored") << "<font color=X123456>x" << 8.0 << 0x123456;
    // A value too short for six hex digits leaves the colour automatic, as does a colour name.
    QTest::newRow("short colour kept") << "<font color=#12>x" << 8.0 << -1;
    QTest::newRow("first entry of a name counts") << "<font size=2 size=6>x" << 9.0 << -1;
    // The closing tag restores the size and colour that applied before the font tag, here the
    // defaults.
    QTest::newRow("closing restores") << "<font size=6 color=#FF0000>a</font>x" << 8.0 << -1;
}
// clang-format on

void HtmlToRtfTest::fontTag()
{
    QFETCH(QString, html);
    QFETCH(qreal, points);
    QFETCH(int, colour);
    const CharAttributes a = attributesAt(*convert(html), "x");
    QCOMPARE(a.pointSize, points);
    if (colour < 0)
        QVERIFY(!a.colour.has_value());
    else
        QCOMPARE(a.colour, std::optional<QRgb>(QRgb(colour)));
}

void HtmlToRtfTest::headings()
{
    const auto document = convert("<h1>a</h1><h2>b</h2><h3>c</h3><h4>d</h4><h5>e</h5><h6>f</h6><h7>g</h7>"
                                  "<h8>h</h8>i");
    // Letters a to f are in h1 to h6, g in h7 and h in h8, and i follows the last tag. So h7 still
    // maps to a size (27), while h8 is treated as an unknown tag and stays at the default 8.
    const qreal expected[] = {6, 9, 12, 15, 18, 22, 27, 8, 8};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(attributesAt(*document, QString(QChar(u'a' + i))).pointSize, expected[i]);
}

void HtmlToRtfTest::list()
{
    // The bullets run from x to y, the item the selection ends at included.
    const auto document = convert("<ul><li>x<li>y</ul>z");
    QCOMPARE(blocksOf(*document), (QStringList{"", "x", "y", "", "z"}));
    QCOMPARE(bulletMap(*document), QString("-bb--"));
}

// clang-format off
void HtmlToRtfTest::lists_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("bullets");

    QTest::newRow("closed items") << "Text<ul><li>a</li><li>b</li></ul>Ende" << "-bb--";
    // The <br> after the last item adds a block that is not bulleted, which gives six blocks.
    QTest::newRow("break after the last item") << "<ul><li>a</li><li>b</li><br></ul>" << "-bb---";
    QTest::newRow("empty list") << "a<ul></ul>b" << "---";
    QTest::newRow("list left open") << "<ul><li>a<li>b" << "-bb";
    // Each list gets its own leading and trailing plain blocks, so the bullets of the second list
    // do not join those of the first.
    QTest::newRow("two lists") << "<ul><li>a</ul>x<ul><li>b</ul>" << "-b--b--";
    // <li> outside a <ul> still breaks lines but does not set bullets.
    QTest::newRow("list items outside a list") << "<li>a<li>b" << "---";
}
// clang-format on

void HtmlToRtfTest::lists()
{
    QFETCH(QString, html);
    QFETCH(QString, bullets);
    QCOMPARE(bulletMap(*convert(html)), bullets);
}

void HtmlToRtfTest::unmatchedClosingTags()
{
    // Closing tags without a matching opening tag must not pop any formatting. Two of them still
    // break the line, leaving an empty block between "a" and "b".
    const auto document = convert("a</b></i></u></font></h3></ul>b");
    QCOMPARE(blocksOf(*document), (QStringList{"a", "", "b"}));
    const CharAttributes b = attributesAt(*document, "b");
    QVERIFY(!b.bold && !b.italic && !b.underline);
    QCOMPARE(b.pointSize, 8.0);
}

void HtmlToRtfTest::textBeforeFirstTagKeepsDefaults()
{
    const auto document = convert("vorher<i>kursiv</i>");
    QTextCursor cursor(document.get());
    cursor.setPosition(1);
    // No explicit point size may be set, so text before the first tag takes its size from the
    // document default rather than a copied value.
    QVERIFY(!cursor.charFormat().hasProperty(QTextFormat::FontPointSize));
    QVERIFY(attributesAt(*document, "kursiv").italic);
}

void HtmlToRtfTest::limits()
{
    // Beyond 1000 runs nothing is recorded: the last recorded run reaches
    // to the end.
    const auto many = convert("<i></i>" + QString("<u>a</u>").repeated(600) + "<b>fett</b>Ende");
    // The text after the limit is still kept. Only its formatting is lost.
    QVERIFY(plainTextOf(*many).endsWith("fettEnde"));
    // "<i></i>" plus 600 pairs of <u> tags produce well over 1000 run changes, so the later <b> is
    // never recorded and "fett" stays plain.
    QVERIFY(!attributesAt(*many, "fett").bold);

    // Beyond 100 open font levels pushes are ignored and so are their pops.
    const auto deep =
        convert(QString("<font size=1>").repeated(150) + "x" + QString("</font>").repeated(150) + "y");
    // Of the 150 opening tags, 100 are recorded. x has size 1, which gives 6 points, and after all
    // the pops y is back at the default 8.
    QCOMPARE(attributesAt(*deep, "x").pointSize, 6.0);
    QCOMPARE(attributesAt(*deep, "y").pointSize, 8.0);
    const auto half = convert("<font size=5>" + QString("<font size=1>").repeated(150) + "x"
                              + QString("</font>").repeated(150) + "y");
    // The outer size 5 plus 99 recorded size-1 levels fill the 100 levels. The 50 ignored pushes
    // take their 50 pops with them, and the other 99 pops return to size 5, so y has 18 points.
    QCOMPARE(attributesAt(*half, "y").pointSize, 18.0);
}

void HtmlToRtfTest::replacesContent()
{
    // The source document has a bulleted paragraph and two blocks. After conversion, neither the
    // old text nor its bullet may remain.
    auto document = readDocument(R"({\rtf1{\*\pn\pnlvlblt}alt\par alt})");
    HTMLtoRTF("neu", *document);
    QCOMPARE(blocksOf(*document), QStringList{"neu"});
    QCOMPARE(bulletMap(*document), QString("-"));
}

QTEST_MAIN(HtmlToRtfTest)
#include "tst_htmltortf.moc"
