#pragma once

#include <QChar>
#include <QStringView>

// Single-byte code pages of the RTF files that descriptions come in. Windows
// code page numbers; the Symbol font and other symbol fonts get pseudo numbers
// of their own, since their bytes are glyph numbers rather than characters.
namespace richtext::codepages {

constexpr int Symbol = 42; // as Windows' CP_SYMBOL
constexpr int OtherSymbolFont = -42; // Wingdings and friends
constexpr int Default = 1252;

// Code page for an RTF \fcharset value; charset 1 ("default") and unknown
// charsets give the document's code page.
int codePageForCharset(int charset, int documentCodePage);

// Code page of a font from the font table: the charset's code page; for
// charset 2 the Symbol font's table or, for other symbol fonts, theirs.
int codePageForFont(int charset, QStringView fontName, int documentCodePage);

// True when bytes of this code page can be decoded; other code pages are
// read as Windows-1252.
bool isSupported(int codePage);

// One byte of the code page as a character; bytes the code page leaves
// undefined become U+FFFD.
QChar toUnicode(int codePage, unsigned char byte);

} // namespace richtext::codepages
