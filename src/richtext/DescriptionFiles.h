#pragma once

#include <QString>
#include <QTextDocument>

namespace richtext {

// Loads a description file into the document: RTF, or plain text when the
// file is not RTF. The document's default font is left as it is. The file
// is read under the side-file rule (platform::readSideFile): a regular file
// inside its folder, links resolved, at most 64 MB.
// Throws platform::FileError when the file cannot be read or is refused.
void loadDescription(const QString& path, QTextDocument& document);

// Saves the document as an RTF description file. The file is replaced in one
// step, so a failed save leaves the old description whole.
// Throws platform::FileError when the file cannot be written.
void saveDescription(const QString& path, const QTextDocument& document);

// The plain text of a description file as plainTextOf gives it for the
// document loadDescription makes, without building the document.
// Throws platform::FileError as loadDescription.
QString loadDescriptionPlainText(const QString& path);

// The plain text of a description file (see plainTextOf), or "" when the
// file is missing, unreadable or refused; problem (when given) then gets the
// German reason, except for a missing file.
QString descriptionPlainText(const QString& path, QString* problem = nullptr);

// The HTML fragment of a description file (see RTFtoHTML), read as the
// rich-text box reads it, or "" as descriptionPlainText.
QString descriptionHtml(const QString& path, QString* problem = nullptr);

} // namespace richtext
