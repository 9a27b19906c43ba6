#pragma once

#include <QString>
#include <QStringList>

namespace zup {

// The developer tool's conversion: a constant integer array holding the
// Windows-1252 codes of text, with a length constant:
//   const
//   length_X = 3;
//   X array[1..3] of Integer = (65,98,99);
// Characters without a Windows-1252 code count as "?" (63).
QStringList arrayDeclaration(const QString& text, const QString& arrayName);

} // namespace zup
