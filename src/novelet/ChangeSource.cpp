/*
 * Turns the readable change-log source into ChangeRecords line by line, and maps kind codes back
 * to their words. Each line that is not blank and is not a comment is split at "|" and its fields
 * are trimmed. The kind word is then looked up in the shared word list, and the record is checked
 * for empty fields and against changeRecordProblem. The first failing line throws
 * ChangeSourceError with its 1-based number.
 */
#include "novelet/ChangeSource.h"

#include <QStringList>

namespace novelet {

namespace {

const QStringList& kindWords()
{
    // A word's position is its kind code, so this order must match ChangeKind: "fehler" at 3 is
    // BehobenerFehler.
    static const QStringList words{
        QStringLiteral("neu"),    QStringLiteral("überarbeitet"), QStringLiteral("entfernt"),
        QStringLiteral("fehler"), QStringLiteral("info"),         QStringLiteral("sicherheit"),
    };
    return words;
}

} // namespace

// The message names the line, for example "Zeile 4: unbekannte Art ...".
ChangeSourceError::ChangeSourceError(int line, const QString& reason)
    : std::runtime_error(QStringLiteral("Zeile %1: %2").arg(line).arg(reason).toStdString())
    , m_line(line)
{
}

QString changeKindWord(qint32 kind)
{
    // Codes outside 0..5, such as -1 or the picture index 6, give an empty word.
    return kind >= 0 && kind < kindWords().size() ? kindWords().at(kind) : QString();
}

QList<ChangeRecord> parseChangeSource(const QString& text)
{
    QList<ChangeRecord> records;
    // Only "\n" splits lines; trimmed() below removes the "\r" of Windows line ends.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        // A "|" inside the text adds a field: three separators give four fields, four give a Danke
        // field, and five are an error.
        if (fields.size() < 4 || fields.size() > 5)
            throw ChangeSourceError(lineNumber,
                                    QStringLiteral("erwartet Programm | Version | Art | Text [| Danke]"));

        ChangeRecord r;
        r.Programm = fields.at(0).trimmed();
        r.ChangeVersion = fields.at(1).trimmed();
        const QString kind = fields.at(2).trimmed();
        r.Text = fields.at(3).trimmed();
        if (fields.size() == 5)
            r.Danke = fields.at(4).trimmed();

        // The lookup is on the lowered word, so "Neu" and "NEU" both give 0.
        const qsizetype kindIndex = kindWords().indexOf(kind.toLower());
        if (kindIndex < 0)
            throw ChangeSourceError(lineNumber, QStringLiteral("unbekannte Art \"%1\" (erlaubt: %2)")
                                                    .arg(kind, kindWords().join(QStringLiteral(", "))));
        r.Art = qint32(kindIndex);
        // Danke may stay empty; only these three fields are required.
        if (r.Programm.isEmpty() || r.ChangeVersion.isEmpty() || r.Text.isEmpty())
            throw ChangeSourceError(lineNumber,
                                    QStringLiteral("Programm, Version und Text dürfen nicht leer sein"));
        const QString problem = changeRecordProblem(r);
        if (!problem.isEmpty())
            throw ChangeSourceError(lineNumber, problem);
        records.append(r);
    }
    return records;
}

} // namespace novelet
