#pragma once

// Fixture pieces for the browser tests: the list page's record preset on
// the common record builder and a settings record with the program's
// defaults for the list and the tree. Working copies and the recording
// shell come from the test support library.

#include "support/DatabaseFiles.h"
#include "support/Records.h"
#include "support/RecordingShell.h"

#include "settings/ConfigT.h"
#include "store/FilmRecord.h"
#include "store/WorkingCopy.h"

#include "platform/OleDate.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QList>
#include <QString>
#include <QStringList>

namespace testkit {

// Noon on a fixed day, so "days lent" does not depend on the clock.
inline double fixedNow()
{
    return platform::toOleDate(QDate(2024, 3, 1), QTime(12, 0));
}

// A live entry with the values the list page shows in its default columns.
inline store::FilmRecord film(const QString& name, qint32 nr)
{
    store::FilmRecord r = testsupport::film(name, nr);
    r.Genre = QStringLiteral("Drama");
    r.Format = QStringLiteral("DVD");
    r.Quelle = QStringLiteral("Kauf");
    r.Herkunft = QStringLiteral("USA");
    r.Regisseur = QStringLiteral("Regie A");
    r.GetOutTo = QStringLiteral("Nicht verliehen.");
    r.Jahr = 1999;
    r.Fsk = 12;
    r.Note = 5;
    return r;
}

inline store::FilmRecord lentFilm(const QString& name, qint32 nr, const QString& to, double days,
                                  double now = fixedNow())
{
    store::FilmRecord r = film(name, nr);
    r.GetOut = true;
    r.GetOutTo = to;
    r.GetOutAt = now - days;
    return r;
}

using testsupport::headerRecord;
using testsupport::RecordingShell;
using testsupport::writeWorkingCopy;

// The program's defaults for everything the list page reads.
inline ConfigT browserConfig()
{
    ConfigT c;
    const bool shown[26] = {true,  true,  true,  true,  true,  false, false, false, true,
                            false, false, true,  true,  false, true,  false, false, false,
                            false, false, false, false, false, false, false, false};
    const int widths[26] = {50, 215, 85, 80, 63, 100, 40, 30, 35, 70, 80, 66,  30,
                            66, 25,  68, 65, 85, 65,  59, 86, 66, 40, 75, 175, 80};
    for (int i = 0; i < 26; ++i) {
        c.viewColumn[std::size_t(i)] = shown[i];
        c.columnWidth[std::size_t(i)] = widths[i];
    }
    c.columnPositions = QStringLiteral("-1,0,1,2,3,14,4,8,11,12,");
    c.showContaintsTree = true;
    c.containtsTreeItems = QStringLiteral("++++++++++");
    c.containtsTreeWidth = 115;
    c.longestGetout = 30;
    c.ignoreInfo = QStringLiteral("Unbekannt");
    c.informLongestGetout = true;
    c.highlightLongestGetout = true;
    c.displayGridlines = true;
    return c;
}

} // namespace testkit
