#pragma once

#include <QByteArrayView>

namespace richtext {

struct RtfToken {
    enum Kind {
        End,
        GroupStart,
        GroupEnd,
        ControlWord, // word, hasParameter, parameter
        ControlSymbol, // symbol: the character after the backslash
        Text, // data: a run of plain bytes without line ends
        HexByte, // byte: from \'hh
        Binary, // data: the raw bytes of \binN (cut at the end of input)
    };

    Kind kind = End;
    QByteArrayView word;
    bool hasParameter = false;
    int parameter = 0;
    char symbol = 0;
    unsigned char byte = 0;
    QByteArrayView data;
};

// Splits RTF into tokens. Bare line ends are dropped; a backslash before a
// line end reads as the control word "par". Never reads past the input,
// whatever it holds.
class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView input)
        : m_input(input)
    {
    }

    RtfToken next();
    qsizetype position() const { return m_pos; }

private:
    RtfToken readControl();

    QByteArrayView m_input;
    qsizetype m_pos = 0;
};

} // namespace richtext
