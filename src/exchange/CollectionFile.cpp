/*
 * Reads a film collection saved by another catalogue program into SourceEntry values. The input is
 * either a bare XML document or a zip holding tellico.xml and an images folder, and
 * readCollectionFile picks the route from the file's first bytes. Both routes end in parseXml,
 * which streams the document once. It keeps entry fields as it meets them, puts loans, embedded
 * images and cover references in side tables, and joins those to the entries only after the whole
 * document has parsed. Covers that are not embedded are fetched through a lookup callback, from
 * zip members or from files inside the XML's own folder. On failure, entries is empty and error
 * holds a German message.
 */
#include "exchange/CollectionFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

#include <functional>
#include <memory>

namespace exchange {

namespace {

// Beyond these a member of a zip is refused rather than inflated: a small
// archive can unpack to gigabytes.
constexpr qint64 MaxXmlBytes = qint64(512) << 20;
// Per-image cap, applied both to zip members and to cover files read from disk.
constexpr qint64 MaxImageBytes = qint64(64) << 20;

const QString NotACollection = QStringLiteral("Die Datei ist keine Sammlungsdatei (XML mit einer Sammlung).");

using ImageLookup = std::function<QByteArray(const QString& id)>;

// A loan, taking its borrower from the borrower element seen most recently before it.
struct Loan {
    QString borrower;
    QString date;
};

// Uses the declared format if there is one, otherwise the id's suffix, lower-cased, with jpeg
// turned into jpg. Anything outside the four known kinds gives an empty string, which later drops
// the cover. Example: id "a.JPEG" with no format gives "jpg"; format "tiff" gives "".
QString imageExtension(const QString& id, const QString& format)
{
    QString ext = format.isEmpty() ? QFileInfo(id).suffix() : format;
    ext = ext.toLower();
    if (ext == QLatin1String("jpeg"))
        ext = QStringLiteral("jpg");
    static const QStringList known{"jpg", "png", "gif", "bmp"};
    return known.contains(ext) ? ext : QString();
}

CollectionRead parseXml(const QByteArray& xml, const ImageLookup& external)
{
    CollectionRead result;
    QXmlStreamReader reader(xml);
    // A document that declares its own entities (the way to expansion
    // bombs and to reading local files) is refused as a whole below; the
    // stream reader never fetches external ones.

    QHash<QString, Loan> loans; // entry id -> loan
    // Filled from image elements anywhere in the document, so covers are resolved only after the
    // loop.
    QHash<QString, QPair<QByteArray, QString>> embedded; // image id -> bytes, format
    QHash<QString, QString> coverOf; // entry id -> image id
    QList<QString> entryIds;
    // After the loop, these two choose which message a failed or empty document gets.
    bool rootSeen = false;
    bool videoSeen = false;
    QString borrower;

    SourceEntry entry;
    QString entryId;
    bool inEntry = false;
    int actors = 0;
    QStringList directors;

    // Reads the current element's text, including that of child elements, and leaves the reader on
    // its end tag, so the element is consumed.
    auto text = [&reader] {
        return reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    };

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Refused as soon as the DTD is met, before any element has been read.
        if (token == QXmlStreamReader::DTD && !reader.entityDeclarations().isEmpty()) {
            result.error =
                QStringLiteral("Die Datei erklärt eigene XML-Entitäten und wird aus Sicherheitsgründen "
                               "nicht gelesen.");
            return result;
        }
        // Directors collected from repeated elements are joined here; for example, directors A and
        // B give "A, B".
        if (token == QXmlStreamReader::EndElement && inEntry && reader.name() == QLatin1String("entry")) {
            if (!directors.isEmpty())
                entry.values.insert(QStringLiteral("Regisseur"), directors.join(QLatin1String(", ")));
            result.entries.append(entry);
            entryIds.append(entryId);
            inEntry = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        // The first start element must be the expected root; anything else ends the read.
        if (!rootSeen) {
            if (name != QLatin1String("tellico")) {
                result.error = NotACollection;
                return result;
            }
            rootSeen = true;
            continue;
        }
        if (name == QLatin1String("collection")) {
            // Only a collection of type 3 is accepted; the message quotes the type that was found.
            if (reader.attributes().value(QLatin1String("type")) != QLatin1String("3")) {
                result.error = QStringLiteral("Die Sammlung ist keine Video-Sammlung (Typ %1).")
                                   .arg(reader.attributes().value(QLatin1String("type")));
                return result;
            }
            videoSeen = true;
        } else if (name == QLatin1String("entry")) {
            // Each entry starts fresh. Its start line and id are kept, and the id is later used to
            // join it with loans and covers.
            entry = SourceEntry();
            entry.line = int(reader.lineNumber());
            entryId = reader.attributes().value(QLatin1String("id")).toString();
            inEntry = true;
            actors = 0;
            directors.clear();
        } else if (inEntry) {
            // set keeps the first non-empty value of a field, so repeated elements never overwrite
            // it.
            auto set = [&entry](const char* field, const QString& value) {
                const QString key = QString::fromLatin1(field);
                if (!entry.values.contains(key) && !value.isEmpty())
                    entry.values.insert(key, value);
            };
            if (name == QLatin1String("title")) {
                set("Name", text());
            } else if (name == QLatin1String("year")) {
                set("Jahr", text());
            } else if (name == QLatin1String("genre")) {
                set("Genre", text());
            } else if (name == QLatin1String("medium")) {
                // medium always overwrites Format, while format only fills it when it is still
                // empty, so medium wins in either order.
                entry.values.insert(QStringLiteral("Format"), text());
            } else if (name == QLatin1String("format")) {
                set("Format", text());
            } else if (name == QLatin1String("director")) {
                directors.append(text());
            } else if (name == QLatin1String("nationality")) {
                set("Herkunft", text());
            } else if (name == QLatin1String("cast")) {
                // A cast row: actor, then role.
                QString actor;
                // Reads the row's child columns; the first non-empty one becomes the actor, and
                // later columns such as the role are read and dropped.
                while (reader.readNextStartElement()) {
                    const QString column = text();
                    if (actor.isEmpty())
                        actor = column;
                }
                // Actors are numbered from 1 up to store::ActorSlots; any further cast rows are
                // ignored.
                if (!actor.isEmpty() && actors < store::ActorSlots)
                    entry.values.insert(QStringLiteral("Darsteller%1").arg(++actors), actor);
            } else if (name == QLatin1String("running-time")) {
                set("Filmlaenge", text());
            } else if (name == QLatin1String("certification")) {
                // "FSK 12 (Germany)", "PG-13 (USA)": the age in it, else none.
                static const QRegularExpression age(QStringLiteral("\\d+"));
                set("Fsk", age.match(text()).captured());
            } else if (name == QLatin1String("rating")) {
                set("Note", text());
            } else if (name == QLatin1String("comments")) {
                // comments always replaces the description; plot only fills it while it is empty.
                entry.description = text();
            } else if (name == QLatin1String("plot")) {
                const QString plot = text();
                if (entry.description.isEmpty())
                    entry.description = plot;
            } else if (name == QLatin1String("loaned")) {
                // Matched without regard to case; any other value leaves GetOut unset.
                const QString loaned = text().toLower();
                if (loaned == QLatin1String("true"))
                    entry.values.insert(QStringLiteral("GetOut"), QStringLiteral("true"));
            } else if (name == QLatin1String("cover")) {
                // Only the image id is stored here; its bytes are looked up after parsing, because
                // images may follow the entries.
                coverOf.insert(entryId, text());
            }
        } else if (name == QLatin1String("borrower")) {
            // Sets the borrower name that the loan elements after it use, until the next borrower
            // element.
            borrower = reader.attributes().value(QLatin1String("name")).toString();
        } else if (name == QLatin1String("loan")) {
            const QString ref = reader.attributes().value(QLatin1String("entryRef")).toString();
            loans.insert(ref, {borrower, reader.attributes().value(QLatin1String("loanDate")).toString()});
        } else if (name == QLatin1String("image")) {
            const QString id = reader.attributes().value(QLatin1String("id")).toString();
            const QString format = reader.attributes().value(QLatin1String("format")).toString();
            // Base64 content is decoded; an image that decodes to nothing is not stored, so its
            // cover falls through to the external lookup.
            const QByteArray data = QByteArray::fromBase64(reader.readElementText().toLatin1());
            if (!data.isEmpty())
                embedded.insert(id, {data, format});
        }
    }
    // A reader error after the collection has started discards every entry read so far and reports
    // the reader's line and message.
    if (reader.hasError() && videoSeen) {
        // A collection cut short or damaged: where, so the user can look.
        result.entries.clear();
        result.error = QStringLiteral("Die Sammlungsdatei ist ab Zeile %1 nicht lesbar (%2); es wurde nichts "
                                      "importiert.")
                           .arg(reader.lineNumber())
                           .arg(reader.errorString());
        return result;
    }
    // With no error but no collection element, the plain no-collection message is used; with an
    // error before the collection, the not-a-collection message gets the line and reason appended.
    if (reader.hasError() || !videoSeen) {
        result.entries.clear();
        result.error = rootSeen && !reader.hasError() ? QStringLiteral("Die Datei enthält keine Sammlung.")
                                                      : QStringLiteral("%1 (Zeile %2: %3)")
                                                            .arg(NotACollection)
                                                            .arg(reader.lineNumber())
                                                            .arg(reader.errorString());
        return result;
    }

    // The side tables are joined by position: entryIds[i] belongs to entries[i].
    for (qsizetype i = 0; i < result.entries.size(); ++i) {
        SourceEntry& e = result.entries[i];
        const QString id = entryIds.at(i);
        // A loan sets GetOut and adds its borrower and date.
        if (const auto loan = loans.constFind(id); loan != loans.constEnd()) {
            e.values.insert(QStringLiteral("GetOut"), QStringLiteral("true"));
            e.values.insert(QStringLiteral("GetOutTo"), loan->borrower);
            e.values.insert(QStringLiteral("GetOutAt"), loan->date);
        }
        const QString cover = coverOf.value(id);
        if (cover.isEmpty())
            continue;
        // An embedded image is preferred; otherwise the external lookup runs, and its extension is
        // taken from the id alone.
        if (const auto image = embedded.constFind(cover); image != embedded.constEnd()) {
            e.coverData = image->first;
            e.coverExtension = imageExtension(cover, image->second);
        } else if (external) {
            e.coverData = external(cover);
            e.coverExtension = imageExtension(cover, QString());
        }
        // Cover bytes without a usable extension are dropped.
        if (e.coverExtension.isEmpty())
            e.coverData.clear();
    }
    return result;
}

struct ZipCloser {
    // zip_discard closes the archive without writing anything back.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

// The member's bytes, or null when it is missing or larger than limit.
std::optional<QByteArray> zipMember(zip_t* archive, const QString& name, qint64 limit)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size is checked before anything is read, so a member above the limit is never inflated.
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > quint64(limit))
        return std::nullopt;
    zip_file_t* file = zip_fopen(archive, name.toUtf8().constData(), 0);
    if (!file)
        return std::nullopt;
    QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    // Exactly the stated number of bytes must come back; otherwise the member is refused.
    if (read != zip_int64_t(stat.size))
        return std::nullopt;
    return data;
}

} // namespace

bool looksLikeZip(const QByteArray& head)
{
    // The four bytes of a zip local file header.
    return head.startsWith("PK\x03\x04");
}

bool looksLikeXml(const QByteArray& head)
{
    // Only the first 4096 bytes are examined; after dropping a UTF-8 byte-order mark, the first
    // non-blank character must be '<'.
    QByteArray text = head.left(4096);
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    return text.trimmed().startsWith('<');
}

CollectionRead readCollectionXml(const QByteArray& xml, const QString& folder)
{
    // Empty when the folder does not exist, and an empty root turns every external cover read into
    // an empty result.
    const QString root = QFileInfo(folder).canonicalFilePath();
    return parseXml(xml, [root](const QString& id) -> QByteArray {
        // A cover named as a path is followed only inside the collection's
        // folder: a file may not make us read whatever it names.
        if (root.isEmpty() || id.contains(QLatin1String("://")))
            return {};
        const QFileInfo info(QDir(root).filePath(id));
        // Links and ".." parts are resolved here, so the check below sees where the file really
        // is; a missing file gives an empty path and is refused. Example: "../x.jpg" resolves
        // outside root.
        const QString real = info.canonicalFilePath();
        // The added slash stops a sibling such as /data/coll2 from passing as inside /data/coll.
        if (real.isEmpty() || !real.startsWith(root + QLatin1Char('/')) || !info.isFile()
            || info.size() > MaxImageBytes)
            return {};
        QFile file(real);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
}

CollectionRead readCollectionZip(const QByteArray& bytes)
{
    CollectionRead result;
    zip_error_t error;
    zip_error_init(&error);
    // The last argument 0 keeps ownership of the buffer with bytes, which stays alive because
    // parsing finishes inside this call.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    ZipArchive archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (!archive) {
        // When opening fails, the archive has not taken over the source, so the source is freed
        // here.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        result.error = QStringLiteral("Die Zip-Datei ist beschädigt und kann nicht gelesen werden.");
        return result;
    }
    zip_error_fini(&error);
    const std::optional<QByteArray> xml =
        zipMember(archive.get(), QStringLiteral("tellico.xml"), MaxXmlBytes);
    if (!xml) {
        result.error =
            QStringLiteral("Die Zip-Datei enthält keine Sammlung (tellico.xml fehlt oder ist zu groß).");
        return result;
    }
    zip_t* raw = archive.get();
    // The raw pointer stays valid because archive lives until parseXml returns.
    return parseXml(*xml, [raw](const QString& id) {
        // Member names are looked up, never turned into paths.
        return zipMember(raw, QStringLiteral("images/") + id, MaxImageBytes).value_or(QByteArray());
    });
}

CollectionRead readCollectionFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CollectionRead result;
        result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // Anything that is not a zip goes to the XML reader, which reports a file that is not a
    // collection itself.
    if (looksLikeZip(bytes))
        return readCollectionZip(bytes);
    return readCollectionXml(bytes, QFileInfo(path).absolutePath());
}

} // namespace exchange
