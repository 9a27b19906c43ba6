#include "OleDate.h"

#include <cmath>

namespace platform {

namespace {

constexpr qint64 kMsPerDay = 86400000;

// 1 January 100 and 31 December 9999, the range OLE dates cover. Anything
// outside comes from damaged data and must not overflow the conversion.
constexpr double kOldest = -657434.0;
constexpr double kNewest = 2958466.0;

const QDate& epoch()
{
    static const QDate date(1899, 12, 30);
    return date;
}

} // namespace

double toOleDate(const QDate& date, const QTime& time)
{
    if (!date.isValid())
        return 0.0;
    const qint64 days = epoch().daysTo(date);
    const double fraction = (time.isValid() ? time.msecsSinceStartOfDay() : 0) / double(kMsPerDay);
    // Before the epoch the whole part counts backwards but the fraction is
    // still the time of day: -1.25 is 29 December 1899, 06:00.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

double toOleDate(const QDateTime& local)
{
    if (!local.isValid())
        return 0.0;
    const QDateTime inLocalTime = local.toLocalTime();
    return toOleDate(inLocalTime.date(), inLocalTime.time());
}

QDateTime fromOleDate(double oleDate)
{
    if (!std::isfinite(oleDate) || oleDate < kOldest || oleDate >= kNewest)
        return {};
    const qint64 totalMs = std::llround(std::fabs(oleDate) * double(kMsPerDay));
    const qint64 days = totalMs / kMsPerDay;
    const int msOfDay = int(totalMs % kMsPerDay);
    const QDate date = epoch().addDays(oleDate < 0 ? -days : days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msOfDay), Qt::LocalTime);
}

double oleNow()
{
    return toOleDate(QDateTime::currentDateTime());
}

} // namespace platform
