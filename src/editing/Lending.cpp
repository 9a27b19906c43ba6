/*
 * Reads one record from the working copy, changes its lending fields and writes it back through
 * the database, which is then marked changed. prepareGetOut only builds the dialog's starting
 * state and touches no file. returnMedium and storeLending each read, change and write the record
 * at the given index.
 */
#include "editing/Lending.h"

#include "editing/EntryEditing.h"

#include "store/Database.h"
#include "store/WorkingCopy.h"

namespace editing {

namespace {

void writeEntry(store::Database& database, qint64 recordIndex, const store::FilmRecord& record)
{
    // Passed through asStored first, so the record written is exactly what a later read returns.
    database.writeRecord(recordIndex, asStored(record));
    database.changesMade();
}

store::FilmRecord readEntry(const store::Database& database, qint64 recordIndex)
{
    return store::WorkingCopy(database.readPath(), store::WorkingCopy::Mode::ReadOnly).read(recordIndex);
}

} // namespace

GetOutState prepareGetOut(const store::FilmRecord& record, const QStringList& borrowers, double now)
{
    GetOutState state;
    state.label3 = QStringLiteral("Medium Nummer ") + QString::number(record.Nr);
    state.label4 =
        QStringLiteral("Inhalt:\n") + record.Name + QStringLiteral("\n(") + record.Genre + QLatin1Char(')');
    state.getOut = false;
    state.items = borrowers;
    // The dialog starts with the stored borrower, while its check box starts off whatever
    // record.GetOut holds.
    state.borrower = record.GetOutTo;
    state.date = now;
    return state;
}

void returnMedium(store::Database& database, qint64 recordIndex)
{
    store::FilmRecord record = readEntry(database, recordIndex);
    record.GetOut = false;
    writeEntry(database, recordIndex, record);
}

void storeLending(store::Database& database, qint64 recordIndex, bool getOut, const QString& borrower,
                  double date, double now)
{
    store::FilmRecord record = readEntry(database, recordIndex);
    record.GetOut = getOut;
    record.GetOutTo = borrower.isEmpty() ? NichtVerliehen : borrower;
    record.GetOutAt = date;
    record.LastEdit = now;
    writeEntry(database, recordIndex, record);
}

} // namespace editing
