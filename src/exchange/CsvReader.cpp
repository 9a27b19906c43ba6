#include "exchange/CsvReader.h"

#include "platform/Win1252.h"

#include <QStringDecoder>

#include <algorithm>

namespace exchange {

namespace {

QString decode(const QByteArray& bytes, bool& utf8)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        utf8 = true;
        return QString::fromUtf8(view.sliced(3));
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(view);
    utf8 = !decoder.hasError();
    // Spreadsheets on the Windows side save "CSV" in the ANSI code page; a
    // file that is no valid UTF-8 is read that way rather than with U+FFFD.
    return utf8 ? text : platform::cp1252::toUnicode(view);
}

} // namespace

QChar detectSeparator(QStringView text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++comma;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolon;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tab;
    }
    if (semicolon > comma && semicolon >= tab)
        return QLatin1Char(';');
    if (tab > comma && tab > semicolon)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

CsvTable readCsv(const QByteArray& bytes)
{
    CsvTable table;
    const QString text = decode(bytes, table.utf8);
    table.separator = detectSeparator(text);
    const QChar sep = table.separator;

    QList<CsvRow> rows;
    CsvRow row;
    QString cell;
    int line = 1;
    row.line = 1;
    bool quoted = false;
    bool rowHasContent = false;
    const qsizetype n = text.size();
    const QChar* data = text.constData();

    // The cell is built in one buffer that keeps its capacity; each cell
    // taken from it is one allocation of its exact size.
    qsizetype columns = 0;
    auto takeCell = [&] {
        if (row.cells.isEmpty())
            row.cells.reserve(columns);
        row.cells.append(cell.isEmpty() ? QString() : QString(cell.constData(), cell.size()));
        cell.resize(0);
    };
    auto endRow = [&] {
        takeCell();
        columns = std::max(columns, row.cells.size());
        // A line with nothing on it is no row at all.
        if (rowHasContent || row.cells.size() > 1)
            rows.append(std::move(row));
        row = CsvRow();
        rowHasContent = false;
    };

    // Runs of ordinary characters are appended at once rather than one by
    // one: a 100,000-row list has some 30 million of them.
    const auto isLineEnd = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = data[i];
        if (quoted) {
            qsizetype end = i;
            while (end < n && data[end] != QLatin1Char('"') && !isLineEnd(data[end]))
                ++end;
            if (end > i) {
                cell.append(data + i, end - i);
                i = end;
                continue;
            }
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && data[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    i += 2;
                } else {
                    quoted = false;
                    ++i;
                }
                continue;
            }
            if (c == QLatin1Char('\n')
                || (c == QLatin1Char('\r') && (i + 1 >= n || data[i + 1] != QLatin1Char('\n'))))
                ++line;
            cell += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('"') && cell.isEmpty()) {
            quoted = true;
            rowHasContent = true;
            ++i;
            continue;
        }
        if (c == sep) {
            takeCell();
            ++i;
            continue;
        }
        if (isLineEnd(c)) {
            if (c == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
            ++line;
            row.line = line;
            ++i;
            continue;
        }
        // A quote inside a cell is an ordinary character.
        qsizetype end = i + 1;
        while (end < n && data[end] != sep && !isLineEnd(data[end]))
            ++end;
        rowHasContent = true;
        cell.append(data + i, end - i);
        i = end;
    }
    if (quoted)
        table.unclosedQuoteLine = row.line;
    else if (rowHasContent || !row.cells.isEmpty() || !cell.isEmpty())
        endRow();

    if (!rows.isEmpty()) {
        table.header = rows.takeFirst().cells;
        table.rows = std::move(rows);
    }
    return table;
}

} // namespace exchange
