#pragma once

#include "exchange/ShownList.h"
#include "store/Progress.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// "Exportieren ..." of the program: the entries as CSV with chosen fields,
// or the shown list as an HTML catalogue. Both write their file in one step
// (AtomicFileWriter), so a failed export leaves no half file and an older
// file of that name whole.
namespace exchange {

// Where the entries come from: the open database's working copy, which
// holds also what is not saved yet, and its image folder.
struct ExportSource {
    QString workingCopyPath;
    QString imageFolder;
};

enum class ExportRows {
    Shown, // the list's rows in the list's order
    All, // every entry of the database in file order
};

struct ExportReport {
    qint64 entries = 0; // entries written
    // One German line per side file that was there but could not be read
    // (refused by the side-file rule, unreadable): "path: reason".
    QStringList problems;
};

// The CSV of the command-line export (UTF-8, RFC 4180, CRLF, a list field
// spread over numbered columns) with the fields named, in that order.
ExportReport exportCsv(const ExportSource& source, const ShownList& shown, ExportRows rows,
                       const QStringList& fieldNames, const QString& target,
                       const store::Progress& progress = {});

struct CatalogueOptions {
    QString title; // the page's heading, e.g. the database name
    bool covers = true; // thumbnails in a folder beside the page
    bool descriptions = true; // each entry's description below its row
    int thumbnailHeight = 120; // pixels; covers are scaled down to this, never up
    QDateTime madeAt = QDateTime::currentDateTime();
};

// One self-contained HTML page (UTF-8, inline style) of the shown rows in
// the list's order and columns. Thumbnails go to coverFolderName(target)
// beside it, named by row ("000001.jpg"), linked relatively; no name or path
// from the data reaches the page or the disk. Descriptions go through the
// rich-text engine's HTML; every other text of the data is escaped.
ExportReport writeCatalogue(const ExportSource& source, const ShownList& shown, const QString& target,
                            const CatalogueOptions& options, const store::Progress& progress = {});

// What the export dialog asks for.
enum class ExportKind { Csv, Catalogue };
struct ExportRequest {
    ExportKind kind = ExportKind::Csv;
    QString target;
    QStringList fields; // CSV: the chosen fields in order
    ExportRows rows = ExportRows::Shown; // CSV; the catalogue shows the list
    CatalogueOptions catalogue;
};
ExportReport runExport(const ExportSource& source, const ShownList& shown, const ExportRequest& request,
                       const store::Progress& progress = {});

// "filme.html" -> "filme-Cover": the thumbnail folder's name beside the page.
QString coverFolderName(const QString& targetPath);
// Text of the data as HTML text or a double-quoted attribute value.
QString htmlText(const QString& text);
// The relative address of a thumbnail in the page: folder and file name
// percent-encoded (a "#" or "?" in the page's name would otherwise end the
// path), then escaped for the attribute.
QString coverLink(const QString& folderName, const QString& fileName);

} // namespace exchange
