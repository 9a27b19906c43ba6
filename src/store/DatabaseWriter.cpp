#include "store/DatabaseWriter.h"

#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace store {

namespace {

// Live records are gathered and written in blocks of about 1.8 MB.
constexpr qsizetype FlushBytes = 1024 * RecordSize;

struct SideFileCopy {
    QString sourceFolder;
    QString targetFolder;
    FolderSnapshot present;
};

bool sameFolder(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// Copied under the side-file rule: what it refuses (a link out of the
// image folder, a FIFO put there since the snapshot) is not a side file of
// this database and is left behind rather than failing the save.
qint64 copySideFiles(const char* record, const SideFileCopy& sides)
{
    const FilmRecord film = decodeRecord(record);
    qint64 copied = 0;
    for (const QString& name : {film.Imagename, film.DescFile}) {
        if (!sides.present.contains(name))
            continue;
        try {
            platform::copySideFile(sides.sourceFolder + name, sides.targetFolder + name, false);
        } catch (const platform::FileError& error) {
            if (platform::isSideFileRefusal(error.code()))
                continue;
            throw;
        }
        ++copied;
    }
    return copied;
}

WriteResult write(const QString& workingCopyPath, const QString& targetPath, const Propertys& props,
                  const QString& programVersion, const Progress& progress, const SideFileCopy* sides)
{
    const WorkingCopy copy(workingCopyPath, WorkingCopy::Mode::ReadOnly);

    WriteResult result;
    result.written = props;
    result.written.LoadVersion = programVersion;
    FilmRecord header;
    WriteHeaderBlock(header, result.written);

    platform::AtomicFileWriter out(targetPath);
    QByteArray pending = encodeRecord(header);
    pending.reserve(FlushBytes + RecordSize);
    copy.forEachRecord(
        [&](qint64, const char* record) {
            if (kindOf(record) != RecordKind::Live)
                return true;
            pending.append(record, RecordSize);
            ++result.liveEntries;
            if (sides)
                result.sideFilesCopied += copySideFiles(record, *sides);
            if (pending.size() >= FlushBytes) {
                out.write(pending);
                pending.clear();
            }
            return true;
        },
        progress);
    out.write(pending);
    out.commit();
    return result;
}

} // namespace

WriteResult writeDatabase(const QString& workingCopyPath, const QString& targetPath, const Propertys& props,
                          const QString& programVersion, const Progress& progress)
{
    return write(workingCopyPath, targetPath, props, programVersion, progress, nullptr);
}

WriteResult writeDatabaseAs(const QString& workingCopyPath, const QString& targetPath,
                            const QString& sourceImageFolder, const Propertys& props,
                            const QString& programVersion, const Progress& progress)
{
    const QString targetFolder = imageFolderOf(targetPath);
    platform::makeFolder(targetFolder);
    // Without a source folder there is nothing to copy (and "" must not
    // become "/").
    if (sourceImageFolder.isEmpty() || sameFolder(sourceImageFolder, targetFolder))
        return write(workingCopyPath, targetPath, props, programVersion, progress, nullptr);

    // One look through the target folder for what killed copies left, not
    // one per copied file (a folder of 20,000 covers would be read 20,000
    // times).
    platform::removeStaleTemporariesIn(targetFolder);
    const QString sourceFolder = platform::withTrailingSlash(sourceImageFolder);
    const SideFileCopy sides{sourceFolder, targetFolder, FolderSnapshot(sourceFolder)};
    return write(workingCopyPath, targetPath, props, programVersion, progress, &sides);
}

} // namespace store
