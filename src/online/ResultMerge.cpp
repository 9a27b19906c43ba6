/*
 * Builds the comparison table's columns for an entry, pre-ticks rows and carries out the take-over
 * of ticked online values. currentColumn renders the record, with status texts for the cover and
 * description rows. CheckNews reads those same status texts back, so the literals in both must
 * match. takeOver reads the record, checks the numbers, writes the side files, sets the plain
 * fields and writes the record back.
 */
#include "online/ResultMerge.h"

#include "platform/FileIo.h"
#include "platform/GermanFormat.h"
#include "platform/OleDate.h"
#include "platform/Paths.h"
#include "richtext/DescriptionFiles.h"
#include "richtext/HtmlToRtf.h"
#include "store/Database.h"
#include "store/FilmRecord.h"
#include "store/SideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <stdexcept>

namespace online {

namespace {

// Cap on the stored cover name; 14 less than this is also the cap on the extension taken from a
// URL.
constexpr int ImagenameLength = 24;
constexpr int DescFileLength = 28;
// The longest file name the file systems take, in bytes.
constexpr int NameMaxBytes = 255;

// An empty name gives none; an empty path from sideFilePath counts as missing, like a file that
// does not exist.
QString sideFileState(const QString& name, const QString& imageFolder, const QString& present,
                      const QString& missing, const QString& none)
{
    if (name.isEmpty())
        return none;
    const QString path = store::sideFilePath(imageFolder, name);
    return !path.isEmpty() && QFileInfo::exists(path) ? present : missing;
}

// A row counts as taken only when it is ticked and the hit delivered a value, so a ticked empty
// row changes nothing.
bool taken(const TakeOverInput& input, int row)
{
    return input.ticked[row] && input.online[row] != NotDelivered;
}

// Throws with the German conversion text, which takeOver lets through before any file is written.
qint32 wholeNumber(const QString& text)
{
    bool ok = false;
    const qint32 value = platform::german::parseInteger(text, &ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' ist kein gültiger Ganzzahlwert.").arg(text).toStdString());
    return value;
}

// Cuts a name from the front of its stem so that it fits the file system,
// keeping the extension.
QString fitNameMax(const QString& stem, const QString& extension)
{
    QString cut = stem;
    // Chops the stem's last character until stem plus extension fit in 255 UTF-8 bytes; a 300-byte
    // ASCII stem with ".jpg" keeps 251 characters. An extension that alone is too long leaves only
    // the extension.
    while (!cut.isEmpty() && (cut + extension).toUtf8().size() > NameMaxBytes)
        cut.chop(1);
    return cut + extension;
}

// Deletes the old side file only if it resolves to a path and exists; a missing file is not an
// error.
void removeSideFile(const QString& imageFolder, const QString& name)
{
    const QString path = store::sideFilePath(imageFolder, name);
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

} // namespace

TableColumn currentColumn(const store::FilmRecord& record, const QString& imageFolder)
{
    TableColumn column;
    column[RowName] = record.Name;
    column[RowGenre] = record.Genre;
    // A year of 0 shows as "0", which CheckNews treats as unknown.
    column[RowJahr] = QString::number(record.Jahr);
    column[RowRegie] = record.Regisseur;
    for (int actor = 0; actor < 8; ++actor)
        column[RowFirstActor + actor] = record.Darsteller[actor];
    column[RowLaenge] = QString::number(record.Filmlaenge);
    column[RowFsk] = QString::number(record.Fsk);
    // The status texts written here are the exact strings CheckNews compares against.
    column[RowCover] =
        sideFileState(record.Imagename, imageFolder, QStringLiteral("Vorhanden."),
                      QStringLiteral("Coverdatei fehlt!"), QStringLiteral("Kein Cover vorhanden."));
    column[RowBeschreibung] = sideFileState(record.DescFile, imageFolder, QStringLiteral("Vorhanden."),
                                            QStringLiteral("Beschreibungsdatei fehlt!"),
                                            QStringLiteral("Keine Beschreibung vorhanden."));
    return column;
}

Ticks CheckNews(const TableColumn& current, const TableColumn& online)
{
    Ticks ticks{};
    // Covers only the rows from RowGenre to RowFsk; the name row is never pre-ticked, and the
    // cover and description rows are handled separately below.
    for (int row = RowGenre; row <= RowFsk; ++row) {
        const QString& c = current[row];
        const bool delivered = online[row] != NotDelivered;
        // A row is ticked when the hit delivered a value and the entry's value is empty,
        // "Unbekannt" or "0".
        if (delivered && (c.isEmpty() || c == QLatin1String("Unbekannt") || c == QLatin1String("0")))
            ticks[row] = true;
        // The year a new entry starts with counts as not yet known.
        if (row == RowJahr && c == QLatin1String("1981"))
            ticks[row] = true;
    }
    // The year check above ticks "1981" even without a delivered year; takeOver's taken() then
    // skips that row.
    if (online[RowCover] != NotDelivered
        && (current[RowCover] == QLatin1String("Kein Cover vorhanden.")
            || current[RowCover] == QLatin1String("Coverdatei fehlt!")))
        ticks[RowCover] = true;
    if (online[RowBeschreibung] != NotDelivered
        && (current[RowBeschreibung] == QLatin1String("Keine Beschreibung vorhanden.")
            || current[RowBeschreibung] == QLatin1String("Beschreibungsdatei fehlt!")))
        ticks[RowBeschreibung] = true;
    return ticks;
}

QString ExtractUrlFileName(const QString& url)
{
    // With no "/" lastIndexOf gives -1, so mid(0) returns the whole text.
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

QString fileExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString CleanFileTitle(const QString& title)
{
    QString clean = title;
    clean.replace(QLatin1Char('&'), QLatin1String("und"));
    static const QString removed = QStringLiteral("?!|:\\/²³^");
    // Runs after the "&" replacement, so "Tom & Jerry?" becomes "Tom und Jerry".
    clean.removeIf([](QChar c) { return removed.contains(c); });
    return clean;
}

QString safeFileName(const QString& name, int maxChars)
{
    QString safe;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            continue;
        // Collapses dot runs: "a/..b" drops the "/" and the second dot and gives "a.b".
        if (c == QLatin1Char('.') && safe.endsWith(QLatin1Char('.')))
            continue;
        safe += c;
    }
    if (maxChars > 0)
        safe.truncate(maxChars);
    // A result of "." is also what ".." shrinks to, so both become "_".
    if (safe.isEmpty() || safe == QLatin1String("."))
        safe = QStringLiteral("_");
    return safe;
}

TakeOverResult takeOver(store::Database& database, const TakeOverInput& input,
                        const TakeOverServices& services)
{
    TakeOverResult result;
    database.readCurrent(input.recordIndex);
    store::FilmRecord record = database.current();
    const QString imageFolder = database.imageFolder();
    const QDateTime now = services.clock();

    // Every number is checked before a file is touched, so a wrong number
    // leaves the side files as they were.
    qint32 year = record.Jahr, length = record.Filmlaenge, rating = record.Fsk;
    // All three numbers are parsed before any file is touched, so a throw leaves the side files
    // and the record unchanged.
    if (taken(input, RowJahr))
        year = wholeNumber(input.online[RowJahr]);
    if (taken(input, RowLaenge))
        length = wholeNumber(input.online[RowLaenge]);
    if (taken(input, RowFsk))
        rating = wholeNumber(input.online[RowFsk]);

    // The copy's title follows the name tick alone, without the delivered check that taken() adds.
    const QString title = input.ticked[RowName] ? input.online[RowName] : input.current[RowName];

    if (taken(input, RowCover)) {
        const QString url = input.online[RowCover];
        QByteArray picture;
        // Without a downloader, or when the download fails, picture stays empty, and the empty
        // bytes are still written as both files below.
        if (!services.download || !services.download(url, picture))
            picture.clear();
        // The extension comes from the answer: only a plain one reaches a name.
        const QString extension = safeFileName(fileExtension(ExtractUrlFileName(url)), ImagenameLength - 14);
        // The "_" that safeFileName returns for an empty extension is turned back into no
        // extension at all.
        const QString cleanExtension = extension == QLatin1String("_") ? QString() : extension;
        if (!input.downloadFolder.isEmpty()) {
            platform::makeFolder(input.downloadFolder);
            // The copy in the download folder is named after the cleaned title, fitted to the
            // 255-byte limit.
            const QString copyName = fitNameMax(safeFileName(CleanFileTitle(title)), cleanExtension);
            result.downloadCopy = platform::withTrailingSlash(input.downloadFolder) + copyName;
            platform::writeFileAtomically(result.downloadCopy, picture);
        }
        // The old cover is removed before the new name is chosen, so the entry never points at two
        // covers.
        removeSideFile(imageFolder, record.Imagename);
        // The new name comes from the clock reading, and left() keeps it within the stored name's
        // 24 characters.
        record.Imagename = store::newCoverName(imageFolder, now, cleanExtension).left(ImagenameLength);
        result.coverFile = imageFolder + record.Imagename;
        platform::writeFileAtomically(result.coverFile, picture);
    }

    if (taken(input, RowBeschreibung)) {
        QTextDocument document;
        richtext::HTMLtoRTF(input.online[RowBeschreibung], document);
        removeSideFile(imageFolder, record.DescFile);
        // The 28-character cap also counts ".rtf", so an item number longer than 24 characters
        // loses the end of the extension.
        record.DescFile =
            safeFileName(safeFileName(input.itemNumber) + QLatin1String(".rtf"), DescFileLength);
        result.descriptionFile = imageFolder + record.DescFile;
        richtext::saveDescription(result.descriptionFile, document);
    }

    // The lengths cut here are 255 for the name, 50 for the genre and director and 35 for each
    // actor.
    if (taken(input, RowName))
        record.Name = input.online[RowName].left(255);
    if (taken(input, RowGenre))
        record.Genre = input.online[RowGenre].left(50);
    // The year, length and rating are always assigned; untaken rows keep the values that were read
    // above.
    record.Jahr = year;
    if (taken(input, RowRegie))
        record.Regisseur = input.online[RowRegie].left(50);
    for (int actor = 0; actor < 8; ++actor) {
        if (taken(input, RowFirstActor + actor))
            record.Darsteller[actor] = input.online[RowFirstActor + actor].left(35);
    }
    record.Filmlaenge = length;
    record.Fsk = rating;
    record.LastEdit = platform::toOleDate(now);
    record.OnlineAbgleich = record.LastEdit;

    // The record is only written back if no step above threw; markChanged then flags the database
    // as changed.
    database.setCurrent(record);
    database.writeCurrent(input.recordIndex);
    database.markChanged(true);
    return result;
}

} // namespace online
