// libFuzzer entry: the input is the review HTML of the online search.
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionText.h"
#include "richtext/HtmlToRtf.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfToHtml.h"
#include "richtext/RtfWriter.h"

#include <QCoreApplication>
#include <QString>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// An even first byte: the input is UTF-8 (so plain HTML seeds work as they
// are). An odd one: the rest is raw UTF-16, so that lone surrogates and
// characters beyond Latin-1 reach the converter as well.
QString htmlOf(const uint8_t* data, size_t size)
{
    if (size == 0 || data[0] % 2 == 0)
        return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString html(qsizetype((size - 1) / 2), Qt::Uninitialized);
    std::memcpy(html.data(), data + 1, size_t(html.size()) * sizeof(QChar)); // data + 1 is not aligned
    return html;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The engine needs no GUI, but Qt objects expect an application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTextDocument document;
    richtext::resetDocument(document);
    richtext::HTMLtoRTF(htmlOf(data, size), document);
    richtext::RTFtoHTML(document);

    // The review is saved as a description file: it must read back whole.
    const QByteArray written = richtext::writeRtf(document);
    QTextDocument back;
    richtext::resetDocument(back);
    richtext::readRtf(written, back);
    if (richtext::plainTextOf(back) != richtext::plainTextOf(document))
        std::abort();
    return 0;
}
