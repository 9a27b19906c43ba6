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
    document.setUndoRedoEnabled(false);
    document.clear();
    document.setDefaultFont(controlFont());
}

void setPlainText(QTextDocument& document, const QString& text)
{
    resetDocument(document);
    QString cleaned;
    cleaned.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            cleaned.append(QChar::ParagraphSeparator);
        } else if (c == u'\n') {
            cleaned.append(QChar::ParagraphSeparator);
        } else if (c == u'\t' || c.unicode() >= 0x20) {
            cleaned.append(c);
        }
    }
    if (cleaned.endsWith(QChar::ParagraphSeparator))
        cleaned.chop(1);
    QTextCursor cursor(&document);
    cursor.insertText(cleaned);
}

} // namespace richtext
