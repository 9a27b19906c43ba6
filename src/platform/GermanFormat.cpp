/*
 * Formats and parses dates, times and numbers in one fixed German form, whatever the system locale
 * is. Two German (Germany) locales are built on first use, one without and one with thousands
 * grouping. Dates and times use fixed patterns rather than locale formats, so the text never
 * changes with the machine's settings. The rounding helper sets the floating-point rounding mode
 * only for its own call and puts the previous mode back.
 */
#include "GermanFormat.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace platform::german {

namespace {

QLocale makeLocale(bool groupThousands)
{
    QLocale l(QLocale::German, QLocale::Germany);
    // OmitGroupSeparator makes 1234567 come out as "1234567" instead of "1.234.567".
    l.setNumberOptions(groupThousands ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return l;
}

const QLocale& plainLocale()
{
    // A function-local static is built once, on first use; C++ makes that initialisation
    // thread-safe.
    static const QLocale l = makeLocale(false);
    return l;
}

const QLocale& groupingLocale()
{
    static const QLocale l = makeLocale(true);
    return l;
}

const QString kShortDate = QStringLiteral("dd.MM.yyyy");
const QString kLongTime = QStringLiteral("hh:mm:ss");
const QString kShortTime = QStringLiteral("hh:mm");

} // namespace

const QLocale& locale()
{
    return plainLocale();
}

QString shortDate(const QDate& date)
{
    // An invalid date gives an empty text rather than whatever the pattern makes of it.
    return date.isValid() ? date.toString(kShortDate) : QString();
}

QString longTime(const QTime& time)
{
    return time.isValid() ? time.toString(kLongTime) : QString();
}

QString shortTime(const QTime& time)
{
    return time.isValid() ? time.toString(kShortTime) : QString();
}

QDate parseShortDate(const QString& text)
{
    // Single-digit day and month ("1.2.2008") are read as well.
    return QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
}

QTime parseTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The form with seconds is tried first: "8:05" fails "h:m:s" and is then read as 08:05.
    QTime time = QTime::fromString(trimmed, QStringLiteral("h:m:s"));
    if (!time.isValid())
        time = QTime::fromString(trimmed, QStringLiteral("h:m"));
    return time;
}

QString number(double value, int decimals)
{
    return plainLocale().toString(value, 'f', decimals);
}

QString integer(qint64 value, bool groupThousands)
{
    return (groupThousands ? groupingLocale() : plainLocale()).toString(value);
}

qint32 parseInteger(const QString& text, bool* ok)
{
    bool parsed = false;
    // A value outside the qint32 range or with extra characters fails, and the result is then 0.
    const qint32 value = text.trimmed().toInt(&parsed, 10);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

qint64 roundHalfEven(double value)
{
    // NaN and the infinities give 0.
    if (!std::isfinite(value))
        return 0;
    // nearbyint rounds in the current mode; make sure that is to-nearest
    // (ties to even) whatever a library may have set.
    const int previousMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    const double rounded = std::nearbyint(value);
    std::fesetround(previousMode);
    constexpr double kLimit = 9.2e18; // inside the qint64 range
    // Values beyond the limit are clamped to the qint64 extremes, because converting them would be
    // undefined.
    if (rounded >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

} // namespace platform::german
