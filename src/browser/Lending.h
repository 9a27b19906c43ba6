#pragma once

#include "store/FilmRecord.h"

#include <QString>
#include <QStringList>

struct ConfigT;

namespace browser {

inline constexpr char AllLentNode[] = "* Alle Verliehenen Filme *";
inline constexpr char OverdueNode[] = "* Zulang Verliehen *";

// A borrower is ignored when the name is not empty and occurs anywhere in
// "Ignore Info" (case-sensitive substring, so a first name alone matches).
bool isIgnoredBorrower(const QString& getOutTo, const QString& ignoreInfo);

// One line of the overdue list:
// "(7) Nr.: 12 / Name: X / An: Y / Seit: 01.02.2024, 31 Tage."
QString overdueLine(qint64 recordIndex, const store::FilmRecord& record, qint64 daysLent);

// The reminder text, or an empty text when no reminder is due: needs the
// loaded flag, "Inform Longest Getout", an open database, full access and
// a non-empty overdue list. Lines end with a carriage return alone.
QString reminderText(const ConfigT& config, const QStringList& overdue, bool loaded, bool databaseOpen,
                     int accessMode);
inline constexpr char ReminderCaption[] = "Erinnerung";

} // namespace browser
