#pragma once

#include <QString>
#include <QTextDocument>

namespace richtext {

// Turns the review HTML of the online search into formatted text: replaces
// the content of the target by the text of the HTML, with bold, italic,
// underline, font size and colour from FONT, H1..H7, B, I, U, line breaks
// from BR and LI, and bullets for UL lists. Every other tag is dropped.
// The target's default font is the starting font. Save the result with
// writeRtf().
void HTMLtoRTF(const QString& html, QTextDocument& target);

} // namespace richtext
