#include "richtext/DescriptionFiles.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfToHtml.h"
#include "richtext/RtfWriter.h"

namespace richtext {

void loadDescription(const QString& path, QTextDocument& document)
{
    const QByteArray data = platform::readWholeFile(path);
    readRtf(data, document);
}

void saveDescription(const QString& path, const QTextDocument& document)
{
    platform::writeFileAtomically(path, writeRtf(document));
}

QString descriptionPlainText(const QString& path)
{
    try {
        QTextDocument document;
        resetDocument(document);
        loadDescription(path, document);
        return plainTextOf(document);
    } catch (const platform::FileError&) {
        return QString();
    }
}

QString descriptionHtml(const QString& path)
{
    try {
        QTextDocument document;
        resetDocument(document);
        loadDescription(path, document);
        return RTFtoHTML(document);
    } catch (const platform::FileError&) {
        return QString();
    }
}

} // namespace richtext
