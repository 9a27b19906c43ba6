// A description of about 10 KB in the form the rich-edit box saves it
// (paragraphs, bold, italic, size and colour changes, a bullet list, umlauts
// as \'hh), timed per description: reading the file's bytes, reading the RTF
// into a document, RTFtoHTML, the plain text, and the two whole paths the
// details page, the export and the description search take
// (descriptionHtml, descriptionPlainText). Every figure is the median over
// several runs of the time per description in a loop of many.
//
// usage: bench_richtext [--count 2000] [--runs 5] [--size 10240]
//        bench_richtext --file DESCRIPTION.rtf [--count 2000] [--runs 5]
// Prints one figure a line as "name: value unit".
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionFiles.h"
#include "richtext/DescriptionText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfToHtml.h"

#include "platform/FileIo.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using benchtiming::median;

const char* const kSentences[] = {
    "Ein junger Mann kehrt nach Jahren in sein Dorf zur\\'fcck und findet nichts so vor, wie er es verlassen "
    "hat. ",
    "Die Kamera bleibt dicht bei den Figuren, die Dialoge sind knapp, die Musik h\\'e4lt sich zur\\'fcck. ",
    "Gedreht wurde an Originalschaupl\\'e4tzen in der N\\'e4he von M\\'fcnchen und an der Ostsee. ",
    "Die Kritik lobte vor allem das Spiel der Hauptdarstellerin und die ruhige, gro\\'dfz\\'fcgige "
    "Bildsprache. ",
    "Nach der Premiere auf dem Festival lief der Film \\'fcber ein Jahr in den Programmkinos. ",
};

const char* const kStyles[][2] = {
    {"\\b ", "\\b0 "},      {"\\i ", "\\i0 "},      {"\\cf1 ", "\\cf0 "},
    {"\\fs20 ", "\\fs16 "}, {"\\ul ", "\\ulnone "}, {"\\cf2\\b ", "\\cf0\\b0 "},
};

// The rich-edit box's own form, as the writer writes it.
QByteArray description(qsizetype size)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
                     "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset0 Arial;}}\r\n"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
                     "\\viewkind4\\uc1\\pard\\qc\\f0\\fs24\\b Inhalt\\b0\\fs16\\par\r\n";
    int sentence = 0;
    int style = 0;
    for (int paragraph = 0; rtf.size() < size - 50; ++paragraph) { // the end adds about 50
        if (paragraph % 4 == 3) {
            // A short bullet list, the rich-edit way.
            rtf += "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                   "\\fi-200\\li200 Regie: \\b Anna M\\'fcller\\b0\\par\r\n"
                   "{\\pntext\\f1\\'B7\\tab}Kamera: \\i J\\'f6rg Wei\\'df\\i0\\par\r\n"
                   "{\\pntext\\f1\\'B7\\tab}L\\'e4nge: 104 Minuten\\par\r\n";
            continue;
        }
        rtf += paragraph % 3 == 1 ? "\\pard\\qj " : "\\pard ";
        for (int i = 0; i < 4; ++i) {
            const char* const* pair = kStyles[style++ % std::size(kStyles)];
            rtf += "Satz ";
            rtf += pair[0];
            rtf += "mit Auszeichnung";
            rtf += pair[1];
            rtf += kSentences[sentence++ % std::size(kSentences)];
        }
        rtf += "\\f2 Anmerkung in Arial.\\f0\\par\r\n";
    }
    rtf += "\\pard\\qr\\i Ende der Beschreibung.\\i0\\par\r\n}\r\n";
    return rtf;
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s: %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

// Runs `work` count times and gives the time of one, in microseconds.
template <typename Work>
double perDescription(int count, Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        work();
    return double(timer.nsecsElapsed()) / 1e3 / count;
}

QString option(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    // The engine needs no GUI: this is how the export and the search use it.
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int count = qMax(1, option(arguments, "--count", "2000").toInt());
    const int runs = qMax(1, option(arguments, "--runs", "5").toInt());
    const qsizetype size = qMax(1024, option(arguments, "--size", "10240").toInt());

    QTemporaryDir temp;
    QString path = option(arguments, "--file", QString());
    if (path.isEmpty()) {
        path = temp.filePath("beschreibung.rtf");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(description(size)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QByteArray bytes = platform::readWholeFile(path);

    // What the description gives, so a figure can be told from a broken run.
    QTextDocument sample;
    richtext::resetDocument(sample);
    richtext::readRtf(bytes, sample);
    const QString sampleHtml = richtext::RTFtoHTML(sample);
    std::printf("# description: %lld bytes, %d paragraphs, %lld characters of text, %lld of HTML "
                "with %lld list items; %d descriptions a run, median of %d runs\n",
                static_cast<long long>(bytes.size()), sample.blockCount(),
                static_cast<long long>(richtext::plainTextOf(sample).size()),
                static_cast<long long>(sampleHtml.size()),
                static_cast<long long>(sampleHtml.count(QLatin1String("<li>"))), count, runs);

    std::vector<double> fileRead, rtfRead, html, text, readAndHtml, wholeHtml, wholeText;
    qsizetype sink = 0; // keeps the results alive, so nothing is optimised away
    for (int run = 0; run < runs; ++run) {
        fileRead.push_back(perDescription(count, [&] { sink += platform::readWholeFile(path).size(); }));

        // One document per description, as the callers make them.
        std::vector<QTextDocument> documents(static_cast<std::size_t>(count));
        std::size_t next = 0;
        rtfRead.push_back(perDescription(count, [&] {
            QTextDocument& document = documents[next++];
            richtext::resetDocument(document);
            richtext::readRtf(bytes, document);
        }));
        next = 0;
        html.push_back(perDescription(count, [&] { sink += richtext::RTFtoHTML(documents[next++]).size(); }));
        next = 0;
        text.push_back(
            perDescription(count, [&] { sink += richtext::plainTextOf(documents[next++]).size(); }));
        readAndHtml.push_back(rtfRead.back() + html.back());

        wholeHtml.push_back(perDescription(count, [&] { sink += richtext::descriptionHtml(path).size(); }));
        wholeText.push_back(
            perDescription(count, [&] { sink += richtext::descriptionPlainText(path).size(); }));
    }

    print("file_read_us", median(fileRead), "us");
    print("rtf_read_us", median(rtfRead), "us");
    print("rtftohtml_us", median(html), "us");
    print("plaintext_us", median(text), "us");
    print("read_and_rtftohtml_us", median(readAndHtml), "us");
    print("description_html_us", median(wholeHtml), "us");
    print("description_plaintext_us", median(wholeText), "us");
    print("description_html_vs_file_read", median(wholeHtml) / median(fileRead), "x");
    return sink > 0 ? 0 : 1;
}
