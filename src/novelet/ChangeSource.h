#pragma once

#include "novelet/ChangeRecord.h"

#include <QList>
#include <QString>
#include <stdexcept>

// The readable source of the change log (changes/changes.txt): one change
// item per line, fields separated by "|":
//
//   Programm | Version | Art | Text [| Danke]
//
// Art is one of the words "neu", "überarbeitet", "entfernt", "fehler",
// "info", "sicherheit". Blank lines and lines starting with "#" are skipped;
// blanks around the fields do not count. Items keep their order, which is
// the order the window lists them in.
namespace novelet {

class ChangeSourceError : public std::runtime_error {
public:
    ChangeSourceError(int line, const QString& reason);
    int line() const { return m_line; }

private:
    int m_line;
};

// The records of a source text (UTF-8 decoded). Throws ChangeSourceError
// naming the first line that is not an item or does not fit the record.
QList<ChangeRecord> parseChangeSource(const QString& text);

// The word of the source for a kind code ("neu" for 0 ...), empty for none.
QString changeKindWord(qint32 kind);

} // namespace novelet
