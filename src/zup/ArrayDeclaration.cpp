/*
 * Encodes text as Windows-1252 and formats its bytes as a three-line constant array declaration
 * with a matching length constant.
 */
#include "zup/ArrayDeclaration.h"

#include "platform/Win1252.h"

namespace zup {

QStringList arrayDeclaration(const QString& text, const QString& arrayName)
{
    const QByteArray bytes = platform::cp1252::fromUnicode(text);
    const QString length = QString::number(bytes.size());
    QStringList codes;
    // Each byte goes through unsigned char, so codes above 127 print as positive numbers: "é"
    // gives 233, not -23.
    for (const char byte : bytes)
        codes << QString::number(static_cast<unsigned char>(byte));
    return {
        QStringLiteral("const"),
        QStringLiteral("length_") + arrayName + QStringLiteral(" = ") + length + QLatin1Char(';'),
        arrayName + QStringLiteral(" array[1..") + length + QStringLiteral("] of Integer = (")
            + codes.join(QLatin1Char(',')) + QStringLiteral(");"),
    };
}

} // namespace zup
