#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The user interface is German, so dates, times and numbers are formatted
// the German way whatever the system locale is. This is the one place that
// defines those formats.
namespace platform::german {

const QLocale& locale();

QString shortDate(const QDate& date); // dd.MM.yyyy
QString longTime(const QTime& time); // hh:mm:ss
QString shortTime(const QTime& time); // hh:mm
QDate parseShortDate(const QString& text); // invalid QDate if not a date
QTime parseTime(const QString& text); // "hh:mm:ss" or "hh:mm"

// Decimal comma, no group separators unless asked for.
QString number(double value, int decimals);
QString integer(qint64 value, bool groupThousands = false);
// Whole number in German/plain form ("12", "-3"); ok=false on anything else.
qint32 parseInteger(const QString& text, bool* ok);

// Halves to the even neighbour, as "rounded to the nearest whole number"
// means everywhere in the program.
qint64 roundHalfEven(double value);

} // namespace platform::german
