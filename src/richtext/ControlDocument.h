#pragma once

#include <QFont>
#include <QString>
#include <QTextDocument>

namespace richtext {

// The font of the program's rich-text boxes (8-point Tahoma): text without
// formatting of its own is shown, measured and converted in it.
QFont controlFont();

// Empties the document (undo history included) and gives it the rich-text
// box's default font.
void resetDocument(QTextDocument& document);

// Puts plain text into the document, one paragraph per line, no formatting
// of its own. A line end at the very end does not start another paragraph.
void setPlainText(QTextDocument& document, const QString& text);

// Plain text made ready for insertion: CR, LF and CRLF become paragraph
// separators, other control characters but tab are dropped, and a line end
// at the very end is dropped.
QString linesAsParagraphs(const QString& text);

} // namespace richtext
