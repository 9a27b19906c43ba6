/*
 * Tests the RTF writer in two ways: an exact byte-for-byte comparison for a small built document,
 * and round trips that write, read back and compare. describe reduces a document to one string per
 * paragraph, listing alignment, list kind, indents and each change of effective character
 * attributes, so that formatting differences show up as text differences. A round trip must
 * produce only 7-bit bytes, keep the plain text and the descriptions, and give the same bytes when
 * the re-read document is written again. The sources are fixture files, documents built in code,
 * RTF snippets and HTML passed through HTMLtoRTF.
 */
#include "RichTextTestSupport.h"

#include "richtext/HtmlToRtf.h"
#include "richtext/ParagraphAttributes.h"
#include "richtext/RtfWriter.h"

#include <QTest>
#include <QTextList>

using namespace richtext;
using namespace testsupport;

namespace {

// An empty format, so the inserted text takes the document's default attributes.
QTextCharFormat plainFormat()
{
    return QTextCharFormat();
}

QTextCharFormat boldFormat()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

// Everything the round trip must keep, one line per paragraph and one entry
// per change of formatting.
QStringList describe(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        // Margins are printed as numbers, so any change of indent shows up in the comparison.
        QString line = QStringLiteral("align=%1 list=%2 li=%3 fi=%4 |")
                           .arg(alignmentOf(block))
                           .arg(int(listKindOf(block)))
                           .arg(paragraph.leftMargin())
                           .arg(paragraph.textIndent());
        CharAttributes previous;
        bool first = true;
        auto note = [&](const CharAttributes& a) {
            // Writes the attribute set before the first character and again only where it differs
            // from the previous character, so runs split into fragments in a different way still
            // give equal lines.
            if (first || !(a == previous))
                line += QStringLiteral("[%1 %2 b%3 i%4 u%5 s%6 c%7]")
                            .arg(a.family)
                            .arg(a.pointSize)
                            .arg(a.bold)
                            .arg(a.italic)
                            .arg(a.underline)
                            .arg(a.strikeOut)
                            .arg(a.colour ? QString::number(*a.colour, 16) : QStringLiteral("auto"));
            previous = a;
            first = false;
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Attributes are resolved against the document's default font, so a value left unset
            // and a value set to the default compare equal.
            const CharAttributes a = effectiveAttributes(it.fragment().charFormat(), document.defaultFont());
            for (const QChar c : it.fragment().text()) {
                note(a);
                line += c;
            }
        }
        lines << line;
    }
    return lines;
}

std::unique_ptr<QTextDocument> sampleDocument()
{
    auto document = newDocument();
    QTextCursor cursor(document.get());
    cursor.insertText("Hallo ", plainFormat());
    cursor.insertText("fett", boldFormat());
    cursor.insertText(u" \u00E4\u03A9{}\\"_qs, plainFormat());

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred, plainFormat());
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    cursor.insertText("Mitte", red);

    cursor.insertBlock(QTextBlockFormat(), plainFormat());
    cursor.insertText("eins", plainFormat());
    cursor.createList(QTextListFormat::ListDisc);
    // The block format taken from the cursor still refers to the list, and the expected output
    // shows "zwei" bulleted as well.
    cursor.insertBlock(cursor.blockFormat(), plainFormat());
    cursor.insertText("zwei", plainFormat());
    return document;
}

} // namespace

class RtfWriterTest : public QObject {
    Q_OBJECT

private slots:
    void richEditForm();
    void emptyDocument();
    void roundTrip_data();
    void roundTrip();
};

void RtfWriterTest::richEditForm()
{
    // The full expected output: a font table with a Symbol font for bullet markers, a colour table
    // with an empty automatic entry, and one \pard per paragraph, with the old-style \pn bullet
    // written once and only \pntext repeated for the next item.
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs16 Hallo \\b fett\\b0  \\'e4\\u937?\\{\\}\\\\\\par\r\n"
        "\\pard\\qc\\cf1 Mitte\\cf0\\par\r\n"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}eins\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}zwei\\par\r\n"
        "}\r\n";
    QCOMPARE(writeRtf(*sampleDocument()), expected);
}

void RtfWriterTest::emptyDocument()
{
    const auto document = newDocument();
    const QByteArray rtf = writeRtf(*document);
    // Even an empty document is written with one \par, and reading it back gives a single empty
    // block.
    QVERIFY(rtf.endsWith("\\viewkind4\\uc1\\pard\\f0\\fs16\\par\r\n}\r\n"));
    const auto back = readDocument(rtf);
    QCOMPARE(back->blockCount(), 1);
    QVERIFY(back->isEmpty());
}

// clang-format off
void RtfWriterTest::roundTrip_data()
{
    QTest::addColumn<QString>("source"); // a fixture, or a built document

    // The five fixtures used by the reader's producers test.
    for (const char* name : {"richedit", "wordprocessor", "officesuite", "converter", "mactexteditor"})
        QTest::newRow(name) << QString(name);
    QTest::newRow("sample") << "sample";
    QTest::newRow("unicode") << "unicode";
    QTest::newRow("numbered and indented") << "numbered";
    QTest::newRow("review") << "review";
    QTest::newRow("empty last paragraph") << "empty last";
    QTest::newRow("one empty indented paragraph") << "empty indented";
    QTest::newRow("control characters in a font name") << "font name";
    QTest::newRow("font name outside Windows-1252") << "cyrillic font name";
}
// clang-format on

void RtfWriterTest::roundTrip()
{
    QFETCH(QString, source);
    std::unique_ptr<QTextDocument> original;
    if (source == "sample") {
        original = sampleDocument();
    } else if (source == "unicode") {
        // Covers code-page bytes in two fonts, surrogate pairs, CJK characters, tab, line break,
        // non-breaking and soft hyphens, and an empty last paragraph.
        original = readDocument(R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset238 Arial CE;}})"
                                R"(\f0 Gr\'fc\'dfe \u8364? \u937?\u-10179?\u-8704? \u26144?\u30011?\par)"
                                R"(\f1\'9a\'e8 a\tab b\line c\~d\-e\_f \'ab\'bb\par\par})");
    } else if (source == "numbered") {
        original = readDocument(R"({\rtf1\pard{\*\pn\pnlvlbody\pndec}eins\par zwei\par)"
                                R"(\pard{\*\pn\pnlvlbody\pnucrm}drei\par)"
                                R"(\pard\li720\fi-360\qj eingerueckt\par\pard\qr\strike rechts\par})");
    } else if (source == "review") {
        original = newDocument();
        // A document produced by the HTML-to-RTF path, so whatever that path creates must also
        // survive writing and reading.
        HTMLtoRTF(u"Ein <b>gro&szlig;er</b> <font size=5 color=#0000ff>Film</font>"
                  u"<ul><li>x<li>y</ul><h2>Ende</h2>"_qs,
                  *original);
    } else if (source == "empty last") {
        // The last block is empty but has its own alignment and margin, which must survive the
        // round trip.
        original = newDocument();
        QTextCursor cursor(original.get());
        cursor.insertText("x");
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        right.setLeftMargin(36);
        cursor.insertBlock(right);
    } else if (source == "font name") {
        // The font name contains control bytes, and the writer must still produce 7-bit output
        // that reads back to the same family.
        original = readDocument("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1\\fcharset0 \x01\x1f Ari\x07"
                                "al;}}\\f1 x\\par}");
    } else if (source == "cyrillic font name") {
        original =
            readDocument(R"({\rtf1{\fonttbl{\f0 A;}{\f1\fcharset204 \'d2\'e0\'e9\'ec\'f1 New;}}\f1 x\par})");
        // Checks that reading worked before the round trip tests the writer.
        QCOMPARE(attributesAt(*original, "x").family, u"Таймс New"_qs);
    } else if (source == "empty indented") {
        // A document whose only block has indents but no text.
        original = newDocument();
        QTextBlockFormat indented;
        indented.setLeftMargin(36);
        indented.setTextIndent(-18);
        QTextCursor(original.get()).setBlockFormat(indented);
    } else {
        original = readDocument(fixture(source + ".rtf"));
    }

    const QByteArray written = writeRtf(*original);
    // Every output byte must be below 0x80; anything else must be written as an escape.
    for (const char byte : written)
        QVERIFY2(static_cast<unsigned char>(byte) < 0x80, "the writer writes 7-bit text only");

    const auto back = readDocument(written);
    QCOMPARE(plainTextOf(*back), plainTextOf(*original));
    QCOMPARE(describe(*back), describe(*original));
    // Writing the re-read document must give identical bytes, so the writer's output is stable
    // after one round trip.
    QCOMPARE(writeRtf(*back), written);
}

QTEST_MAIN(RtfWriterTest)
#include "tst_rtfwriter.moc"
