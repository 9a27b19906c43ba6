#pragma once

#include "novelet/ChangeRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace novelet {

// The change log's file name in the program folder.
QString changeLogFileName();

// Reads every record of a change-log file in file order. A file whose
// length is no multiple of the record size was cut short: that is a
// platform::FileError "Versuch hinter dem Dateiende zu lesen", as are the
// open and read errors of the file itself.
QList<ChangeRecord> readChangeLog(const QString& path);

// The records of a change log held in memory, under the same rule.
QList<ChangeRecord> decodeChangeLog(const QByteArray& bytes, const QString& pathForErrors);

// The bytes of a change log: the records one after the other.
QByteArray encodeChangeLog(const QList<ChangeRecord>& records);

} // namespace novelet
