#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of every text stored in a database file.
namespace platform::cp1252 {

// One byte per character; characters without a Windows-1252 byte (and each
// surrogate pair) become "?".
QByteArray fromUnicode(QStringView text);
char fromUnicode(QChar c);
QString toUnicode(QByteArrayView bytes);
QChar toUnicode(unsigned char byte);
// True when the character has a Windows-1252 byte of its own.
bool canEncode(QChar c);

} // namespace platform::cp1252
