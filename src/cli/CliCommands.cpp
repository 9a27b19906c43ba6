/*
 * Implements the fimbrel-cli commands. run picks the command from the first argument, builds its
 * option list with optionsOf, parses the rest and dispatches to info, export, import, check,
 * generate, convert or the online search. The database commands first check the options and the
 * path, then refuse an old layout where they need the current one, then read the header and ask
 * for the password before they read any entry. Failures are thrown as CliError, which carries its
 * exit code, or as platform::FileError; runCli turns each into one line on standard error. Results
 * go to standard output, and reports and warnings go to standard error.
 */
#include "cli/CliCommands.h"

#include "cli/CliArguments.h"
#include "cli/CollectionGenerator.h"
#include "cli/OnlineSearch.h"

#include "exchange/CollectionFile.h"
#include "exchange/CsvReader.h"
#include "exchange/DatabaseImport.h"
#include "exchange/EntryExport.h"

#include "store/Conversion.h"
#include "store/DatabaseCheck.h"
#include "store/DatabaseWriter.h"
#include "store/RecordLayouts.h"
#include "store/HeaderScan.h"
#include "store/SideFiles.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/OleDate.h"
#include "platform/VersionMarker.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace cli {

using exchange::DateStyle;
using exchange::DescriptionStyle;
using exchange::ExportEntry;
using exchange::ExportField;
using exchange::ExportFormat;

namespace {

// A failure that ends the command with one line on standard error.
struct CliError {
    // The exit code runCli returns for this failure.
    int code;
    // Printed after "fimbrel-cli: " as the only line of the failure.
    QString message;
};

// Printed for an unknown command and for help, and appended to errors about the number of
// arguments.
const char Usage[] =
    "Aufruf:\n"
    "  fimbrel-cli info DB [--format text|json] [--password-stdin]\n"
    "  fimbrel-cli export DB [--format json|csv] [--all] [--raw-dates] [--descriptions text|html]\n"
    "                        [--password-stdin]\n"
    "  fimbrel-cli import SOURCE DB [--format csv|tellico] [--map FELD=SPALTE ...] [--password-stdin]\n"
    "  fimbrel-cli check DB\n"
    "  fimbrel-cli convert OLD NEW [--password-stdin]\n"
    "  fimbrel-cli generate DB --count N [--seed S] [--descriptions K] [--covers K] [--cover-size WxH]\n"
    "                          [--description-size BYTES] [--layout 1|2|3] [--force]\n"
    "  fimbrel-cli online-search TEXT | --detail ARTIKELNUMMER   (Adresse aus FIMBREL_SEARCH_URL)\n"
    "Exit-Codes: 0 ok, 1 Probleme gefunden (check), 2 Fehler (import: nichts hinzugefügt), 3 Passwort fehlt\n"
    "oder falsch.\n";

// One static stream on standard error for the whole run, set to UTF-8 so that German texts and
// paths with umlauts print as they are.
QTextStream& errorStream()
{
    static QTextStream err(stderr);
    err.setEncoding(QStringConverter::Utf8);
    return err;
}

QString fileVersion(const QString& path)
{
    return store::FileVersionOfDatabase(path);
}

// The current layout is all this tool reads; files of old program versions
// need the conversion of the main program first.
void refuseOldLayout(const QString& path, const QString& version)
{
    if (version != QLatin1String("0.0.0.0") && store::oldLayoutOf(version) != 0)
        throw CliError{Failure, QStringLiteral("%1: Datei im alten Format (Version %2); bitte "
                                               "zuerst im Programm laden und konvertieren.")
                                    .arg(path, version)};
}

void requireRegularFile(const QString& path)
{
    // A missing path passes, since import and generate create their file; only an existing path
    // that is not a regular file, such as a folder, is refused.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw CliError{Failure, QStringLiteral("%1: keine Datenbankdatei").arg(path)};
}

// A protected database opens only with the full-access or the read-only
// password read from the first line of standard input.
store::AccessMode requireAccess(const store::Propertys& props, bool passwordOnStdin)
{
    // Without a required password, standard input is not read and access is full.
    if (!store::passwordRequired(props))
        return store::FullAccess;
    if (!passwordOnStdin)
        throw CliError{PasswordRefused, QStringLiteral("Die Datenbank ist passwortgeschützt; "
                                                       "Passwort mit --password-stdin übergeben.")};
    // Only the first line of standard input is read.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw CliError{PasswordRefused, QStringLiteral("Passwort konnte nicht gelesen werden.")};
    QByteArray line = in.readLine();
    // Trailing CR and LF are removed, so "geheim\r\n" from a pipe becomes "geheim".
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // The password grants full access or read-only access, or NoAccess, which is refused here.
    const store::AccessMode access = store::accessForPassword(QString::fromUtf8(line), props);
    if (access == store::NoAccess)
        throw CliError{PasswordRefused, QStringLiteral("Das Passwort ist falsch.")};
    return access;
}

struct Counts {
    qint64 records = 0, live = 0, deleted = 0, headers = 0, partialBytes = 0;
    qint64 coversPresent = 0, coversMissing = 0, descriptionsPresent = 0, descriptionsMissing = 0;
};

Counts countRecords(const store::WorkingCopy& file, const QString& imageFolder)
{
    Counts c;
    c.records = file.count();
    // The bytes after the last whole record; a file 10 bytes longer than a whole number of records
    // gives 10.
    c.partialBytes = file.fileSize() % store::RecordSize;
    // The image folder is listed once, and each name is looked up in that snapshot instead of on
    // disk.
    const store::FolderSnapshot present(imageFolder);
    auto tally = [&present](const QString& name, qint64& found, qint64& missing) {
        // An empty name is counted neither as present nor as missing.
        if (!name.isEmpty())
            (present.contains(name) ? found : missing)++;
    };
    // Returning true keeps the walk going over every record.
    file.forEachRecord([&](qint64, const char* record) {
        switch (store::kindOf(record)) {
        case store::RecordKind::Header:
            ++c.headers;
            break;
        case store::RecordKind::Deleted:
            ++c.deleted;
            break;
        case store::RecordKind::Live: {
            ++c.live;
            // Only live records are decoded, so covers and descriptions of deleted entries are not
            // counted.
            const store::FilmRecord film = store::decodeRecord(record);
            tally(film.Imagename, c.coversPresent, c.coversMissing);
            tally(film.DescFile, c.descriptionsPresent, c.descriptionsMissing);
            break;
        }
        }
        return true;
    });
    return c;
}

QString yesNo(bool set)
{
    return set ? QStringLiteral("gesetzt") : QStringLiteral("nicht gesetzt");
}

void writeStdout(const QByteArray& bytes)
{
    // Raw bytes go out through stdio and are flushed at once, so they are not held back behind
    // later lines on standard error.
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// One line on standard error that does not end the command.
void warn(const QString& text)
{
    errorStream() << "fimbrel-cli: " << text << '\n';
    errorStream().flush();
}

int info(const QString& path, const CliArguments& args)
{
    const QString format = args.value(QStringLiteral("format"));
    // The format is checked before the file is opened.
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        throw CliError{Failure, QStringLiteral("Unbekanntes Format: %1").arg(format)};
    requireRegularFile(path);
    const QString version = fileVersion(path);
    const store::WorkingCopy file(path, store::WorkingCopy::Mode::ReadOnly);
    // The header scan starts from an empty Propertys; header.found tells whether a header record
    // was there.
    const store::HeaderScanResult header = store::scanHeaders(file, store::Propertys());
    // The read-only password is enough for info; the access found is reported.
    const store::AccessMode access = requireAccess(header.props, args.isSet("password-stdin"));
    const QString imageFolder = store::imageFolderOf(path);
    const Counts c = countRecords(file, imageFolder);
    const store::Propertys& p = header.props;
    // info does not refuse old layouts: it reports whether the file is older than the program.
    const bool old = store::isOlderVersion(version, platform::ownFileVersion());

    if (format == QLatin1String("json")) {
        QJsonObject o;
        o["path"] = path;
        o["fileVersion"] = version;
        o["olderThanProgram"] = old;
        o["headerFound"] = header.found;
        // The header fields are written only when a header record was found; the password flags
        // below are written in both cases.
        if (header.found) {
            o["Author"] = p.Author;
            o["CDate"] = p.CDate;
            o["CTime"] = p.CTime;
            o["Version"] = p.Version;
            o["LoadVersion"] = p.LoadVersion;
        }
        o["fullAccessPasswordSet"] = !p.RwPasswort.isEmpty();
        o["readOnlyPasswordSet"] = !p.RoPasswort.isEmpty();
        o["access"] = access == store::FullAccess ? "full" : "read-only";
        o["records"] = c.records;
        o["liveEntries"] = c.live;
        o["deletedEntries"] = c.deleted;
        o["headerRecords"] = c.headers;
        o["partialRecordBytes"] = c.partialBytes;
        o["imageFolder"] = imageFolder;
        o["coversPresent"] = c.coversPresent;
        o["coversMissing"] = c.coversMissing;
        o["descriptionsPresent"] = c.descriptionsPresent;
        o["descriptionsMissing"] = c.descriptionsMissing;
        writeStdout(QJsonDocument(o).toJson(QJsonDocument::Indented));
        return Success;
    }

    // The text is collected in a string and written to standard output in one go.
    QString text;
    QTextStream out(&text);
    out << "Datei: " << path << '\n'
        << "Dateiversion: " << store::printable(version)
        << (old ? " (älter als das Programm: wird beim Laden konvertiert)" : "") << '\n';
    // Header values are whatever the file says; on a terminal their
    // control characters must not act.
    if (header.found) {
        out << "Autor: " << store::printable(p.Author) << '\n'
            << "Erstellt am: " << store::printable(p.CDate) << '\n'
            << "Erstellt um: " << store::printable(p.CTime) << '\n'
            << "Erstellt mit Version: " << store::printable(p.Version) << '\n'
            << "Zuletzt gespeichert mit Version: " << store::printable(p.LoadVersion) << '\n';
    } else {
        out << "Kopfdatensatz: keiner (beim Laden gelten Standardwerte)\n";
    }
    out << "VOLLZUGRIFF - Passwort: " << yesNo(!p.RwPasswort.isEmpty()) << '\n'
        << "NUR LESEN - Passwort: " << yesNo(!p.RoPasswort.isEmpty()) << '\n'
        << "Zugriff: " << (access == store::FullAccess ? "Vollzugriff" : "Nur Lesen") << '\n'
        << "Datensätze: " << c.records << '\n'
        << "Einträge: " << c.live << '\n'
        << "Gelöschte Einträge: " << c.deleted << '\n'
        << "Kopfdatensätze: " << c.headers << '\n';
    // The partial-record line appears only when there are leftover bytes.
    if (c.partialBytes)
        out << "Unvollständiger Datensatz am Ende: " << c.partialBytes << " Byte\n";
    out << "Bildordner: " << imageFolder << '\n'
        << "Coverdateien: " << c.coversPresent << " vorhanden, " << c.coversMissing << " fehlen\n"
        << "Beschreibungsdateien: " << c.descriptionsPresent << " vorhanden, " << c.descriptionsMissing
        << " fehlen\n";
    out.flush();
    writeStdout(text.toUtf8());
    return Success;
}

DescriptionStyle descriptionStyle(const QString& name)
{
    if (name == QLatin1String("text"))
        return DescriptionStyle::PlainText;
    if (name == QLatin1String("html"))
        return DescriptionStyle::Html;
    // Any other name ends the command before the file is opened.
    throw CliError{Failure, QStringLiteral("Unbekannte Art der Beschreibung: %1 (text oder html)").arg(name)};
}

int exportEntries(const QString& path, const CliArguments& args)
{
    const QString format = args.value(QStringLiteral("format"));
    if (format != QLatin1String("json") && format != QLatin1String("csv"))
        throw CliError{Failure, QStringLiteral("Unbekanntes Format: %1").arg(format)};
    requireRegularFile(path);
    // Only the current layout can be exported; a read-only password is enough, and the access
    // found is not used.
    refuseOldLayout(path, fileVersion(path));
    const store::WorkingCopy file(path, store::WorkingCopy::Mode::ReadOnly);
    const store::HeaderScanResult header = store::scanHeaders(file, store::Propertys());
    requireAccess(header.props, args.isSet("password-stdin"));

    // "--all" also exports deleted entries; header records are never exported.
    const bool withDeleted = args.isSet(QStringLiteral("all"));
    QList<ExportField> fields =
        exchange::recordFields(args.isSet(QStringLiteral("raw-dates")) ? DateStyle::Raw : DateStyle::Iso);
    if (args.isSet(QStringLiteral("descriptions"))) {
        // A description that cannot be read gives a warning on standard error, and the entry is
        // still exported.
        fields << exchange::descriptionField(
            descriptionStyle(args.value(QStringLiteral("descriptions"))),
            [](const QString& descFile, const QString& reason) {
                warn(QStringLiteral("%1: %2; Beschreibung nicht ausgegeben.").arg(descFile, reason));
            });
    }
    const QString imageFolder = store::imageFolderOf(path);

    // The writer must see begin, then add once per entry in file order, then end.
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    const auto writer = exchange::makeExportWriter(
        format == QLatin1String("csv") ? ExportFormat::Csv : ExportFormat::Json, out, fields);
    writer->begin();
    file.forEachRecord([&](qint64 index, const char* record) {
        const store::RecordKind kind = store::kindOf(record);
        if (kind == store::RecordKind::Live || (withDeleted && kind == store::RecordKind::Deleted)) {
            const store::FilmRecord film = store::decodeRecord(record);
            writer->add(ExportEntry{index, film, imageFolder});
        }
        return true;
    });
    writer->end();
    out.flush();
    // The export is complete for every whole record; the rest is said, not
    // hidden, and does not change the exit code.
    if (const qint64 rest = file.fileSize() % store::RecordSize; rest != 0)
        warn(QStringLiteral("%1: Die letzten %2 Byte der Datei sind kein vollständiger Datensatz und wurden "
                            "nicht gelesen.")
                 .arg(path)
                 .arg(rest));
    return Success;
}

// Appends the entries of a CSV file or a collection file to DB (created
// when missing). The report goes to standard error; entries added with rows
// skipped is still success, nothing added is a failure.
int importEntries(const QString& source, const QString& path, const CliArguments& args)
{
    // Without "--format" the type is guessed from the content: a ZIP or XML file counts as
    // tellico, anything else as CSV.
    QString format = args.value(QStringLiteral("format"));
    if (!format.isEmpty() && format != QLatin1String("csv") && format != QLatin1String("tellico"))
        throw CliError{Failure, QStringLiteral("Unbekanntes Format: %1 (csv oder tellico)").arg(format)};
    requireRegularFile(source);
    requireRegularFile(path);
    QFile in(source);
    // A source that cannot be opened ends the command with a FileError built from errno.
    if (!in.open(QIODevice::ReadOnly))
        throw platform::FileError::fromErrno(source);
    const QByteArray bytes = in.readAll();
    if (format.isEmpty())
        format = exchange::looksLikeZip(bytes) || exchange::looksLikeXml(bytes) ? QStringLiteral("tellico")
                                                                                 : QStringLiteral("csv");
    const QStringList mapItems = args.values(QStringLiteral("map"));
    // "--map" is refused for a collection file, whether its format was given or guessed.
    if (!mapItems.isEmpty() && format != QLatin1String("csv"))
        throw CliError{Failure, QStringLiteral("--map gilt nur für CSV-Dateien.")};

    // The password comes first: a refused database reads no source further.
    if (QFileInfo::exists(path)) {
        refuseOldLayout(path, fileVersion(path));
        const store::WorkingCopy file(path, store::WorkingCopy::Mode::ReadOnly);
        const store::HeaderScanResult header = store::scanHeaders(file, store::Propertys());
        if (requireAccess(header.props, args.isSet("password-stdin")) != store::FullAccess)
            throw CliError{PasswordRefused, QStringLiteral("Zum Importieren ist das VOLLZUGRIFF - Passwort nötig.")};
    }

    exchange::ImportReport report;
    QList<exchange::SourceEntry> entries;
    if (format == QLatin1String("csv")) {
        const exchange::CsvTable table = exchange::readCsv(bytes);
        if (table.header.isEmpty())
            throw CliError{Failure, QStringLiteral("%1: keine Kopfzeile, nichts gelesen.").arg(source)};
        // Columns are first guessed from the header and then overridden by the "--map" items;
        // applyMapItems returns an error text, or an empty one if all items fit.
        exchange::ColumnMap map = exchange::guessColumns(table.header);
        if (const QString bad = exchange::applyMapItems(map, table.header, mapItems); !bad.isEmpty())
            throw CliError{Failure, bad};
        if (!map.contains(QStringLiteral("Name")))
            throw CliError{Failure, QStringLiteral("%1: keine Spalte für den Namen gefunden; mit --map Name=SPALTE "
                                                   "angeben.").arg(source)};
        // Rows before the unclosed quote are still imported; the skip is recorded with the line
        // where the quote began.
        if (table.unclosedQuoteLine > 0)
            report.skip(QStringLiteral("Anführungszeichen nicht geschlossen, Rest der Datei nicht gelesen"),
                        table.unclosedQuoteLine);
        entries = exchange::entriesFromTable(table, map);
    } else {
        const exchange::CollectionRead read = exchange::looksLikeZip(bytes)
            ? exchange::readCollectionZip(bytes)
            : exchange::readCollectionXml(bytes, QFileInfo(source).absolutePath());
        if (!read.error.isEmpty())
            throw CliError{Failure, QStringLiteral("%1: %2").arg(source, read.error)};
        entries = read.entries;
    }

    exchange::FileImportOptions options;
    // New entries are stamped with this program's version and the current time.
    options.programVersion = platform::ownFileVersion();
    options.now = platform::oleNow();
    exchange::importIntoDatabaseFile(path, entries, options, report);
    errorStream() << report.text() << '\n';
    errorStream().flush();
    // Rows that were skipped do not cause failure; only an import that adds nothing does.
    return report.added() > 0 ? Success : Failure;
}

int check(const QString& path)
{
    requireRegularFile(path);
    const store::CheckReport report = store::checkDatabase(path);
    QString text;
    QTextStream out(&text);
    out << "Datei: " << path << " (" << report.records << " Datensätze, " << report.headers
        << " Kopfdatensätze)\n";
    for (const store::CheckProblem& problem : report.problems) {
        // A problem with a negative record number concerns the whole file and is printed without a
        // record prefix.
        if (problem.record >= 0)
            out << "Datensatz " << problem.record << ": ";
        out << problem.text << '\n';
    }
    if (report.problems.isEmpty())
        out << "Keine Probleme gefunden.\n";
    else
        out << report.problems.size() << " Probleme gefunden.\n";
    out.flush();
    writeStdout(text.toUtf8());
    return report.problems.isEmpty() ? Success : ProblemsFound;
}

qint64 countOption(const CliArguments& args, const QString& name, qint64 fallback)
{
    // An option that is not given yields the fallback; "--covers 12" yields 12, while "--covers
    // -3" or "--covers x" ends the command.
    if (!args.isSet(name))
        return fallback;
    bool ok = false;
    const qint64 value = args.value(name).toLongLong(&ok);
    if (!ok || value < 0)
        throw CliError{
            Failure,
            QStringLiteral("--%1 erwartet eine Zahl ab 0, nicht \"%2\"").arg(name, args.value(name))};
    return value;
}

int generate(const QString& path, const CliArguments& args)
{
    // "--count" is checked here because countOption would silently give 0 for a missing count.
    if (!args.isSet(QStringLiteral("count")))
        throw CliError{Failure, QStringLiteral("generate braucht --count N")};
    requireRegularFile(path);
    // A missing or empty file is written without asking; a file with content needs "--force".
    if (QFileInfo(path).size() > 0 && !args.isSet(QStringLiteral("force")))
        throw CliError{Failure, QStringLiteral("%1 gibt es schon; mit --force wird sie ersetzt.").arg(path)};
    GeneratorOptions options;
    options.count = countOption(args, QStringLiteral("count"), 0);
    // ok starts true so that a missing "--seed" passes the check below.
    bool ok = true;
    if (args.isSet(QStringLiteral("seed")))
        options.seed = args.value(QStringLiteral("seed")).toULongLong(&ok);
    if (!ok)
        throw CliError{Failure, QStringLiteral("--seed erwartet eine Zahl ab 0")};
    options.descriptions = countOption(args, QStringLiteral("descriptions"), 0);
    options.covers = countOption(args, QStringLiteral("covers"), 0);
    options.descriptionSize = countOption(args, QStringLiteral("description-size"), 0);
    if (options.descriptionSize > MaxDescriptionSize)
        throw CliError{
            Failure,
            QStringLiteral("--description-size erwartet höchstens %1 Bytes").arg(MaxDescriptionSize)};
    if (args.isSet(QStringLiteral("cover-size"))) {
        // "640x480" splits into "640" and "480"; "640" alone fails the two-part test, a missing
        // part reads as empty and fails toInt, and "0x10" fails the range.
        const QStringList parts = args.value(QStringLiteral("cover-size")).split(QLatin1Char('x'));
        bool wide = false, high = false;
        options.coverWidth = parts.value(0).toInt(&wide);
        options.coverHeight = parts.value(1).toInt(&high);
        if (parts.size() != 2 || !wide || !high || options.coverWidth < 1 || options.coverHeight < 1
            || options.coverWidth > 4000 || options.coverHeight > 4000)
            throw CliError{Failure, QStringLiteral("--cover-size erwartet BREITExHÖHE (1 bis 4000 Pixel)")};
    }
    options.programVersion = platform::ownFileVersion();
    if (args.isSet(QStringLiteral("layout"))) {
        // ok is reused here; it is still true from the seed check.
        options.layout = args.value(QStringLiteral("layout")).toInt(&ok);
        if (!ok || options.layout < 1 || options.layout > 3)
            throw CliError{Failure, QStringLiteral("--layout erwartet 1, 2 oder 3")};
    }
    const GeneratorResult result = generateCollection(path, options);
    QString summary = QStringLiteral("%1: %2 Einträge, %3 gelöscht, %4 Beschreibungen, %5 Cover")
                          .arg(path)
                          .arg(result.liveEntries)
                          .arg(result.deletedEntries)
                          .arg(result.descriptionFiles)
                          .arg(result.coverFiles);
    // The summary names the side files only when the replaced database had some.
    if (result.removedSideFiles > 0)
        summary +=
            QStringLiteral("; %1 Bilddateien der ersetzten Datenbank entfernt").arg(result.removedSideFiles);
    writeStdout((summary + QLatin1Char('\n')).toUtf8());
    return Success;
}

// NEW receives what "Speichern" writes after the conversion in the
// program; OLD is only read. The converted working copy lives in a private
// temporary folder that goes with the command.
int convert(const QString& oldPath, const QString& newPath, const CliArguments& args)
{
    requireRegularFile(oldPath);
    // Also refused when NEW is a symbolic link whose target does not exist, because
    // QFileInfo::exists is false for a dangling link.
    if (QFileInfo(newPath).exists() || QFileInfo(newPath).isSymLink())
        throw CliError{Failure, QStringLiteral("%1 gibt es schon; convert ersetzt keine Datei.").arg(newPath)};
    const QString version = fileVersion(oldPath);
    const QByteArray head =
        store::WorkingCopy(oldPath, store::WorkingCopy::Mode::ReadOnly).readHead(store::LongestRecordSize);
    if (!store::isDatabaseFile(head))
        throw CliError{Failure, QStringLiteral("%1 ist keine Fimbrel Datenbank.").arg(oldPath)};
    const QString program = platform::ownFileVersion();
    // Layout 0 means the file is not older than the program and is copied as it is.
    const int layout = store::isOlderVersion(version, program) ? store::conversionLayout(version, head) : 0;

    // Only the full-access password may write a database.
    const store::Propertys props = layout != 0
        ? store::scanOldHeaders(oldPath, layout).props
        : store::scanHeaders(store::WorkingCopy(oldPath, store::WorkingCopy::Mode::ReadOnly), store::Propertys()).props;
    if (requireAccess(props, args.isSet("password-stdin")) != store::FullAccess)
        throw CliError{PasswordRefused, QStringLiteral("Zum Konvertieren ist das VOLLZUGRIFF - Passwort nötig.")};

    // Both image folders come from absolute paths, so the same folder compares equal however the
    // paths were typed.
    const QString oldImages = store::imageFolderOf(QFileInfo(oldPath).absoluteFilePath());
    const QString newImages = store::imageFolderOf(QFileInfo(newPath).absoluteFilePath());
    if (layout == 0) {
        // Nothing to convert: the file as it is, with its side files.
        const store::WorkingCopy file(oldPath, store::WorkingCopy::Mode::ReadOnly);
        platform::makeFolder(newImages);
        const store::FolderSnapshot present(oldImages);
        qint64 copied = 0;
        // Only the side files of live entries are copied, each one counted.
        file.forEachRecord([&](qint64, const char* record) {
            if (store::kindOf(record) != store::RecordKind::Live)
                return true;
            const store::FilmRecord film = store::decodeRecord(record);
            for (const QString& name : {film.Imagename, film.DescFile}) {
                // Nothing is copied when OLD and NEW share an image folder.
                if (present.contains(name) && oldImages != newImages) {
                    platform::copySideFile(oldImages + name, newImages + name, false);
                    ++copied;
                }
            }
            return true;
        });
        // The database file is copied after its side files.
        platform::copyWholeFile(oldPath, newPath);
        writeStdout(QStringLiteral("%1: Version %2 braucht keine Konvertierung; unverändert geschrieben, "
                                   "%3 Bilddateien\n").arg(newPath, store::printable(version)).arg(copied).toUtf8());
        return Success;
    }

    // The temporary folder and the converted copy are removed when scratch goes out of scope, also
    // when an exception leaves.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw CliError{Failure, QStringLiteral("Temporärer Ordner nicht anlegbar: %1").arg(scratch.errorString())};
    const QString work = scratch.filePath(QStringLiteral("convert.fmz"));
    // The conversion works on a copy, so OLD is only read.
    store::WorkingCopy::copyFile(oldPath, work);
    store::ConversionOptions options;
    options.fileVersion = version;
    // The conversion writes description files straight into NEW's image folder; the catch below
    // removes them again if writing fails.
    options.imageFolder = newImages;
    options.loadVersion = program;
    options.now = QDateTime::currentDateTime();
    const store::ConversionResult converted = store::ConvertDatabase(work, options);
    try {
        const store::HeaderScanResult header =
            store::scanHeaders(store::WorkingCopy(work, store::WorkingCopy::Mode::ReadOnly), store::Propertys());
        store::Propertys written = header.props;
        // A converted file without a header record gets default header values carrying this
        // program's version and the current time.
        if (!header.found)
            store::applyNoHeaderDefaults(written, program, QDateTime::currentDateTime());
        // The working copy is written as NEW, and its side files are taken from OLD's image
        // folder.
        const store::WriteResult result =
            store::writeDatabaseAs(work, newPath, oldImages, written, program);
        writeStdout(QStringLiteral("%1: %2 Einträge aus Version %3 (Layout %4) konvertiert, %5 Beschreibungen, "
                                   "%6 Bilddateien übernommen\n")
                        .arg(newPath).arg(result.liveEntries).arg(store::printable(version)).arg(layout)
                        .arg(converted.descriptionFiles.size()).arg(result.sideFilesCopied).toUtf8());
    } catch (...) {
        for (const QString& name : converted.descriptionFiles)
            QFile::remove(newImages + name);
        throw;
    }
    // The warning does not change the exit code.
    if (converted.bytesNotRead > 0)
        warn(QStringLiteral("%1: Die letzten %2 Byte der Datei sind kein vollständiger Datensatz und wurden "
                            "nicht konvertiert.").arg(oldPath).arg(converted.bytesNotRead));
    return Success;
}

// The hit list of a search text, or with --detail the online column of one
// item number, as JSON. A failed download is exit 2; an answer without hits
// is an empty list or a column of "k.A.", as the dialog shows it.
int onlineSearch(const CliArguments& args)
{
    const bool detail = args.isSet(QStringLiteral("detail"));
    // Exactly one form is accepted: with "--detail" no positional words, without it at least one;
    // "online-search Der Pate" searches for "Der Pate".
    if (detail ? !args.positionalArguments().isEmpty() : args.positionalArguments().isEmpty())
        throw CliError{Failure, QStringLiteral("Genau einen Suchtext oder --detail ARTIKELNUMMER angeben.\n")
                                    + QLatin1String(Usage)};
    const OnlineSearchOutput output = detail ? onlineDetail(args.value(QStringLiteral("detail")))
                                             : onlineHitList(args.positionalArguments().join(QLatin1Char(' ')));
    // A failed download ends with the download's error text.
    if (!output.ok)
        throw CliError{Failure, output.error};
    std::fwrite(output.json.constData(), 1, output.json.size(), stdout);
    std::fflush(stdout);
    return Success;
}

QList<CliArguments::Option> optionsOf(const QString& command)
{
    QList<CliArguments::Option> options;
    // info defaults to text output and export to JSON; check takes no options, so any option given
    // to it is unknown.
    if (command == QLatin1String("info") || command == QLatin1String("export")) {
        const bool isExport = command == QLatin1String("export");
        options.append(
            {QStringLiteral("format"), true, isExport ? QStringLiteral("json") : QStringLiteral("text")});
        options.append({QStringLiteral("password-stdin"), false, {}});
    }
    if (command == QLatin1String("convert"))
        options.append({QStringLiteral("password-stdin"), false, {}});
    if (command == QLatin1String("import")) {
        options.append({QStringLiteral("format"), true, {}});
        options.append({QStringLiteral("map"), true, {}});
        options.append({QStringLiteral("password-stdin"), false, {}});
    }
    if (command == QLatin1String("export")) {
        options.append({QStringLiteral("all"), false, {}});
        options.append({QStringLiteral("raw-dates"), false, {}});
        options.append({QStringLiteral("descriptions"), true, {}});
    }
    if (command == QLatin1String("online-search"))
        options.append({QStringLiteral("detail"), true, {}});
    if (command == QLatin1String("generate")) {
        // Every generate option but "--force" takes a value and has no default.
        for (const char* name :
             {"count", "seed", "descriptions", "description-size", "covers", "layout", "cover-size"})
            options.append({QString::fromLatin1(name), true, {}});
        options.append({QStringLiteral("force"), false, {}});
    }
    return options;
}

int run(const QStringList& arguments)
{
    // The first argument is the program name; with no command the empty name is unknown, so the
    // usage text is printed.
    const QString command = arguments.value(1);
    const QStringList known = {"info", "export", "import", "check", "generate", "convert", "online-search"};
    if (!known.contains(command)) {
        errorStream() << Usage;
        errorStream().flush();
        // "--help" or "-h" in the command's place prints the usage and exits with success; any
        // other unknown word fails.
        return command == QLatin1String("--help") || command == QLatin1String("-h") ? Success : Failure;
    }
    CliArguments args(optionsOf(command));
    try {
        args.parse(arguments.mid(2));
    } catch (const ArgumentError& error) {
        // A parse error becomes a CliError with the failure code and the parser's German message.
        throw CliError{Failure, error.message()};
    }
    // Help after a command prints the usage and runs nothing, whatever else was given.
    if (args.helpRequested()) {
        errorStream() << Usage;
        return Success;
    }
    // convert and import take two positional arguments, the online search any number, and the
    // other commands exactly one.
    if (command == QLatin1String("convert")) {
        if (args.positionalArguments().size() != 2)
            throw CliError{Failure, QStringLiteral("convert braucht die alte und die neue Datei.\n") + QLatin1String(Usage)};
        return convert(args.positionalArguments().at(0), args.positionalArguments().at(1), args);
    }
    if (command == QLatin1String("online-search"))
        return onlineSearch(args);
    if (command == QLatin1String("import")) {
        if (args.positionalArguments().size() != 2)
            throw CliError{Failure, QStringLiteral("import braucht die Quelle und die Datenbankdatei.\n")
                                        + QLatin1String(Usage)};
        return importEntries(args.positionalArguments().at(0), args.positionalArguments().at(1), args);
    }
    if (args.positionalArguments().size() != 1)
        throw CliError{Failure,
                       QStringLiteral("Genau eine Datenbankdatei angeben.\n") + QLatin1String(Usage)};
    const QString path = args.positionalArguments().first();

    if (command == QLatin1String("info"))
        return info(path, args);
    if (command == QLatin1String("export"))
        return exportEntries(path, args);
    if (command == QLatin1String("check"))
        return check(path);
    // generate is the only known command left at this point.
    return generate(path, args);
}

} // namespace

int runCli(const QStringList& arguments)
{
    // Only CliError and platform::FileError are turned into an exit code here; any other exception
    // leaves runCli.
    try {
        return run(arguments);
    } catch (const CliError& error) {
        errorStream() << "fimbrel-cli: " << error.message << '\n';
        errorStream().flush();
        return error.code;
    } catch (const platform::FileError& error) {
        errorStream() << "fimbrel-cli: " << error.path() << ": " << error.message() << '\n';
        errorStream().flush();
        return Failure;
    }
}

} // namespace cli
