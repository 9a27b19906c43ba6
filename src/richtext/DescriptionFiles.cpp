/*
 * Reads and writes description files: loading hands the bytes to the RTF reader, and saving gives
 * the writer's bytes to an atomic write. The plain-text and HTML helpers wrap these and turn a
 * FileError into an empty string plus an optional reason.
 */
#include "richtext/DescriptionFiles.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfToHtml.h"
#include "richtext/RtfWriter.h"

#include <cerrno>

namespace richtext {

void loadDescription(const QString& path, QTextDocument& document)
{
    const QByteArray data = platform::readSideFile(path);
    readRtf(data, document);
}

void saveDescription(const QString& path, const QTextDocument& document)
{
    platform::writeFileAtomically(path, writeRtf(document));
}

namespace {

// A missing file is no problem worth a word: most entries have none.
void reportProblem(const platform::FileError& error, QString* problem)
{
    // ENOENT is the error of a file that does not exist; other failures pass their message on, but
    // only when the caller gave a place for it.
    if (problem && error.code() != ENOENT)
        *problem = error.message();
}

} // namespace

QString loadDescriptionPlainText(const QString& path)
{
    return rtfPlainText(platform::readSideFile(path));
}

QString descriptionPlainText(const QString& path, QString* problem)
{
    try {
        return loadDescriptionPlainText(path);
    } catch (const platform::FileError& error) {
        reportProblem(error, problem);
        return QString();
    }
}

QString descriptionHtml(const QString& path, QString* problem)
{
    try {
        QTextDocument document;
        // The box's font is set before loading, since loadDescription leaves the default font
        // alone, so the HTML matches what the rich-text box shows.
        resetDocument(document);
        loadDescription(path, document);
        return RTFtoHTML(document);
    } catch (const platform::FileError& error) {
        reportProblem(error, problem);
        return QString();
    }
}

} // namespace richtext
