#pragma once

#include "online/ProductAnswer.h"
#include "online/ProductDownload.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

namespace store {
class Database;
struct FilmRecord;
} // namespace store

// Merging one online hit into an entry: the comparison table's columns, the
// pre-ticking and "Übernehmen".
namespace online {

using Ticks = std::array<bool, ComparisonRowCount>;
using TableColumn = std::array<QString, ComparisonRowCount>;

// "Ihre bisherigen Daten": the entry's values as the table shows them; the
// cover and description rows say whether the side file is there.
TableColumn currentColumn(const store::FilmRecord& record, const QString& imageFolder);

// CheckNews: the rows where the entry lacks a value the hit has.
Ticks CheckNews(const TableColumn& current, const TableColumn& online);

// The text after the last "/" of a URL, the whole text without one.
QString ExtractUrlFileName(const QString& url);
// The extension of a file name from its last "." on ("" without one).
QString fileExtension(const QString& name);
// "&" becomes "und"; ? ! | : \ / ² ³ ^ are removed.
QString CleanFileTitle(const QString& title);

// A name from outside input made fit to be one file name: no "/", no "\",
// no control character, no ".." (runs of dots shrink to one), at most
// maxChars characters (0: no limit). A name that ends up empty or "." gives
// "_" .
QString safeFileName(const QString& name, int maxChars = 0);

struct TakeOverInput {
    qint64 recordIndex = -1; // the dialog's Tag
    TableColumn current;
    TableColumn online;
    Ticks ticked{};
    QString itemNumber; // the hit whose details are shown
    QString downloadFolder; // "Download Directory", ending in "/"
};

struct TakeOverServices {
    Downloader download;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};

// What "Übernehmen" wrote, for the caller and the tests.
struct TakeOverResult {
    QString downloadCopy; // the cover's copy in the download folder, or ""
    QString coverFile; // the new cover in the image folder, or ""
    QString descriptionFile; // the new description file, or ""
};

// AdvGlowButton1Click: reads the record at input.recordIndex, writes the
// cover, its copy and the description of the taken rows, sets the plain
// fields, LastEdit and OnlineAbgleich, writes the record back and sets the
// database's changed flag. Throws platform::FileError on file errors and
// std::runtime_error with the German conversion text when a taken number
// row is no whole number; the record is then not written.
TakeOverResult takeOver(store::Database& database, const TakeOverInput& input,
                        const TakeOverServices& services);

} // namespace online
