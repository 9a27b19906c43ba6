#pragma once

#include <QString>
#include <QTextDocument>

namespace richtext {

// The HTML fragment of a description for the details page: the document is
// walked character by character as the rich-text control `Cr` was, with
// `font`, `p`, `b`, `i`, `u`, `li` and `br` tags and a few entities.
// How the document answers the control's queries is described in
// docs/architecture.md, section "Rich text".
QString RTFtoHTML(const QTextDocument& document);

// Maps a character size in points to an HTML font size 1..7.
int htmlFontSize(int points);

// Replaces every run of 2 or more blanks by as many "&nbsp;", in pieces of at
// most 100; a single blank left over at the end of a run stays a blank.
QString replaceBlankRuns(const QString& html);

} // namespace richtext
