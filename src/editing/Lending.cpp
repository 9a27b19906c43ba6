#include "editing/Lending.h"

#include "editing/EntryEditing.h"

#include "store/DatabaseSession.h"
#include "store/WorkingCopy.h"

namespace editing {

namespace {

// Writes first and takes the record into the session's buffer afterwards,
// so a failed write leaves buffer and file as they were.
void writeEntry(store::DatabaseSession& session, qint64 recordIndex, const store::FilmRecord& record)
{
    const store::FilmRecord stored = asStored(record);
    store::WorkingCopy(session.workingCopyPath).write(recordIndex, stored);
    session.current = stored;
    session.changesMade();
}

store::FilmRecord readEntry(const store::DatabaseSession& session, qint64 recordIndex)
{
    return store::WorkingCopy(session.workingCopyPath, store::WorkingCopy::Mode::ReadOnly).read(recordIndex);
}

} // namespace

GetOutState prepareGetOut(const store::FilmRecord& record, const QStringList& borrowers, double now)
{
    GetOutState state;
    state.label3 = QStringLiteral("Medium Nummer ") + QString::number(record.Nr);
    state.label4 = QStringLiteral("Inhalt:\n") + record.Name + QStringLiteral("\n(") + record.Genre
                 + QLatin1Char(')');
    state.getOut = false;
    state.items = borrowers;
    state.borrower = record.GetOutTo;
    state.date = now;
    return state;
}

void returnMedium(store::DatabaseSession& session, qint64 recordIndex)
{
    store::FilmRecord record = readEntry(session, recordIndex);
    record.GetOut = false;
    writeEntry(session, recordIndex, record);
}

void storeLending(store::DatabaseSession& session, qint64 recordIndex, bool getOut,
                  const QString& borrower, double date, double now)
{
    store::FilmRecord record = readEntry(session, recordIndex);
    record.GetOut = getOut;
    record.GetOutTo = borrower.isEmpty() ? NichtVerliehen : borrower;
    record.GetOutAt = date;
    record.LastEdit = now;
    writeEntry(session, recordIndex, record);
}

} // namespace editing
