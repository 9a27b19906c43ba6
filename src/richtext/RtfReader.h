#pragma once

#include <QByteArrayView>
#include <QTextDocument>

namespace richtext {

// True when the data starts (after blanks and a UTF-8 byte order mark) with
// "{\rtf".
bool looksLikeRtf(QByteArrayView data);

// Replaces the document's content by what the data holds: RTF as a
// rich-edit control reads it, anything else as plain text, one paragraph per
// line. The document's default font is left as it is; RTF text carries its
// own font, size and styles. Bad input never throws, crashes or hangs; what
// can be recovered is recovered.
void readRtf(QByteArrayView data, QTextDocument& document);

// The text plainTextOf gives for the document readRtf makes of the data,
// without building the document: the description search's way, several
// times faster than reading into a document.
QString rtfPlainText(QByteArrayView data);

} // namespace richtext
