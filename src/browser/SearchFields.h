#pragma once

#include "store/FilmRecord.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace browser::search {

// The items of `Suchfeld`, by index.
enum Field {
    LastViewField = 0,
    NameField,
    NummerField,
    BeschreibungField,
    FormatField,
    HerkunftField,
    QuelleField,
    RegieField,
    DarstellerField,
    JahrField,
};
constexpr int FieldCount = 10;
constexpr int DefaultField = NameField;

// The ten item texts in index order; the number in brackets is the kind.
const QStringList& fieldItems();
bool isField(int index);

// The kind an item text announces: 0 text, 1 date, 2 number, -1 none. Only
// kind 2 changes the matching (blanks are dropped from the search text).
enum Kind { NoKind = -1, TextKind = 0, DateKind = 1, NumberKind = 2 };
int kindOf(const QString& itemText);

// Upper-cases the letters a to z only: umlauts and every other character
// stay as they are, so without exact case "ä" still differs from "Ä".
QString upperAtoZ(QString text);

// The plain text of a description file, or "" when it has none.
using DescriptionText = std::function<QString(const store::FilmRecord&)>;

// A description's plain text (lines separated by "\n") as the search sees
// it: every line followed by one blank; no text gives no lines.
QString descriptionFieldText(const QString& plainText);

// The text searched in one field of a record. The description is asked for
// only for the description field; an unknown field gives "".
QString fieldText(const store::FilmRecord& record, int field, const DescriptionText& description);

} // namespace browser::search
