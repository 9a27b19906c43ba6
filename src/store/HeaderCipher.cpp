/*
 * Enciphers byte strings with a 16-bit running key and turns them into, and back out of, a
 * printable 6-bit text. EncryptAndEncode enciphers and then encodes; DecodeAndDecrypt decodes and
 * then deciphers, so both ends must use the same key. The QString versions convert through
 * Windows-1252 at both edges, so only characters that code page can hold come back unchanged.
 */
#include "store/HeaderCipher.h"

#include "platform/Win1252.h"

namespace store {

namespace {

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of alphabet. Characters outside it give -1, which Decode64 reads as 0 and isWellFormed64
// rejects.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

quint16 nextKey(quint8 cipherByte, quint16 key)
{
    // The next key is built from the enciphered byte, never the plain one, so DecryptText can
    // advance it from the bytes it reads and stay in step with EncryptText. The cast wraps the
    // result to 16 bits.
    return static_cast<quint16>((cipherByte + key) * CipherMultiplier + CipherAddend);
}

} // namespace

QByteArray EncryptText(const QByteArray& plain, quint16 key)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Only the key's high byte masks the plain byte.
        const quint8 c = static_cast<quint8>(plain[i]) ^ static_cast<quint8>(key >> 8);
        out[i] = static_cast<char>(c);
        key = nextKey(c, key);
    }
    return out;
}

QByteArray DecryptText(const QByteArray& cipher, quint16 key)
{
    QByteArray out(cipher.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const quint8 c = static_cast<quint8>(cipher[i]);
        out[i] = static_cast<char>(c ^ static_cast<quint8>(key >> 8));
        key = nextKey(c, key);
    }
    return out;
}

QByteArray Encode64(const QByteArray& bytes)
{
    QByteArray out;
    // The extra group of four covers the 2- or 3-character tail of an incomplete last group.
    out.reserve((bytes.size() / 3 + 1) * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype groupSize = qMin<qsizetype>(3, bytes.size() - i);
        quint32 n = 0;
        for (qsizetype j = 0; j < groupSize; ++j)
            n |= quint32(static_cast<quint8>(bytes[i + j])) << (8 * j);
        // A group of n bytes gives n+1 characters. For example, 4 bytes make one full group of 4
        // characters plus a 1-byte tail of 2 characters, 6 in all.
        for (qsizetype j = 0; j < groupSize + 1; ++j)
            out.append(alphabet[(n >> (6 * j)) & 63]);
    }
    return out;
}

QByteArray Decode64(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 2);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const qsizetype groupSize = qMin<qsizetype>(4, text.size() - i);
        if (groupSize < 2)
            break; // a single left-over character carries no whole byte
        quint32 n = 0;
        for (qsizetype j = 0; j < groupSize; ++j)
            n |= quint32(qMax(0, valueOf(text[i + j]))) << (6 * j);
        // A group of n characters gives n-1 bytes, so a 3-character tail yields 2 bytes.
        for (qsizetype j = 0; j < groupSize - 1; ++j)
            out.append(static_cast<char>((n >> (8 * j)) & 0xFF));
    }
    return out;
}

bool isWellFormed64(const QByteArray& text)
{
    // Encode64 leaves tails of 2 or 3 characters only, so a remainder of 1 can never come from it.
    if (text.size() % 4 == 1)
        return false;
    for (char c : text)
        if (valueOf(c) < 0)
            return false;
    return true;
}

QByteArray EncryptAndEncode(const QByteArray& plain, quint16 key)
{
    return Encode64(EncryptText(plain, key));
}

QByteArray DecodeAndDecrypt(const QByteArray& text, quint16 key)
{
    return DecryptText(Decode64(text), key);
}

QString EncryptAndEncode(const QString& plain, quint16 key)
{
    // The encoded bytes are plain ASCII, so Latin-1 maps them to characters one to one.
    return QString::fromLatin1(EncryptAndEncode(platform::cp1252::fromUnicode(plain), key));
}

QString DecodeAndDecrypt(const QString& text, quint16 key)
{
    return platform::cp1252::toUnicode(DecodeAndDecrypt(platform::cp1252::fromUnicode(text), key));
}

} // namespace store
