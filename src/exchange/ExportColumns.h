#pragma once

#include "exchange/EntryExport.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which fields a CSV export written from the program carries: the fields of
// `fimbrel-cli export --format csv` under the same names, chosen by the user
// with the list's columns preselected.
namespace exchange {

// The export field a column of the entry list shows ("Regie" is
// "Regisseur", "Dauer" is "Filmlaenge"); the key column (-1) shows "Index".
// Empty for a number that is no column. The numbers are those of the "View
// Column N" settings, which do not change.
QString fieldNameOfColumn(int tag);

struct FieldChoice {
    QString name;
    bool checked = false;
    bool operator==(const FieldChoice&) const = default;
};

// Every field the CSV can carry: first the list's columns in the list's
// order (checked; a column shown twice counts once), then the others in
// record order, the description as text last (unchecked).
QList<FieldChoice> csvFieldChoices(const QList<int>& listTags);

// The fields named, in the order given; names that are no field are left
// out. Dates as ISO 8601, as the command-line export writes them; problems
// hears of description files that could not be read.
QList<ExportField> chosenFields(const QStringList& names, const ProblemSink& problems = {});

} // namespace exchange
