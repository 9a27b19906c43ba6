#pragma once

#include <QByteArray>
#include <QTextDocument>

namespace richtext {

// The document as RTF in the form a Windows rich-edit control writes:
//   {\rtf1\ansi\ansicpg1252\deff0\deflang1031{\fonttbl...}{\colortbl ;...}
//   \viewkind4\uc1\pard ... \par
//   }
// Character properties are written only where they change; characters of
// Windows-1252 as \'hh, all others as \uN?. Bullets are written the rich-edit
// way, so that every RTF reader shows them.
QByteArray writeRtf(const QTextDocument& document);

} // namespace richtext
