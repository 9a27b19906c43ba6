#pragma once

#include <QDateTime>

// OLE automation dates: days since 30 December 1899, local time; the
// fraction is the time of day (also for dates before 1899, where -1.25 is
// 29 December 1899, 06:00). Exact to the millisecond both ways.
namespace platform {

double toOleDate(const QDateTime& local);
double toOleDate(const QDate& date, const QTime& time = QTime(0, 0));
QDateTime fromOleDate(double oleDate);
double oleNow();

} // namespace platform
