/*
 * Validates the edited fields of the properties dialog, turns a refusal into its German message
 * and, once the fields are accepted, fills an untouched date or time mask with the current moment
 * and copies the fields into a Propertys.
 */
#include "store/PropertiesEdit.h"

#include "platform/GermanFormat.h"

namespace store {

PropertiesCheck checkProperties(const PropertiesFields& f)
{
    PropertiesCheck check = PropertiesCheck::Valid;
    // Each rule overwrites the verdict before it. A differing full-access pair together with an
    // empty author therefore gives AuthorEmpty.
    if (f.rw1 != f.rw2)
        check = PropertiesCheck::FullAccessMismatch;
    if (f.ro1 != f.ro2)
        check = PropertiesCheck::ReadOnlyMismatch;
    if (f.author.isEmpty())
        check = PropertiesCheck::AuthorEmpty;
    // Storability is checked only when nothing else failed. Passwords are checked only on the
    // first 25 characters, the part applyProperties keeps, so an unstorable character beyond that
    // cut does not refuse the input.
    if (check == PropertiesCheck::Valid
        && !(isStorablePropertyValue(f.author) && isStorablePropertyValue(f.rw1.left(MaxPasswordLength))
             && isStorablePropertyValue(f.ro1.left(MaxPasswordLength))))
        check = PropertiesCheck::NotStorable;
    return check;
}

QString propertiesMessage(PropertiesCheck check)
{
    switch (check) {
    case PropertiesCheck::Valid:
        return QString();
    case PropertiesCheck::FullAccessMismatch:
        return QStringLiteral("Bitte Überprüfen sie das VOLLZUGRIFFS Passwort!");
    case PropertiesCheck::ReadOnlyMismatch:
        return QStringLiteral("Bitte Überprüfen sie das NUR LESEN Passwort!");
    case PropertiesCheck::AuthorEmpty:
        return QStringLiteral("Bitte Überprüfen sie den Namen des Datenbankauthoren.");
    case PropertiesCheck::NotStorable:
        return QStringLiteral("Passwörter und der Name des Datenbankauthoren dürfen kein \"@\" und nur "
                              "Zeichen des Windows-Zeichensatzes (Windows-1252) enthalten.");
    }
    return QString();
}

bool isBlankMaskText(const QString& text)
{
    // An empty text also counts as blank, because the loop then finds no character.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char(':') && c != QLatin1Char('_'))
            return false;
    return true;
}

void fillBlankDateTime(PropertiesFields& fields, const QDateTime& now)
{
    if (isBlankMaskText(fields.cdate))
        fields.cdate = platform::german::shortDate(now.date());
    if (isBlankMaskText(fields.ctime))
        fields.ctime = now.time().toString(QStringLiteral("hh:mm"));
}

void applyProperties(const PropertiesFields& fields, Propertys& props)
{
    props.Author = fields.author;
    // Cut to the same 25 characters that checkProperties examined.
    props.RwPasswort = fields.rw1.left(MaxPasswordLength);
    props.RoPasswort = fields.ro1.left(MaxPasswordLength);
    props.CDate = fields.cdate;
    props.CTime = fields.ctime;
}

} // namespace store
