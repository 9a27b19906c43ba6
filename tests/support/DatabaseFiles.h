#pragma once

#include "store/FilmRecord.h"
#include "store/HeaderBlock.h"

#include <QList>
#include <QString>

namespace testsupport {

// A working copy as a load leaves it: the header record first (unless
// withHeader is false), then the entries.
void writeWorkingCopy(const QString& path, const QList<store::FilmRecord>& entries, bool withHeader = true);

// A database file as the program writes it, through the store's own
// writer: a header with these properties naming `version`, then the entries.
void writeDatabaseFile(const QString& path, const QList<store::FilmRecord>& entries,
                       const store::Propertys& props, const QString& version);

} // namespace testsupport
