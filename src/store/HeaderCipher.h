#pragma once

#include <QByteArray>
#include <QString>

// The 16-bit running-key stream cipher and the 6-bit text encoding that keep
// the property text of the header record (and the product-search pieces)
// printable and not readable at a glance.
namespace store {

constexpr quint16 HeaderKey = 0x6B2D;
constexpr quint16 SearchKey = 0x1D73;
constexpr quint16 CipherMultiplier = 0x5F37;
constexpr quint16 CipherAddend = 0x2A91;

// Same length out as in. The key stream advances with the enciphered byte in
// both directions.
QByteArray EncryptText(const QByteArray& plain, quint16 key);
QByteArray DecryptText(const QByteArray& cipher, quint16 key);

// Base64 alphabet, little-endian groups of three bytes, least significant six
// bits first, no padding: m bytes give 4*(m/3) + (m%3 ? m%3+1 : 0) characters.
QByteArray Encode64(const QByteArray& bytes);
// Characters outside the alphabet count as 0; a single left-over character
// gives nothing.
QByteArray Decode64(const QByteArray& text);
// True when every character belongs to the alphabet and no single character
// is left over, i.e. the text is something Encode64 could have written.
bool isWellFormed64(const QByteArray& text);

QByteArray EncryptAndEncode(const QByteArray& plain, quint16 key);
QByteArray DecodeAndDecrypt(const QByteArray& text, quint16 key);

// Text versions: the property text and the search pieces are Windows-1252.
QString EncryptAndEncode(const QString& plain, quint16 key);
QString DecodeAndDecrypt(const QString& text, quint16 key);

} // namespace store
