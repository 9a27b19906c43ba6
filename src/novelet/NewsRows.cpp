/*
 * Builds the rows of the news window's list from change records. This covers the wrapping rule,
 * the rows shown when the window opens with or without a change log, and the rows for a clicked
 * tree node. Every path goes through AddWrappedText, which appends to the list it is given, so
 * items follow in call order and each ends with an empty row.
 */
#include "novelet/NewsRows.h"

#include "novelet/ChangeLogFile.h"

namespace novelet {

namespace {

const QString kDankeAn = QStringLiteral("Danke an: ");

// How many characters the next row takes from a text longer than width.
qsizetype cutPosition(const QString& text, int width)
{
    qsizetype last = 0; // 1-based positions of the last two blanks
    qsizetype secondToLast = 0;
    for (qsizetype i = 0; i < width && i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' ')) {
            secondToLast = last;
            last = i + 1;
        }
    }
    // For "aa bb cc dd" with width 8, the blanks within the width are at positions 3 and 6, so the
    // cut is 3. That gives the row "aa " and leaves "bb cc dd", which fits as the last row.
    if (secondToLast > 0)
        return secondToLast;
    // With no blank, an 80-character word at width 70 is cut after 70 characters.
    return last > 0 ? last : width;
}

} // namespace

void AddWrappedText(QList<NewsRow>& list, QString text, QString thanks, int width, int icon)
{
    // A width of zero or less still takes one character per row.
    width = qMax(width, 1);
    bool first = true;
    auto addRow = [&](const QString& rowText) {
        list.append({first ? icon : NoIcon, rowText});
        first = false;
    };
    // A text exactly width long stays one row, and an empty text still yields one empty row
    // carrying the icon.
    while (text.size() > width) {
        const qsizetype cut = cutPosition(text, width);
        addRow(text.left(cut));
        text.remove(0, cut);
    }
    addRow(text);

    // Both the stored form "Danke an: X" of a tree node and the bare name X give the same rows.
    if (thanks.startsWith(kDankeAn))
        thanks.remove(0, kDankeAn.size());
    if (!thanks.isEmpty()) {
        list.append({IconDanksagung, QStringLiteral("Besonderer Dank geht hier an ") + thanks
                                         + QStringLiteral(" für die Unterstützung")});
        list.append({NoIcon, QStringLiteral("bei diesem Thema.")});
    }
    list.append({NoIcon, QString()});
}

QList<NewsRow> changeLogRows(const QList<ChangeRecord>& records)
{
    QList<NewsRow> rows;
    for (const ChangeRecord& r : records)
        AddWrappedText(rows, r.Text, r.Danke, 70, r.Art);
    return rows;
}

QList<NewsRow> missingChangeLogRows(const QString& folder)
{
    QList<NewsRow> rows;
    AddWrappedText(rows, QStringLiteral("Schwerwiegender Fehler!"), {}, 70, BehobenerFehler);
    // The file name as it is looked for: the folder is case-sensitive here.
    const QString message =
        QStringLiteral("Im Verzeichnis \"") + folder + QStringLiteral("\" wurde die Datei \"")
        + changeLogFileName()
        + QStringLiteral("\" nicht gefunden, diese ist jedoch zur Benutzung der libNovelet.so zwingend "
                         "erforderlich, eine Ausführung ohne diese Datei ist nicht möglich.");
    AddWrappedText(rows, message, {}, 70, NoIcon);
    return rows;
}

ClickOutcome treeClickRows(const ClickedNode& node, const QList<ChangeRecord>& records)
{
    ClickOutcome out;
    const qsizetype dots = node.text.count(QLatin1Char('.'));
    QString withoutDots = node.text;
    withoutDots.remove(QLatin1Char('.'));
    const QString dankeAn = QStringLiteral("Danke an");

    // A thanks node whose name happens to hold three dots adds to the list
    // instead of replacing it; the program has always done so.
    QString thanks;
    if (dots == 3 && withoutDots.startsWith(dankeAn)) {
        out.clearList = false;
        thanks = withoutDots;
    } else if (node.hasChildren && node.firstChildText.startsWith(dankeAn)) {
        thanks = node.firstChildText;
    }

    if (dots == 3 && node.text.size() <= 15 && node.hasParent) {
        // A version node: the items of its program and version.
        AddWrappedText(out.rows,
                       QStringLiteral("Neuerungen in ") + node.parentText + QStringLiteral(", Version ")
                           + node.text,
                       {}, 70, IconAnwendung);
        for (const ChangeRecord& r : records) {
            // Both program and version must match, because the same version text can stand under
            // two programs.
            if (r.Programm == node.parentText && r.ChangeVersion == node.text)
                AddWrappedText(out.rows, r.Text, r.Danke, 70, r.Art);
        }
    } else if (node.icon == IconAnwendung) {
        AddWrappedText(out.rows, QStringLiteral("Alle Nerungen von ") + node.text, {}, 80, IconAnwendung);
        for (const ChangeRecord& r : records) {
            if (r.Programm == node.text)
                AddWrappedText(out.rows, QLatin1Char('V') + r.ChangeVersion + QStringLiteral(": ") + r.Text,
                               r.Danke, 80, r.Art);
        }
    } else {
        // For a thanks node, thanks holds its text without dots, and AddWrappedText strips the
        // "Danke an: " in front of the name.
        AddWrappedText(out.rows, node.text, thanks, 80, node.icon);
    }
    return out;
}

} // namespace novelet
