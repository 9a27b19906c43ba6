/*
 * Tests the conversion of a rich-text document to the HTML that the details page shows, along with
 * its two helpers: mapping a point size to an HTML font size and turning runs of blanks into
 * &nbsp;. Documents are built by reading RTF through the shared test support and are then passed
 * to RTFtoHTML. Expected strings are assembled from a fixed opening and closing fragment, so each
 * row states only the part that differs. blankRuns compares the one-pass blank replacement with a
 * reference written as repeated replace passes.
 */
#include "RichTextTestSupport.h"

#include "richtext/RtfToHtml.h"

#include <QTest>

using namespace richtext;
using namespace testsupport;

namespace {

// The blank-run step as the details page once did it: 99 replacement passes
// to markers, 99 back. The one-pass version must give the same.
QString blankRunsByPasses(QString html)
{
    // Going from long runs to short ones lets each run become one marker for its full length; runs
    // over 100 are cut into chunks of 100 first, and single blanks are never touched because n
    // stops at 2.
    for (int n = 100; n >= 2; --n)
        html.replace(QString(n, u' '), QStringLiteral("<!--%1-->").arg(n));
    for (int n = 100; n >= 2; --n)
        html.replace(QStringLiteral("<!--%1-->").arg(n), QStringLiteral("&nbsp;").repeated(n));
    return html;
}

// The opening written for a document with automatic colour and 10-point text, with a left-aligned
// paragraph.
const QString kOpen = QStringLiteral("<font size=\"2\" color=\"#080000\"><p align=\"left\">");
// Every converted document ends with this suffix, whatever was opened before it.
const QString kEnd = QStringLiteral("</font></li></p>");

} // namespace

class RtfToHtmlTest : public QObject {
    Q_OBJECT

private slots:
    void noDescription();
    void conversion_data();
    void conversion();
    void sizeMap_data();
    void sizeMap();
    void blankRuns();
};

// A document built from plain text has no RTF formatting, so it gets the default opening.
void RtfToHtmlTest::noDescription()
{
    // What the details page shows for an entry without a description file.
    const auto document = newDocument();
    setPlainText(*document, "Keine Beschreibung vorhanden.");
    QCOMPARE(RTFtoHTML(*document), kOpen + "Keine Beschreibung vorhanden." + kEnd);
}

// clang-format off
void RtfToHtmlTest::conversion_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("html");

    auto row = [](const char* name, const char* rtf, const QString& html) {
        QTest::newRow(name) << QByteArray(rtf) << html;
    };
    // Even empty input yields the full opening and closing fragments.
    row("empty document", "", kOpen + kEnd);
    row("explicit colour", R"({\rtf1{\colortbl ;\red255\green0\blue0;}\fs20\cf1 rot})",
        "<font size=\"2\" color=\"#FF0000\"><p align=\"left\">rot" + kEnd);
    // Only '<' is escaped here; '&' passes through unchanged.
    row("ampersand stays, less-than escaped", R"({\rtf1\fs20 a & b < c})", kOpen + "a & b &lt; c" + kEnd);
    row("replacement table", R"({\rtf1\fs20 \'e4\'f6\'fc\'c4\'d6\'dc\'df "x" > \'e9})",
        kOpen + u"&auml;&ouml;&uuml;&Auml;&Ouml;&Uuml;&szlig; &quot;x&quot; &gt; é"_qs + kEnd);
    // An empty paragraph closes the font and paragraph and opens a new left-aligned paragraph;
    // consecutive lines are separated only by "\r\n<br>".
    row("empty line between paragraphs", R"({\rtf1\fs20 eins\par\par zwei})",
        kOpen + "eins\r\n<br>\r\n</font></p><p align=\"left\">zwei" + kEnd);
    // A paragraph that holds only a tab is treated as empty; the tab itself is kept in the output.
    row("blank-only line counts as empty", "{\\rtf1\\fs20 eins\\par \\tab \\par zwei}",
        kOpen + "eins\r\n<br>\t\r\n</font></p><p align=\"left\">zwei" + kEnd);
    row("consecutive lines", R"({\rtf1\fs20 eins\par zwei})", kOpen + "eins\r\n<br>zwei" + kEnd);
    row("soft line break", R"({\rtf1\fs20 eins\line zwei})", kOpen + "eins\r\n<br>zwei" + kEnd);
    // A run of three blanks becomes &nbsp; three times, while a single blank stays as it is.
    row("three blanks", R"({\rtf1\fs20 a   b c})", kOpen + "a&nbsp;&nbsp;&nbsp;b c" + kEnd);
    // Each bulleted paragraph becomes an <li>; the font is closed after the last item and a <br>
    // leads into the text that follows.
    row("bulleted paragraph", R"({\rtf1\fs20{\pntext\'b7\tab}{\*\pn\pnlvlblt}Punkt\par\pard weiter})",
        kOpen + "<li>Punkt\r\n</li></font><br>weiter" + kEnd);
    row("two bulleted paragraphs", R"({\rtf1\fs20{\*\pn\pnlvlblt}a\par b\par\pard c})",
        kOpen + "<li>a\r\n</li><li>b\r\n</li></font><br>c" + kEnd);
    // Only bullet lists become <li>; a decimal list is written as ordinary lines.
    row("numbered paragraphs are not bulleted", R"({\rtf1\fs20{\*\pn\pnlvlbody\pndec}a\par\pard b})",
        kOpen + "a\r\n<br>b" + kEnd);
    row("bold word", R"({\rtf1\fs20 ein {\b fettes} Wort})", kOpen + "ein <b>fettes</b> Wort" + kEnd);
    // \fs24 is 12 points, which falls in the 11 to 13 band that maps to size 3, so the font tag is
    // closed and reopened without a colour.
    row("size change from 10 to 12 points", R"({\rtf1\fs20 klein \fs24 gross})",
        kOpen + "klein </font><font size=\"3\">gross" + kEnd);
    row("colour change", R"({\rtf1{\colortbl ;\red0\green0\blue255;}\fs20 a\cf1 b})",
        kOpen + "a</font><font size=\"2\" color=\"#0000FF\">b" + kEnd);
    // Italic closes before bold: kind 1 was passed already when the walk met
    // the plain character, so the end step closes bold.
    row("nesting by the kind list", R"({\rtf1\fs20{\b a{\i b}}c})", kOpen + "<b>a<i>b</i>c</b>" + kEnd);
    row("open tags closed at an empty line", R"({\rtf1\fs20{\b\i a\par\par}b})",
        kOpen + "<b><i>a\r\n<br>\r\n</i></b></font></p><p align=\"left\">b" + kEnd);
    // The empty line opens the next <p> with the alignment of the paragraph after it, here right.
    row("alignment of the next paragraph", R"({\rtf1\fs20\qc Mitte\par\par\pard\qr Rechts})",
        "<font size=\"2\" color=\"#080000\"><p align=\"center\">Mitte\r\n<br>\r\n</font></p>"
        "<p align=\"right\">Rechts" + kEnd);
    // Justified text gets no <p> tag at all.
    row("justified opens no paragraph", R"({\rtf1\fs20\qj Block})",
        "<font size=\"2\" color=\"#080000\">Block" + kEnd);
    // \fs60 is 30 points, which is above 24 and therefore maps to size 7.
    row("underline and large size", R"({\rtf1\fs60\ul x})",
        "<font size=\"7\" color=\"#080000\"><p align=\"left\"><u>x</u>" + kEnd);
}
// clang-format on

void RtfToHtmlTest::conversion()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, html);
    QCOMPARE(RTFtoHTML(*readDocument(rtf)), html);
}

// clang-format off
void RtfToHtmlTest::sizeMap_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("size");
    // Pairs of point size and expected size, chosen at each band edge: up to 7 gives 1, 8–10 gives
    // 2, 11–13 gives 3, 14–16 gives 4, 17–20 gives 5, 21–24 gives 6, and anything above, or a
    // negative value, gives 7.
    const int table[][2] = {{-1, 7}, {0, 1}, {7, 1}, {8, 2}, {10, 2}, {11, 3}, {13, 3}, {14, 4},
                            {16, 4}, {17, 5}, {20, 5}, {21, 6}, {24, 6}, {25, 7}, {1638, 7}};
    for (const auto& entry : table)
        QTest::addRow("%d points", entry[0]) << entry[0] << entry[1];
}
// clang-format on

void RtfToHtmlTest::sizeMap()
{
    QFETCH(int, points);
    QFETCH(int, size);
    QCOMPARE(htmlFontSize(points), size);
}

void RtfToHtmlTest::blankRuns()
{
    // Runs from 0 to 320 blanks cover single blanks, the 100-blank chunk limit and several chunks
    // in a row; the shorter run/3 blanks check a run just before a tag.
    for (int run = 0; run <= 320; ++run) {
        const QString html = "<p>a" + QString(run, u' ') + "b " + QString(run / 3, u' ') + "</p>";
        QCOMPARE(replaceBlankRuns(html), blankRunsByPasses(html));
    }
    // 101 blanks become 100 &nbsp; plus one blank that is left alone, matching how the reference
    // handles a leftover of 1.
    QCOMPARE(replaceBlankRuns(QString(101, u' ')), QStringLiteral("&nbsp;").repeated(100) + " ");
}

QTEST_MAIN(RtfToHtmlTest)
#include "tst_rtftohtml.moc"
