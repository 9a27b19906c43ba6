/*
 * Writes the shown list of a catalogue to a file, either as CSV through the export writer or as a
 * standalone HTML page with scaled cover thumbnails and descriptions. Both paths open the working
 * copy read-only and write through an AtomicFileWriter, which is committed only after the last
 * byte is written. CSV rows come from forEachEntry (all live records or the shown keys), while the
 * HTML page walks the shown rows itself, takes the cell texts from the shown list, and reads a
 * record only when covers or descriptions are wanted. Output is gathered in memory and handed to
 * the file in pieces of about a megabyte. Thumbnails go into a staging folder beside the page,
 * which is moved in before the page's commit.
 */
#include "exchange/ListExport.h"

#include "exchange/ExportColumns.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/GermanFormat.h"
#include "richtext/DescriptionFiles.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QUrl>
#include <cerrno>
#include <memory>

namespace exchange {

namespace {

// Output goes to the file in large pieces, not line by line.
constexpr qsizetype FlushSize = 1 << 20;

// Gathers what the export writer writes; the export hands it on to the
// file writer between entries, so a write error is thrown from our code and
// never through Qt's.
class BufferDevice : public QIODevice {
public:
    // Opens itself at construction, so the export writer can write to it at once without opening
    // it first.
    BufferDevice() { open(QIODevice::WriteOnly); }
    void flushInto(platform::AtomicFileWriter& file, qsizetype atLeast = 0)
    {
        // With FlushSize, bytes are handed on only once more than a MiB has gathered. With the
        // default 0, whatever remains is handed on, and an empty buffer writes nothing.
        if (m_buffer.size() > atLeast) {
            file.write(m_buffer);
            m_buffer.clear();
        }
    }

protected:
    // The device is write-only; -1 tells any reader that reading fails.
    qint64 readData(char*, qint64) override { return -1; }
    // Accepts every byte, so a write through QIODevice never fails here; the real file write and
    // its errors happen in flushInto.
    qint64 writeData(const char* data, qint64 size) override
    {
        m_buffer.append(data, size);
        return size;
    }

private:
    QByteArray m_buffer;
};

// The rows to export as (record index, record), skipping a shown row whose
// record is no longer an entry (deleted since the list was read).
template <typename Visit>
void forEachEntry(const store::WorkingCopy& file, const ShownList& shown, ExportRows rows,
                  const store::Progress& progress, Visit visit)
{
    // All ignores the shown list's filter and order: it walks every record and passes on only live
    // ones. Returning true keeps the walk going.
    if (rows == ExportRows::All) {
        file.forEachRecord(
            [&visit](qint64 index, const char* record) {
                if (store::kindOf(record) == store::RecordKind::Live)
                    visit(index, store::decodeRecord(record));
                return true;
            },
            progress);
        return;
    }
    store::ProgressThrottle throttle(progress);
    const qint64 total = shown.rowCount();
    throttle.fire(0, total);
    for (qsizetype row = 0; row < shown.rowCount(); ++row) {
        const qint64 index = shown.keys[row];
        // A key outside the file is passed over without reading it.
        if (index < 0 || index >= file.count())
            continue;
        const store::FilmRecord film = file.read(index);
        if (store::kindOf(film) == store::RecordKind::Live)
            visit(index, film);
        throttle.tick(row + 1, total);
    }
    // Reports completion even when the last rows were passed over without a tick.
    throttle.fire(total, total);
}

QString problemLine(const QString& path, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}

// JPEG where Qt has a writer for it (the thumbnails of a large catalogue
// stay small), else PNG, which Qt always writes.
QByteArray thumbnailFormat()
{
    // Static, so the supported formats are asked for only once per process.
    static const QByteArray format =
        QImageWriter::supportedImageFormats().contains("jpg") ? QByteArray("jpg") : QByteArray("png");
    return format;
}

// The cover scaled down to `height` (never up), decoded at that size where
// the format allows; empty when the bytes are no image Qt can read.
QByteArray thumbnail(const QByteArray& bytes, int height, QSize* size)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.setAutoTransform(true);
    // The bound is twice as wide as it is high: a height of 100 allows at most 200x100.
    const QSize bound(height * 2, height);
    const QSize original = reader.size();
    // Example: a 1000x500 original with a 200x100 bound is decoded at 200x100. expandedTo(1,1)
    // keeps a very thin picture from scaling to a zero side.
    if (original.isValid() && (original.height() > bound.height() || original.width() > bound.width()))
        reader.setScaledSize(original.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Scales again for readers that ignore setScaledSize, or when the size was unknown before
    // decoding.
    if (image.height() > bound.height() || image.width() > bound.width())
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QByteArray format = thumbnailFormat();
    if (format == "jpg" && image.hasAlphaChannel()) {
        // JPEG has no transparency: what shows through is the page's white.
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = opaque;
    }
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    // A failed save gives empty bytes, which the caller treats like an unreadable picture; *size
    // is set only on success.
    if (!image.save(&target, format.constData(), 85))
        return {};
    *size = image.size();
    return out;
}

const char* const PageStyle =
    R"(body{font-family:"DejaVu Sans",Verdana,Arial,sans-serif;margin:1.5em;color:#1a1a1a;background:#fff}
h1{font-size:1.5em;margin:0 0 .2em}
p.info{color:#555;margin:0 0 1em}
table{border-collapse:collapse;width:100%}
th,td{border:1px solid #c8c8c8;padding:.3em .5em;text-align:left;vertical-align:top;overflow-wrap:break-word;max-width:24em}
th{background:#e8e8e8;position:sticky;top:0}
tbody:nth-of-type(even){background:#f5f5f5}
td.cover{width:1%;text-align:center}
td.cover img{display:block;margin:auto}
tr.description td{font-size:.9em;border-top:none}
tr.description p{margin:.2em 0}
@media print{th{position:static}tbody{break-inside:avoid}}
)";

} // namespace

QString htmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

QString coverFolderName(const QString& targetPath)
{
    // Example: "/home/x/Filme.html" gives "Filme-Cover". completeBaseName drops only the last
    // suffix, so "a.b.html" gives "a.b-Cover".
    return QFileInfo(targetPath).completeBaseName() + QStringLiteral("-Cover");
}

QString coverLink(const QString& folderName, const QString& fileName)
{
    // Percent-encoding keeps spaces and umlauts valid in a relative URL. The encoded bytes are
    // ASCII, so fromLatin1 is exact, and the result is HTML-escaped for use inside an attribute.
    return htmlText(
        QString::fromLatin1(QUrl::toPercentEncoding(folderName) + '/' + QUrl::toPercentEncoding(fileName)));
}

ExportReport exportCsv(const ExportSource& source, const ShownList& shown, ExportRows rows,
                       const QStringList& fieldNames, const QString& target, const store::Progress& progress)
{
    ExportReport report;
    const QList<ExportField> fields =
        chosenFields(fieldNames, [&report](const QString& path, const QString& why) {
            report.problems.append(problemLine(path, why));
        });
    const store::WorkingCopy file(source.workingCopyPath, store::WorkingCopy::Mode::ReadOnly);
    platform::AtomicFileWriter out(target);
    BufferDevice buffer;
    const auto writer = makeExportWriter(ExportFormat::Csv, buffer, fields);
    writer->begin();
    forEachEntry(file, shown, rows, progress, [&](qint64 index, const store::FilmRecord& film) {
        writer->add(ExportEntry{index, film, source.imageFolder});
        ++report.entries;
        // Hands the buffer to the file between entries, so a write error is thrown outside the Qt
        // writer.
        buffer.flushInto(out, FlushSize);
    });
    writer->end();
    buffer.flushInto(out);
    // Reached only if no write threw, so a failed export never commits the target.
    out.commit();
    return report;
}

ExportReport writeCatalogue(const ExportSource& source, const ShownList& shown, const QString& target,
                            const CatalogueOptions& options, const store::Progress& progress)
{
    ExportReport report;
    const store::WorkingCopy file(source.workingCopyPath, store::WorkingCopy::Mode::ReadOnly);
    platform::AtomicFileWriter out(target);
    const QString folderName = coverFolderName(target);
    const QString folderPath = QFileInfo(target).absolutePath() + QLatin1Char('/') + folderName;
    std::unique_ptr<platform::StagingFolder> covers;
    const QString extension = QString::fromLatin1(thumbnailFormat());
    // Counts the cover column as well, so a description row can span the whole table.
    const int columns = int(shown.columns.size()) + (options.covers ? 1 : 0);

    QString page;
    page += QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    page += QStringLiteral("<title>%1</title>\n<style>\n").arg(htmlText(options.title));
    page += QString::fromUtf8(PageStyle);
    page += QStringLiteral("</style>\n</head>\n<body>\n<h1>%1</h1>\n").arg(htmlText(options.title));
    // The count is the number of shown rows, which may include rows whose record no longer exists.
    page += QStringLiteral("<p class=\"info\">%1 %2, erstellt am %3 um %4</p>\n")
                .arg(shown.rowCount())
                .arg(shown.rowCount() == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge"),
                     platform::german::shortDate(options.madeAt.date()), platform::german::shortTime(options.madeAt.time()));
    page += QStringLiteral("<table>\n<thead><tr>");
    if (options.covers)
        page += QStringLiteral("<th class=\"cover\">Cover</th>");
    for (const ShownColumn& column : shown.columns)
        page += QStringLiteral("<th>%1</th>").arg(htmlText(column.header));
    page += QStringLiteral("</tr></thead>\n");

    QByteArray bytes;
    // Converts the gathered text to UTF-8 and writes only when the bytes exceed atLeast; flush(0)
    // writes everything that is left.
    auto flush = [&](qsizetype atLeast) {
        bytes += page.toUtf8();
        page.clear();
        if (bytes.size() > atLeast) {
            out.write(bytes);
            bytes.clear();
        }
    };

    store::ProgressThrottle throttle(progress);
    const qint64 total = shown.rowCount();
    throttle.fire(0, total);
    const bool needRecords = options.covers || options.descriptions;
    for (qsizetype row = 0; row < shown.rowCount(); ++row) {
        store::FilmRecord film;
        const qint64 index = shown.keys[row];
        // film is read only when the earlier conditions hold. Without covers or descriptions, no
        // record is read, and the row is built from the shown cells alone.
        const bool haveRecord = needRecords && index >= 0 && index < file.count()
                                && store::kindOf(film = file.read(index)) == store::RecordKind::Live;

        page += QStringLiteral("<tbody><tr>");
        if (options.covers) {
            page += QStringLiteral("<td class=\"cover\">");
            const QString path =
                haveRecord ? store::sideFilePath(source.imageFolder, film.Imagename) : QString();
            if (!path.isEmpty()) {
                try {
                    QSize size;
                    const QByteArray small =
                        thumbnail(platform::readSideFile(path), options.thumbnailHeight, &size);
                    if (!small.isEmpty()) {
                        // The name comes from the row, not from the record: row 0 gives
                        // "000001.jpg", so names are unique and follow the table's order.
                        const QString name =
                            QStringLiteral("%1.%2").arg(row + 1, 6, 10, QLatin1Char('0')).arg(extension);
                        // The staging folder is created on the first usable cover, so a page
                        // without any gets no folder.
                        if (!covers)
                            covers = std::make_unique<platform::StagingFolder>(folderPath);
                        covers->writeFile(name, small);
                        page += QStringLiteral("<img src=\"%1\" alt=\"\" width=\"%2\" height=\"%3\">")
                                    .arg(coverLink(folderName, name))
                                    .arg(size.width())
                                    .arg(size.height());
                    } else {
                        report.problems.append(problemLine(path, QStringLiteral("Kein lesbares Bild")));
                    }
                } catch (const platform::FileError& error) {
                    // A missing cover file just leaves the cell empty. Any other file error is
                    // listed.
                    if (error.code() != ENOENT && error.code() != ENOTDIR)
                        report.problems.append(problemLine(path, error.message()));
                }
            }
            page += QStringLiteral("</td>");
        }
        for (const QString& text : shown.cells[row])
            page += QStringLiteral("<td>%1</td>").arg(htmlText(text));
        page += QStringLiteral("</tr>");
        if (options.descriptions && haveRecord) {
            const QString path = store::sideFilePath(source.imageFolder, film.DescFile);
            QString problem;
            // The description is inserted as markup, unescaped. A record without a description
            // file gives an empty path and is not read.
            const QString html = path.isEmpty() ? QString() : richtext::descriptionHtml(path, &problem);
            if (!problem.isEmpty())
                report.problems.append(problemLine(path, problem));
            // A description that is only whitespace adds no row.
            if (!html.trimmed().isEmpty())
                page += QStringLiteral("<tr class=\"description\"><td colspan=\"%1\">%2</td></tr>")
                            .arg(columns)
                            .arg(html);
        }
        page += QStringLiteral("</tbody>\n");
        ++report.entries;
        // Checked in characters against half of FlushSize. flush(FlushSize) then writes only once
        // the UTF-8 bytes exceed a MiB.
        if (page.size() > FlushSize / 2)
            flush(FlushSize);
        throttle.tick(row + 1, total);
    }
    page += QStringLiteral("</table>\n</body>\n</html>\n");
    flush(0);
    // The thumbnails are moved in before the page is committed, so the page's links find their
    // files.
    if (covers)
        covers->moveInto();
    out.commit();
    throttle.fire(total, total);
    return report;
}

ExportReport runExport(const ExportSource& source, const ShownList& shown, const ExportRequest& request,
                       const store::Progress& progress)
{
    // Any kind other than Catalogue is exported as CSV.
    if (request.kind == ExportKind::Catalogue)
        return writeCatalogue(source, shown, request.target, request.catalogue, progress);
    return exportCsv(source, shown, request.rows, request.fields, request.target, progress);
}

} // namespace exchange
