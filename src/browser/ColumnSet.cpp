#include "browser/ColumnSet.h"

#include "settings/ConfigT.h"

#include <array>

namespace browser {

namespace {

const std::array<const char*, DataColumnCount> kHeaders = {
    "Nr.",
    "Name",
    "Genre",
    "Format",
    "Quelle",
    "Herkunft",
    "Jahr",
    "Fsk",
    "Dauer",
    "Regie",
    "Darsteller Liste",
    "Zuletzt?",
    "Wie oft?",
    "Letzt.\u00c4nderung",
    "Disk.Anzahl",
    "Stereo Ton",
    "Dolby Ton",
    "Mehrspr.Audio",
    "Untertitel",
    "Verliehen",
    "Verliehen an",
    "Verliehen am",
    "Note",
    "Fehleranzahl",
    "Fehlerbeschr.",
    "Online Abgl.",
};

ColumnSpec keyColumn()
{
    return {KeyColumn, QString(), KeyColumnWidth, KeyColumnWidth, KeyColumnWidth};
}

// The two branches of SetColumns differ in their limits: without a stored
// order a column gets minimum and fallback width 50, with one 40 and 25.
ColumnSpec dataColumn(const ConfigT& config, int tag, int minWidth, int fallbackWidth)
{
    int width = config.columnWidth[std::size_t(tag)];
    if (width < 5)
        width = fallbackWidth;
    return {tag, columnHeader(tag), width, minWidth, 0};
}

} // namespace

bool isDataColumn(int tag)
{
    return tag >= 0 && tag < DataColumnCount;
}

QString columnHeader(int tag)
{
    return isDataColumn(tag) ? QString::fromUtf8(kHeaders[std::size_t(tag)]) : QString();
}

bool isNumericColumn(int tag)
{
    switch (tag) {
    case 0:
    case 6:
    case 7:
    case 8:
    case 12:
    case 14:
    case 22:
    case 23:
        return true;
    default:
        return false;
    }
}

ColumnList SetColumns(const ConfigT& config)
{
    ColumnList columns;
    auto shown = [&config](int tag) { return config.viewColumn[std::size_t(tag)]; };

    if (config.columnPositions.isEmpty()) {
        columns.push_back(keyColumn());
        for (int tag = 0; tag < DataColumnCount; ++tag) {
            if (shown(tag))
                columns.push_back(dataColumn(config, tag, 50, 50));
        }
        return columns;
    }

    // A shown column missing from the stored order goes to the end. The test
    // looks for ",N," so the first element of an order that does not start
    // with "-1," is never found and that column appears twice.
    QString order = config.columnPositions;
    for (int tag = 0; tag < DataColumnCount; ++tag) {
        if (shown(tag) && !order.contains(QLatin1Char(',') + QString::number(tag) + QLatin1Char(',')))
            order += QString::number(tag) + QLatin1Char(',');
    }

    // Elements that are no column number ("a", "", "-7", "99") are skipped
    // rather than ending the column set halfway; text after the last comma
    // is ignored.
    const QStringList elements = order.split(QLatin1Char(','));
    for (qsizetype i = 0; i + 1 < elements.size(); ++i) {
        bool ok = false;
        const int tag = elements[i].toInt(&ok);
        if (!ok)
            continue;
        if (tag == KeyColumn)
            columns.push_back(keyColumn());
        else if (isDataColumn(tag) && shown(tag))
            columns.push_back(dataColumn(config, tag, 40, 25));
    }
    return columns;
}

QString columnPositionsText(const QList<int>& tagsInDisplayOrder)
{
    QString text;
    for (int tag : tagsInDisplayOrder)
        text += QString::number(tag) + QLatin1Char(',');
    return text;
}

std::vector<int> subItemIndexes(const ColumnList& columns)
{
    std::vector<int> indexes;
    indexes.reserve(columns.size());
    int next = 0;
    for (const ColumnSpec& column : columns)
        indexes.push_back(column.isKey() ? -1 : next++);
    return indexes;
}

int dataColumnCount(const ColumnList& columns)
{
    int count = 0;
    for (const ColumnSpec& column : columns)
        count += column.isKey() ? 0 : 1;
    return count;
}

} // namespace browser
