#pragma once

#include "exchange/ShownList.h"
#include "store/Progress.h"

#include <QList>
#include <QString>

class QPagedPaintDevice;

// "Drucken ...": the shown list as a table over as many pages as it needs,
// the header row on every page, the columns fitted to the page width.
// Paints on any paged device: the printer, the print preview, a PDF.
namespace exchange {

// Column widths for the page: each column as wide as it wants (its widest
// text) when they fit; otherwise the widest are narrowed to one common
// width so the narrow ones keep theirs, and when even `minimum` per column
// does not fit, all share the width equally. The sum never exceeds `available`.
QList<double> fitColumnWidths(const QList<double>& wanted, double available, double minimum);

// Rows of the table that fit on a page under its header row; at least one.
int rowsPerPage(double tableHeight, double headerHeight, double rowHeight);

// Pages for `rows` rows at `perPage` rows each; one page for an empty list
// (the header alone, so the print says there is nothing).
int pageCountFor(qsizetype rows, int perPage);

struct PrintOptions {
    QString title; // at the top of every page
    double pointSize = 9.0; // the table's text
};

// Paints the list on the device, page after page; returns the page count.
// progress counts pages.
int printList(const ShownList& list, QPagedPaintDevice& device, const PrintOptions& options,
              const store::Progress& progress = {});

} // namespace exchange
