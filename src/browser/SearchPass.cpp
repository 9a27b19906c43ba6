#include "browser/SearchPass.h"

#include "browser/DescriptionCache.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/Win1252.h"
#include "richtext/DescriptionFiles.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include <cerrno>
#include <memory>

namespace browser::search {
namespace {

// Reads description files for the description field. Which files exist is
// taken once from the image folder, so entries without a description cost
// no file-system call.
class DescriptionReader {
public:
    explicit DescriptionReader(const QString& imageFolder)
        : m_folder(imageFolder)
        , m_names(imageFolder)
    {
    }

    QString plainText(const store::FilmRecord& record) const
    {
        if (!m_names.contains(record.DescFile))
            return QString();
        try {
            return richtext::loadDescriptionPlainText(pathOf(record));
        } catch (const platform::FileError& error) {
            // Removed since the folder was read: no description, as if it
            // had never been there. A file the side-file rule refuses (a
            // FIFO, a link out of the image folder, a giant) is no
            // description either; the details page names the reason. Other
            // failures end the search.
            if (error.code() == ENOENT || platform::isSideFileRefusal(error.code()))
                return QString();
            throw;
        }
    }

    bool hasFile(const store::FilmRecord& record) const { return m_names.contains(record.DescFile); }
    QString pathOf(const store::FilmRecord& record) const
    {
        return store::sideFilePath(m_folder, record.DescFile);
    }

private:
    QString m_folder;
    store::FolderSnapshot m_names;
};

// The texts a field is made of, by their names in the record layout. For
// these fields the pass reads the texts straight from the record's bytes
// and decodes the whole record only for an entry that matches; a name
// search over many entries is then mostly byte comparisons.
QList<store::TextField> rawTextsOf(int field)
{
    QStringList names;
    switch (field) {
    case NameField:
        names << QStringLiteral("Name");
        break;
    case FormatField:
        names << QStringLiteral("Format");
        break;
    case HerkunftField:
        names << QStringLiteral("Herkunft");
        break;
    case QuelleField:
        names << QStringLiteral("Quelle");
        break;
    case RegieField:
        names << QStringLiteral("Regisseur");
        break;
    case DarstellerField:
        for (int slot = 1; slot <= store::ActorSlots; ++slot)
            names << QStringLiteral("Darsteller%1").arg(slot);
        break;
    default:
        break;
    }
    QList<store::TextField> texts;
    for (const QString& name : std::as_const(names)) {
        for (const store::TextField& text : store::textFields()) {
            if (name == QLatin1String(text.name))
                texts << text;
        }
    }
    return texts;
}

QString rawText(const char* record, const store::TextField& field)
{
    const int length = qMin<int>(static_cast<unsigned char>(record[field.offset]), field.capacity);
    return platform::cp1252::toUnicode(QByteArrayView(record + field.offset + 1, length));
}

// The field text as fieldText() builds it, for the fields rawTextsOf() knows.
QString rawFieldText(const char* record, int field, const QList<store::TextField>& texts)
{
    if (field != DarstellerField)
        return rawText(record, texts.first());
    QString actors;
    for (const store::TextField& slot : texts) {
        const QString actor = rawText(record, slot);
        if (!actor.isEmpty())
            actors += actor + u' ';
    }
    return actors;
}

} // namespace

void runSearch(const QString& workingCopyPath, const QString& imageFolder, const SearchRequest& request,
               const MatchSink& sink, const store::Progress& progress, DescriptionCache* cache)
{
    if (!isField(request.fieldIndex))
        return;

    const SearchMatcher matcher(request);
    std::unique_ptr<DescriptionReader> reader;
    std::unique_ptr<DescriptionCache::Search> cached;
    DescriptionText description;
    if (request.fieldIndex == BeschreibungField) {
        reader = std::make_unique<DescriptionReader>(imageFolder);
        if (cache)
            cached = std::make_unique<DescriptionCache::Search>(*cache, matcher);
        description = [&reader](const store::FilmRecord& record) { return reader->plainText(record); };
    }

    const QList<store::TextField> rawTexts = rawTextsOf(request.fieldIndex);
    const store::WorkingCopy file(workingCopyPath, store::WorkingCopy::Mode::ReadOnly);
    file.forEachRecord(
        [&](qint64 index, const char* raw) {
            if (store::kindOf(raw) != store::RecordKind::Live)
                return true;
            if (!rawTexts.isEmpty()) {
                if (matcher.matches(rawFieldText(raw, request.fieldIndex, rawTexts)))
                    sink(index, store::decodeRecord(raw));
                return true;
            }
            const store::FilmRecord record = store::decodeRecord(raw);
            if (cached) {
                if (reader->hasFile(record) ? cached->matches(reader->pathOf(record))
                                            : matcher.matches(QString()))
                    sink(index, record);
                return true;
            }
            if (matcher.matches(record, description))
                sink(index, record);
            return true;
        },
        progress);
}

} // namespace browser::search
