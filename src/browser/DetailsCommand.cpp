/*
 * Carries out the details command. A run picks a record index: the remembered gallery entry first,
 * otherwise the selected key. It reads that record into the database's current record, turns its
 * description file into an HTML fragment, writes the page through WriteDetailsPage and registers
 * the page as a temp file. The fragment stays in m_fragment until the next run.
 * findRecordByImageName stands apart: it scans the working copy file directly, not the database.
 */
#include "browser/DetailsCommand.h"

#include "browser/DetailsPageWriter.h"

#include "platform/FileError.h"
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionFiles.h"
#include "richtext/RtfToHtml.h"
#include "settings/ConfigT.h"
#include "store/Database.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include <QFileInfo>
#include <QTextDocument>

namespace browser::details {

QString descriptionFragmentFor(const QString& imageFolder, const QString& descFile)
{
    QTextDocument document;
    richtext::resetDocument(document);
    const QString path = store::sideFilePath(imageFolder, descFile);
    // An empty side-file path, or a path that is no regular file, gives the fixed no-description
    // line, so only an existing file can make the load throw.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        richtext::loadDescription(path, document);
    else
        richtext::setPlainText(document, QString::fromLatin1(NoDescriptionLine));
    return richtext::RTFtoHTML(document);
}

qint64 findRecordByImageName(const QString& workingCopyPath, const QString& fileName)
{
    qint64 found = -1;
    const store::WorkingCopy file(workingCopyPath, store::WorkingCopy::Mode::ReadOnly);
    // The callback returns true to go on to the next record and false to stop, so found holds the
    // first matching index.
    file.forEachRecord([&](qint64 index, const char* raw) {
        if (store::decodeRecord(raw).Imagename != fileName)
            return true;
        found = index;
        return false;
    });
    return found;
}

DetailsCommand::DetailsCommand(const ConfigT& config, store::Database& database)
    : m_config(config)
    , m_database(database)
{
}

QString DetailsCommand::pagePath() const
{
    return m_database.tempFolder() + QLatin1String(PageFileName);
}

std::optional<DetailsShown> DetailsCommand::run(std::optional<qint64> selectedKey)
{
    // The gallery entry takes precedence over the selection; with neither, nothing is read or
    // written.
    if (galleryEntry == -1 && !selectedKey)
        return std::nullopt;
    const qint64 index = galleryEntry != -1 ? galleryEntry : *selectedKey;

    m_database.readCurrent(index);
    const store::FilmRecord& record = m_database.current();
    // The fragment is stored before the page is written, so after a failed write
    // descriptionFragment() already holds this record's HTML.
    m_fragment = descriptionFragmentFor(m_database.imageFolder(), record.DescFile);

    DetailsShown shown;
    shown.recordIndex = index;
    shown.pagePath = pagePath();
    WriteDetailsPage(record, shown.pagePath,
                     PageContext{m_database.imageFolder(), m_fragment, m_database.accessMode()});
    // Reached only after the write succeeded, so a failed write registers nothing.
    m_database.addTempFile(shown.pagePath);
    shown.caption = detailsCaption(record.Name);

    const QString cover = store::sideFilePath(m_database.imageFolder(), record.Imagename);
    // coverToSelect stays empty when thumbnails are off or the cover file is missing.
    if (m_config.displayBrowserThumbnails && !cover.isEmpty() && QFileInfo(cover).isFile())
        shown.coverToSelect = record.Imagename;
    return shown;
}

} // namespace browser::details
