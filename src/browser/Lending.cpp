/*
 * Formats and filters the lending reports: it decides whether a borrower is ignored, builds one
 * line of the overdue list, and joins those lines into the reminder text.
 */
#include "browser/Lending.h"

#include "browser/RowBuilder.h"

#include "settings/ConfigT.h"
#include "store/HeaderScan.h"

#include <QStringBuilder>

namespace browser {

bool isIgnoredBorrower(const QString& getOutTo, const QString& ignoreInfo)
{
    // A borrower with an empty name is never ignored.
    return !getOutTo.isEmpty() && ignoreInfo.contains(getOutTo, Qt::CaseSensitive);
}

QString overdueLine(qint64 recordIndex, const store::FilmRecord& record, qint64 daysLent)
{
    return QLatin1Char('(') % decimalText(recordIndex) % QLatin1String(") Nr.: ") % decimalText(record.Nr)
           % QLatin1String(" / Name: ") % record.Name % QLatin1String(" / An: ") % record.GetOutTo
           % QLatin1String(" / Seit: ") % oleShortDate(record.GetOutAt) % QLatin1String(", ")
           % decimalText(daysLent) % QLatin1String(" Tage.");
}

QString reminderText(const ConfigT& config, const QStringList& overdue, bool loaded, bool databaseOpen,
                     int accessMode)
{
    // If any one condition fails, the result is an empty text, which stands for "no reminder".
    if (!loaded || !config.informLongestGetout || !databaseOpen || overdue.isEmpty()
        || accessMode != store::FullAccess)
        return QString();
    // The heading and each line end with '\r', with no line feed.
    QString text = QStringLiteral("Folgende Filme sind zu lang Verliehen:\r");
    for (const QString& line : overdue)
        text += line + QLatin1Char('\r');
    return text;
}

} // namespace browser
