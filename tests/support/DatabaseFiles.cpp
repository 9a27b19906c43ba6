/*
 * Builds fixture files through the store's own code. writeWorkingCopy creates an empty working
 * copy and appends an optional header record and the entries. writeDatabaseFile writes a temporary
 * headerless working copy beside the target, lets writeDatabase turn it into the database file,
 * then deletes it.
 */
#include "support/DatabaseFiles.h"

#include "support/Records.h"

#include "store/DatabaseWriter.h"
#include "store/WorkingCopy.h"

#include <QFile>

namespace testsupport {

void writeWorkingCopy(const QString& path, const QList<store::FilmRecord>& entries, bool withHeader)
{
    store::WorkingCopy::createEmpty(path);
    store::WorkingCopy copy(path);
    if (withHeader)
        copy.append(headerRecord());
    for (const store::FilmRecord& entry : entries)
        copy.append(entry);
}

void writeDatabaseFile(const QString& path, const QList<store::FilmRecord>& entries,
                       const store::Propertys& props, const QString& version)
{
    // The source file goes without a header record, because writeDatabase is handed the properties
    // and version for the header.
    const QString source = path + QStringLiteral(".entries");
    writeWorkingCopy(source, entries, false);
    store::writeDatabase(source, path, props, version);
    QFile::remove(source);
}

} // namespace testsupport
