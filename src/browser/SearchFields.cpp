/*
 * Lists the search field items with the kind marker in their texts, derives a kind from such a
 * text and builds the text searched in each field of a record. The list index is used as a Field
 * value, so fieldItems() and the switch in fieldText() follow the same order. The description text
 * is fetched through a callback only for the description field, and upperAtoZ() is the case
 * folding the matcher applies to both sides.
 */
#include "browser/SearchFields.h"

#include "browser/RowBuilder.h"

namespace browser::search {

const QStringList& fieldItems()
{
    // Built once on first call; the order must match the Field values 0 to 9, so "Nummer (2)" sits
    // at index 2, NummerField, and kindOf() gives NumberKind for it.
    static const QStringList items = {
        QStringLiteral("Zuletzt gesehen am ... (1)"),
        QStringLiteral("Name (0)"),
        QStringLiteral("Nummer (2)"),
        QStringLiteral("Beschreibung (0)"),
        QStringLiteral("Format (0)"),
        QStringLiteral("Herkunft (0)"),
        QStringLiteral("Quelle (0)"),
        QStringLiteral("Regie (0)"),
        QStringLiteral("Darsteller (0)"),
        QStringLiteral("Jahr (2)"),
    };
    return items;
}

bool isField(int index)
{
    // With FieldCount 10 only 0 to 9 pass; -1, for no selected item, fails.
    return index >= 0 && index < FieldCount;
}

int kindOf(const QString& itemText)
{
    // Tested in this order, the last match counting.
    int kind = NoKind;
    // A text with no bracketed marker stays NoKind.
    if (itemText.contains(QLatin1String("(0)")))
        kind = TextKind;
    if (itemText.contains(QLatin1String("(1)")))
        kind = DateKind;
    if (itemText.contains(QLatin1String("(2)")))
        kind = NumberKind;
    return kind;
}

QString upperAtoZ(QString text)
{
    for (QChar& c : text) {
        // The shift is 32: 'q' (0x71) becomes 'Q' (0x51).
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return text;
}

QString descriptionFieldText(const QString& plainText)
{
    // No trailing blank for an empty text, so a record without a description searches "".
    if (plainText.isEmpty())
        return QString();
    QString text;
    text.reserve(plainText.size() + 1);
    // Example: "a\nb" gives "a b ".
    for (const QChar c : plainText)
        text += c == u'\n' ? u' ' : c;
    text += u' ';
    return text;
}

namespace {

QString actorsText(const store::FilmRecord& record)
{
    QString text;
    // Empty slots are skipped: "A", "", "B" gives "A B ".
    for (const QString& actor : record.Darsteller) {
        if (!actor.isEmpty())
            text += actor + u' ';
    }
    return text;
}

} // namespace

QString fieldText(const store::FilmRecord& record, int field, const DescriptionText& description)
{
    switch (field) {
    case LastViewField:
        return oleShortDate(record.LastView);
    case NameField:
        return record.Name;
    case NummerField:
        return QString::number(record.Nr);
    case BeschreibungField:
        // Without a callback the description field reads as empty.
        return description ? descriptionFieldText(description(record)) : QString();
    case FormatField:
        return record.Format;
    case HerkunftField:
        return record.Herkunft;
    case QuelleField:
        return record.Quelle;
    case RegieField:
        return record.Regisseur;
    case DarstellerField:
        return actorsText(record);
    case JahrField:
        return QString::number(record.Jahr);
    }
    // Reached for any value outside the switch, such as -1 or 10.
    return QString();
}

} // namespace browser::search
