/*
 * Feeds the rich-text code hostile and very large input and requires that nothing crashes or hangs
 * and that text survives a write and read-back. checkDocument converts a document to HTML, writes
 * it as RTF, reads the result back and compares the text. It is applied to documents from broken
 * RTF, from oversized and deeply nested input, from long reviews and from randomly mutated seeds.
 * Every read goes through readDocument, which also compares rtfPlainText with the document. mutate
 * changes a seed input in one to four random steps aimed at RTF syntax. The random generators use
 * fixed seeds, so each run sees the same inputs, and the fuzz loops log the first failing input in
 * Base64.
 */
#include "RichTextTestSupport.h"

#include "richtext/HtmlToRtf.h"
#include "richtext/RtfToHtml.h"
#include "richtext/RtfWriter.h"

#include <QRandomGenerator>
#include <QTest>

using namespace richtext;
using namespace testsupport;

namespace {

// Whatever the input, the document must convert, write and read back with
// the same text.
void checkDocument(const QTextDocument& document)
{
    // The HTML is discarded. The call only has to finish without crashing on whatever the document
    // holds.
    RTFtoHTML(document);
    const QByteArray written = writeRtf(document);
    const auto back = readDocument(written);
    if (plainTextOf(*back) != plainTextOf(document))
        QFAIL(qPrintable("write and read changed the text of: " + plainTextOf(document).left(200)));
}

// A few thousand by default; FIMBREL_FUZZ_ITERATIONS sets more for a long run.
int fuzzIterations(int usual)
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("FIMBREL_FUZZ_ITERATIONS", &ok);
    // An unset, non-numeric, zero or negative value falls back to the given default.
    return ok && wanted > 0 ? wanted : usual;
}

QByteArray mutate(QByteArray data, QRandomGenerator& random)
{
    // The string literal "\\\\" puts two backslashes in the table. sizeof minus 1 below leaves out
    // the terminating NUL.
    static const char interesting[] = "{}\\\\'*0123456789-;abuflpq \r\n";
    static const QByteArray words[] = {"\\bin",    "\\u",         "\\uc",       "\\'",    "{\\*", "\\par",
                                       "\\pntext", "\\fonttbl",   "\\colortbl", "\\cf",   "\\f",  "\\ls",
                                       "{\\pn",    "\\listtable", "\\rtf1",     "\\pict", "\\fs", "\\plain"};
    // One to four changes per input: bounded(4) yields a value from 0 to 3.
    const int steps = 1 + random.bounded(4);
    for (int step = 0; step < steps; ++step) {
        // With empty data, position 0 is used, because bounded() needs an upper bound greater than
        // zero.
        const int at = data.isEmpty() ? 0 : random.bounded(int(data.size()));
        switch (random.bounded(8)) {
        case 0: // flip a byte
            if (!data.isEmpty())
                data[at] = char(random.bounded(256));
            break;
        case 1: // insert a byte that means something in RTF
            data.insert(at, interesting[random.bounded(int(sizeof interesting - 1))]);
            break;
        case 2: // delete a stretch
            // Removes 0 to 63 bytes. QByteArray::remove stops at the end of the data.
            data.remove(at, random.bounded(64));
            break;
        case 3: // duplicate a stretch
            // Copies up to 255 bytes starting at the position and inserts the copy in front of
            // them.
            data.insert(at, data.mid(at, random.bounded(256)));
            break;
        case 4: // cut off
            data.truncate(at);
            break;
        case 5: { // a control word with a wild parameter
            // The values cover zero, negatives, the 16-bit and int limits, and a number beyond 32
            // bits that the parser has to handle.
            const qint64 parameters[] = {0, -1, 1, 255, 65535, 65536, -32769, 2147483647, 99999999999LL};
            data.insert(at, words[random.bounded(int(std::size(words)))]
                                + QByteArray::number(parameters[random.bounded(int(std::size(parameters)))])
                                + ' ');
            break;
        }
        case 6: // nesting
            // Adds 0 to 199 copies of the same brace, opening or closing, which changes the
            // nesting depth sharply.
            data.insert(at, QByteArray(random.bounded(200), random.bounded(2) ? '{' : '}'));
            break;
        case 7: // random bytes
            // Every byte is inserted at the same position, so they end up in reverse order of
            // generation.
            for (int i = random.bounded(16); i > 0; --i)
                data.insert(at, char(random.bounded(256)));
            break;
        }
    }
    return data;
}

} // namespace

class RichTextRobustnessTest : public QObject {
    Q_OBJECT

private slots:
    void badInput_data();
    void badInput();
    void largeDescription();
    void hugeDescription_data();
    void hugeDescription();
    void largeReview();
    void fuzzReader();
    void fuzzHtmlToRtf();
};

// clang-format off
void RichTextRobustnessTest::badInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // A null QString() skips the text check and keeps only the round trip. An empty literal "" is
    // not null, so it demands empty text.
    QTest::addColumn<QString>("text"); // what must be recovered

    QTest::newRow("bin longer than the file") << QByteArray("{\\rtf1 a\\bin999999999 xyz") << "a";
    QTest::newRow("bin of absurd length") << QByteArray("{\\rtf1 a\\bin99999999999999999999 xyz}") << "a";
    // A negative \bin length is read as no binary data, so "b" is kept as text.
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("10,000 levels")
        << "{\\rtf1 " + QByteArray(10000, '{') + "x" + QByteArray(10000, '}') + "y}" << "xy";
    QTest::newRow("100,000 levels")
        << "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "y}" << "xy";
    QTest::newRow("skipped group past the depth limit")
        << "{\\rtf1 " + QByteArray(30000, '{') + "{\\*\\x a}x" + QByteArray(30000, '}') + "y}" << "xy";
    QTest::newRow("only opening braces") << "{\\rtf1 a" + QByteArray(1 << 20, '{') << "a";
    QTest::newRow("long control word") << "{\\rtf1 \\" + QByteArray(100000, 'a') + " b}" << "b";
    QTest::newRow("long number") << "{\\rtf1 \\fs" + QByteArray(100000, '9') + " b}" << "b";
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("hex cut off") << QByteArray("{\\rtf1 a\\'4") << "a";
    QTest::newRow("hex not hex") << QByteArray("{\\rtf1 a\\'zz}") << "azz";
    QTest::newRow("unicode skip past the end") << QByteArray("{\\rtf1\\uc9 \\u8364") << u"€"_qs;
    QTest::newRow("unicode out of range") << QByteArray("{\\rtf1\\u99999999999 ?\\u-99999 !}") << "?!";
    QTest::newRow("colour index beyond the table") << QByteArray("{\\rtf1{\\colortbl;}\\cf99 x}") << "x";
    QTest::newRow("font that does not exist") << QByteArray("{\\rtf1\\f77\\'e4}") << u"ä"_qs;
    QTest::newRow("unterminated font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial") << "";
    QTest::newRow("header only") << QByteArray("{\\rtf1}") << "";
    QTest::newRow("nothing after the header") << QByteArray("{\\rtf") << "";
    QTest::newRow("huge font size and indent") << QByteArray("{\\rtf1\\fs2147483647\\li2147483647 x}") << "x";
    QTest::newRow("list level out of range") << QByteArray("{\\rtf1\\ls1\\ilvl999 x\\par}") << "x";
    QTest::newRow("pntext never closed") << QByteArray("{\\rtf1{\\pntext a") << "";
    // Inputs that would take minutes with work per token that grows with
    // the file.
    QTest::newRow("default font words deep down")
        << "{\\rtf1 " + QByteArray(20000, '{') + QByteArray("\\deff0").repeated(200000) + "x}" << "x";
    // 20000 lists and overrides are then referenced in reverse order, so a lookup that scans the
    // tables would have to do about 20000 × 20000 steps.
    QByteArray lists = "{\\rtf1{\\*\\listtable";
    for (int i = 1; i <= 20000; ++i)
        lists += "{\\list{\\listlevel\\levelnfc23}\\listid" + QByteArray::number(i) + "}";
    lists += "}{\\*\\listoverridetable";
    for (int i = 1; i <= 20000; ++i)
        lists += "{\\listoverride\\listid" + QByteArray::number(i) + "\\ls" + QByteArray::number(i) + "}";
    lists += "}";
    for (int i = 20000; i >= 1; --i)
        lists += "\\pard\\ls" + QByteArray::number(i) + " x\\par";
    QTest::newRow("long list tables") << lists + "}" << QString();
    QByteArray fonts = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 30000; ++i)
        fonts += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
    fonts += "}{\\colortbl;";
    for (int i = 0; i < 30000; ++i)
        fonts += "\\red" + QByteArray::number(i % 256) + "\\green" + QByteArray::number(i / 256) + "\\blue1;";
    fonts += "}";
    for (int i = 0; i < 30000; ++i)
        fonts += "\\f" + QByteArray::number(i) + "\\cf" + QByteArray::number(i + 1) + " x";
    QTest::newRow("many fonts and colours") << fonts + "}" << QString(30000, u'x');

    QByteArray garbage;
    // The fixed seed makes the garbage the same on every run, so a failure can be reproduced.
    QRandomGenerator random(4711);
    for (int i = 0; i < 100000; ++i)
        garbage.append(char(random.bounded(256)));
    QTest::newRow("binary garbage") << garbage << QString();
    QTest::newRow("binary garbage after the header") << "{\\rtf1 " + garbage << QString();
}

void RichTextRobustnessTest::badInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const auto document = readDocument(rtf);
    if (!text.isNull())
        QCOMPARE(plainTextOf(*document), text);
    checkDocument(*document);
}

void RichTextRobustnessTest::largeReview()
{
    // A megabyte of blanks inside one tag, and a long review of many tags.
    const auto document = newDocument();
    HTMLtoRTF("<font" + QString(1 << 20, u' ') + "size=6>x</font>" + QString("<b>a</b><br>").repeated(100000),
              *document);
    // Each of the 100000 "<br>" tags starts a new block, which gives 100001 blocks with the first
    // one.
    QCOMPARE(document->blockCount(), 100001);
    // The megabyte of blanks before "size" must not stop the attribute from being read: size 6
    // gives 22 points.
    QCOMPARE(attributesAt(*document, "x").pointSize, 22.0);
    checkDocument(*document);
}

void RichTextRobustnessTest::largeDescription()
{
    // About 5 MB: 50,000 formatted paragraphs, every other one a bullet.
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}";
    for (int i = 0; i < 50000; ++i) {
        // Odd paragraphs carry a bullet, even ones are centred, which makes 25000 <li> items in
        // the HTML.
        rtf += (i % 2) ? "\\pard{\\*\\pn\\pnlvlblt}" : "\\pard\\qc ";
        rtf += "Absatz " + QByteArray::number(i)
            + " mit {\\b fettem} und {\\cf1 rotem} Text \\'e4\\'f6\\'fc \\u8364? und etwas mehr Text.\\par\r\n";
    }
    rtf += "}";
    QVERIFY(rtf.size() > 5'000'000);

    const auto document = readDocument(rtf);
    // Every paragraph ends with \par, but the last one does not add an empty block: 50000 \par
    // give 50000 blocks.
    QCOMPARE(document->blockCount(), 50000);
    QVERIFY(plainTextOf(*document).startsWith(u"Absatz 0 mit fettem und rotem Text äöü € und"_qs));
    QCOMPARE(RTFtoHTML(*document).count(QLatin1String("<li>")), 25000);
    const auto back = readDocument(writeRtf(*document));
    QCOMPARE(plainTextOf(*back), plainTextOf(*document));
}

void RichTextRobustnessTest::hugeDescription_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    const QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
                              "{\\colortbl ;\\red0\\green0\\blue255;}\\viewkind4\\uc1\\pard\\f0\\fs20 ";

    // 100,000 formatted paragraphs of about 200 bytes.
    QByteArray paragraphs = header;
    QString paragraphText;
    // Reserving about the final sizes avoids repeated reallocation while the strings grow to 20 MB
    // and more.
    paragraphs.reserve(21'000'000);
    paragraphText.reserve(17'000'000);
    // Paragraphs are added until the RTF reaches 20 MB. The expected text is built in step with
    // them, so the count never has to be known.
    for (int i = 0; paragraphs.size() < 20'000'000; ++i) {
        const QByteArray number = QByteArray::number(i);
        paragraphs += "Absatz " + number + ": {\\b fett}, {\\i kursiv} und {\\cf1\\fs28 gro\\'df und blau}, "
                      "dazu Umlaute \\'e4\\'f6\\'fc und ein Euro \\u8364? in einem langen Satz ohne Ende.\\par\r\n";
        // The newline goes between paragraphs only, since the final \par adds no block.
        if (i > 0)
            paragraphText += u'\n';
        paragraphText += u"Absatz "_qs + QString::fromLatin1(number)
            + u": fett, kursiv und groß und blau, dazu Umlaute äöü und ein Euro € in einem langen Satz ohne Ende."_qs;
    }
    QTest::newRow("many paragraphs") << paragraphs + "}" << paragraphText;

    // One paragraph, one format: a single run of 20 MB, wrapped by bare
    // line ends as producers wrap long lines (they are no text).
    const QByteArray piece = "Ein Lauf ohne Absatz und ohne Format\\'e4nderung \\'fcber viele Zeilen.\r\n";
    const QString pieceText = u"Ein Lauf ohne Absatz und ohne Formatänderung über viele Zeilen."_qs;
    // The + 1 takes the total above 20 MB, which hugeDescription checks.
    const int pieces = 20'000'000 / int(piece.size()) + 1;
    QTest::newRow("one run") << header + piece.repeated(pieces) + "\\par}" << pieceText.repeated(pieces);
}

void RichTextRobustnessTest::hugeDescription()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QVERIFY(rtf.size() > 20'000'000);

    const auto document = readDocument(rtf);
    const QString recovered = plainTextOf(*document);
    // Comparing the lengths first gives a short failure message. QVERIFY2 then avoids QCOMPARE
    // printing both strings of 20 MB.
    QCOMPARE(recovered.size(), text.size());
    QVERIFY2(recovered == text, "the text read differs from the text written");
}

void RichTextRobustnessTest::fuzzReader()
{
    QList<QByteArray> seeds;
    for (const char* name : {"richedit", "wordprocessor", "officesuite", "converter", "mactexteditor"})
        seeds << fixture(QString(name) + ".rtf");
    seeds << QByteArray("{\\rtf1\\uc2\\u-10179\\'3f\\'3f\\u-8704??{\\pntext x}{\\*\\pn\\pnlvlblt}y\\line z}");

    QRandomGenerator random(20240115);
    const int iterations = fuzzIterations(3000);
    for (int i = 0; i < iterations; ++i) {
        const QByteArray input = mutate(seeds[random.bounded(int(seeds.size()))], random);
        checkDocument(*readDocument(input));
        // Stops at the first failure, after logging the input, so the log holds one input that
        // reproduces it.
        if (QTest::currentTestFailed()) {
            qWarning("failing input (iteration %d): %s", i, input.toBase64().constData());
            return;
        }
    }
}

void RichTextRobustnessTest::fuzzHtmlToRtf()
{
    // The seed review uses every construct HTMLtoRTF handles, so the mutations land near
    // meaningful syntax.
    const QByteArray review =
        "Ein <b>gro&szlig;er</b> Film &uuml;ber <i>Liebe</i>.<br><font size=\"5\" color=\"#ff0000\">Rot</font>"
        "<ul><li>eins</li><li>zwei<li>drei</ul><h2>&Auml;rger</h2><p>Ende &amp; aus</p><br/>";
    QRandomGenerator random(777);
    const int iterations = fuzzIterations(2000);
    for (int i = 0; i < iterations; ++i) {
        const QByteArray input = mutate(review, random);
        // Every other input read as UTF-16, so that stray surrogates and
        // characters beyond Latin-1 come along as well.
        const QString html = i % 2 ? QString::fromLatin1(input)
                                   : QString(reinterpret_cast<const QChar*>(input.constData()), input.size() / 2);
        const auto document = newDocument();
        HTMLtoRTF(html, *document);
        checkDocument(*document);
        if (QTest::currentTestFailed()) {
            qWarning("failing input (iteration %d): %s", i, input.toBase64().constData());
            return;
        }
    }
}

QTEST_MAIN(RichTextRobustnessTest)
#include "tst_richtextrobustness.moc"

// clang-format on
