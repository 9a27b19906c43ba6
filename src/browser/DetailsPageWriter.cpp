/*
 * Builds the details page for one film record as HTML lines, encodes them as Windows-1252 with CR
 * LF, and writes them in one atomic replacement. detailsPageLines assembles fixed sections: cover
 * and description, film data, cast, medium, an optional lending block, extras and miscellany. Each
 * section is a black heading bar followed by a table that tableOpen starts with one row and
 * tableClose ends. Record texts pass through escaped; numbers, dates and the description fragment
 * go in unchanged. WriteDetailsPage chains detailsPageLines, detailsPageBytes and the atomic
 * write.
 */
#include "browser/DetailsPageWriter.h"

#include "browser/RowBuilder.h"

#include "platform/FileIo.h"
#include "platform/Win1252.h"
#include "store/HeaderScan.h"
#include "store/SideFiles.h"

namespace browser::details {
namespace {

// Record texts are the user's own words, never markup.
QString escaped(const QString& text)
{
    // The reserve is only the input size; every escape grows the output, e.g. "Tom & Jerry" (11
    // characters) becomes "Tom &amp; Jerry" (15). Apostrophes stay as they are, and every
    // attribute on the page uses double quotes.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The page asks "not 0", so a damaged byte reads as "Ja." here.
QString yesNo(bool value)
{
    return value ? QStringLiteral("Ja.") : QStringLiteral("Nein.");
}

QString actorText(const store::FilmRecord& record)
{
    QStringList actors;
    for (const QString& actor : record.Darsteller) {
        if (!actor.isEmpty())
            actors << escaped(actor);
    }
    // Empty actor slots are skipped and the rest joined with a bare comma, e.g. {"A", "", "B"}
    // gives "A,B"; when all slots are empty the fixed text stands instead.
    return actors.isEmpty() ? QStringLiteral("Keine Darsteller angegeben.") : actors.join(u',');
}

void tableOpen(QStringList& lines)
{
    lines << QStringLiteral("<table border=\"0\">") << QStringLiteral(" <tr>");
}

void tableClose(QStringList& lines)
{
    lines << QStringLiteral(" </tr>") << QStringLiteral("</table>");
}

// A black heading bar across the page.
void heading(QStringList& lines, const QString& title)
{
    tableOpen(lines);
    // The title goes in unescaped, so only fixed texts are passed as titles.
    lines << QStringLiteral("  <td width=\"700\" bgcolor=\"#000000\"><font color=\"#FFFFFF\"><b>") + title
                 + QStringLiteral("</b></font></td>");
    tableClose(lines);
}

QString cell(int width, const QString& label, const QString& value)
{
    // The value is appended after the arg calls, so a "%1" or "%2" inside record text is never
    // taken for a placeholder.
    return QStringLiteral("  <td width=\"%1\"><b>%2</b> ").arg(width).arg(label) + value
           + QStringLiteral("</td>");
}

// A label above its value; the labels of these cells end in "</b> <br>".
QString stackedCell(int width, const QString& label, const QString& value)
{
    return QStringLiteral("  <td width=\"%1\"><b>%2</b> <br>").arg(width).arg(label) + value
           + QStringLiteral("</br></td>");
}

void lendingBlock(QStringList& lines, const store::FilmRecord& record)
{
    lines << QStringLiteral("<br></br>");
    heading(lines, QStringLiteral("Verleihinformationen"));
    tableOpen(lines);
    // GetOut only chooses the status text and the labels; the person and date of the last lending
    // are shown in both cases.
    const bool lent = record.GetOut;
    lines << stackedCell(200, QStringLiteral("Status:"),
                         lent ? QStringLiteral("Derzeit verliehen.") : QStringLiteral("Nicht verliehen."));
    lines << stackedCell(250,
                         lent ? QStringLiteral("Verliehen an:") : QStringLiteral("Zuletzt verliehen an:"),
                         escaped(record.GetOutTo));
    lines << stackedCell(150,
                         lent ? QStringLiteral("Verliehen am:") : QStringLiteral("Zuletzt verliehen am:"),
                         oleShortDate(record.GetOutAt));
    tableClose(lines);
}

} // namespace

QString detailsCaption(const QString& name)
{
    return QStringLiteral("Details zu ") + name;
}

QStringList detailsPageLines(const store::FilmRecord& record, const PageContext& context)
{
    // Any mode other than store::FullAccess hides "Herkunft" and the whole lending block.
    const bool fullAccess = context.accessMode == store::FullAccess;
    const QString name = escaped(record.Name);
    QStringList lines;
    lines << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                            "\"http://www.w3.org/TR/html4/loose.dtd\">")
          << QStringLiteral("<html>") << QStringLiteral("<head>")
          << QStringLiteral("<title>Hintergrundinformationen zu ") + name + QStringLiteral("</title>")
          << QStringLiteral("<meta name=\"author\" content=\"Fimbrel Kelda\">") << QStringLiteral("</head>")
          << QStringLiteral("<body text=\"#000000\" bgcolor=\"#FFFFFF\" link=\"#FF0000\" "
                            "alink=\"#FF0000\" vlink=\"#FF0000\">");

    // Cover and description.
    tableOpen(lines);
    // The file name is added only when isSafeSideFileName accepts it, otherwise the source is the
    // bare folder. The whole source is escaped because it sits inside a quoted attribute. The
    // image is always drawn at 234 by 234.
    lines << QStringLiteral("  <td width=\"238\"><img src=\"")
                 + escaped(context.imageFolder
                           + (store::isSafeSideFileName(record.Imagename) ? record.Imagename : QString()))
                 + QStringLiteral("\" width=\"234\" height=\"234\"></img></td>")
          << QStringLiteral("  <td width=\"500\">") + context.descriptionFragment + QStringLiteral("</td>");
    tableClose(lines);

    heading(lines, QStringLiteral("Zum Film ..."));
    tableOpen(lines);
    // name was escaped once above and serves both the title and this cell.
    lines << QStringLiteral("  <td width=\"400\"><b>Name:</b> <i><font size=\"4\">") + name
                 + QStringLiteral("</font></i></td>")
          << cell(150, QStringLiteral("Genre:"), escaped(record.Genre))
          << cell(150, QStringLiteral("Nummer:"), QString::number(record.Nr));
    tableClose(lines);
    tableOpen(lines);
    // Numbers from QString::number need no escaping; the dates from oleShortDate go in as they
    // come.
    lines << stackedCell(175, QStringLiteral("Filmlänge in Minuten: "), QString::number(record.Filmlaenge))
          << stackedCell(175, QStringLiteral("Altersfreigabe:"), QString::number(record.Fsk))
          << stackedCell(175, QStringLiteral("Zuletzt gesehen:"), oleShortDate(record.LastView))
          << stackedCell(175, QStringLiteral("Wie oft gesehen:"), QString::number(record.TotalView));
    tableClose(lines);

    lines << QStringLiteral("<br></br>");
    heading(lines, QStringLiteral("Darsteller und mehr"));
    tableOpen(lines);
    lines << cell(80, QStringLiteral("Jahr:"), QString::number(record.Jahr))
          << cell(200, QStringLiteral("Regie:"), escaped(record.Regisseur))
          << cell(420, QStringLiteral("Darsteller:"), actorText(record));
    tableClose(lines);

    lines << QStringLiteral("<br></br>");
    heading(lines, QStringLiteral("Medium"));
    tableOpen(lines);
    // The " </tr>" and " <tr>" pair inside the list ends the first row and begins a second, so
    // this table has two rows of three cells while tableOpen and tableClose still pair up.
    lines << cell(150, QStringLiteral("Format:"), escaped(record.Format))
          << cell(190, QStringLiteral("Quellmaterial:"), escaped(record.Quelle))
          << cell(260, QStringLiteral("Herkunft:"),
                  fullAccess ? escaped(record.Herkunft) : QStringLiteral("**READ-Only Modus**"))
          << QStringLiteral(" </tr>") << QStringLiteral(" <tr>")
          << cell(150, QStringLiteral("Medien Anzahl:"), QString::number(record.DiscCount))
          << cell(190, QStringLiteral("Bewertung:"),
                  QString::number(record.Note) + QStringLiteral(" Sterne"));
    // Count first, then ", " and the escaped description when there is one, e.g. 2 and "Kratzer"
    // give "2, Kratzer"; with no description only "2".
    QString faults = QString::number(record.ErrorCount);
    if (!record.ErrorDesc.isEmpty())
        faults += QStringLiteral(", ") + escaped(record.ErrorDesc);
    lines << cell(260, QStringLiteral("Fehler:"), faults);
    tableClose(lines);

    if (fullAccess)
        lendingBlock(lines, record);

    lines << QStringLiteral("<br></br>");
    heading(lines, QStringLiteral("Extras"));
    tableOpen(lines);
    lines << cell(150, QStringLiteral("Stereo:"), yesNo(record.Stereo))
          << cell(150, QStringLiteral("Dolby:"), yesNo(record.Dolby))
          << cell(150, QStringLiteral("Mehrsprachig:"), yesNo(record.Audio))
          << cell(150, QStringLiteral("Untertitel:"), yesNo(record.Subtitles));
    tableClose(lines);

    lines << QStringLiteral("<br></br>");
    heading(lines, QStringLiteral("Sonstiges"));
    tableOpen(lines);
    // The same row break as in the medium table puts the two dates on separate rows.
    lines << QStringLiteral("  <td width=\"350\"><b>Eintrag zuletzt bearbeitet:</b></td>")
          << QStringLiteral("  <td width=\"200\">") + oleShortDate(record.LastEdit) + QStringLiteral("</td>")
          << QStringLiteral(" </tr>") << QStringLiteral(" <tr>")
          << QStringLiteral("  <td width=\"350\"><b>Letzter Online Abgleich Datenbank:</b></td>")
          << QStringLiteral("  <td width=\"200\">") + oleShortDate(record.OnlineAbgleich)
                 + QStringLiteral("</td>");
    tableClose(lines);
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

QByteArray detailsPageBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            // A character the code page has a byte for becomes that single byte; everything else
            // falls through to a numeric reference.
            if (platform::cp1252::canEncode(c)) {
                bytes += platform::cp1252::fromUnicode(c);
                continue;
            }
            char32_t code = c.unicode();
            // A valid surrogate pair is joined into one code point first, so U+1F600 is written as
            // "&#128512;", not as two references; a lone surrogate gets its own reference.
            if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, line.at(++i));
            bytes += "&#" + QByteArray::number(quint32(code)) + ';';
        }
        // Every line, the last one included, ends with CR LF.
        bytes += "\r\n";
    }
    return bytes;
}

void WriteDetailsPage(const store::FilmRecord& record, const QString& path, const PageContext& context)
{
    // The whole page is built in memory before anything touches the file.
    platform::writeFileAtomically(path, detailsPageBytes(detailsPageLines(record, context)));
}

} // namespace browser::details
