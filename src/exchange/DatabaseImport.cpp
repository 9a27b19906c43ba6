/*
 * Appends imported entries to a database file. Records are built from the source entries, covers
 * and descriptions become side files in the image folder, and the records are appended to a
 * working copy in blocks. targetStateOf first collects the highest number and the side-file names
 * in use, and buildRecords is given these. appendToWorkingCopy undoes its own work on any
 * exception. importIntoDatabaseFile runs everything on a scratch copy and writes the database back
 * only when entries were added.
 */
#include "exchange/DatabaseImport.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/OleDate.h"
#include "platform/Win1252.h"
#include "store/DatabaseWriter.h"
#include "store/HeaderScan.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace exchange {

TargetState targetStateOf(const QString& workingCopyPath)
{
    TargetState state;
    store::WorkingCopy(workingCopyPath, store::WorkingCopy::Mode::ReadOnly)
        .forEachRecord([&state](qint64, const char* record) {
            // Only live records count. Each one can raise highestNr and adds any non-empty cover
            // or description name.
            if (store::kindOf(record) != store::RecordKind::Live)
                return true;
            const store::FilmRecord film = store::decodeShownFields(record);
            state.highestNr = std::max(state.highestNr, film.Nr);
            for (const QString& name : {film.Imagename, film.DescFile})
                if (!name.isEmpty())
                    state.sideFileNames.insert(name);
            return true;
        });
    return state;
}

// Converts the text to Windows-1252 RTF. CR is dropped, each LF becomes \par, and backslash and
// braces are escaped. Bytes from 0x80 up become \'hh; for example, "é" (0xE9) becomes \'e9.
QByteArray plainTextRtf(const QString& text)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil MS Sans "
                     "Serif;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs17 ";
    const QByteArray bytes = platform::cp1252::fromUnicode(text);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes.at(i));
        if (c == '\r')
            continue;
        if (c == '\n')
            rtf += "\\par\r\n";
        else if (c == '\\' || c == '{' || c == '}')
            rtf += '\\' + QByteArray(1, char(c));
        else if (c >= 0x80)
            rtf += "\\'" + QByteArray::number(c, 16).rightJustified(2, '0');
        else
            rtf += char(c);
    }
    rtf += "\\par\r\n}\r\n";
    return rtf;
}

QStringList appendToWorkingCopy(const QString& workingCopyPath, const QList<SourceEntry>& entries,
                                const AppendOptions& options, ImportReport& report)
{
    // Polled between steps; the ImportCancelled it throws goes through the same rollback as any
    // other fault.
    const auto stopIfCancelled = [&options] {
        if (options.cancelled && options.cancelled())
            throw ImportCancelled();
    };
    TargetState target = targetStateOf(workingCopyPath);
    stopIfCancelled();

    store::WorkingCopy file(workingCopyPath);
    // The record count that truncate returns to if anything fails.
    const qint64 before = file.count();
    QStringList written;
    qint64 added = 0;
    try {
        const QDateTime now = platform::fromOleDate(options.now);
        // A block of entries at a time, built, given their side files and
        // appended in one write: the records of 100,000 entries never sit
        // in memory together, and a cancel is noticed within one block.
        constexpr qsizetype BlockEntries = 512;
        std::vector<char> block;
        store::ProgressThrottle throttle(options.progress);
        for (qsizetype first = 0; first < entries.size(); first += BlockEntries) {
            const QList<SourceEntry> part = entries.mid(first, BlockEntries);
            QList<qsizetype> kept;
            // buildRecords may leave entries out, so kept maps each built record back to its index
            // in part.
            QList<store::FilmRecord> records = buildRecords(part, target, options.now, report, &kept);
            for (qsizetype i = 0; i < records.size(); ++i) {
                const SourceEntry& source = part.at(kept.at(i));
                store::FilmRecord& record = records[i];
                // An entry with neither a cover nor a description needs no side files.
                if (source.coverData.isEmpty() && source.description.trimmed().isEmpty())
                    continue;
                stopIfCancelled();
                // The image folder is created only once a side file is actually about to be
                // written.
                platform::makeFolder(options.imageFolder);
                // A side file is written only when the record does not already name one.
                if (!source.coverData.isEmpty() && record.Imagename.isEmpty()) {
                    const QString name = store::newCoverName(options.imageFolder, now, source.coverExtension);
                    platform::writeFileAtomically(options.imageFolder + name, source.coverData);
                    written << options.imageFolder + name;
                    record.Imagename = name;
                }
                if (!source.description.trimmed().isEmpty() && record.DescFile.isEmpty()) {
                    const QString name =
                        store::newDescriptionName(options.imageFolder, now, store::systemRandom());
                    platform::writeFileAtomically(options.imageFolder + name,
                                                  plainTextRtf(source.description));
                    written << options.imageFolder + name;
                    record.DescFile = name;
                }
            }
            stopIfCancelled();
            // Every record of the block is encoded into one contiguous buffer, RecordSize bytes
            // each, and appended in a single write.
            block.resize(std::size_t(records.size()) * store::RecordSize);
            for (qsizetype i = 0; i < records.size(); ++i)
                store::encodeRecord(records.at(i), block.data() + i * store::RecordSize);
            if (!records.isEmpty())
                file.appendRaw(block.data(), records.size());
            added += records.size();
            // The throttle limits how often progress is reported; the final fire after the loop
            // always reports completion.
            throttle.tick(first + part.size(), entries.size());
        }
        throttle.fire(entries.size(), entries.size());
    } catch (...) {
        // Taking back is best effort: the first fault is the one to report.
        try {
            // Cuts the working copy back to its size before the import, and then every side file
            // written is removed.
            file.truncate(before);
        } catch (...) {
        }
        for (const QString& path : std::as_const(written))
            QFile::remove(path);
        // The report shows nothing added before the original exception is rethrown.
        report.setAdded(0);
        throw;
    }
    report.setAdded(added);
    return written;
}

void importIntoDatabaseFile(const QString& databasePath, const QList<SourceEntry>& entries,
                            const FileImportOptions& options, ImportReport& report)
{
    // The scratch folder and the working copy inside it are removed when the function returns.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw platform::FileError(EACCES, scratch.path());
    const QString work = scratch.filePath(QStringLiteral("import.fmz"));
    const bool exists = QFileInfo::exists(databasePath);
    store::Propertys props;
    if (exists) {
        // An existing database is copied and its headers scanned; when no header is found,
        // defaults are applied instead.
        store::WorkingCopy::copyFile(databasePath, work);
        const store::HeaderScanResult header = store::scanHeaders(
            store::WorkingCopy(work, store::WorkingCopy::Mode::ReadOnly), store::Propertys());
        props = header.props;
        if (!header.found)
            store::applyNoHeaderDefaults(props, options.programVersion, QDateTime::currentDateTime());
    } else {
        store::WorkingCopy::createEmpty(work);
        store::applyNoHeaderDefaults(props, options.programVersion, QDateTime::currentDateTime());
        props.Version = options.programVersion;
    }

    AppendOptions append;
    append.now = options.now;
    append.imageFolder = store::imageFolderOf(databasePath);
    append.cancelled = options.cancelled;
    append.progress = options.progress;
    const QStringList written = appendToWorkingCopy(work, entries, append, report);
    // When nothing was added, the database file and the image folder are left untouched.
    if (report.added() == 0)
        return;
    try {
        if (!exists)
            platform::makeFolder(append.imageFolder);
        store::writeDatabase(work, databasePath, props, options.programVersion);
    } catch (...) {
        // If writing the database fails, the side files written for it are removed too.
        for (const QString& path : written)
            QFile::remove(path);
        report.setAdded(0);
        throw;
    }
}

} // namespace exchange
