// libFuzzer entry: the input is a description file, RTF or anything else.
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfToHtml.h"
#include "richtext/RtfWriter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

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
    richtext::readRtf(QByteArrayView(data, qsizetype(size)), document);
    const QString text = richtext::plainTextOf(document);
    // The description search reads the text without a document.
    if (richtext::rtfPlainText(QByteArrayView(data, qsizetype(size))) != text)
        std::abort();
    richtext::RTFtoHTML(document);

    // What the writer writes must read back to the same text, and writing
    // that again must give the same bytes: a description saved twice
    // must not drift.
    const QByteArray written = richtext::writeRtf(document);
    QTextDocument back;
    richtext::resetDocument(back);
    richtext::readRtf(written, back);
    if (richtext::plainTextOf(back) != text)
        std::abort();
    if (richtext::writeRtf(back) != written)
        std::abort();
    return 0;
}
