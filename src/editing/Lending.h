#pragma once

#include "store/FilmRecord.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace store {
class Database;
}

// Lending an entry out and taking it back, without the dialog.
namespace editing {

// What the lending dialog shows when it is opened for an entry.
struct GetOutState {
    QString label3; // "Medium Nummer " + Nr
    QString label4; // "Inhalt:", Name, "(" + Genre + ")" on three lines
    bool getOut = false; // the check box starts off
    QStringList items; // the borrower list
    QString borrower; // the stored GetOutTo
    double date = 0; // now
};
GetOutState prepareGetOut(const store::FilmRecord& record, const QStringList& borrowers, double now);

// The medium comes back: GetOut off, written at the same index; borrower,
// date and LastEdit stay. The database's current record follows only when
// the write succeeded.
void returnMedium(store::Database& database, qint64 recordIndex);

// BtnOkClick ("&Übernehmen"): reads the record, stores the check box, the
// borrower (cut to 255, "Nicht verliehen." when empty), the date and
// LastEdit := now, writes it back and marks the database changed (or saves
// under "Database Autosave").
void storeLending(store::Database& database, qint64 recordIndex, bool getOut, const QString& borrower,
                  double date, double now);

} // namespace editing
