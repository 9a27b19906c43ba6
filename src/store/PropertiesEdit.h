#pragma once

#include "store/HeaderBlock.h"

#include <QDateTime>
#include <QString>

// "&Ok" of the database properties dialog without its window: the checks of
// the edited properties and their storing.
namespace store {

struct PropertiesFields {
    QString author;
    QString cdate; // as the masked edit shows it ("  .  .    " when empty)
    QString ctime; // "  :  " when empty
    QString rw1, rw2; // full-access password and its repetition
    QString ro1, ro2; // read-only password and its repetition
};

// Decided in this order, the later rule winning: a differing full-access
// pair, a differing read-only pair, an empty author. An author or password
// with "@" or a character outside Windows-1252 would not read back as
// typed (a password would never match again), so it is refused as well,
// after those three.
enum class PropertiesCheck { Valid, FullAccessMismatch, ReadOnlyMismatch, AuthorEmpty, NotStorable };
PropertiesCheck checkProperties(const PropertiesFields& fields);
// The German error text of a refusal; empty for Valid.
QString propertiesMessage(PropertiesCheck check);

// Whether a masked edit shows nothing but its mask.
bool isBlankMaskText(const QString& text);
// Step 2 of "&Ok": empty date and time edits take the current date and time.
void fillBlankDateTime(PropertiesFields& fields, const QDateTime& now);
// Step 5: the fields into the properties, passwords cut to 25 characters.
void applyProperties(const PropertiesFields& fields, Propertys& props);

} // namespace store
