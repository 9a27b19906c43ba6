#pragma once

#include <QString>
#include <QTextDocument>

// The entry editor's side files: the description file, the cover copy and
// the cover preview page.
namespace editing {

// The five lines of "EditorPic.html" showing a picture at 217 x 217.
QString editorPicHtml(const QString& picturePath);
// Writes "EditorPic.html" into the temp folder and returns its path.
QString writeEditorPic(const QString& tempFolder, const QString& picturePath);

// The picture file dialog's filter, in the form the Prompter takes.
QString pictureFilter();
// The extension of a chosen file with its dot (".jpg"), or "" without one.
QString extensionOf(const QString& path);

// Copies a chosen picture into the image folder under a new cover name and
// returns that name. Nothing is left behind when the copy fails.
QString copyCover(const QString& source, const QString& imageFolder, const QDateTime& now);

// True when the document holds at least one line, as a rich-text box counts
// them: any character, a line break included.
bool hasLines(const QTextDocument& document);

} // namespace editing
