#pragma once

#include "store/HeaderBlock.h"
#include "store/Progress.h"

#include <QString>

// Writing a database file from the working copy. The header record comes
// first, then every live entry in working-copy order; deleted entries and old
// header records are dropped. The new file is written completely beside the
// target and renamed over it, so a failure (folder not writable, disk full,
// working copy gone) throws platform::FileError and leaves the old target
// byte for byte as it was. Deleting the files of the deletion list is the
// caller's job once the write succeeded.
namespace store {

struct WriteResult {
    Propertys written; // the properties stored, LoadVersion updated
    qint64 liveEntries = 0;
    qint64 sideFilesCopied = 0;
};

// "Speichern": LoadVersion becomes programVersion.
WriteResult writeDatabase(const QString& workingCopyPath, const QString& targetPath, const Propertys& props,
                          const QString& programVersion, const Progress& progress = {});

// "Speichern als ...": also creates the image folder of the target and copies
// the cover and description file of every copied entry that exist in
// sourceImageFolder into it under the same names, replacing files there. The
// side files are copied before the database file is replaced, so a failure
// leaves the old target intact.
WriteResult writeDatabaseAs(const QString& workingCopyPath, const QString& targetPath,
                            const QString& sourceImageFolder, const Propertys& props,
                            const QString& programVersion, const Progress& progress = {});

} // namespace store
