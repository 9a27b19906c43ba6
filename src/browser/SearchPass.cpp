#include "browser/SearchPass.h"

#include "platform/FileError.h"
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionFiles.h"
#include "richtext/DescriptionText.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include <QTextDocument>

#include <cerrno>
#include <memory>

namespace browser::search {
namespace {

// Reads description files for the description field. Which files exist is
// taken once from the image folder, so entries without a description cost
// no file-system call. One document is reused for all files.
class DescriptionReader {
public:
    explicit DescriptionReader(const QString& imageFolder)
        : m_folder(imageFolder)
        , m_names(imageFolder)
    {
    }

    QString plainText(const store::FilmRecord& record)
    {
        if (!m_names.contains(record.DescFile))
            return QString();
        const QString path = store::sideFilePath(m_folder, record.DescFile);
        try {
            richtext::resetDocument(m_document);
            richtext::loadDescription(path, m_document);
        } catch (const platform::FileError& error) {
            // Removed since the folder was read: no description, as if it
            // had never been there. Other failures end the search.
            if (error.code() == ENOENT)
                return QString();
            throw;
        }
        return richtext::plainTextOf(m_document);
    }

private:
    QString m_folder;
    store::FolderSnapshot m_names;
    QTextDocument m_document;
};

} // namespace

void runSearch(const QString& workingCopyPath, const QString& imageFolder,
               const SearchRequest& request, const MatchSink& sink,
               const store::Progress& progress)
{
    if (!isField(request.fieldIndex))
        return;

    const SearchMatcher matcher(request);
    std::unique_ptr<DescriptionReader> reader;
    DescriptionText description;
    if (request.fieldIndex == BeschreibungField) {
        reader = std::make_unique<DescriptionReader>(imageFolder);
        description = [&reader](const store::FilmRecord& record) {
            return reader->plainText(record);
        };
    }

    const store::WorkingCopy file(workingCopyPath, store::WorkingCopy::Mode::ReadOnly);
    file.forEachRecord(
        [&](qint64 index, const char* raw) {
            if (store::kindOf(raw) != store::RecordKind::Live)
                return true;
            const store::FilmRecord record = store::decodeRecord(raw);
            if (matcher.matches(record, description))
                sink(index, record);
            return true;
        },
        progress);
}

} // namespace browser::search
