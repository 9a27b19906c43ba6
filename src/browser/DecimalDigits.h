#pragma once

#include <QtGlobal>

namespace browser {

// The decimal text of `value` ("-" first when negative) at the end of
// `buffer`; returns where it starts. For the passes' many numbers, without
// the general number formatter.
inline const char* decimalDigits(qint64 value, char (&buffer)[20])
{
    char* at = buffer + sizeof buffer; // 19 digits and the sign fit
    // Counted in the negative range so the smallest value needs no special case.
    qint64 rest = value < 0 ? value : -value;
    do {
        *--at = char('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--at = '-';
    return at;
}

} // namespace browser
