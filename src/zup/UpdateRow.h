#pragma once

#include <QString>

namespace zup {

// Row icons of the update list, in the legend's order.
enum RowIcon { NoIcon = -1, IconCurrent = 0, IconDue = 1, IconDownloaded = 2, IconFailed = 3 };

inline const QString StatusCurrent = QStringLiteral("Datei ist aktuell.");
inline const QString StatusDone = QStringLiteral("Fertig.");
inline const QString StatusFailed = QStringLiteral("Fehler beim Download.");
inline const QString StatusInstalled = QStringLiteral("Update installiert.");

// One row of the update list. The texts are kept plain: the highlight
// markup of a due row exists only on the screen (markedText), so no path,
// address or comparison ever meets a "<hi>".
struct UpdateRow {
    QString name; // "Name": the file name (the row caption)
    QString installed; // "Lokal"
    QString offered; // "Internet"
    QString status; // "Status"
    QString address; // "Url"
    QString application; // "Zugehörig": the application key name
    QString folder; // "Installationsverzeichnis", ending with "/"
    QString sha256; // the list's checksum, empty when it has none
    bool due = false; // shown highlighted: the file is missing or older
    bool captionMarked = false; // the caption's highlight, gone after the installation step
    int icon = NoIcon;
    int progress = -1; // a progress bar in the status cell, -1 for none
    bool downloaded = false; // fetched and checked in this run
};

// The list view's highlight markup: every occurrence of name in text
// wrapped in "<hi>" and "</hi>".
QString markedText(const QString& text, const QString& name);
// The markup removed again.
QString withoutMarkup(const QString& text);

} // namespace zup
