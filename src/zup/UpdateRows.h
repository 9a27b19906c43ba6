#pragma once

#include "zup/UpdateList.h"
#include "zup/UpdateRow.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace zup {

// `Updatedownloads`: one row per line of the update list whose section is a
// registered program, in the order of the application key names and then
// of the lines. Lines whose file name is refused (isAcceptableFileName)
// give no row; their values are added to refused.
struct BuiltRows {
    std::vector<UpdateRow> rows;
    QStringList refused;
};

// folderOf gives a program's registered folder (ReadApplicationPath).
BuiltRows Updatedownloads(const UpdateList& list, const QStringList& applicationNames,
                          const std::function<QString(const QString&)>& folderOf);

// What the window does once the rows are in: "Datei ist aktuell." where
// "Lokal" equals "Internet".
void markCurrentRows(std::vector<UpdateRow>& rows);

// The rows as `ZUP --check` prints them: Name, Lokal, Internet, Status,
// Zugehörig and "fällig" or "aktuell", tab-separated, one line per row.
QStringList checkLines(const std::vector<UpdateRow>& rows);

} // namespace zup
