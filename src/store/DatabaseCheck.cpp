/*
 * Checks a database file's structure without changing it, and collects every finding as a
 * CheckProblem in one CheckReport. The version probe, the file size and a pass over every record
 * (through a read-only WorkingCopy) each add their own problems. Header records are judged by
 * headerBlockFault. Live records have their cover and description names tested against one
 * snapshot of the image folder taken before the pass. Only a failing version probe is caught and
 * reported; other read errors end the check with the FileError.
 */
#include "store/DatabaseCheck.h"

#include "store/FilmRecord.h"
#include "store/HeaderBlock.h"
#include "store/HeaderCipher.h"
#include "store/SideFiles.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"

#include <QSet>
#include <QStringList>

namespace store {

namespace {

// Every tag in the property text must be one of these seven, and each of them must appear at least
// once.
const QStringList PropertyTags = {
    QStringLiteral("RW"), QStringLiteral("RO"), QStringLiteral("D"),  QStringLiteral("LV"),
    QStringLiteral("T"),  QStringLiteral("U"),  QStringLiteral("AP"),
};

QString recordFaultText(const RecordFault& fault)
{
    // Only two fault kinds are told apart here; any fault that is not TextTooLong gets the boolean
    // wording.
    if (fault.kind == RecordFault::TextTooLong)
        return QStringLiteral("Länge von %1 ist %2, Kapazität %3")
            .arg(fault.field)
            .arg(fault.value)
            .arg(fault.limit);
    return QStringLiteral("Wahrheitswert %1 ist %2 statt 0 oder 1").arg(fault.field).arg(fault.value);
}

void checkSideFile(qint64 index, const QString& name, const QString& what, const FolderSnapshot& present,
                   QList<CheckProblem>& problems)
{
    // An empty name means the entry has no such side file, which is no problem.
    if (name.isEmpty())
        return;
    // An unsafe name is never looked up in the folder, so it is reported as unsafe and never as
    // missing.
    if (!isSafeSideFileName(name)) {
        problems.append(
            {CheckProblem::UnsafeSideFileName, index,
             QStringLiteral("%1 \"%2\" ist kein Dateiname im Bildordner").arg(what, printable(name))});
    } else if (!present.contains(name)) {
        problems.append({CheckProblem::MissingSideFile, index,
                         QStringLiteral("%1 fehlt: %2").arg(what, printable(name))});
    }
}

} // namespace

QString printable(QString text)
{
    // Works on its own copy of the text and replaces each control character in place.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return text;
}

QString headerBlockFault(const char* headerRecord)
{
    const FilmRecord header = decodeRecord(headerRecord);
    // The range is checked first, so left() below always gets a length the block can hold.
    if (header.PropBlockLen < 0 || header.PropBlockLen > PropBlockSize)
        return QStringLiteral("PropBlockLen %1 liegt nicht zwischen 0 und %2")
            .arg(header.PropBlockLen)
            .arg(PropBlockSize);
    const QByteArray block = header.PropBlock.left(header.PropBlockLen);
    if (!isWellFormed64(block))
        return QStringLiteral("Kopfblock ist nicht gültig kodiert");

    const QString text = decodePropertyText(header);
    // Tags and values alternate, and the text must end with "@". For example, "RW@x@RO@@" splits
    // into five pieces with an empty last one and passes, while "RW@x" gives two pieces and fails.
    const QStringList pieces = text.split(QLatin1Char('@'));
    if (pieces.size() % 2 == 0 || !pieces.last().isEmpty())
        return QStringLiteral("Eigenschaftstext endet nicht mit einem Wert und \"@\"");
    QSet<QString> seen;
    // Stops before the empty last piece. A repeated tag is accepted, and the set only records that
    // it was seen.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        if (!PropertyTags.contains(pieces[i]))
            return QStringLiteral("Unbekannte Kennung im Eigenschaftstext");
        seen.insert(pieces[i]);
    }
    for (const QString& tag : PropertyTags)
        if (!seen.contains(tag))
            return QStringLiteral("Kennung %1@ fehlt im Eigenschaftstext").arg(tag);
    return QString();
}

CheckReport checkDatabase(const QString& databasePath)
{
    const WorkingCopy file(databasePath, WorkingCopy::Mode::ReadOnly);
    CheckReport report;
    try {
        const QString version = FileVersionOfDatabase(databasePath);
        if (version != QLatin1String("0.0.0.0") && oldLayoutOf(version) != 0)
            report.problems.append({CheckProblem::OldFormat, -1,
                                    QStringLiteral("Datei im alten Format (Version %1), die Datensätze "
                                                   "sind größer; sie wird beim Laden konvertiert")
                                        .arg(version)});
    } catch (const platform::FileError& e) {
        report.problems.append({CheckProblem::VersionUnreadable, -1,
                                QStringLiteral("Dateiversion nicht lesbar: %1").arg(e.message())});
    }
    report.fileSize = file.fileSize();
    // Counts whole records only. For a file of two and a half record sizes, records is 2 and the
    // leftover half record is reported.
    report.records = report.fileSize / RecordSize;
    if (const qint64 rest = report.fileSize % RecordSize)
        report.problems.append({CheckProblem::PartialRecord, -1,
                                QStringLiteral("Unvollständiger Datensatz am Dateiende: "
                                               "%1 Byte werden nicht gelesen")
                                    .arg(rest)});

    const FolderSnapshot present(imageFolderOf(databasePath));
    // Returning true from the callback keeps the pass going to the last record.
    file.forEachRecord([&](qint64 index, const char* record) {
        for (const RecordFault& fault : validateRecord(record))
            report.problems.append({fault.kind == RecordFault::TextTooLong ? CheckProblem::TextTooLong
                                                                           : CheckProblem::BadBoolean,
                                    index, recordFaultText(fault)});
        switch (kindOf(record)) {
        case RecordKind::Header:
            ++report.headers;
            if (const QString fault = headerBlockFault(record); !fault.isEmpty())
                report.problems.append({CheckProblem::BadHeaderBlock, index, fault});
            break;
        case RecordKind::Live: {
            const FilmRecord film = decodeRecord(record);
            checkSideFile(index, film.Imagename, QStringLiteral("Coverdatei"), present, report.problems);
            checkSideFile(index, film.DescFile, QStringLiteral("Beschreibungsdatei"), present,
                          report.problems);
            break;
        }
        case RecordKind::Deleted:
            break;
        }
        return true;
    });
    // Several headers give one file-wide problem with their count, not one problem per header.
    if (report.headers > 1)
        report.problems.append(
            {CheckProblem::SeveralHeaders, -1,
             QStringLiteral("%1 Kopfdatensätze gefunden; der letzte gilt").arg(report.headers)});
    return report;
}

} // namespace store
