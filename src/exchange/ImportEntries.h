#pragma once

#include "exchange/CsvReader.h"

#include "store/FilmRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>

// Entries read from another catalogue, on their way into a database: the
// values under the field names our CSV export writes ("Name", "Jahr",
// "Darsteller1" ...), the record rules of the entry editor applied to them,
// and the report of what was added and what was skipped.
namespace exchange {

// The field names an import knows, in the export's order, actors as
// "Darsteller1".."Darsteller8", then "Beschreibung" (the description as
// plain text). "Index", "LastEdit" and "OnlineAbgleich" are not among them:
// a new entry gets its own.
const QStringList& importFields();
constexpr int ImportFieldCount = 36;
// The position of a field in importFields(), -1 for none; compared exactly.
int importFieldIndex(const QString& field);

// The values of one source entry by field. A field the source has no value
// for is absent, which is not the same as empty: an "InUse" column with an
// empty cell marks a deleted entry. Held by position rather than in a hash:
// an import of 100,000 rows would otherwise build and search 100,000 hashes.
class EntryValues {
public:
    // field: a name of importFields(); any other is ignored.
    void insert(const QString& field, const QString& value);
    QString value(const QString& field) const;
    bool contains(const QString& field) const;

    void set(int field, const QString& value)
    {
        m_values[std::size_t(field)] = value;
        m_present |= quint64(1) << field;
    }
    const QString& at(int field) const { return m_values[std::size_t(field)]; }
    bool has(int field) const { return m_present & (quint64(1) << field); }

private:
    std::array<QString, ImportFieldCount> m_values;
    quint64 m_present = 0;
};

// One entry of the source with the line it starts on. Actors are
// "Darsteller1".."Darsteller8".
struct SourceEntry {
    int line = 0;
    EntryValues values;
    QString description; // plain text, one paragraph per line; empty: none
    QByteArray coverData; // the picture file's bytes; empty: none
    QString coverExtension; // "jpg", "png" ...
};

// Column per field (0-based), guessed from the header: our own export's
// names, then German and English names other lists use ("Titel", "Title",
// "Year", "Director", "Cast" ...). A column without a number that names
// actors ("Darsteller", "Cast") maps to "Darsteller" and is split at ";" or
// "," into the slots.
using ColumnMap = QMap<QString, int>;
ColumnMap guessColumns(const QStringList& header);

// Applies "FIELD=COLUMN" items on top of a map: COLUMN a header text
// (compared case-insensitively) or a 1-based column number; "Darsteller"
// given several times fills the actor slots in order. Returns the German
// complaint about the first bad item, or an empty text.
QString applyMapItems(ColumnMap& map, const QStringList& header, const QStringList& items);

QList<SourceEntry> entriesFromTable(const CsvTable& table, const ColumnMap& map);

// What an import did, for the user: German, one line per reason.
class ImportReport {
public:
    void skip(const QString& reason, int line) { m_skipped[reason].append(line); }
    void note(const QString& reason, int line) { m_notes[reason].append(line); }
    void addReplaced(int characters, int line);
    void setAdded(qint64 added) { m_added = added; }
    void setFailure(const QString& text) { m_failure = text; }

    qint64 added() const { return m_added; }
    qint64 skippedRows() const;
    QString failure() const { return m_failure; }
    QString text() const;

private:
    qint64 m_added = 0;
    qint64 m_replaced = 0;
    QString m_failure;
    QMap<QString, QList<int>> m_skipped;
    QMap<QString, QList<int>> m_notes;
};

// "Zeile 4" or "Zeilen 4, 7, 9" (the first 20, then how many more).
QString lineList(const QList<int>& lines);

// What the target database already holds that an import must respect.
struct TargetState {
    qint32 highestNr = 0; // of the live entries
    QSet<QString> sideFileNames; // cover and description names in use
};

// One record per acceptable entry, built by the editor's rules: texts cut
// to their capacity and outside Windows-1252 as "?" (counted), empty genre,
// format, origin, source and director as "Unbekannt", an empty borrower as
// "Nicht verliehen.", LastEdit := now, a new entry's OnlineAbgleich. Nr from
// the source, else the next after the highest in use. Rows without a name,
// with a bad number, flag or date, and deleted entries of an export are
// skipped with their reason. A cover or description name already used in
// the target is not taken over (deleting one entry would delete the other's
// file). `kept` gets the index into entries of each record.
QList<store::FilmRecord> buildRecords(const QList<SourceEntry>& entries, TargetState& target, double now,
                                      ImportReport& report, QList<qsizetype>* kept = nullptr);

} // namespace exchange
