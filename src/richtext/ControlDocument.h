#pragma once

#include <QFont>
#include <QString>
#include <QTextDocument>

namespace richtext {

// The font of the program's rich-text boxes (8-point Tahoma): text without
// formatting of its own is shown, measured and converted in it.
QFont controlFont();

// Empties the document and gives it the rich-text box's defaults: the
// control font, no undo history (loading is not an edit).
void resetDocument(QTextDocument& document);

// Puts plain text into the document, one paragraph per line, no formatting
// of its own. A line end at the very end does not start another paragraph.
void setPlainText(QTextDocument& document, const QString& text);

} // namespace richtext
