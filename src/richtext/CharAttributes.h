#pragma once

#include <QFont>
#include <QRgb>
#include <QString>
#include <QTextCharFormat>
#include <optional>

namespace richtext {

// A character's formatting as a rich-edit control reports it: the format's
// own properties, with the document's default font for whatever the format
// leaves open.
struct CharAttributes {
    QString family;
    qreal pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::optional<QRgb> colour; // empty: the automatic text colour

    bool operator==(const CharAttributes&) const = default;
};

CharAttributes effectiveAttributes(const QTextCharFormat& format, const QFont& documentFont);

} // namespace richtext
