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
#include <cerrno>

namespace exchange {

TargetState targetStateOf(const QString& workingCopyPath)
{
    TargetState state;
    store::WorkingCopy(workingCopyPath, store::WorkingCopy::Mode::ReadOnly)
        .forEachRecord([&state](qint64, const char* record) {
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

void importIntoDatabaseFile(const QString& databasePath, const QList<SourceEntry>& entries,
                            const FileImportOptions& options, ImportReport& report)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw platform::FileError(EACCES, scratch.path());
    const QString work = scratch.filePath(QStringLiteral("import.fmz"));
    const bool exists = QFileInfo::exists(databasePath);
    store::Propertys props;
    if (exists) {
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

    TargetState target = targetStateOf(work);
    QList<qsizetype> kept;
    QList<store::FilmRecord> records = buildRecords(entries, target, options.now, report, &kept);
    report.setAdded(0);
    if (records.isEmpty())
        return;

    const QString imageFolder = store::imageFolderOf(databasePath);
    QStringList written;
    try {
        const QDateTime now = platform::fromOleDate(options.now);
        for (qsizetype i = 0; i < records.size(); ++i) {
            const SourceEntry& source = entries.at(kept.at(i));
            store::FilmRecord& record = records[i];
            if (source.coverData.isEmpty() && source.description.trimmed().isEmpty())
                continue;
            platform::makeFolder(imageFolder);
            if (!source.coverData.isEmpty() && record.Imagename.isEmpty()) {
                const QString name = store::newCoverName(imageFolder, now, source.coverExtension);
                platform::writeFileAtomically(imageFolder + name, source.coverData);
                written << imageFolder + name;
                record.Imagename = name;
            }
            if (!source.description.trimmed().isEmpty() && record.DescFile.isEmpty()) {
                const QString name = store::newDescriptionName(imageFolder, now, store::systemRandom());
                platform::writeFileAtomically(imageFolder + name, plainTextRtf(source.description));
                written << imageFolder + name;
                record.DescFile = name;
            }
        }
        store::WorkingCopy file(work);
        for (const store::FilmRecord& record : std::as_const(records))
            file.append(record);
        if (!exists)
            platform::makeFolder(imageFolder);
        store::writeDatabase(work, databasePath, props, options.programVersion);
    } catch (...) {
        for (const QString& path : std::as_const(written))
            QFile::remove(path);
        throw;
    }
    report.setAdded(records.size());
}

} // namespace exchange
