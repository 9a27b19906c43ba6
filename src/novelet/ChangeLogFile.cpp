#include "novelet/ChangeLogFile.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"

namespace novelet {

QString changeLogFileName()
{
    return QStringLiteral("Changes.qnw");
}

QList<ChangeRecord> decodeChangeLog(const QByteArray& bytes, const QString& pathForErrors)
{
    // A record cut in the middle is an error for the whole file, so a window
    // never opens on a part of the log.
    if (bytes.size() % ChangeRecordSize != 0)
        throw platform::FileError::endOfFile(pathForErrors);
    QList<ChangeRecord> records;
    records.reserve(bytes.size() / ChangeRecordSize);
    for (qsizetype at = 0; at < bytes.size(); at += ChangeRecordSize)
        records.append(decodeChangeRecord(bytes.constData() + at));
    return records;
}

QList<ChangeRecord> readChangeLog(const QString& path)
{
    return decodeChangeLog(platform::readWholeFile(path), path);
}

QByteArray encodeChangeLog(const QList<ChangeRecord>& records)
{
    QByteArray bytes;
    bytes.reserve(records.size() * ChangeRecordSize);
    for (const ChangeRecord& r : records)
        bytes += encodeChangeRecord(r);
    return bytes;
}

} // namespace novelet
