/*
 * Builds the statistics of the database properties dialog from the input lists and the working
 * copy: a tree of labelled nodes, the counts behind the charts, and the tree as indented text.
 * Record fields are read in place at fixed offsets instead of decoding whole records.
 * UpdateDetails opens the working copy once and hands it to both the genre count and the cover
 * check; chartCounts makes its own single pass. Without full access the tree stops after the
 * source types.
 */
#include "store/Statistics.h"

#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include "platform/Win1252.h"

#include <QHash>
#include <QMap>

#include <functional>
#include <limits>

#include <cstring>

namespace store {

namespace {

constexpr int OffGenre = 292;
constexpr int OffFormat = 1016;
constexpr int OffGetOut = 343;
constexpr int OffJahr = 1052;
constexpr int OffImagename = 1400;
constexpr int OffName = 32;
constexpr int OffNr = 288;

// A short text of the record without decoding the whole record.
QString rawText(const char* record, int offset, int capacity)
{
    // The first byte of a text field is its length; capping it at the field's capacity keeps a bad
    // length byte inside the field. The bytes are decoded as Windows-1252.
    const int length = qMin<int>(static_cast<unsigned char>(record[offset]), capacity);
    return platform::cp1252::toUnicode(QByteArrayView(record + offset + 1, length));
}

qint32 rawInt(const char* record, int offset)
{
    qint32 value;
    // memcpy reads the four bytes whatever their alignment, in the machine's byte order.
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

StatNode node(const QString& text, StatIcon icon)
{
    return StatNode{text, icon, {}};
}

StatNode listRoot(const QString& title, const QStringList& values, StatIcon icon)
{
    // For example, title "Format-Typen" with three values gives "Format-Typen (3)" with one Item
    // child per value.
    StatNode root =
        node(title + QStringLiteral(" (") + QString::number(values.size()) + QLatin1Char(')'), icon);
    for (const QString& value : values)
        root.children.append(node(value, StatIcon::Item));
    return root;
}

// Live entries per exact text of one field.
QHash<QString, qint64> countsOf(const WorkingCopy& copy, int offset, int capacity, const Progress& keepAlive)
{
    QHash<QString, qint64> counts;
    copy.forEachRecord(
        [&](qint64, const char* record) {
            // Only live entries count, keyed by the field's exact text; a text that is in no value
            // list is counted but never shown.
            if (kindOf(record) == RecordKind::Live)
                ++counts[rawText(record, offset, capacity)];
            return true;
        },
        keepAlive);
    return counts;
}

StatNode coverStatus(const WorkingCopy& copy, const QString& imageFolder, const Progress& keepAlive)
{
    // The folder is listed once, so each record's cover is looked up in memory rather than on
    // disk.
    const FolderSnapshot present(imageFolder);
    qint64 found = 0;
    qint64 without = 0;
    QList<StatNode> missing;
    copy.forEachRecord(
        [&](qint64, const char* record) {
            if (kindOf(record) == RecordKind::Header)
                return true;
            const QString cover = rawText(record, OffImagename, 24);
            // An empty cover name counts as without a cover; a name that contains refuses (such as
            // one with "/") lands among the missing ones, labelled with the record's Nr and Name.
            if (cover.isEmpty())
                ++without;
            else if (present.contains(cover))
                ++found;
            else
                missing.append(node(QStringLiteral("Nr.: ") + QString::number(rawInt(record, OffNr))
                                        + QStringLiteral(" Name: ") + rawText(record, OffName, 255),
                                    StatIcon::Missing));
            return true;
        },
        keepAlive);
    StatNode root = node(QStringLiteral("Cover Status"), StatIcon::Cover);
    root.children.append(node(QStringLiteral("Gefundene Cover: ") + QString::number(found), StatIcon::Cover));
    StatNode missingNode =
        node(QStringLiteral("Fehlende Cover: ") + QString::number(missing.size()), StatIcon::Missing);
    missingNode.children = missing;
    root.children.append(missingNode);
    root.children.append(
        node(QStringLiteral("Einträge OHNE Cover: ") + QString::number(without), StatIcon::Item));
    return root;
}

} // namespace

QList<StatNode> UpdateDetails(const StatisticsInput& in, const Progress& keepAlive)
{
    QList<StatNode> roots;

    StatNode file = node(QStringLiteral("Datei"), StatIcon::File);
    file.children.append(node(QStringLiteral("Datenbank Datei: ") + in.databasePath, StatIcon::Item));
    file.children.append(
        node(QStringLiteral("Temporäre Datenbank Datei: ") + in.workingCopyPath, StatIcon::Item));
    // Author and creation date and time are shown only with full access.
    if (in.fullAccess) {
        file.children.append(
            node(QStringLiteral("Author der Datenbank: ") + in.props.Author, StatIcon::Item));
        file.children.append(node(QStringLiteral("Erstellt am: ") + in.props.CDate, StatIcon::Item));
        file.children.append(node(QStringLiteral("Erstellt um: ") + in.props.CTime, StatIcon::Item));
    }
    file.children.append(node(in.changed ? QStringLiteral("Aktueller Status: Datei geändert.")
                                         : QStringLiteral("Aktueller Status: Datei unverändert."),
                              StatIcon::Item));
    roots.append(file);

    // One pass gives every genre's count; the original read the file once
    // per genre and counted the same.
    const WorkingCopy copy(in.workingCopyPath, WorkingCopy::Mode::ReadOnly);
    // One pass counts every genre; value gives 0 for a listed genre no live entry uses, so each
    // listed genre appears, in list order.
    const QHash<QString, qint64> genreCounts = countsOf(copy, OffGenre, 50, keepAlive);
    StatNode genres = node(QStringLiteral("Genre (") + QString::number(in.genres.size()) + QLatin1Char(')'),
                           StatIcon::Genre);
    for (const QString& genre : in.genres)
        genres.children.append(
            node(genre + QStringLiteral(" (") + QString::number(genreCounts.value(genre)) + QLatin1Char(')'),
                 StatIcon::Item));
    roots.append(genres);
    roots.append(listRoot(QStringLiteral("Format-Typen"), in.formats, StatIcon::Format));
    roots.append(listRoot(QStringLiteral("Quellmaterial-Typen"), in.sources, StatIcon::Source));
    // Without full access the tree ends here, leaving out origins, borrowers, overdue entries and
    // the cover status.
    if (!in.fullAccess)
        return roots;

    roots.append(listRoot(QStringLiteral("Herkunftsnamen"), in.origins, StatIcon::Origin));
    roots.append(listRoot(QStringLiteral("Verleihadressen"), in.borrowers, StatIcon::Borrower));
    roots.append(
        listRoot(QStringLiteral("Alle bekannten Verleihadressen"), in.allBorrowers, StatIcon::Borrower));
    roots.append(listRoot(QStringLiteral("Filme die länger als ") + QString::number(in.longestGetout)
                              + QStringLiteral(" Tage verliehen sind"),
                          in.overdue, StatIcon::Overdue));
    // Reuses the copy opened for the genre count.
    roots.append(coverStatus(copy, in.imageFolder, keepAlive));
    return roots;
}

ChartCounts chartCounts(const StatisticsInput& in, const Progress& keepAlive)
{
    QHash<QString, qint64> genres;
    QHash<QString, qint64> formats;
    // INT_MAX sorts after every decade, so "ohne Jahr" comes last.
    QMap<qint32, qint64> decades; // ordered; INT_MAX for "no year"
    ChartCounts counts;
    const WorkingCopy copy(in.workingCopyPath, WorkingCopy::Mode::ReadOnly);
    copy.forEachRecord(
        [&](qint64, const char* record) {
            // Header and deleted records are skipped; each live one adds to its genre, format and
            // decade, and to lent when its GetOut byte is not 0, else to notLent.
            if (kindOf(record) != RecordKind::Live)
                return true;
            ++genres[rawText(record, OffGenre, 50)];
            ++formats[rawText(record, OffFormat, 30)];
            const qint32 year = rawInt(record, OffJahr);
            // A year is cut down to its decade, so 1995 counts under 1990 ("1990er"); 0 or a
            // negative year goes to the "ohne Jahr" key.
            ++decades[year > 0 ? year / 10 * 10 : std::numeric_limits<qint32>::max()];
            (record[OffGetOut] != 0 ? counts.lent : counts.notLent)++;
            return true;
        },
        keepAlive);
    // The charts follow the value lists, so texts outside them are dropped and listed values with
    // no entries show 0.
    for (const QString& genre : in.genres)
        counts.genres.append({genre, genres.value(genre)});
    for (const QString& format : in.formats)
        counts.formats.append({format, formats.value(format)});
    for (auto it = decades.cbegin(); it != decades.cend(); ++it)
        counts.decades.append({it.key() == std::numeric_limits<qint32>::max()
                                   ? QStringLiteral("ohne Jahr")
                                   : QString::number(it.key()) + QStringLiteral("er"),
                               it.value()});
    return counts;
}

QString statisticsText(const QList<StatNode>& roots)
{
    QString text;
    // A std::function lets the lambda call itself for the children.
    const std::function<void(const QList<StatNode>&, int)> add = [&](const QList<StatNode>& nodes,
                                                                     int depth) {
        for (const StatNode& n : nodes) {
            // Two spaces per level: a root's child is indented by two, its grandchild by four,
            // each line ending in a newline.
            text += QString(2 * depth, QLatin1Char(' ')) + n.text + QLatin1Char('\n');
            add(n.children, depth + 1);
        }
    };
    add(roots, 0);
    return text;
}

} // namespace store
