/*
 * Prepares the documents of the program's rich-text boxes: a fixed default font, and plain text
 * turned into paragraphs before it goes in, outside the undo history.
 */
#include "richtext/ControlDocument.h"

#include <QTextCursor>

namespace richtext {

QFont controlFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

void resetDocument(QTextDocument& document)
{
    document.clear();
    // Set after clearing, so that unformatted text inserted from now on is shown in the box's
    // font.
    document.setDefaultFont(controlFont());
}

void setPlainText(QTextDocument& document, const QString& text)
{
    resetDocument(document);
    // Filling the box is not an edit the user could undo.
    const bool undo = document.isUndoRedoEnabled();
    // Undo is switched off only around the insertion and then put back as it was, so the caller's
    // setting survives.
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.insertText(linesAsParagraphs(text));
    document.setUndoRedoEnabled(undo);
}

QString linesAsParagraphs(const QString& text)
{
    QString paragraphs;
    paragraphs.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            // CRLF counts as one line end: "a\r\nb" gives two paragraphs, not three.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            paragraphs.append(QChar::ParagraphSeparator);
        } else if (c == u'\n' || c == QChar::ParagraphSeparator) {
            paragraphs.append(QChar::ParagraphSeparator);
        } else if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0xFDD0 && c.unicode() != 0xFDD1)) {
            paragraphs.append(c); // U+FDD0/U+FDD1 mark frames inside QTextDocument
        }
    }
    // Only one trailing separator is removed: "a\n\n" still ends in an empty second paragraph.
    if (paragraphs.endsWith(QChar::ParagraphSeparator))
        paragraphs.chop(1);
    return paragraphs;
}

} // namespace richtext
