#pragma once

#include "store/HeaderBlock.h"
#include "store/Progress.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The statistics of the database properties dialog as plain data: the
// tree's nodes with their texts in order, and the figures of its charts.
namespace store {

struct StatisticsInput {
    QString databasePath;
    QString workingCopyPath;
    QString imageFolder;
    Propertys props;
    bool fullAccess = false;
    bool changed = false;
    // The program-wide value lists and the overdue list, in list order.
    QStringList genres;
    QStringList formats;
    QStringList sources;
    QStringList origins;
    QStringList borrowers; // current borrowers
    QStringList allBorrowers;
    QStringList overdue; // lines of the lending reminder
    qint32 longestGetout = 0; // "Longest Getout" (days)
};

// The picture a node shows (the main window's picture list has no files
// here; the dialog draws one badge per kind).
enum class StatIcon { File, Genre, Format, Source, Origin, Borrower, Overdue, Cover, Item, Missing };

struct StatNode {
    QString text;
    StatIcon icon = StatIcon::Item;
    QList<StatNode> children;
};

// UpdateDetailsExecute: the roots of the tree "Info" in order. Genre
// counts are live entries whose Genre equals the genre exactly
// (case-sensitive); the cover status (full access only) goes through every
// record but header records, deleted entries included. Throws FileError
// when the working copy cannot be read.
QList<StatNode> UpdateDetails(const StatisticsInput& input, const Progress& keepAlive = {});

// The figures of the charts page, one pass over the live entries.
// Genres and formats follow their value lists (exact text, as the tree
// counts); decades of Jahr ascend ("1990er"; a year of 0 or less is
// "ohne Jahr", last); lent counts GetOut other than 0.
struct ChartCounts {
    QList<QPair<QString, qint64>> genres;
    QList<QPair<QString, qint64>> formats;
    QList<QPair<QString, qint64>> decades;
    qint64 lent = 0;
    qint64 notLent = 0;
};
ChartCounts chartCounts(const StatisticsInput& input, const Progress& keepAlive = {});

// Lines "  " + text for each node and its children, indented by depth: the
// tree as text, for tests and the user guide.
QString statisticsText(const QList<StatNode>& roots);

} // namespace store
