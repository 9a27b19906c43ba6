/*
 * Turns an RTF byte view into tokens, one per call. next() skips bare line ends, returns braces as
 * group tokens and hands a backslash to readControl(); any other byte starts a run of plain bytes.
 * readControl() reads control symbols, \'hh bytes, and control words with an optional signed
 * number, and for \binN it also takes the raw bytes that follow. Tokens hold views into the input,
 * so the input must outlive them; m_pos only ever moves forward.
 */
#include "richtext/RtfTokenizer.h"

#include <limits>

namespace richtext {
namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfToken RtfTokenizer::next()
{
    RtfToken token;
    // When the input is used up, the default token of kind End is returned, and every later call
    // returns End again.
    while (m_pos < m_input.size()) {
        const char c = m_input[m_pos];
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        if (c == '{') {
            ++m_pos;
            token.kind = RtfToken::GroupStart;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.kind = RtfToken::GroupEnd;
            return token;
        }
        if (c == '\\')
            return readControl();

        // The run also stops before a line end, so line ends never enter data: "ab\r\ncd" gives
        // Text "ab", then Text "cd".
        const qsizetype start = m_pos;
        while (m_pos < m_input.size()) {
            const char t = m_input[m_pos];
            if (t == '\\' || t == '{' || t == '}' || t == '\r' || t == '\n')
                break;
            ++m_pos;
        }
        token.kind = RtfToken::Text;
        token.data = m_input.sliced(start, m_pos - start);
        return token;
    }
    return token;
}

RtfToken RtfTokenizer::readControl()
{
    RtfToken token;
    ++m_pos; // the backslash
    if (m_pos >= m_input.size())
        return token; // a lone backslash at the very end: nothing more to read

    const char c = m_input[m_pos];
    // Only one byte after the backslash is consumed, so for CR LF the LF is later skipped as a
    // bare line end.
    if (c == '\r' || c == '\n') {
        ++m_pos;
        token.kind = RtfToken::ControlWord;
        token.word = "par";
        return token;
    }
    if (!isLetter(c)) {
        ++m_pos;
        // Up to two hex digits are read; with none, as in \'zz, the token falls back to
        // ControlSymbol with symbol '\''.
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < m_input.size() && hexValue(m_input[m_pos]) >= 0) {
                value = value * 16 + hexValue(m_input[m_pos]);
                ++m_pos;
                ++digits;
            }
            if (digits > 0) {
                token.kind = RtfToken::HexByte;
                token.byte = static_cast<unsigned char>(value);
                return token;
            }
        }
        token.kind = RtfToken::ControlSymbol;
        token.symbol = c;
        return token;
    }

    const qsizetype start = m_pos;
    while (m_pos < m_input.size() && isLetter(m_input[m_pos]))
        ++m_pos;
    token.kind = RtfToken::ControlWord;
    token.word = m_input.sliced(start, m_pos - start);

    bool negative = false;
    // A minus counts only when a digit follows, so in "\foo-x" the '-' is left to be read as text.
    if (m_pos + 1 < m_input.size() && m_input[m_pos] == '-' && isDigit(m_input[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < m_input.size() && isDigit(m_input[m_pos])) {
        // Clamped rather than wrapped, so absurd numbers stay absurd.
        long long value = 0;
        while (m_pos < m_input.size() && isDigit(m_input[m_pos])) {
            // Once value passes INT_MAX, digits are still consumed but no longer added, so the
            // long long stays below INT_MAX*10+10; \fs99999999999 ends as INT_MAX.
            if (value <= std::numeric_limits<int>::max())
                value = value * 10 + (m_input[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            value = -value;
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<int>::max();
        if (value < std::numeric_limits<int>::min())
            value = std::numeric_limits<int>::min();
        token.hasParameter = true;
        token.parameter = static_cast<int>(value);
    }
    // One space after a control word is its delimiter and is not part of the following text.
    if (m_pos < m_input.size() && m_input[m_pos] == ' ')
        ++m_pos;

    // \bin without a number stays a ControlWord; with one, the length is clamped to 0..remaining,
    // so a negative count takes nothing and an oversized one takes the rest.
    if (token.word == "bin" && token.hasParameter) {
        const qsizetype length = qBound<qsizetype>(0, qsizetype(token.parameter), m_input.size() - m_pos);
        token.kind = RtfToken::Binary;
        token.data = m_input.sliced(m_pos, length);
        m_pos += length;
    }
    return token;
}

} // namespace richtext
