/*
 * Turns a parsed update list into rows for the registered programs and derives their display
 * state. Updatedownloads sets each row's due flag, caption highlight and icon from a version
 * comparison. markCurrentRows adds the current status text afterwards, and checkLines flattens the
 * rows for printing.
 */
#include "zup/UpdateRows.h"

#include "zup/VersionTools.h"

namespace zup {

BuiltRows Updatedownloads(const UpdateList& list, const QStringList& applicationNames,
                          const std::function<QString(const QString&)>& folderOf)
{
    BuiltRows built;
    for (const QString& application : applicationNames) {
        if (!list.hasSection(application))
            continue;
        for (const UpdateListLine& line : list.lines(application)) {
            const UpdateOffer offer = parseOffer(line.value);
            if (!isAcceptableFileName(offer.fileName)) {
                built.refused << line.value;
                continue;
            }
            UpdateRow row;
            row.name = offer.fileName;
            // folderOf is called once per accepted line, not once per application.
            row.folder = folderOf(application);
            row.installed = installedVersion(row.folder, row.name);
            row.offered = offer.version;
            row.address = offer.address;
            row.application = application;
            row.sha256 = offer.sha256;
            // Due when no version is installed or the installed one compares lower; an equal or
            // higher version gives IconCurrent.
            row.due = row.installed == UnknownVersion || CompareVersions(row.installed, row.offered) == -1;
            row.captionMarked = row.due;
            row.icon = row.due ? IconDue : IconCurrent;
            built.rows.push_back(row);
        }
    }
    return built;
}

void markCurrentRows(std::vector<UpdateRow>& rows)
{
    for (UpdateRow& row : rows) {
        // An exact text comparison, separate from due, so a row whose installed version is newer
        // gets no status text.
        if (row.installed == row.offered)
            row.status = StatusCurrent;
    }
}

QStringList checkLines(const std::vector<UpdateRow>& rows)
{
    QStringList lines;
    for (const UpdateRow& row : rows) {
        lines << QStringList{row.name,        row.installed,
                             row.offered,     row.status,
                             row.application, row.due ? QStringLiteral("fällig") : QStringLiteral("aktuell")}
                     .join(QLatin1Char('\t'));
    }
    return lines;
}

} // namespace zup
