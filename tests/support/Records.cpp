/*
 * Record builders for tests: a live, numbered film, and a header record with store::HeaderNr that
 * is not in use.
 */
#include "support/Records.h"

namespace testsupport {

store::FilmRecord film(const QString& name, qint32 nr)
{
    store::FilmRecord record;
    record.Name = name;
    record.Nr = nr;
    record.InUse = true;
    return record;
}

store::FilmRecord headerRecord()
{
    store::FilmRecord record;
    record.Nr = store::HeaderNr;
    record.InUse = false;
    return record;
}

} // namespace testsupport
