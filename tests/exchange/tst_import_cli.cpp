// "fimbrel-cli import": the export read back without a mapping gives the
// same entries, the exit codes, appending after the highest number, and a
// refused or unreadable source leaving the database untouched.
#include "support/DatabaseFiles.h"
#include "support/Records.h"

#include "platform/VersionMarker.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Result of one CLI run: the exit code, stdout kept as raw bytes because it carries the exported
// JSON or CSV, and stderr decoded from UTF-8, where the import reports its counts and skipped
// rows.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Starts fimbrel-cli from the build's bin folder, writes `input` to its stdin and then closes
// stdin, so a run that reads a password or data gets end of input instead of waiting. A failed
// start, a run longer than two minutes or a crash ends the whole test program through qFatal. A
// normal exit with a nonzero code is returned for the test to compare.
Run cli(const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral(FIMBREL_BIN_DIR "/fimbrel-cli"), args);
    if (!process.waitForStarted())
        qFatal("fimbrel-cli did not start");
    process.write(input);
    process.closeWriteChannel();
    // 120000 ms is two minutes; the exit status check tells a crash apart from a nonzero exit
    // code.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        qFatal("fimbrel-cli hangs or crashed: %s", qPrintable(args.join(' ')));
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

// Exports a database as JSON and takes its top-level array. With a password, it is sent on stdin
// together with --password-stdin. The exit code is not checked: output that does not parse as JSON
// gives an empty array, which the callers' size comparisons then reject.
QJsonArray exported(const QString& database, const QByteArray& password = {})
{
    QStringList args{"export", database};
    if (!password.isEmpty())
        args << "--password-stdin";
    return QJsonDocument::fromJson(cli(args, password).out).array();
}

// Creates or overwrites `path` with `bytes`; a failed open is recorded as a test failure.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Every test shares one temp folder that lives as long as the object, so each test uses its own
// file names. The refusal rows reuse "fest.fmz", and each row writes it anew.
class TestImportCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Generates 400 entries with a fixed seed, exports them as CSV, imports that CSV into a
    // database that does not exist yet without any --map, and compares both JSON exports entry by
    // entry.
    void exportReadBackGivesTheSameEntries()
    {
        const QString source = path("quelle.fmz");
        QCOMPARE(cli({"generate", source, "--count", "400", "--seed", "11"}).exitCode, 0);
        const Run csv = cli({"export", source, "--format", "csv"});
        QCOMPARE(csv.exitCode, 0);
        writeFile(path("quelle.csv"), csv.out);

        const QString target = path("ziel.fmz");
        const Run imported = cli({"import", path("quelle.csv"), target});
        QCOMPARE(imported.exitCode, 0);
        const QJsonArray before = exported(source);
        const QJsonArray after = exported(target);
        // Makes sure the source really holds a large set, so an empty comparison cannot pass.
        QVERIFY(before.size() > 300);
        // The report starts with the count taken from the source export, e.g. "400 Einträge
        // hinzugefügt." when the export holds 400 entries.
        QVERIFY2(imported.err.startsWith(QString("%1 Einträge hinzugefügt.").arg(before.size())),
                 qPrintable(imported.err));
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            QJsonObject a = before.at(i).toObject(), b = after.at(i).toObject();
            // These fields may differ between a source entry and its imported copy; every other
            // field must match.
            for (const char* left : {"Index", "LastEdit", "OnlineAbgleich"}) {
                a.remove(left);
                b.remove(left);
            }
            QCOMPARE(b, a);
        }
        // The imported database must also pass the CLI's own consistency check.
        QCOMPARE(cli({"check", target}).exitCode, 0);
    }

    // The existing entry "Alt" has number 70. The CSV is semicolon-separated with CRLF line ends
    // and a header row, followed by one good row, one row without a name and one whose year is not
    // a number.
    void appendsAfterTheHighestNumber()
    {
        const QString db = path("anhang.fmz");
        testsupport::writeDatabaseFile(db, {testsupport::film("Alt", 70)}, store::Propertys(), "1.0.5.2");
        writeFile(path("liste.csv"), "Titel;Jahr;Regie\r\nNeu;2001;Kubrick\r\n;1999;\r\nAuch neu;zwei;X\r\n");
        const Run run = cli({"import", path("liste.csv"), db});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("1 Eintrag hinzugefügt.\n2 Zeilen übersprungen:\n"), qPrintable(run.err));
        QVERIFY2(run.err.contains("  kein Name: Zeile 3\n"), qPrintable(run.err));
        QVERIFY2(run.err.contains("  \"Jahr\" ist keine ganze Zahl: Zeile 4\n"), qPrintable(run.err));
        const QJsonArray entries = exported(db);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1)["Name"].toString(), QString("Neu"));
        // The new entry gets the highest existing number plus one: 70 + 1 = 71.
        QCOMPARE(entries.at(1)["Nr"].toInt(), 71);
        QCOMPARE(entries.at(1)["Regisseur"].toString(), QString("Kubrick"));
    }

    // Each row gives the source bytes, extra options, the expected exit code and a fragment that
    // must appear in stderr. In these rows a refusal exits with 2, and a password problem exits
    // with 3.
    void refusalsLeaveTheDatabase_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("no row readable") << QByteArray("Name\n\n") << QStringList{} << 2 << "0 Einträge hinzugefügt.";
        QTest::newRow("no name column") << QByteArray("A,B\n1,2\n") << QStringList{} << 2 << "keine Spalte für den Namen";
        QTest::newRow("bad map") << QByteArray("A,B\n1,2\n") << QStringList{"--map", "Name=C"} << 2 << "keine Spalte \"C\"";
        // --map Name=2 picks the second column, B, so the name is "Film" and the import succeeds;
        // column numbers count from 1.
        QTest::newRow("map by number") << QByteArray("A,B\n1,Film\n") << QStringList{"--map", "Name=2"} << 0 << "1 Eintrag hinzugefügt.";
        QTest::newRow("not a collection") << QByteArray("<html/>") << QStringList{} << 2 << "keine Sammlungsdatei";
        QTest::newRow("zip without the xml") << QByteArray("PK\x03\x04xx") << QStringList{} << 2 << "Zip-Datei";
        // --format csv makes the XML text be read as CSV, whose single header cell offers no name
        // column.
        QTest::newRow("csv forced on xml") << QByteArray("<tellico/>") << QStringList{"--format", "csv"} << 2 << "keine Spalte für den Namen";
        // "--protected" is not passed to the CLI: the test removes it and sets both passwords on
        // the database instead. Without --password-stdin the import is refused with exit code 3.
        QTest::newRow("password missing") << QByteArray("Name\nA\n") << QStringList{"--protected"} << 3 << "passwortgeschützt";
        // Stdin carries "lesen", the read-only password, so the import is refused and the message
        // asks for full access.
        QTest::newRow("read-only password") << QByteArray("Name\nA\n") << QStringList{"--protected", "--password-stdin"} << 3 << "VOLLZUGRIFF";
        // clang-format on
    }
    void refusalsLeaveTheDatabase()
    {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, options);
        const QString db = path("fest.fmz");
        store::Propertys props;
        // removeAll returns how many copies it removed, so the same call both detects the
        // pseudo-option and keeps it out of the arguments.
        if (options.removeAll("--protected") > 0) {
            props.RwPasswort = "voll";
            props.RoPasswort = "lesen";
        }
        testsupport::writeDatabaseFile(db, {testsupport::film("Bleibt", 1)}, props, "1.0.5.2");
        // A snapshot of the database bytes before the import, compared again after a refusal.
        const QByteArray bytes = readFile(db);
        writeFile(path("quelle.dat"), source);
        // Every row gets the read-only password on stdin; only the row with --password-stdin asks
        // for it.
        const Run run = cli(QStringList{"import", path("quelle.dat"), db} + options, "lesen\n");
        QFETCH(int, exitCode);
        QCOMPARE(run.exitCode, exitCode);
        QFETCH(QString, message);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The row that succeeds changes the file on purpose, so the bytes are compared only after
        // a refusal.
        if (run.exitCode != 0)
            QCOMPARE(readFile(db), bytes);
    }

    // Imports a collection XML with one entry into a database that does not exist yet, inside a
    // subfolder.
    void collectionFileIntoNewDatabase()
    {
        writeFile(path("sammlung.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tellico syntaxVersion=\"11\">\n"
                  " <collection title=\"Meine Filme\" type=\"3\">\n"
                  "  <entry id=\"1\"><title>Metropolis</title><year>1927</year>"
                  "<comments>Stummfilm.</comments></entry>\n"
                  " </collection>\n</tellico>\n");
        const QString db = path("neu/sammlung.fmz");
        // Only the folder is created; the import creates the database file itself.
        QDir().mkpath(path("neu"));
        const Run run = cli({"import", path("sammlung.xml"), db});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray entries = exported(db);
        QCOMPARE(entries.size(), 1);
        // The first entry of an empty database gets number 1.
        QCOMPARE(entries.at(0)["Nr"].toInt(), 1);
        // The entry's comments go into a description file inside the "<name> (Image Folder)"
        // folder next to the database, named by DescFile.
        const QString desc = entries.at(0)["DescFile"].toString();
        QVERIFY(!desc.isEmpty());
        QVERIFY(readFile(path("neu/sammlung (Image Folder)/") + desc).contains("Stummfilm."));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestImportCli)
#include "tst_import_cli.moc"
