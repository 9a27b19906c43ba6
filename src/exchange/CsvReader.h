#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading a CSV file as spreadsheets and our own export write it: UTF-8
// (with or without byte-order mark) or Windows-1252, comma, semicolon or
// tab as separator, RFC 4180 quoting, line ends \r\n, \n or \r mixed.
namespace exchange {

struct CsvRow {
    int line = 0; // the source line the row starts on, the first line being 1
    QStringList cells;
};

struct CsvTable {
    QStringList header; // the first row
    QList<CsvRow> rows; // the rows after it; blank lines are left out
    QChar separator = QLatin1Char(',');
    bool utf8 = true; // false: read as Windows-1252
    // A quote opened and never closed swallows the rest of the file: that
    // row is not in rows, and this is the line it started on (0: none).
    int unclosedQuoteLine = 0;
};

// Decodes and splits the whole file. Never throws; an empty file gives an
// empty header.
CsvTable readCsv(const QByteArray& bytes);

// The separator of a file: the most frequent of ",", ";" and tab in its
// first row outside quotes; "," when none occurs.
QChar detectSeparator(QStringView text);

} // namespace exchange
