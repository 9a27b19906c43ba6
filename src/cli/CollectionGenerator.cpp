/*
 * Builds a synthetic film-collection database from a seed: one Dice, seeded once, drives every
 * random choice, and the draws are made in a fixed order. film() fills each record from the fixed
 * German word lists, and optional description RTF files and cover pictures are written into a
 * staging folder. generateCollection reads the side-file names of the database it replaces before
 * writing anything. It then streams the header and records through an atomic writer in batches,
 * moves the staged files into the image folder and commits. Only after that does it delete the old
 * database's side files, and only when no other database shares the folder.
 */
#include "cli/CollectionGenerator.h"

#include "store/Conversion.h"
#include "store/FilmRecord.h"
#include "store/VersionProbe.h"
#include "store/HeaderBlock.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/GermanFormat.h"
#include "platform/OleDate.h"
#include "platform/Win1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSet>
#include <QStringList>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

// std::mt19937_64 produces the same sequence everywhere; the standard
// distributions do not, so bounded draws are done here.
class Dice {
public:
    explicit Dice(quint64 seed)
        : m_engine(seed)
    {
    }
    // Reduces the 64-bit draw modulo bound, so bound must be positive; below(4) yields 0 to 3.
    int below(int bound) { return static_cast<int>(m_engine() % quint64(bound)); }
    // Both ends are inclusive: between(1, 3) calls below(3) and adds 1, giving 1, 2 or 3.
    int between(int low, int high) { return low + below(high - low + 1); }
    // True for draws 0 to percent-1, so chance(30) succeeds on 30 of the 100 values.
    bool chance(int percent) { return below(100) < percent; }
    template <typename List>
    const auto& pick(const List& list)
    {
        // The list must not be empty; the returned reference points into the list, so a temporary
        // list (as in film()) may only be used within the same expression.
        return list[below(static_cast<int>(list.size()))];
    }

private:
    std::mt19937_64 m_engine;
};

// Weak adjective endings fit every gender after the definite article.
const QStringList TitleAdjectives = {
    "letzte",    "lange",  "geheime", "kleine",      "dritte", "stille",
    "verlorene", "schöne", "große",   "gefährliche", "müde",   "späte",
};
// Each noun starts with its article and a single space; title() splits there to insert the
// adjective.
const QStringList TitleNouns = {
    "Die Reise",  "Die Nacht", "Die Brücke", "Die Spur",   "Die Insel",  "Die Straße",
    "Der Sommer", "Die Stadt", "Die Flucht", "Die Küste",  "Die Grenze", "Das Haus",
    "Das Spiel",  "Der Weg",   "Der Zug",    "Das Zimmer",
};
// The three empty entries make 3 of the 11 titles end without a suffix.
const QStringList TitleEnds = {
    "",          "",           "",         " nach Köln",  " am Meer",          " im Schnee",
    " – Teil 2", " ohne Ende", " von Ærø", " in Übersee", " (Director’s Cut)",
};
const QStringList Genres = {
    "Drama",     "Komödie",       "Krimi",        "Thriller", "Science-Fiction", "Western",
    "Abenteuer", "Dokumentation", "Zeichentrick", "Horror",   "Unbekannt",
};
const QStringList Formats = {"DVD", "VHS", "DivX auf CD", "DivX auf DVD", "Blu-ray", "Unbekannt"};
const QStringList Origins = {"Deutschland", "USA", "Frankreich", "Österreich", "Italien", "Unbekannt"};
const QStringList Sources = {"Kauf-DVD", "TV-Aufnahme", "Leih-Video", "Download", "Unbekannt"};
const QStringList FirstNames = {
    "Anna",   "Bernd",  "Clara", "Dieter", "Elif", "Frank", "Greta", "Hans",  "Ines",
    "Jürgen", "Katrin", "Lars",  "Marie",  "Nils", "Olga",  "Paul",  "Renée", "Sönke",
};
const QStringList LastNames = {
    "Adler", "Bäcker", "Curtius", "Dörr",      "Engel",  "Fischer", "Groß",    "Hoffmann",
    "Imhof", "Jäger",  "Keller",  "Lindström", "Maurer", "Neumann", "Özdemir", "Pohl",
};
const QStringList Borrowers = {"Max Becker", "Lena Kraus", "Onkel Heinz", "Nachbarin Weiß"};
const QStringList Sentences = {
    "Ein Film über eine Freundschaft, die alle Grenzen überwindet.",
    "Spannend bis zur letzten Minute; die Musik ist großartig.",
    "Die Geschichte spielt im Sommer 1962 an der Küste.",
    "Nach einer wahren Begebenheit – mit {geschweiften} Klammern und \\ Rückstrich.",
    "Bildqualität gut, Ton etwas leise.",
};

// Longer descriptions are made of these, a few a paragraph, in any order;
// "%1" is a place, so that a place's name is in some descriptions only.
const QStringList LongSentences = {
    "Gedreht wurde im Herbst in %1, mit Laien aus der Gegend in den Nebenrollen.",
    "Die Handlung spielt in %1 kurz nach der Wende.",
    "Ihre Reise führt die beiden über %1 bis an die Grenze.",
    "In %1 lief der Film monatelang im selben kleinen Kino.",
    "Ein junger Mann kehrt nach Jahren in sein Dorf zurück und findet nichts so vor, wie er es verlassen "
    "hat.",
    "Die Kamera bleibt dicht bei den Figuren, die Dialoge sind knapp, die Musik hält sich zurück.",
    "Gedreht wurde an Originalschauplätzen in der Nähe von München und an der Ostsee.",
    "Die Kritik lobte vor allem das Spiel der Hauptdarstellerin und die ruhige, großzügige Bildsprache.",
    "Nach der Premiere auf dem Festival lief der Film über ein Jahr in den Programmkinos.",
    "Im Sommer 1962 treffen sich drei Freunde zum letzten Mal an der Küste.",
    "Der Winter in den Bergen ist lang, und das Geld reicht nur bis Weihnachten.",
    "Eine Zugfahrt quer durch Europa wird für die Familie zur Reise in die eigene Vergangenheit.",
    "Die Ermittlerin folgt einer Spur, die bis in die Nachkriegszeit zurückreicht.",
    "Als das Hotel schließen soll, wehren sich die Angestellten auf ihre eigene Weise.",
    "Zwei Schwestern erben ein Haus am See und mit ihm ein Geheimnis.",
    "Der Ton ist auf dieser Ausgabe etwas leise, das Bild dagegen sehr gut restauriert.",
    "Als Extras gibt es einen Audiokommentar, entfallene Szenen und ein Interview mit der Regisseurin.",
    "Die Geschichte beruht lose auf einem Roman, der in den Fünfzigerjahren ein Bestseller war.",
    "Der Schluss lässt offen, ob der Held tatsächlich nach Hause zurückkehrt.",
    "Die Nebenrollen sind mit bekannten Gesichtern aus dem Fernsehen besetzt.",
    "Am Ende steht eine Versöhnung, die niemand mehr erwartet hätte.",
    "Die Farben wirken warm, fast wie auf alten Urlaubsfotos.",
    "Manche Szenen wurden nachts im Hafen von Hamburg gedreht, bei echtem Regen.",
    "Ein Film für einen ruhigen Abend – mit {geschweiften} Klammern und \\ Rückstrich im Text.",
};
// Substituted for "%1" in LongSentences.
const QStringList Places = {
    "Aachen",    "Bamberg",   "Bautzen",    "Bremerhaven", "Cottbus",     "Darmstadt",  "Eisenach",
    "Flensburg", "Freiburg",  "Fulda",      "Görlitz",     "Göttingen",   "Greifswald", "Halle",
    "Hameln",    "Husum",     "Ingolstadt", "Jena",        "Kassel",      "Kiel",       "Koblenz",
    "Konstanz",  "Landshut",  "Lübeck",     "Lüneburg",    "Magdeburg",   "Mainz",      "Marburg",
    "Meißen",    "Münster",   "Passau",     "Potsdam",     "Quedlinburg", "Regensburg", "Rostock",
    "Schwerin",  "Stralsund", "Trier",      "Tübingen",    "Ulm",         "Weimar",     "Wismar",
    "Würzburg",  "Zwickau",   "Wien",       "Graz",        "Basel",       "Bozen",
};
// Character formatting as the rich-edit box writes it: on, then off.
const QList<QPair<QByteArray, QByteArray>> Emphases = {
    {"\\b ", "\\b0 "},      {"\\i ", "\\i0 "},           {"\\ul ", "\\ulnone "}, {"\\cf1 ", "\\cf0 "},
    {"\\fs20 ", "\\fs17 "}, {"\\cf2\\b ", "\\cf0\\b0 "}, {"\\f1 ", "\\f0 "},
};

constexpr double NeverMatched = 39448.0; // 1 January 2008, the editor's "never"

QString personName(Dice& dice)
{
    return dice.pick(FirstNames) + QLatin1Char(' ') + dice.pick(LastNames);
}

// Adds a random adjective and ending to a noun; for index 13, 1010, 2007 and so on (index % 997 ==
// 13) it returns 255 'ß' characters instead and draws nothing from the dice.
QString title(Dice& dice, qint64 index)
{
    // Now and then a title of exactly the full capacity, as real
    // collections with long series titles have.
    if (index % 997 == 13)
        return QString(255, QChar(u'ß'));
    const QString noun = dice.pick(TitleNouns);
    const qsizetype space = noun.indexOf(QLatin1Char(' '));
    // With "Die Reise", space is 3, so left(4) "Die " + "letzte" + mid(3) " Reise" + " am Meer"
    // gives "Die letzte Reise am Meer".
    return noun.left(space + 1) + dice.pick(TitleAdjectives) + noun.mid(space) + dice.pick(TitleEnds);
}

// Time stamps follow from the seed: a base day in 2020-2022 plus offsets.
double baseDate(quint64 seed)
{
    // Seed 1234 gives 1 January 2020 plus 234 days; the result is an OLE day count with no time of
    // day.
    return platform::toOleDate(QDate(2020, 1, 1)) + double(seed % 1000);
}

double dayAndTime(Dice& dice, double base, int maxDaysBack)
{
    // Goes back a whole number of days (0 to maxDaysBack-1) and adds a time of day in whole
    // seconds; a draw of 43200 adds 0.5, which is noon.
    return base - dice.below(maxDaysBack) + dice.below(86400) / 86400.0;
}

// Formats the stamp with the German short date and long time and strips the dots and colons,
// leaving only the digits as those formatters write them.
QString stampDigits(double oleDate)
{
    const QDateTime when = platform::fromOleDate(oleDate);
    QString text = platform::german::shortDate(when.date()) + platform::german::longTime(when.time());
    text.remove(QLatin1Char('.'));
    text.remove(QLatin1Char(':'));
    return text;
}

// Names are built from the time stamp, optional random digits and the suffix. If a name is already
// in taken, the time moves forward one second and the random digits are drawn again. Each name
// returned is added to taken, so names never repeat within a run.
QString uniqueName(Dice& dice, double when, const QString& suffix, bool randomDigits, QSet<QString>& taken)
{
    for (;;) {
        const QString name = stampDigits(when)
                             + (randomDigits ? QString::number(dice.between(1000, 9999)) : QString())
                             + suffix;
        if (!taken.contains(name)) {
            taken.insert(name);
            return name;
        }
        when += 1.0 / 86400.0;
    }
}

// JPEG when Qt's jpeg plugin is there (it normally is), PNG otherwise.
const char* coverFormat()
{
    // The static checks the plugin list once per process; coverFormat and coverSuffix therefore
    // always agree.
    static const bool jpeg = QImageWriter::supportedImageFormats().contains("jpeg");
    return jpeg ? "jpeg" : "png";
}

QString coverSuffix()
{
    return QLatin1String(qstrcmp(coverFormat(), "jpeg") == 0 ? ".jpg" : ".png");
}

// Paints a background colour with one horizontal band of another colour and encodes it at quality
// 80. The six colour draws come before the band position, so the dice order is fixed.
QByteArray coverPicture(Dice& dice, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb background = qRgb(dice.below(256), dice.below(256), dice.below(256));
    const QRgb band = qRgb(dice.below(256), dice.below(256), dice.below(256));
    // The band's place and height scale with the picture (60 x 90 as ever).
    const int bandTop = dice.between(10, 60) * height / 90;
    // 20/90 of the height, at least one line: height 180 gives 40, and height 4 gives 0, raised to
    // 1.
    const int bandHeight = qMax(1, 20 * height / 90);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (y >= bandTop && y < bandTop + bandHeight) ? band : background;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, coverFormat());
    writer.setQuality(80);
    writer.write(image);
    return bytes;
}

QString descriptionText(Dice& dice, const store::FilmRecord& film)
{
    // The title comes first, then 1 to 3 sentences, one per line; richEditRtf turns each line end
    // into \par.
    QStringList lines{film.Name};
    for (int i = dice.between(1, 3); i > 0; --i)
        lines.append(dice.pick(Sentences));
    return lines.join(QLatin1Char('\n'));
}

// Text as RTF: Windows-1252, characters beyond ASCII as \'hh, braces and
// backslashes escaped, a line end as \par.
QByteArray rtfText(const QString& text)
{
    QByteArray body;
    // Escaping is done on Windows-1252 bytes, not on Unicode characters, so each non-ASCII
    // character becomes one byte first.
    const QByteArray bytes = platform::cp1252::fromUnicode(text);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Braces and backslashes are RTF syntax, so they are prefixed with a backslash: "{"
        // becomes "\{".
        if (c == '\\' || c == '{' || c == '}') {
            body += '\\';
            body += ch;
        } else if (c == '\n') {
            body += "\\par\r\n";
        } else if (c == '\r') {
            // A "\r" is dropped, so "\r\n" produces a single \par.
            continue;
        } else if (c < 0x20 || c >= 0x80) {
            // Writes lower-case hex padded to two digits: 'ü' (0xFC) becomes \'fc, and a tab
            // (0x09) becomes \'09.
            body += "\\'" + QByteArray::number(c, 16).rightJustified(2, '0');
        } else {
            body += ch;
        }
    }
    return body;
}

// A sentence with one stretch of words formatted, now and then.
QByteArray formattedSentence(Dice& dice, const QString& sentence)
{
    const QStringList words = sentence.split(QLatin1Char(' '));
    // Sentences under four words, and 40 of 100 draws otherwise, stay unformatted; no further dice
    // draws are made for them.
    if (words.size() < 4 || !dice.chance(60))
        return rtfText(sentence) + ' ';
    // from is 0 to size-3 and count is 1 to 3, so the stretch can reach past the last word;
    // QStringList::mid clamps it. With 6 words, from 2 and count 3, words 0-1 stay plain, 2-4 are
    // formatted and word 5 stays plain.
    const int from = dice.below(int(words.size()) - 2);
    const int count = dice.between(1, 3);
    const auto& emphasis = dice.pick(Emphases);
    // The space before the formatted stretch is written only when words come before it, so a
    // sentence starting with emphasis has no leading space.
    return rtfText(words.mid(0, from).join(QLatin1Char(' '))) + (from > 0 ? " " : "") + emphasis.first
           + rtfText(words.mid(from, count).join(QLatin1Char(' '))) + emphasis.second
           + rtfText(words.mid(from + count).join(QLatin1Char(' '))) + ' ';
}

// About size bytes of RTF in the rich-edit box's own form: a centred title,
// paragraphs of formatted sentences (half of them justified), every fourth
// paragraph a short bullet list of the film's people, a right-aligned end.
QByteArray longDescriptionRtf(Dice& dice, const store::FilmRecord& film, qint64 size)
{
    // Font 1 (Arial) and font 2 (Symbol), and colours 1 (red) and 2 (navy), back the \f1, \cf1 and
    // \cf2 codes in Emphases and the Symbol bullets below.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
                     "{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
                     "\\viewkind4\\uc1\\pard\\qc\\f0\\fs24\\b "
                     + rtfText(film.Name) + "\\b0\\fs17\\par\r\n";
    const QByteArray end = "\\pard\\qr\\i Ende der Beschreibung.\\i0\\par\r\n}\r\n";
    // The director is always set, but either actor slot may be empty; the bullet list skips empty
    // actors only.
    const QStringList people = {film.Regisseur, film.Darsteller[0], film.Darsteller[1]};
    // Size is a target, not a limit. The check runs before each paragraph and each sentence, so
    // the last addition can overshoot it. A size below header plus end gives only the title and
    // the end.
    for (int paragraph = 0; rtf.size() + end.size() < size; ++paragraph) {
        // Paragraphs 3, 7, 11 and so on are bullet lists; these do not check the size and draw
        // nothing from the dice.
        if (paragraph % 4 == 3) {
            rtf += "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"
                   "\\fi-200\\li200 Regie: \\b "
                   + rtfText(people[0]) + "\\b0\\par\r\n";
            for (int i = 1; i < people.size(); ++i) {
                if (!people[i].isEmpty())
                    rtf += "{\\pntext\\f2\\'B7\\tab}Darsteller: \\i " + rtfText(people[i]) + "\\i0\\par\r\n";
            }
            continue;
        }
        static const QByteArray alignments[] = {"\\pard ", "\\pard\\qj ", "\\pard ", "\\pard\\qj "};
        // Two of the four choices justify the paragraph, so half are justified.
        rtf += alignments[dice.below(4)];
        for (int i = dice.between(3, 6); i > 0 && rtf.size() + end.size() < size; --i)
            rtf += formattedSentence(
                dice, QString(dice.pick(LongSentences)).replace(QLatin1String("%1"), dice.pick(Places)));
        rtf += "\\par\r\n";
    }
    return rtf + end;
}

// Spreads k marks evenly over n records: exactly min(k, n) records get one.
bool isMarked(qint64 index, qint64 k, qint64 n)
{
    // With k 3 and n 10, the quotient (index * 3) / 10 steps up at indexes 3, 6 and 9, so those
    // three are marked; with k >= n every index is marked.
    return k > 0 && ((index + 1) * k) / n > (index * k) / n;
}

store::FilmRecord film(Dice& dice, qint64 index, double base)
{
    store::FilmRecord f;
    // Record numbers start at 1.
    f.Nr = static_cast<qint32>(index + 1);
    f.Name = title(dice, index);
    f.Genre = dice.pick(Genres);
    f.Format = dice.pick(Formats);
    f.Herkunft = dice.pick(Origins);
    f.Quelle = dice.pick(Sources);
    f.Regisseur = personName(dice);
    // Fills 0 to ActorSlots slots, always from the first slot on.
    const int actors = dice.below(store::ActorSlots + 1);
    for (int k = 0; k < actors; ++k)
        f.Darsteller[k] = personName(dice);
    // The gap is only drawn when at least three actors were filled, so a filled slot always
    // follows the cleared one.
    if (actors >= 3 && dice.chance(10))
        f.Darsteller[1].clear(); // a gap between filled slots
    f.Jahr = dice.between(1950, 2024);
    f.Filmlaenge = dice.between(70, 180);
    f.Fsk = dice.pick(QList<int>{0, 6, 12, 16, 18});
    f.Note = dice.between(1, 6);
    f.DiscCount = dice.between(1, 3);
    f.TotalView = dice.below(10);
    f.LastEdit = dayAndTime(dice, base, 900);
    f.LastView = dayAndTime(dice, base, 2000);
    // Films not matched online get the fixed NeverMatched stamp.
    f.OnlineAbgleich = dice.chance(30) ? dayAndTime(dice, base, 600) : NeverMatched;
    f.Stereo = dice.chance(70);
    f.Dolby = dice.chance(40);
    f.Audio = dice.chance(30);
    f.Subtitles = dice.chance(50);
    if (dice.chance(5)) {
        f.ErrorCount = dice.between(1, 3);
        f.ErrorDesc = QStringLiteral("Bildstörung nach %1 Minuten").arg(dice.between(5, 90));
    }
    f.GetOut = dice.chance(10);
    f.GetOutTo = f.GetOut ? dice.pick(Borrowers) : QStringLiteral("Nicht verliehen.");
    // A film that is not lent out takes its last edit time as its lending date.
    f.GetOutAt = f.GetOut ? dayAndTime(dice, base, 200) : f.LastEdit;
    // About 3 in 100 records are marked not in use; generateCollection counts them as deleted
    // entries.
    f.InUse = !dice.chance(3);
    return f;
}

store::FilmRecord headerRecord(const GeneratorOptions& options, double base)
{
    // 0.4375 of a day is 10 hours 30 minutes, 1000 days before the base date.
    const QDateTime created = platform::fromOleDate(base - 1000 + 0.4375); // 10:30
    // Layout 0 takes the version from the options; other layouts take the fixed version for that
    // layout.
    const QString version = options.layout == 0 ? options.programVersion : oldLayoutVersion(options.layout);
    store::Propertys props;
    props.Version = version;
    props.LoadVersion = version;
    props.Author = QStringLiteral("Fimbrel-Generator (Startwert %1)").arg(options.seed);
    props.CDate = platform::german::shortDate(created.date());
    props.CTime = platform::german::longTime(created.time());
    store::FilmRecord header;
    store::WriteHeaderBlock(header, props);
    return header;
}

// The side files a database being replaced names, to be removed with it.
QSet<QString> sideFileNamesOf(const QString& databasePath)
{
    QSet<QString> names;
    // A missing or empty file reports size 0, so there is nothing to collect.
    if (QFileInfo(databasePath).size() == 0)
        return names;
    try {
        const store::WorkingCopy file(databasePath, store::WorkingCopy::Mode::ReadOnly);
        file.forEachRecord([&names](qint64, const char* record) {
            // The header record names no side files, so it is skipped.
            if (store::kindOf(record) == store::RecordKind::Header)
                return true;
            const store::FilmRecord film = store::decodeRecord(record);
            for (const QString& name : {film.Imagename, film.DescFile}) {
                // Only names that pass isSafeSideFileName are collected, so only those can be
                // deleted later.
                if (store::isSafeSideFileName(name))
                    names.insert(name);
            }
            return true;
        });
    } catch (const platform::FileError&) {
        return {}; // unreadable: nothing is known to belong to it
    }
    return names;
}

// "Sammlung.fmz" and "Sammlung.bak" share one image folder; files another
// database there may name are not the replaced database's alone.
bool imageFolderIsShared(const QString& databasePath)
{
    const QFileInfo target(databasePath);
    const QString folder = store::imageFolderOf(target.absoluteFilePath());
    // Hidden files are listed, but names starting with a dot are skipped below; any other file in
    // the same folder that maps to the same image folder counts as sharing it.
    const QFileInfoList siblings = QDir(target.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& sibling : siblings) {
        if (sibling.fileName() != target.fileName() && !sibling.fileName().startsWith(QLatin1Char('.'))
            && store::imageFolderOf(sibling.absoluteFilePath()) == folder)
            return true;
    }
    return false;
}

qint64 removeSideFiles(const QString& imageFolder, const QSet<QString>& names)
{
    qint64 removed = 0;
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(imageFolder + name);
        struct stat st { };
        // lstat does not follow links, so a symbolic link is removed itself, not its target.
        // Directories and other non-regular entries are left alone, and missing names are not
        // counted.
        if (::lstat(path.constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

// Now and then an old inline text says there is no description.
QString inlineDescription(Dice& dice, const store::FilmRecord& f)
{
    // Ten percent of inline texts are one of two placeholders, split evenly.
    if (dice.chance(10))
        return dice.chance(50) ? QStringLiteral("Keine Beschreibung vorhanden.") : QStringLiteral("keine");
    return descriptionText(dice, f);
}

} // namespace

QString oldLayoutVersion(int layout)
{
    switch (layout) {
    case 1:
        return QStringLiteral("1.0.3.0");
    case 2:
        return QStringLiteral("1.0.3.97");
    default:
        return QStringLiteral("1.0.4.7");
    }
}

// Wraps the escaped text in a single-font document at size 17 half-points.
QByteArray richEditRtf(const QString& text)
{
    const QByteArray body = rtfText(text);
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans "
           "Serif;}}\r\n"
           "\\viewkind4\\uc1\\pard\\f0\\fs17 "
           + body + "\\par\r\n}\r\n";
}

GeneratorResult generateCollection(const QString& databasePath, const GeneratorOptions& options,
                                   const store::Progress& progress)
{
    // All draws come from this one engine in loop order, so changing the order of any draw changes
    // every later record for the same seed.
    Dice dice(options.seed);
    const double base = baseDate(options.seed);
    const QString imageFolder = store::imageFolderOf(databasePath);
    // Must run before the writer commits, while the old database is still in place.
    const QSet<QString> replacedNames = sideFileNamesOf(databasePath);

    // The side files go into a hidden folder beside the image folder and
    // join it only together with the database; a failed or killed run
    // leaves nothing in the image folder, and the next run tidies up what
    // a killed one left beside it.
    std::optional<platform::StagingFolder> staging;
    // The database's folder is created first ("." when the path has no folder part) so the staging
    // folder beside the image folder can be made.
    if (options.descriptions > 0 || options.covers > 0) {
        platform::makeFolder(platform::folderOf(databasePath).isEmpty() ? QStringLiteral(".")
                                                                        : platform::folderOf(databasePath));
        // Staging exists whenever a description or cover can be marked, because isMarked is false
        // for every index when k is 0.
        staging.emplace(imageFolder);
    }

    GeneratorResult result;
    QSet<QString> taken;
    platform::AtomicFileWriter out(databasePath);
    const int layout = options.layout;
    // Sets the batch size: records are written once about 1024 of them are pending.
    const qsizetype recordBytes = store::oldLayoutRecordSize(layout);
    // Layouts 1 and 2 store the description inside the record, not in a file, yet still count it
    // in descriptionFiles.
    const bool inlineTexts = layout == 1 || layout == 2;
    auto encoded = [layout](const store::FilmRecord& f, const QString& text = {}) {
        return layout == 0 ? store::encodeRecord(f) : store::encodeOldRecord(layout, f, text);
    };
    QByteArray pending = encoded(headerRecord(options, base));
    store::ProgressThrottle throttle(progress);
    for (qint64 i = 0; i < options.count; ++i) {
        store::FilmRecord f = film(dice, i, base);
        QString inlineText;
        if (inlineTexts && isMarked(i, options.descriptions, options.count)) {
            inlineText = inlineDescription(dice, f);
            ++result.descriptionFiles;
        } else if (isMarked(i, options.descriptions, options.count)) {
            f.DescFile = uniqueName(dice, f.LastEdit, QStringLiteral(".rtf"), true, taken);
            staging->writeFile(f.DescFile, options.descriptionSize > 0
                                               ? longDescriptionRtf(dice, f, options.descriptionSize)
                                               : richEditRtf(descriptionText(dice, f)));
            ++result.descriptionFiles;
        }
        // Layout 1 records never get a cover file.
        if (layout != 1 && isMarked(i, options.covers, options.count)) {
            f.Imagename = uniqueName(dice, f.LastEdit, coverSuffix(), false, taken);
            staging->writeFile(f.Imagename, coverPicture(dice, options.coverWidth, options.coverHeight));
            ++result.coverFiles;
        }
        (f.InUse ? result.liveEntries : result.deletedEntries)++;
        pending.append(encoded(f, inlineText));
        if (pending.size() >= 1024 * recordBytes) {
            out.write(pending);
            pending.clear();
        }
        throttle.tick(i, options.count);
    }
    // Flushes the final partial batch; for a count of 0 this holds only the header.
    out.write(pending);
    // Staged files are moved in before the commit, so once the new database is in place every file
    // it names is already there.
    if (staging)
        staging->moveInto();
    try {
        out.commit();
    } catch (const platform::FileError&) {
        // taken holds every name made in this run, which is exactly what was moved in.
        removeSideFiles(imageFolder, taken); // the old database stays; they are nobody's
        throw;
    }
    // The replaced database's side files went with it, unless another
    // database shares the image folder and may name them too.
    if (!replacedNames.isEmpty() && !imageFolderIsShared(databasePath))
        result.removedSideFiles = removeSideFiles(imageFolder, replacedNames - taken);
    return result;
}

} // namespace cli
