/*
 * Walks the blocks in order and puts "\n" only between them, so the result never ends in a line
 * end.
 */
#include "richtext/DescriptionText.h"

#include <QTextBlock>

namespace richtext {

QString plainTextOf(const QTextDocument& document)
{
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Three blocks give two "\n".
        if (block != document.begin())
            text += u'\n';
        for (const QChar c : block.text()) {
            if (c == QChar::LineSeparator)
                text += u'\n';
            else if (c != QChar::SoftHyphen && c != QChar::ObjectReplacementCharacter)
                text += c;
        }
    }
    return text;
}

} // namespace richtext
