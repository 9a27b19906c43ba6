// The conversion of old files against files written by an independent
// implementation (tests/fixtures/store/make_old_layouts.py).
#include "store/Conversion.h"
#include "store/HeaderScan.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"
#include "platform/OleDate.h"
#include "richtext/DescriptionFiles.h"
#include "richtext/DescriptionText.h"
#include "support/FileBytes.h"
#include "support/PermissionsApply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <sys/stat.h>

using namespace store;

// Each test converts a copy of a fixture in its own folder under m_dir, because ConvertDatabase
// rewrites the file in place. The results are compared with the expectations fixture.
class TestConversion : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // A fixed clock is passed through the options, so the OnlineAbgleich stamps and the
    // description file names are predictable.
    const QDateTime m_now{QDate(2024, 3, 9), QTime(14, 5, 6)};

    static QJsonObject expectations()
    {
        // The object is keyed by layout number as a string; each entry holds "version", "entries"
        // and "bytesNotRead".
        return QJsonDocument::fromJson(readBytes(QStringLiteral(FIMBREL_FIXTURES "/store/old-layouts-expected.json")))
            .object();
    }

    // A fresh copy of a fixture in its own folder; returns the copy's path.
    QString copyOf(const QString& fixture, const QString& folder)
    {
        // Any earlier copy is removed first, so a rerun starts from the fixture's bytes. Because
        // the copy is always named work.fmz, its image folder is "work (Image Folder)".
        QDir().mkpath(m_dir.filePath(folder));
        const QString path = m_dir.filePath(folder + QStringLiteral("/work.fmz"));
        QFile::remove(path);
        writeBytes(path, readBytes(QStringLiteral(FIMBREL_FIXTURES "/store/") + fixture));
        return path;
    }

    ConversionOptions options(const QString& version, const QString& imageFolder) const
    {
        ConversionOptions o;
        o.fileVersion = version;
        o.imageFolder = imageFolder;
        // The load version reappears in the header record's name, which is checked in
        // convertsEveryFieldOfTheOldLayouts.
        o.loadVersion = QStringLiteral("1.0.5.2");
        o.now = m_now;
        return o;
    }

    // Flags are reduced to bool (nonzero), so the fixture can use true and false. OnlineAbgleich
    // is left out and checked against the clock instead.
    static QJsonObject fieldsOf(const FilmRecord& r)
    {
        QJsonArray actors;
        for (const QString& a : r.Darsteller)
            actors.append(a);
        return QJsonObject{
            {"LastView", r.LastView}, {"TotalView", r.TotalView}, {"LastEdit", r.LastEdit},
            {"Name", r.Name}, {"Nr", r.Nr}, {"Genre", r.Genre}, {"GetOut", r.GetOut != 0},
            {"GetOutTo", r.GetOutTo}, {"GetOutAt", r.GetOutAt}, {"ErrorCount", r.ErrorCount},
            {"Format", r.Format}, {"Stereo", r.Stereo != 0}, {"Dolby", r.Dolby != 0},
            {"Audio", r.Audio != 0}, {"Subtitles", r.Subtitles != 0}, {"Jahr", r.Jahr},
            {"Darsteller", actors}, {"Regisseur", r.Regisseur}, {"Filmlaenge", r.Filmlaenge},
            {"Imagename", r.Imagename}, {"Fsk", r.Fsk}, {"ErrorDesc", r.ErrorDesc},
            {"DiscCount", r.DiscCount}, {"Note", r.Note}, {"InUse", r.InUse}, {"Reserve", r.Reserve},
            {"Herkunft", r.Herkunft}, {"Quelle", r.Quelle}, {"DescFile", r.DescFile},
        };
    }

    static QStringList paragraphsOf(const QString& path)
    {
        QTextDocument document;
        richtext::loadDescription(path, document);
        // Yields one list entry per paragraph of the RTF description's plain text.
        return richtext::plainTextOf(document).split(QLatin1Char('\n'));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void convertsEveryFieldOfTheOldLayouts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("layout 1: no sound flags, actors, cover; year 1981") << 1;
        QTest::newRow("layout 2 (version 1.0.3.95), cut short at the end") << 2;
        QTest::newRow("layout 3: description file names instead of texts") << 3;
    }
    void convertsEveryFieldOfTheOldLayouts()
    {
        QFETCH(int, layout);
        const QJsonObject expected = expectations()[QString::number(layout)].toObject();
        const QString version = expected["version"].toString();
        const QString folder = QStringLiteral("fields%1").arg(layout);
        const QString path = copyOf(QStringLiteral("old-layout%1.fmz").arg(layout), folder);
        const QString images = m_dir.filePath(folder + QStringLiteral("/work (Image Folder)/"));
        QCOMPARE(FileVersionOfDatabase(path), version);
        QCOMPARE(oldLayoutOf(version), layout);

        const ConversionResult result = ConvertDatabase(path, options(version, images));
        QCOMPARE(result.layout, layout);
        const QJsonArray entries = expected["entries"].toArray();
        // The extra record is the header, held at index 0.
        QCOMPARE(result.records, entries.size() + 1);
        QCOMPARE(result.bytesNotRead, expected["bytesNotRead"].toInt());

        const WorkingCopy copy(path, WorkingCopy::Mode::ReadOnly);
        // The converted file consists only of fixed-size records, with no trailing bytes.
        QCOMPARE(copy.fileSize(), (entries.size() + 1) * qint64(RecordSize));
        const FilmRecord header = copy.read(0);
        QCOMPARE(header.Nr, HeaderNr);
        QVERIFY(!header.InUse);
        QCOMPARE(header.Name, QStringLiteral("Interner Eintrag.AP@1.0.5.2@"));
        // Scanning with a default Propertys finds the header properties carried over from the old
        // file, including its version.
        const HeaderScanResult scan = scanHeaders(copy, Propertys());
        QVERIFY(scan.found);
        QCOMPARE(scan.props.Author, QStringLiteral("Karl Alt"));
        QCOMPARE(scan.props.RwPasswort, QStringLiteral("alt"));
        QCOMPARE(scan.props.Version, version);

        int descriptions = 0;
        for (int i = 0; i < entries.size(); ++i) {
            QJsonObject want = entries[i].toObject();
            const FilmRecord film = copy.read(i + 1);
            // Every converted entry is stamped with the conversion time as an OLE date.
            QCOMPARE(film.OnlineAbgleich, platform::toOleDate(m_now));
            QJsonObject got = fieldsOf(film);
            // take() removes the description from "want", so the field loop below never compares
            // it; an array means the entry got a description file.
            const QJsonValue paragraphs = want.take("Description");
            if (paragraphs.isArray()) {
                ++descriptions;
                QVERIFY2(film.DescFile.endsWith(QLatin1String(".rtf")), qPrintable(film.DescFile));
                // The name has 22 characters: 18 digits built from the time and the random draw,
                // plus ".rtf".
                QCOMPARE(film.DescFile.size(), 22);
                QStringList lines;
                for (const QJsonValue& line : paragraphs.toArray())
                    lines << line.toString();
                QCOMPARE(paragraphsOf(images + film.DescFile), lines);
                // DescFile depends on the random digits, so once its shape is checked it is
                // dropped from both sides.
                got.remove("DescFile");
                want.remove("DescFile");
            }
            // Only the keys the fixture lists are compared. The message shows both values as
            // compact JSON, wrapped in an array so that scalars serialise.
            for (auto it = want.constBegin(); it != want.constEnd(); ++it)
                QVERIFY2(got[it.key()] == it.value(),
                         qPrintable(QStringLiteral("entry %1, %2: %3 instead of %4").arg(i).arg(it.key(),
                             QString::fromUtf8(QJsonDocument(QJsonArray{got[it.key()]}).toJson(QJsonDocument::Compact)),
                             QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)))));
        }
        QCOMPARE(result.descriptionFiles.size(), descriptions);
        // One file is written per described entry and nothing else, since the copy's folder starts
        // empty.
        QCOMPARE(QDir(images).entryList(QDir::Files).size(), descriptions);
    }

    void layoutFromVersionAndFirstRecord_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("head");   // the file's first bytes
        QTest::addColumn<int>("layout");
        auto fixture = [](const char* name) {
            // conversionLayout receives only the first bytes of the file, so the rows pass only a
            // head.
            return readBytes(QStringLiteral(FIMBREL_FIXTURES "/store/") + QLatin1String(name)).left(7368);
        };
        // Two current-layout records encoded back to back, with no header, must give 0, meaning no
        // conversion.
        FilmRecord film;
        film.Nr = 1;
        film.InUse = true;
        film.Name = QStringLiteral("Alien");
        QTest::newRow("1.0.3.95 is layout 2, not 1") << "1.0.3.95" << fixture("old-layout2.fmz") << 2;
        QTest::newRow("no LV@ at all: layout 1") << "0.0.0.0" << fixture("old-layout1.fmz") << 1;
        QTest::newRow("an empty file counts as layout 1") << "0.0.0.0" << QByteArray() << 1;
        QTest::newRow("current records without a header stay as they are")
            << "0.0.0.0" << encodeRecord(film) + encodeRecord(film) << 0;
        QTest::newRow("1.0.4.8 lies in no range") << "1.0.4.8" << fixture("old-layout3.fmz") << 0;
        QTest::newRow("sixteen nines lie in no range") << "9999999999999999" << fixture("old-layout3.fmz") << 0;
    }
    void layoutFromVersionAndFirstRecord()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, head);
        QFETCH(int, layout);
        QCOMPARE(conversionLayout(version, head), layout);
    }

    // A version outside every range gives layout 0: the file's bytes stay the same and no image
    // folder is created.
    void versionInNoRangeTouchesNothing()
    {
        const QString path = copyOf(QStringLiteral("old-layout3.fmz"), QStringLiteral("norange"));
        const QByteArray before = readBytes(path);
        const ConversionResult result =
            ConvertDatabase(path, options(QStringLiteral("1.0.4.8"), m_dir.filePath("norange/img/")));
        QCOMPARE(result.layout, 0);
        QCOMPARE(readBytes(path), before);
        QVERIFY(!QFileInfo::exists(m_dir.filePath("norange/img")));
    }

    void descriptionText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paragraphs");   // empty: no description file
        QTest::newRow("empty") << QString() << QStringList();
        // Judging by the rows, "keine" or "beschreibung" anywhere in the text, in any case and
        // even inside a word, gives no RTF.
        QTest::newRow("keine, lower case") << QStringLiteral("leider keine") << QStringList();
        QTest::newRow("BeSchReibung inside a word") << QStringLiteral("Filmbeschreibungen") << QStringList();
        QTest::newRow("one line") << QStringLiteral("Ein Film") << QStringList{"Ein Film"};
        // CR LF, a lone CR and a lone LF each end a line; empty lines are kept.
        QTest::newRow("CR LF, CR and LF end lines; an empty line stays")
            << QStringLiteral("a\r\nb\rc\n\nd") << QStringList{"a", "b", "c", "", "d"};
        QTest::newRow("a final line break adds no paragraph") << QStringLiteral("a\r\n") << QStringList{"a"};
        // Braces, the backslash and non-ASCII letters and signs must come back unchanged after the
        // RTF round trip.
        QTest::newRow("RTF specials and Windows-1252") << QStringLiteral("{x} \\ „Ärger“ €")
                                                       << QStringList{"{x} \\ „Ärger“ €"};
    }
    void descriptionText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paragraphs);
        const QByteArray rtf = ExportDescription(text);
        // The RTF is empty exactly when no paragraphs are expected.
        QCOMPARE(rtf.isEmpty(), paragraphs.isEmpty());
        if (paragraphs.isEmpty())
            return;
        QVERIFY(rtf.startsWith("{\\rtf1"));
        const QString path = m_dir.filePath(QStringLiteral("desc.rtf"));
        writeBytes(path, rtf);
        QCOMPARE(paragraphsOf(path), paragraphs);
    }

    void descriptionsConvertedInOneSecondGetNamesOfTheNext()
    {
        // Every draw gives the same four digits: the second name of the
        // same second can only come from the next second.
        const QString path = copyOf(QStringLiteral("old-layout1.fmz"), QStringLiteral("names"));
        ConversionOptions o = options(QStringLiteral("1.0.2.14"), m_dir.filePath("names/img/"));
        // The draw ignores its argument and always gives 1234.
        o.random = [](int) { return 1234; };
        const ConversionResult result = ConvertDatabase(path, o);
        // The two names differ only in the seconds digits: the second name took the time one
        // second later.
        QCOMPARE(result.descriptionFiles,
                 (QStringList{"090320241405061234.rtf", "090320241405071234.rtf"}));
    }

    void failureLeavesTheFileWhole_data()
    {
        QTest::addColumn<bool>("imageFolderReadOnly");
        QTest::newRow("image folder not writable") << true;
        QTest::newRow("folder of the file not writable") << false;
    }
    void failureLeavesTheFileWhole()
    {
        QFETCH(bool, imageFolderReadOnly);
        // The folder is "fail1" or "fail0", so the two rows never share files.
        const QString folder = QStringLiteral("fail%1").arg(imageFolderReadOnly);
        const QString path = copyOf(QStringLiteral("old-layout2.fmz"), folder);
        const QString images = m_dir.filePath(folder + QStringLiteral("/img/"));
        QDir().mkpath(images);
        const QByteArray before = readBytes(path);
        // Either the image folder or the file's own folder is made read-and-execute only (0500).
        const QString locked = imageFolderReadOnly ? images : m_dir.filePath(folder);
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0500) == 0);
        {
            // asUser stays in scope only around the conversion call.
            PermissionsApply asUser;
            QVERIFY_THROWS_EXCEPTION(platform::FileError,
                                     ConvertDatabase(path, options(QStringLiteral("1.0.3.95"), images)));
        }
        ::chmod(QFile::encodeName(locked).constData(), 0700);
        QCOMPARE(readBytes(path), before);
        QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
        // After the failure, the original bytes are intact, the image folder is empty and no
        // temporary or partial file is left next to work.fmz.
        QCOMPARE(QDir(m_dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden), QStringList{"work.fmz"});
    }

    void passwordOfAnOldHeaderBeforeConverting()
    {
        // The fixture is read directly, with layout 1, so the password and author are available
        // before any conversion.
        const OldHeaderScan scan =
            scanOldHeaders(QStringLiteral(FIMBREL_FIXTURES "/store/old-layout1.fmz"), 1);
        QVERIFY(scan.found);
        QCOMPARE(scan.props.RwPasswort, QStringLiteral("alt"));
        QCOMPARE(scan.props.Author, QStringLiteral("Karl Alt"));
    }
};

QTEST_GUILESS_MAIN(TestConversion)
#include "tst_store_conversion.moc"
