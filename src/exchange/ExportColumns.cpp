/*
 * Maps the entry list's column numbers to export field names and builds from recordFields the
 * field choices and the field list of a CSV export from the program. "Beschreibung" does not
 * appear in recordFields; it is added to the choices and built with descriptionField when chosen.
 */
#include "exchange/ExportColumns.h"

#include <array>

namespace exchange {

namespace {

// Indexed by the list's column number.
constexpr std::array<const char*, 26> ColumnFields = {
    "Nr",        "Name",       "Genre",      "Format",     "Quelle",         "Herkunft",  "Jahr",
    "Fsk",       "Filmlaenge", "Regisseur",  "Darsteller", "LastView",       "TotalView", "LastEdit",
    "DiscCount", "Stereo",     "Dolby",      "Audio",      "Subtitles",      "GetOut",    "GetOutTo",
    "GetOutAt",  "Note",       "ErrorCount", "ErrorDesc",  "OnlineAbgleich",
};

const QString DescriptionName = QStringLiteral("Beschreibung");

} // namespace

QString fieldNameOfColumn(int tag)
{
    // -1 is the list's key column.
    if (tag == -1)
        return QStringLiteral("Index");
    // A number outside the table gives an empty name, which csvFieldChoices skips.
    if (tag < 0 || tag >= int(ColumnFields.size()))
        return QString();
    return QString::fromLatin1(ColumnFields[std::size_t(tag)]);
}

QList<FieldChoice> csvFieldChoices(const QList<int>& listTags)
{
    QList<FieldChoice> choices;
    QStringList taken;
    for (int tag : listTags) {
        const QString name = fieldNameOfColumn(tag);
        // A column shown twice, or one with no field, is skipped.
        if (name.isEmpty() || taken.contains(name))
            continue;
        taken.append(name);
        choices.append({name, true});
    }
    // The remaining record fields follow, unchecked; "Index" is among them when the key column was
    // not shown.
    for (const ExportField& field : recordFields(DateStyle::Iso)) {
        if (!taken.contains(field.name))
            choices.append({field.name, false});
    }
    // The description always comes last and unchecked.
    choices.append({DescriptionName, false});
    return choices;
}

// Each name is searched in the record fields; a name given twice yields the column twice, and an
// unknown name yields nothing.
QList<ExportField> chosenFields(const QStringList& names, const ProblemSink& problems)
{
    const QList<ExportField> all = recordFields(DateStyle::Iso);
    QList<ExportField> fields;
    for (const QString& name : names) {
        if (name == DescriptionName) {
            fields.append(descriptionField(DescriptionStyle::PlainText, problems));
            continue;
        }
        for (const ExportField& field : all) {
            if (field.name == name) {
                fields.append(field);
                break;
            }
        }
    }
    return fields;
}

} // namespace exchange
