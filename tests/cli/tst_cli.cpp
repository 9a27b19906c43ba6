// Runs the built fimbrel-cli on generated, independent and damaged files.
#include "store/FilmRecord.h"
#include "store/HeaderBlock.h"
#include "store/VersionProbe.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

// Each case starts the built fimbrel-cli as a child process and checks its exit code, stdout and
// stderr. The rows here use 0 for success, 1 when check finds problems, 2 for usage and file
// errors and 3 for a refused password.
class TestCli : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QByteArray out;
        QString err;
    };

    // One temp folder for the whole test object, so cases that use it pick distinct file names.
    // Cases that need an empty folder make their own QTemporaryDir.
    QTemporaryDir m_dir;

    // Writes `input` and then closes stdin, so --password-stdin sees end of input and never waits.
    // A hang past two minutes or a crash ends the whole run with qFatal, not just the current
    // case.
    static Run cli(const QStringList& args, const QByteArray& input = {})
    {
        QProcess process;
        process.start(QStringLiteral(FIMBREL_BIN_DIR "/fimbrel-cli"), args);
        if (!process.waitForStarted())
            qFatal("fimbrel-cli did not start");
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000))
            qFatal("fimbrel-cli hangs: %s", qPrintable(args.join(' ')));
        if (process.exitStatus() != QProcess::NormalExit)
            qFatal("fimbrel-cli crashed: %s", qPrintable(args.join(' ')));
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The same under a shell that sets a file-size limit first (ulimit -f,
    // in blocks of 512 bytes).
    static Run cliWithFileSizeLimit(int blocks, const QStringList& args)
    {
        QProcess process;
        // The program is passed as $0 and the arguments as $@. `exec` replaces the shell, so the
        // ulimit applies to fimbrel-cli itself. No stdin is written here.
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{"-c", QStringLiteral("ulimit -f %1; exec \"$0\" \"$@\"").arg(blocks),
                                  QStringLiteral(FIMBREL_BIN_DIR "/fimbrel-cli")}
                          + args);
        if (!process.waitForFinished(120000))
            qFatal("fimbrel-cli hangs: %s", qPrintable(args.join(' ')));
        if (process.exitStatus() != QProcess::NormalExit)
            qFatal("fimbrel-cli crashed: %s", qPrintable(args.join(' ')));
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Everything in a folder, hidden entries included.
    static QStringList entriesOf(const QString& folder)
    {
        // Hidden and system entries are included, so dot-named staging leftovers show up. Sorted
        // by name, so the lists compare directly with fixed lists.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    // The side-file names a database's live entries carry.
    static QStringList sideFilesOf(const QString& database)
    {
        // Runs a plain export with no password, so it only suits unprotected databases. Empty
        // Imagename or DescFile values are skipped, and the names are sorted to match a folder
        // listing.
        QStringList names;
        for (const auto& value : jsonArray(cli({"export", database}).out)) {
            for (const char* field : {"Imagename", "DescFile"}) {
                const QString name = value.toObject()[field].toString();
                if (!name.isEmpty())
                    names << name;
            }
        }
        names.sort();
        return names;
    }

    static QString fixture(const QString& name) { return QStringLiteral(FIMBREL_FIXTURES "/store/") + name; }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file reads as an empty array, so before/after comparisons still
        // work for a path that was never created.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QJsonArray jsonArray(const QByteArray& bytes)
    {
        // A parse error is only warned about; the caller gets an empty array, so its size check
        // fails rather than the run stopping.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            qWarning("%s", qPrintable(error.errorString()));
        return doc.array();
    }

    // Hash of every file in the image folder, by name.
    static QMap<QString, QByteArray> folderHashes(const QString& folder)
    {
        // Keyed by file name, with SHA-256 of the bytes, so two folders compare equal only if they
        // hold the same names with the same contents.
        QMap<QString, QByteArray> hashes;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            hashes[name] =
                QCryptographicHash::hash(contents(folder + '/' + name), QCryptographicHash::Sha256);
        return hashes;
    }

private slots:
    // The same seed and options twice must give byte-identical databases and image folders, while
    // seed 43 must give other bytes.
    void generateIsReproducible()
    {
        const QString a = m_dir.filePath("a.fmz");
        const QString b = m_dir.filePath("b.fmz");
        const QString c = m_dir.filePath("c.fmz");
        const QStringList options = {"--count",        "500", "--seed",   "42",
                                     "--descriptions", "4",   "--covers", "3"};
        QCOMPARE(cli(QStringList{"generate", a} + options).exitCode, 0);
        QCOMPARE(cli(QStringList{"generate", b} + options).exitCode, 0);
        QCOMPARE(cli({"generate", c, "--count", "500", "--seed", "43"}).exitCode, 0);

        const QByteArray bytes = contents(a);
        // 500 entries plus the one header record: 501 × RecordSize bytes.
        QCOMPARE(bytes.size(), 501 * store::RecordSize);
        QCOMPARE(bytes, contents(b));
        QVERIFY(bytes != contents(c));

        const auto files = folderHashes(m_dir.filePath("a (Image Folder)"));
        QCOMPARE(files, folderHashes(m_dir.filePath("b (Image Folder)")));
        int rtf = 0, jpeg = 0;
        // Each name ending in .rtf counts as a description and every other file as a cover. The
        // totals must equal --descriptions 4 and --covers 3.
        for (const QString& name : files.keys()) {
            const QByteArray data = contents(m_dir.filePath("a (Image Folder)/") + name);
            if (name.endsWith(".rtf")) {
                ++rtf;
                // The generated RTF must begin with this exact header and contain the paragraph
                // setup below.
                QVERIFY(data.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl"
                                        "{\\f0\\fnil\\fcharset0 MS Sans Serif;}}"));
                QVERIFY(data.contains("\\viewkind4\\uc1\\pard\\f0\\fs17 "));
            } else {
                ++jpeg;
                QVERIFY(data.startsWith("\xFF\xD8\xFF"));
            }
        }
        QCOMPARE(rtf, 4);
        QCOMPARE(jpeg, 3);

        // Every generated side file is named by an entry, and check agrees.
        const Run check = cli({"check", a});
        QCOMPARE(check.exitCode, 0);
        QVERIFY(check.out.contains("Keine Probleme gefunden."));
    }

    // Old files written by a separate implementation of the old layouts.
    void convertOldLayouts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("descriptions");
        QTest::newRow("layout 1") << 1 << 2;
        QTest::newRow("layout 2, cut short") << 2 << 2;
        QTest::newRow("layout 3") << 3 << 0;
    }
    // Converts each old-layout fixture with the password "alt". The result must read like a fresh
    // save: one new header and only the live entries.
    void convertOldLayouts()
    {
        QFETCH(int, layout);
        QFETCH(int, descriptions);
        const QString target = m_dir.filePath(QStringLiteral("neu%1.fmz").arg(layout));
        const Run run = cli({"convert", fixture(QStringLiteral("old-layout%1.fmz").arg(layout)), target,
                             "--password-stdin"}, "alt\n");
        QCOMPARE(run.exitCode, 0);
        // Only layout 2 warns about "100 Byte" on stderr, matching the row that calls that fixture
        // cut short.
        QCOMPARE(run.err.contains(QLatin1String("100 Byte")), layout == 2);

        // What "Speichern" writes: a fresh header, the live entries only.
        const QJsonObject info = QJsonDocument::fromJson(
            cli({"info", target, "--format", "json", "--password-stdin"}, "alt\n").out).object();
        QCOMPARE(info["fileVersion"].toString(), QStringLiteral("1.0.5.2"));
        QCOMPARE(info["headerRecords"].toInt(), 1);
        QCOMPARE(info["Author"].toString(), QStringLiteral("Karl Alt"));
        // 5 records: one header plus the four live entries whose names are checked below.
        QCOMPARE(info["records"].toInt(), 5);
        const QJsonArray entries = jsonArray(cli({"export", target, "--password-stdin"}, "alt\n").out);
        QStringList names;
        for (const QJsonValue& entry : entries)
            names << entry.toObject()["Name"].toString().left(12);
        QCOMPARE(names, (QStringList{"Die Brücke a", QString(12, QChar(u'Ä')), "Länge -1", "Ohne"}));
        // The first entry's year comes from the fixture: 1981 in layout 1, 1995 in layouts 2 and
        // 3.
        QCOMPARE(entries[0].toObject()["Jahr"].toInt(), layout == 1 ? 1981 : 1995);
        // Description files copied into the new image folder: two for layouts 1 and 2, none for
        // layout 3.
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("neu%1 (Image Folder)").arg(layout)))
                     .entryList(QDir::Files).size(), descriptions);
    }

    void convertRefuses_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<int>("exitCode");
        // Password problems exit with 3; an existing target or a source that is not a database
        // exits with 2.
        QTest::newRow("password missing") << "old-layout2.fmz" << QByteArray() << false << 3;
        QTest::newRow("password wrong") << "old-layout2.fmz" << QByteArray("falsch\n") << false << 3;
        QTest::newRow("target exists") << "old-layout2.fmz" << QByteArray("alt\n") << true << 2;
        QTest::newRow("no database") << "make_fixtures.py" << QByteArray() << false << 2;
    }
    // Whatever the refusal, the target keeps its state and bytes, and no image folder is made for
    // it.
    void convertRefuses()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, password);
        QFETCH(bool, targetExists);
        QFETCH(int, exitCode);
        const QString target = m_dir.filePath("verweigert.fmz");
        // m_dir is shared by every row, so a target left by an earlier row is removed first.
        QFile::remove(target);
        if (targetExists) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("meins");
        }
        QStringList args{"convert", fixture(source), target};
        // "password missing" runs without --password-stdin at all, and "no database" needs no
        // password.
        if (!password.isEmpty())
            args << "--password-stdin";
        const Run run = cli(args, password);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(QFileInfo::exists(target), targetExists);
        if (targetExists)
            QCOMPARE(contents(target), QByteArray("meins"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("verweigert (Image Folder)")));
    }

    // A source already in the current format is copied byte for byte.
    void convertCopiesACurrentFileAsItIs()
    {
        const QString target = m_dir.filePath("aktuell.fmz");
        QCOMPARE(cli({"convert", fixture("independent.fmz"), target}).exitCode, 0);
        QCOMPARE(contents(target), contents(fixture("independent.fmz")));
    }

    void generatedOldLayoutsConvert_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    // Generates 200 entries in each old layout and converts them. The export must count exactly
    // the live entries the generator reported.
    void generatedOldLayoutsConvert()
    {
        QFETCH(int, layout);
        const QString old = m_dir.filePath(QStringLiteral("alt%1.fmz").arg(layout));
        const QString target = m_dir.filePath(QStringLiteral("konvertiert%1.fmz").arg(layout));
        const Run generated = cli({"generate", old, "--count", "200", "--seed", "7", "--descriptions", "40",
                                   "--covers", "10", "--layout", QString::number(layout)});
        QCOMPARE(generated.exitCode, 0);
        // 200 entries plus the header, at the record size of that old layout.
        QCOMPARE(contents(old).size(), 201 * store::oldLayoutRecordSize(layout));
        QCOMPARE(cli({"convert", old, target}).exitCode, 0);
        // Takes the number after the first ": " in the generator's stdout, up to the next blank.
        const int live = QString::fromUtf8(generated.out).section(QLatin1String(": "), 1).section(' ', 0, 0).toInt();
        // Some generated entries are deleted ones, but at least 151 of the 200 must be live.
        QVERIFY(live > 150);
        QCOMPARE(jsonArray(cli({"export", target}).out).size(), live);
        // Every side file the new entries name is in the new image folder.
        QCOMPARE(cli({"check", target}).exitCode, 0);
    }

    // Without --force, an existing file is refused with exit 2, the message names --force and the
    // bytes stay as they were. With --force, 3 entries give 4 records.
    void generateDoesNotReplaceWithoutForce()
    {
        const QString path = m_dir.filePath("vorhanden.fmz");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("meine Sammlung");
        file.close();
        const Run refused = cli({"generate", path, "--count", "3"});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY(refused.err.contains("--force"));
        QCOMPARE(contents(path), QByteArray("meine Sammlung"));
        QCOMPARE(cli({"generate", path, "--count", "3", "--force"}).exitCode, 0);
        QCOMPARE(contents(path).size(), 4 * store::RecordSize);
        // --count is required, and a negative count is refused even with --force.
        QCOMPARE(cli({"generate", path}).exitCode, 2); // no --count
        QCOMPARE(cli({"generate", path, "--count", "-1", "--force"}).exitCode, 2);
    }

    // --cover-size takes WIDTHxHEIGHT. A generated cover must load as an image of exactly 500×700.
    void generateCoverSize()
    {
        const QString path = m_dir.filePath("gross.fmz");
        QCOMPARE(cli({"generate", path, "--count", "2", "--covers", "2", "--cover-size", "500x700"}).exitCode,
                 0);
        const QDir folder(m_dir.filePath("gross (Image Folder)"));
        const QStringList covers = folder.entryList(QDir::Files);
        QVERIFY(!covers.isEmpty());
        QCOMPARE(QImage(folder.filePath(covers.first())).size(), QSize(500, 700));
        // Each value is refused with exit 2 and a message naming the option: one with no "x", a
        // zero width, a non-number and 5000x10.
        for (const char* wrong : {"500", "0x10", "ax700", "5000x10"}) {
            const Run refused =
                cli({"generate", m_dir.filePath("falsch.fmz"), "--count", "1", "--cover-size", wrong});
            QCOMPARE(refused.exitCode, 2);
            QVERIFY(refused.err.contains("--cover-size"));
        }
    }

    void generateDescriptionSize()
    {
        const QString path = m_dir.filePath("lang.fmz");
        // Four entries with four descriptions, each asked to be about 6000 bytes.
        QCOMPARE(cli({"generate", path, "--count", "4", "--descriptions", "4", "--description-size", "6000"})
                     .exitCode,
                 0);
        const QDir folder(m_dir.filePath("lang (Image Folder)"));
        const QStringList files = folder.entryList(QDir::Files);
        QCOMPARE(files.size(), 4);
        for (const QString& name : files) {
            // About the size asked for, formatted, with a bullet list.
            const QByteArray rtf = contents(folder.filePath(name));
            // Accepted size: from the 6000 asked for up to 6599 bytes, below 10% over the request.
            QVERIFY2(rtf.size() >= 6000 && rtf.size() < 6600, qPrintable(QString::number(rtf.size())));
            QVERIFY(rtf.startsWith("{\\rtf1"));
            // Each file must contain a bullet-list paragraph and CRLF paragraph ends.
            QVERIFY(rtf.contains("\\pnlvlblt"));
            QVERIFY(rtf.contains("\\par\r\n"));
        }
        // A 40000000-byte request is refused with exit 2 naming --description-size.
        const Run refused = cli({"generate", m_dir.filePath("riesig.fmz"), "--count", "1", "--descriptions",
                                 "1", "--description-size", "40000000"});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY(refused.err.contains("--description-size"));
    }

    // The fixture was written by a separate implementation of the layout.
    void exportListsExactlyTheFieldsOfAnIndependentFile()
    {
        // --all includes the deleted entry, and --raw-dates leaves dates unconverted, so each of
        // the three objects must match the expected JSON exactly.
        const Run run = cli({"export", fixture("independent.fmz"), "--all", "--raw-dates"});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray expected = jsonArray(contents(fixture("independent-expected.json")));
        const QJsonArray actual = jsonArray(run.out);
        QCOMPARE(actual.size(), 3);
        for (int i = 0; i < expected.size(); ++i) {
            const QJsonObject want = expected[i].toObject();
            const QJsonObject got = actual[i].toObject();
            // QJsonObject::keys() is sorted, so this compares key sets only. The field order is
            // checked on the raw bytes below.
            QCOMPARE(got.keys(), want.keys());
            for (const QString& key : want.keys())
                QVERIFY2(got[key] == want[key], qPrintable(QString("entry %1, %2").arg(i).arg(key)));
        }
        // Fields come in record order, Index first.
        QVERIFY(run.out.indexOf("\"Index\"") < run.out.indexOf("\"OnlineAbgleich\""));
        QVERIFY(run.out.indexOf("\"Quelle\"") < run.out.indexOf("\"DescFile\""));
    }

    void exportDatesAndDeletedEntries()
    {
        // Without --all the deleted entry is left out, and dates are printed as ISO date-time
        // text.
        const Run run = cli({"export", fixture("independent.fmz")});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray entries = jsonArray(run.out);
        QCOMPARE(entries.size(), 2); // the deleted entry only with --all
        QCOMPARE(entries[0]["OnlineAbgleich"].toString(), QStringLiteral("2008-01-01T00:00:00"));
        QCOMPARE(entries[0]["LastView"].toString(), QStringLiteral("2020-01-01T12:00:00"));
        QCOMPARE(entries[1]["OnlineAbgleich"].toString(), QStringLiteral("1899-12-29T06:00:00"));
        QCOMPARE(entries[1]["LastView"].toString(), QStringLiteral("9999-12-31T23:59:59"));
        QCOMPARE(entries[1]["Index"].toInt(), 2);

        // An old-format file makes export fail with exit 2, print nothing on stdout and name the
        // old format on stderr.
        const Run empty = cli({"export", fixture("old-1.0.4.7.fmz")});
        QCOMPARE(empty.exitCode, 2);
        QVERIFY(empty.out.isEmpty());
        QVERIFY(empty.err.contains("alten Format"));
    }

    // clang-format off
    void exportDescriptions_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("text") << "text";
        QTest::newRow("html") << "html";
    }
    // clang-format on

    void exportDescriptions()
    {
        QFETCH(QString, style);
        const QString db = m_dir.filePath(QStringLiteral("mit-beschreibung-%1.fmz").arg(style));
        QCOMPARE(cli({"generate", db, "--count", "30", "--seed", "7", "--descriptions", "6"}).exitCode, 0);
        const QString imageFolder =
            m_dir.filePath(QStringLiteral("mit-beschreibung-%1 (Image Folder)/").arg(style));
        // One description file goes missing behind the program's back.
        const QJsonArray plain = jsonArray(cli({"export", db}).out);
        QString removed;
        // Removes the first description file that a live entry names and that really exists.
        for (const auto& value : plain) {
            const QString name = value.toObject()["DescFile"].toString();
            if (!name.isEmpty() && QFile::exists(imageFolder + name)) {
                removed = name;
                break;
            }
        }
        QVERIFY(QFile::remove(imageFolder + removed));

        const Run run = cli({"export", db, "--descriptions", style});
        QCOMPARE(run.exitCode, 0);
        int described = 0;
        for (const auto& value : jsonArray(run.out)) {
            const QJsonObject entry = value.toObject();
            const QString name = entry["DescFile"].toString();
            const QString text = entry["Beschreibung"].toString();
            QVERIFY(entry.contains("Beschreibung"));
            // Every entry carries Beschreibung. It is non-empty exactly when the entry names a
            // DescFile other than the removed one.
            QCOMPARE(!text.isEmpty(), !name.isEmpty() && name != removed);
            if (text.isEmpty())
                continue;
            ++described;
            // Text is the paragraphs line by line; HTML is the details page's fragment.
            QCOMPARE(text.contains('<'), style == QLatin1String("html"));
        }
        // At least four described entries must remain after the removal.
        QVERIFY(described >= 4);

        // An unknown style is refused with exit 2 and nothing on stdout.
        const Run bad = cli({"export", db, "--descriptions", "xml"});
        QCOMPARE(bad.exitCode, 2);
        QVERIFY(bad.out.isEmpty());
    }

    void exportCsv()
    {
        // CSV of all three records, including the deleted one.
        const Run run = cli({"export", fixture("independent.fmz"), "--format", "csv", "--all"});
        QCOMPARE(run.exitCode, 0);
        // The header lists every field in record order and ends with CRLF.
        const QByteArray header =
            "Index,OnlineAbgleich,LastView,TotalView,LastEdit,Name,Nr,Genre,GetOut,GetOutTo,"
            "GetOutAt,ErrorCount,Format,Stereo,Dolby,Audio,Subtitles,Jahr,Darsteller1,Darsteller2,"
            "Darsteller3,Darsteller4,Darsteller5,Darsteller6,Darsteller7,Darsteller8,Regisseur,"
            "Filmlaenge,Imagename,Fsk,ErrorDesc,DiscCount,Note,InUse,Reserve,Herkunft,Quelle,DescFile\r\n";
        QVERIFY(run.out.startsWith(header));
        QVERIFY(run.out.contains(",Anna Groß,,Jürgen Vogel,,,,,,Sönke Wortmann,"));
        // A value holding a comma, quotes or a newline is put in quotes, with each inner quote
        // doubled.
        QVERIFY(run.out.contains("\"Gelöschter Film, mit \"\"Anführungszeichen\"\"\nund Zeilenumbruch\""));
        QVERIFY(run.out.endsWith("\r\n"));
        // Four CRLFs: the header and three records. The newline inside the quoted value is a bare
        // LF, so it is not counted.
        QCOMPARE(run.out.count("\r\n"), 4);
    }

    // Generates 200 entries with 2 covers, removes one cover file, and checks the info report in
    // text and in JSON.
    void info()
    {
        const QString path = m_dir.filePath("info.fmz");
        QCOMPARE(cli({"generate", path, "--count", "200", "--seed", "5", "--covers", "2"}).exitCode, 0);
        // Removing the first cover file leaves one present and one missing, as the text report
        // must state.
        QFile::remove(m_dir.filePath("info (Image Folder)/")
                      + QDir(m_dir.filePath("info (Image Folder)")).entryList(QDir::Files).first());

        const Run text = cli({"info", path});
        QCOMPARE(text.exitCode, 0);
        QVERIFY(text.out.contains("Dateiversion: 1.0.5.2\n"));
        QVERIFY(text.out.contains("Datensätze: 201\n"));
        QVERIFY(text.out.contains("Kopfdatensätze: 1\n"));
        QVERIFY(text.out.contains("Coverdateien: 1 vorhanden, 1 fehlen\n"));

        const Run json = cli({"info", path, "--format", "json"});
        const QJsonObject o = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(o["records"].toInt(), 201);
        // Live and deleted entries add up to the 200 generated; the header record is in neither
        // count.
        QCOMPARE(o["liveEntries"].toInt() + o["deletedEntries"].toInt(), 200);
        QCOMPARE(o["Author"].toString(), QStringLiteral("Fimbrel-Generator (Startwert 5)"));
        QCOMPARE(o["fullAccessPasswordSet"].toBool(), false);
    }

    // protected.fmz: full access "geheimU", read-only "U".
    // clang-format off
    void passwords_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("access");
        const QString db = fixture("protected.fmz");
        QTest::newRow("missing") << QStringList{"info", db} << QByteArray() << 3 << QByteArray();
        QTest::newRow("wrong") << QStringList{"info", db, "--password-stdin"} << QByteArray("geheim\n") << 3 << QByteArray();
        QTest::newRow("empty line") << QStringList{"info", db, "--password-stdin"} << QByteArray("\n") << 3 << QByteArray();
        QTest::newRow("no input") << QStringList{"info", db, "--password-stdin"} << QByteArray() << 3 << QByteArray();
        // The full-access password gives "Vollzugriff"; the read-only one, even with a CRLF line
        // end, gives "Nur Lesen".
        QTest::newRow("full access") << QStringList{"info", db, "--password-stdin"} << QByteArray("geheimU\n") << 0
                                     << QByteArray("Zugriff: Vollzugriff");
        QTest::newRow("read-only, CRLF") << QStringList{"info", db, "--password-stdin"} << QByteArray("U\r\n") << 0
                                         << QByteArray("Zugriff: Nur Lesen");
        QTest::newRow("export missing") << QStringList{"export", db} << QByteArray() << 3 << QByteArray();
        QTest::newRow("export wrong") << QStringList{"export", db, "--password-stdin"} << QByteArray("u\n") << 3 << QByteArray();
        // Input with no final newline is still read as the password.
        QTest::newRow("export read-only") << QStringList{"export", db, "--password-stdin"} << QByteArray("U") << 0
                                          << QByteArray("\"Nr\": 1");
        // protected-at.fmz, from another writer: full access "p@q", read-only "geheim".
        const QString at = fixture("protected-at.fmz");
        QTest::newRow("@ in password, empty line") << QStringList{"info", at, "--password-stdin"} << QByteArray("\n") << 3
                                                   << QByteArray();
        QTest::newRow("@ in password, read-only") << QStringList{"info", at, "--password-stdin"} << QByteArray("geheim\n")
                                                  << 0 << QByteArray("Zugriff: Nur Lesen");
        QTest::newRow("@ in password, author") << QStringList{"info", at, "--password-stdin"} << QByteArray("geheim\n")
                                               << 0 << QByteArray("Autor: Erika Mustermann\n");
        // The full-access value ends at its first "@".
        QTest::newRow("@ in password, full access") << QStringList{"info", at, "--password-stdin"} << QByteArray("p\n")
                                                    << 0 << QByteArray("Zugriff: Vollzugriff");
        QTest::newRow("@ in password, typed whole") << QStringList{"info", at, "--password-stdin"} << QByteArray("p@q\n")
                                                    << 3 << QByteArray();
    }
    // clang-format on
    void passwords()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, access);
        const Run run = cli(args, input);
        QCOMPARE(run.exitCode, exitCode);
        // In no row may the full-access password "geheimU" appear in any output, whether or not
        // the password was accepted.
        if (exitCode == 3) {
            QVERIFY(run.out.isEmpty());
            QVERIFY(!run.err.isEmpty());
            QVERIFY(!run.err.contains("geheimU"));
        } else {
            QVERIFY(run.out.contains(access));
            QVERIFY(!run.out.contains("geheimU"));
        }
    }

    // clang-format off
    void badInput_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // exitCode -1 accepts either 0 or 2, and an empty message skips the stderr text check.
        QTest::newRow("missing file") << "fehlt.fmz" << QStringList{"info"} << 2 << "Datei nicht gefunden";
        QTest::newRow("missing file, check") << "fehlt.fmz" << QStringList{"check"} << 2 << "Datei nicht gefunden";
        QTest::newRow("folder") << "." << QStringList{"export"} << 2 << "keine Datenbankdatei";
        // An empty file is no error for export or check; both exit with 0.
        QTest::newRow("0 bytes, export") << "leer.fmz" << QStringList{"export"} << 0 << "";
        QTest::newRow("0 bytes, check") << "leer.fmz" << QStringList{"check"} << 0 << "";
        // lv-near-end.fmz makes info fail with a read-past-end message, while check only reports a
        // problem with exit 1.
        QTest::newRow("LV@ near the end, info") << "lv-near-end.fmz" << QStringList{"info"} << 2
                                                << "Versuch hinter dem Dateiende zu lesen";
        QTest::newRow("LV@ near the end, check") << "lv-near-end.fmz" << QStringList{"check"} << 1 << "";
        QTest::newRow("damaged, check") << "damaged.fmz" << QStringList{"check"} << 1 << "";
        QTest::newRow("damaged, export") << "damaged.fmz" << QStringList{"export", "--all"} << 0 << "";
        QTest::newRow("damaged, info") << "damaged.fmz" << QStringList{"info"} << 0 << "";
        QTest::newRow("random bytes, check") << "zufall.fmz" << QStringList{"check"} << 1 << "";
        QTest::newRow("random bytes, export csv") << "zufall.fmz" << QStringList{"export", "--format", "csv"} << -1 << "";
        QTest::newRow("unknown format") << "leer.fmz" << QStringList{"export", "--format", "xml"} << 2 << "xml";
        QTest::newRow("unknown option") << "leer.fmz" << QStringList{"export", "--verbose"} << 2 << "verbose";
    }
    // clang-format on
    void badInput()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, command);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // Each row works in its own temp folder. leer.fmz is created empty and zufall.fmz is
        // random bytes. A name with no fixture, such as fehlt.fmz, is left missing.
        if (file == "leer.fmz") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (file == "zufall.fmz") {
            // The fixed seed 7 makes the random file the same on every run: three records' worth
            // of bytes plus 77 more.
            std::mt19937 rng(7);
            QByteArray bytes;
            for (int i = 0; i < 3 * store::RecordSize + 77; ++i)
                bytes.append(char(rng()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        } else if (file != "." && QFile::exists(fixture(file))) {
            QVERIFY(QFile::copy(fixture(file), path));
        }
        // For a missing file this is empty, and it must still be empty afterwards, so no command
        // may create the file.
        const QByteArray before = contents(path);

        // The row "." runs the command on the temp folder itself rather than on a file in it.
        QStringList args{command.first(), file == "." ? dir.path() : path};
        args += command.mid(1);
        const Run run = cli(args);
        if (exitCode >= 0)
            QCOMPARE(run.exitCode, exitCode);
        else
            QVERIFY(run.exitCode == 0 || run.exitCode == 2);
        if (!message.isEmpty())
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Every exit 2 must leave at least one line on stderr.
        if (run.exitCode == 2)
            QCOMPARE(run.err.count('\n') >= 1, true);
        QCOMPARE(contents(path), before); // nothing is ever written
    }

    // Description files of every kind an attacker can put in the image
    // folder: nothing blocks, nothing outside the folder is exported, and
    // each refusal is named on standard error.
    void exportReadsDescriptionsUnderTheSideFileRule()
    {
        // Replaces four of the five description files with a FIFO, a link to /dev/zero, a link to
        // a file outside the folder and a file one byte over 64 MiB. Only the fifth description
        // may be exported.
        QTemporaryDir dir;
        const QString db = dir.filePath("angriff.fmz");
        QCOMPARE(cli({"generate", db, "--count", "5", "--seed", "3", "--descriptions", "5"}).exitCode, 0);
        const QString images = dir.filePath("angriff (Image Folder)/");
        QStringList names;
        for (const auto& value : jsonArray(cli({"export", db}).out))
            names << value.toObject()["DescFile"].toString();
        QCOMPARE(names.size(), 5);
        QFile secret(dir.filePath("shadow"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("root:GEHEIMNIS:19000:0:99999:7:::\n");
        secret.close();
        for (const QString& name : names.mid(0, 4))
            QVERIFY(QFile::remove(images + name));
        // A FIFO with no writer would block a plain open for reading, so the export must refuse it
        // rather than wait.
        QCOMPARE(::mkfifo(QFile::encodeName(images + names[0]).constData(), 0600), 0);
        QVERIFY(QFile::link("/dev/zero", images + names[1]));
        QVERIFY(QFile::link(dir.filePath("shadow"), images + names[2]));
        QFile huge(images + names[3]);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // resize sets the length to 64 MiB + 1 without writing the data.
        QVERIFY(huge.resize(64 * 1024 * 1024 + 1));
        huge.close();

        for (const char* style : {"text", "html"}) {
            const Run run = cli({"export", db, "--descriptions", style});
            QCOMPARE(run.exitCode, 0);
            QVERIFY(!run.out.contains("GEHEIMNIS"));
            const QJsonArray entries = jsonArray(run.out);
            QCOMPARE(entries.size(), 5);
            // Entries come in the order the names were collected, so entries 0 to 3 are the four
            // replaced files.
            for (int i = 0; i < 4; ++i)
                QCOMPARE(entries[i].toObject()["Beschreibung"].toString(), QString());
            QVERIFY(!entries[4].toObject()["Beschreibung"].toString().isEmpty());
            QVERIFY2(run.err.contains(names[0] + ": Keine gewöhnliche Datei; Beschreibung nicht ausgegeben."),
                     qPrintable(run.err));
            QVERIFY(run.err.contains(names[1] + ": Verweist auf eine Datei außerhalb des Bildordners"));
            QVERIFY(run.err.contains(names[2] + ": Verweist auf eine Datei außerhalb des Bildordners"));
            QVERIFY(run.err.contains(names[3] + ": Die Datei ist größer als 64 MB"));
            // Exactly four stderr lines: one per refused file, with nothing for the good one.
            QCOMPARE(run.err.count('\n'), 4);
        }
    }

    // Header values are the file's; on a terminal their control
    // characters must not act (clear the screen, set the title, forge lines).
    void infoShowsHeaderValuesWithoutControlCharacters()
    {
        // Builds a one-record, header-only database whose Author and CDate hold escape sequences,
        // BEL, LF, CR and U+0081, then checks the text info output.
        QTemporaryDir dir;
        const QString db = dir.filePath("kopf.fmz");
        store::Propertys props;
        props.Version = QStringLiteral("1.0.5.2");
        props.LoadVersion = QStringLiteral("1.0.5.2");
        props.Author = QStringLiteral("Erika\x1b]0;gehackt\x07\x1b[2J\nZugriff: Vollzugriff\r\u0081");
        props.CDate = QStringLiteral("01.02.2003\x1b[1A");
        props.CTime = QStringLiteral("12:00:00");
        store::FilmRecord header;
        // WriteHeaderBlock fills the record from the properties, and encodeRecord gives the bytes
        // that are written as the whole file.
        store::WriteHeaderBlock(header, props);
        QFile file(db);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(store::encodeRecord(header));
        file.close();

        const Run run = cli({"info", db});
        QCOMPARE(run.exitCode, 0);
        for (const char control : {'\x1b', '\x07', '\r'})
            QVERIFY(!run.out.contains(control));
        // U+0081 would appear in UTF-8 as the bytes C2 81.
        QVERIFY(!run.out.contains("\xc2\x81"));
        // Each control character becomes one '?'. For example "Erika\x1b]0;" prints as
        // "Erika?]0;", and the embedded LF turns into '?' too, so the fake Zugriff text cannot
        // start a line of its own.
        QVERIFY2(run.out.contains("Autor: Erika?]0;gehackt??[2J?Zugriff: Vollzugriff??\n"),
                 run.out.constData());
        QVERIFY(run.out.contains("Erstellt am: 01.02.2003?[1A\n"));
        QCOMPARE(run.out.count("Zugriff: Vollzugriff\n"), 1); // the real line only
    }

    void exportSaysHowManyBytesItDidNotRead()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("kurz.fmz");
        // Generates 3 entries and appends 1000 stray bytes to the database.
        QCOMPARE(cli({"generate", db, "--count", "3"}).exitCode, 0);
        QFile file(db);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray(1000, 'x'));
        file.close();

        const Run run = cli({"export", db});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(jsonArray(run.out).size(), 3);
        // The three whole entries are exported. stderr carries exactly one line naming the file
        // and the 1000 unread bytes.
        QCOMPARE(run.err,
                 QStringLiteral("fimbrel-cli: %1: Die letzten 1000 Byte der Datei sind kein vollständiger "
                                "Datensatz und wurden nicht gelesen.\n")
                     .arg(db));
        // CSV output gives the same warning, word for word.
        QCOMPARE(cli({"export", dir.filePath("kurz.fmz"), "--format", "csv"}).err, run.err);
    }

    // clang-format off
    void optionErrorsAreGerman_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Each option error exits with 2, prints one exact German line on stderr and nothing on
        // stdout.
        QTest::newRow("unknown option") << QStringList{"export", "DB", "--verbose"}
                                        << "fimbrel-cli: Unbekannte Option: --verbose\n";
        QTest::newRow("single dash") << QStringList{"info", "DB", "-x"}
                                     << "fimbrel-cli: Unbekannte Option: -x (Optionen beginnen mit \"--\")\n";
        QTest::newRow("value after a switch") << QStringList{"export", "DB", "--all=ja"}
                                              << "fimbrel-cli: Die Option --all erwartet keinen Wert.\n";
        QTest::newRow("missing value") << QStringList{"export", "DB", "--format"}
                                       << "fimbrel-cli: Bei der Option --format fehlt der Wert.\n";
    }
    // clang-format on

    void optionErrorsAreGerman()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run run = cli(args);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, message);
        QVERIFY(run.out.isEmpty());
    }

    void optionsTakeValuesEitherWay()
    {
        const QString db = fixture("independent.fmz");
        const Run spaced = cli({"export", db, "--format", "csv", "--all"});
        QCOMPARE(spaced.exitCode, 0);
        // "--format=csv" and "--format csv" give the same output, and options may come before the
        // file.
        QCOMPARE(cli({"export", "--format=csv", db, "--all"}).out, spaced.out);
        // "--" ends the options, so the path after it is taken as the file; -h after the file is
        // accepted with exit 0.
        QCOMPARE(cli({"export", "--all", "--", db}).out, cli({"export", db, "--all"}).out);
        QCOMPARE(cli({"info", db, "-h"}).exitCode, 0);
    }

    // ulimit -f: the write fails with the file error instead of the signal
    // killing the program, and a failed generate leaves nothing behind.
    void generateUnderAFileSizeLimit()
    {
        // Starts from a small valid database and image folder, then forces a much larger generate
        // over them under a 64-block limit (32768 bytes).
        QTemporaryDir dir;
        const QString db = dir.filePath("sammlung.fmz");
        QCOMPARE(cli({"generate", db, "--count", "3", "--seed", "1", "--covers", "2", "--descriptions", "2"})
                     .exitCode,
                 0);
        const QByteArray before = contents(db);
        const QStringList folderBefore = entriesOf(dir.filePath("sammlung (Image Folder)"));

        const Run run = cliWithFileSizeLimit(64, {"generate", db, "--count", "3000", "--seed", "2",
                                                  "--covers", "40", "--descriptions", "40", "--force"});
        QCOMPARE(run.exitCode, 2);
        // The write fails as an I/O error, exit 2, with this exact one-line message and no kill by
        // signal.
        QCOMPARE(run.err, QStringLiteral("fimbrel-cli: %1: E/A-Fehler 27\n").arg(db));
        // The old database, its image folder and the folder listing are unchanged, and no staging
        // entries are left.
        QCOMPARE(contents(db), before);
        QCOMPARE(entriesOf(dir.path()), (QStringList{"sammlung (Image Folder)", "sammlung.fmz"}));
        QCOMPARE(entriesOf(dir.filePath("sammlung (Image Folder)")), folderBefore);
    }

    // Killed while it writes, generate leaves its partial database and its
    // staged side files; the next generate of the same file removes them.
    void killedGenerateLeavesNothingForGood()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("gross.fmz");
        QProcess running;
        running.start(QStringLiteral(FIMBREL_BIN_DIR "/fimbrel-cli"),
                      {"generate", db, "--count", "2000000", "--descriptions", "500000", "--covers", "200"});
        QVERIFY(running.waitForStarted());
        QDeadlineTimer deadline(60000);
        // Polls every 20 ms, for up to 60 s, until two entries exist in the folder, then gives it
        // 200 ms more of writing.
        while (entriesOf(dir.path()).size() < 2 && !deadline.hasExpired())
            QThread::msleep(20);
        QThread::msleep(200);
        ::kill(pid_t(running.processId()), SIGKILL);
        QVERIFY(running.waitForFinished(20000));
        const QStringList left = entriesOf(dir.path());
        // Exactly two entries remain, both hidden and named with ".fimbrel-", meaning staged files
        // only.
        QCOMPARE(left.size(), 2);
        for (const QString& name : left)
            QVERIFY2(name.startsWith('.') && name.contains(".fimbrel-"), qPrintable(name));

        // A small generate of the same name must clear those leftovers. Afterwards only the
        // database and its image folder remain, holding exactly the side files its entries name.
        QCOMPARE(cli({"generate", db, "--count", "20", "--covers", "2", "--descriptions", "3"}).exitCode, 0);
        QCOMPARE(entriesOf(dir.path()), (QStringList{"gross (Image Folder)", "gross.fmz"}));
        QCOMPARE(entriesOf(dir.filePath("gross (Image Folder)")), sideFilesOf(db));
    }

    // clang-format off
    void forceReplacesTheSideFilesToo_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("the replaced database's side files go") << false;
        QTest::newRow("another database shares the folder: they stay") << true;
    }
    // clang-format on

    void forceReplacesTheSideFilesToo()
    {
        // The shared row copies the database as film.bak. Per the row name it counts as another
        // database using the same folder, so the old side files must stay.
        QFETCH(bool, shared);
        QTemporaryDir dir;
        const QString db = dir.filePath("film.fmz");
        QCOMPARE(cli({"generate", db, "--count", "6", "--seed", "1", "--covers", "3", "--descriptions", "3"})
                     .exitCode,
                 0);
        const QStringList old = sideFilesOf(db);
        // Six side files: the three covers plus the three descriptions.
        QCOMPARE(old.size(), 6);
        if (shared)
            QVERIFY(QFile::copy(db, dir.filePath("film.bak")));

        const Run run = cli({"generate", db, "--count", "4", "--seed", "9", "--covers", "1", "--descriptions",
                             "1", "--force"});
        QCOMPARE(run.exitCode, 0);
        QStringList expected = sideFilesOf(db);
        // One cover and one description from the replacing run.
        QCOMPARE(expected.size(), 2);
        if (shared)
            expected += old;
        expected.sort();
        QCOMPARE(entriesOf(dir.filePath("film (Image Folder)")), expected);
        // The removal notice, with the count 6, appears only when no other database shares the
        // folder.
        QCOMPARE(run.out.contains("6 Bilddateien der ersetzten Datenbank entfernt"), !shared);
    }

    void forceRefusesAHardLinkedDatabase()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("film.fmz");
        QCOMPARE(cli({"generate", db, "--count", "2"}).exitCode, 0);
        // Gives the database a second name with a hard link before the forced replace.
        QCOMPARE(::link(QFile::encodeName(db).constData(),
                        QFile::encodeName(dir.filePath("zweitname.fmz")).constData()),
                 0);
        const QByteArray before = contents(db);
        // --force refuses a hard-linked database with exit 2 and a message about hard links. Both
        // names keep their bytes, and no other entry appears in the folder.
        const Run run = cli({"generate", db, "--count", "5", "--force"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("harte Verknüpfungen"), qPrintable(run.err));
        QCOMPARE(contents(db), before);
        QCOMPARE(contents(dir.filePath("zweitname.fmz")), before);
        QCOMPARE(entriesOf(dir.path()), (QStringList{"film.fmz", "zweitname.fmz"}));
    }

    void usage()
    {
        // No arguments, an unknown command and a command without its file all exit with 2; --help
        // exits with 0.
        QCOMPARE(cli({}).exitCode, 2);
        QCOMPARE(cli({"loeschen", "x.fmz"}).exitCode, 2);
        QCOMPARE(cli({"export"}).exitCode, 2);
        QCOMPARE(cli({"--help"}).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
