#pragma once

#include <QString>
#include <QTextDocument>

namespace richtext {

// The text of a description, one line per paragraph (and per soft line
// break), lines joined by "\n". Soft hyphens and embedded objects are left
// out, so that a search finds the words as they read.
QString plainTextOf(const QTextDocument& document);

} // namespace richtext
