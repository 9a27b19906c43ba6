// The update program's pure rules: versions, sizes, the update list and
// its file names, the developer tool's conversion.

#include "zup/ArrayDeclaration.h"
#include "zup/UpdateList.h"
#include "zup/UpdateRow.h"
#include "zup/VersionTools.h"

#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace zup;

class TestZupTools : public QObject {
    Q_OBJECT

private:
    static void write(const QString& path, const QByteArray& content)
    {
        // A failed open is recorded as a test failure but only returns from this helper, so the
        // calling test runs on.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QByteArray marker(const QByteArray& version)
    {
        QByteArray text("KORVANA");
        text += "FILEVERSION=";
        // The version ends at a NUL byte. installedVersion finds the marker anywhere in the file,
        // even after an ELF header, as the first installedVersion row shows.
        return text + version + '\0';
    }

private slots:
    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("result");
        // 7 sorts below 10, so the parts are not compared as plain text.
        QTest::newRow("parts padded to the longest: 7 < 10") << "1.0.7.2" << "1.0.10.0" << -1;
        QTest::newRow("and the other way round") << "1.0.10.0" << "1.0.7.2" << 1;
        QTest::newRow("equal") << "1.2.3.4" << "1.2.3.4" << 0;
        QTest::newRow("2 < 10 in the first part") << "2.0.0.0" << "10.0.0.0" << -1;
        QTest::newRow("missing parts are empty, padded with 0") << "1.2" << "1.0.0.2" << 0;
        QTest::newRow("unknown version is below any number") << "?.?.?.?" << "0.0.0.1" << 1;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, result);
        QCOMPARE(CompareVersions(a, b), result);
    }

    void formatByteSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Up to and including 1024 the value stays in the smaller unit, and a decimal comma is
        // used. 1048576 = 1024 × 1024 is therefore "1024,00 KB", and 1610612736 = 1.5 × 2^30 is
        // "1,50 GB".
        QTest::newRow("0") << qint64(0) << "0 Byte";
        QTest::newRow("1024 stays in bytes") << qint64(1024) << "1024 Byte";
        QTest::newRow("1025 with a decimal comma") << qint64(1025) << "1,00 KB";
        QTest::newRow("1 MB still in KB (not above 1024)") << qint64(1048576) << "1024,00 KB";
        QTest::newRow("just above 1 MB") << qint64(1048577) << "1,00 MB";
        QTest::newRow("1.5 GB") << qint64(1610612736) << "1,50 GB";
        // TB is the largest unit: the maximum qint64, about 2^63, divided by 2^40 gives 2^23 =
        // 8388608.
        QTest::newRow("beyond TB stays in TB") << std::numeric_limits<qint64>::max() << "8388608,00 TB";
    }
    void formatByteSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FormatByteSize(bytes), text);
    }

    void installedVersion_data()
    {
        QTest::addColumn<QByteArray>("file");      // "<fehlt>": no file
        QTest::addColumn<QByteArray>("verFile");   // "<fehlt>": no ".ver"
        QTest::addColumn<QString>("version");
        // Marker rows first. A marker counts even when a ".ver" file disagrees with it.
        QTest::newRow("marker") << ("\x7F" "ELF" + marker("1.0.5.2") + "rest") << QByteArray("<fehlt>") << "1.0.5.2";
        QTest::newRow("marker wins over .ver") << marker("1.0.5.2") << QByteArray("9.9.9.9\n") << "1.0.5.2";
        // Only the first line of ".ver" is used, with its "\r\n" removed.
        QTest::newRow("no marker: first line of .ver") << QByteArray("data") << QByteArray("1.0.0.3\r\nx\n")
                                                       << "1.0.0.3";
        QTest::newRow("no marker, no .ver") << QByteArray("data") << QByteArray("<fehlt>") << "?.?.?.?";
        // Without the file itself, a ".ver" file alone gives no version.
        QTest::newRow("missing file, .ver alone counts not") << QByteArray("<fehlt>") << QByteArray("1.0.0.3")
                                                             << "?.?.?.?";
        // A marker whose number is rejected yields the unknown version.
        QTest::newRow("marker with a bad number") << marker("1.0.70000.0") << QByteArray("<fehlt>") << "?.?.?.?";
    }
    void installedVersion()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, verFile);
        QFETCH(QString, version);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        if (file != "<fehlt>")
            write(folder + "Changes.qnw", file);
        if (verFile != "<fehlt>")
            write(folder + "Changes.qnw.ver", verFile);
        QCOMPARE(zup::installedVersion(folder, "Changes.qnw"), version);
    }

    void unreadableVerFileIsAFileError()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        write(folder + "Changes.qnw", "data");
        // A folder in place of ".ver" makes the read fail, which is raised as FileError and not
        // reported as an unknown version.
        QDir(folder).mkdir("Changes.qnw.ver");   // a folder cannot be read as a file
        QVERIFY_THROWS_EXCEPTION(platform::FileError, zup::installedVersion(folder, "Changes.qnw"));
    }

    void parseOffer_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("sha256");
        // The hash is 64 lowercase hex digits; the second row sends it uppercase and expects it
        // back in lowercase.
        const QString hash(64, QLatin1Char('a'));
        QTest::newRow("address and version") << "http://h/updates/Fimbrel,1.0.6.0" << "http://h/updates/Fimbrel"
                                             << "1.0.6.0" << "Fimbrel" << "";
        QTest::newRow("sha256 after the version")
            << "http://h/u/libNovelet.so,1.0.6.0,sha256=" + hash.toUpper() << "http://h/u/libNovelet.so"
            << "1.0.6.0" << "libNovelet.so" << hash;
        // Fields after the version are scanned until one starts with "sha256="; any others are
        // ignored.
        QTest::newRow("further text ignored, sha256 found later")
            << "http://h/u/a.dat,1.0.0.1,Beta,sha256=" + hash << "http://h/u/a.dat" << "1.0.0.1" << "a.dat" << hash;
        // A value of the wrong length or with a non-hex digit gives no hash at all, and the
        // address and version are still read.
        QTest::newRow("sha256 of wrong length is none") << "http://h/u/a.dat,1,sha256=abc" << "http://h/u/a.dat"
                                                         << "1" << "a.dat" << "";
        QTest::newRow("sha256 with a non-hex digit is none")
            << "http://h/u/a.dat,1,sha256=" + QString(63, QLatin1Char('a')) + "g" << "http://h/u/a.dat" << "1"
            << "a.dat" << "";
        QTest::newRow("no version") << "http://h/u/a.dat" << "http://h/u/a.dat" << "" << "a.dat" << "";
        // The address ends at the first comma, but the file name is taken after the last "/" in
        // the whole value, so "1.0/b" gives the name "b".
        QTest::newRow("name from the whole value: a / after the address moves it")
            << "http://h/u/a.dat,1.0/b" << "http://h/u/a.dat" << "1.0/b" << "b" << "";
    }
    void parseOffer()
    {
        QFETCH(QString, value);
        const UpdateOffer offer = zup::parseOffer(value);
        QTEST(offer.address, "address");
        QTEST(offer.version, "version");
        QTEST(offer.fileName, "fileName");
        QTEST(offer.sha256, "sha256");
    }

    void acceptableFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("program") << "Fimbrel" << true;
        QTest::newRow("library") << "libNovelet.so" << true;
        // Only the names "." and ".." are refused; a leading dot alone does not make a name
        // invalid.
        QTest::newRow("leading dot is a name") << ".hidden" << true;
        QTest::newRow("umlaut") << "Änderungen.qnw" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        // A backslash, tab, newline, DEL or C1 control character makes a name unacceptable.
        QTest::newRow("backslash") << "..\\..\\x" << false;
        QTest::newRow("newline") << "a\nb" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("DEL") << QString("a") + QChar(0x7F) << false;
        QTest::newRow("C1 control") << QString("a") + QChar(0x85) << false;
    }
    void acceptableFileName()
    {
        QFETCH(QString, name);
        QTEST(isAcceptableFileName(name), "accepted");
    }

    void updateListSections()
    {
        // The text starts with a UTF-8 byte-order mark and a ";" comment, and uses CRLF line
        // endings. A line without "=" is skipped, and keys and values are trimmed.
        const QByteArray text = "\xEF\xBB\xBF; comment\r\n"
                                "[fimbrel]\r\n"
                                "  Datei1 = http://h/u/Fimbrel,1.0.6.0  \r\n"
                                "ohne Gleichheitszeichen\r\n"
                                "Datei2=http://h/u/libNovelet.so,1.0.6.0\r\n"
                                "[ZUP]\n"
                                "a=http://h/u/ZUP,1.0.1.0\n"
                                "[FIMBREL]\n"
                                "spaet=http://h/u/Other,9\n";
        const UpdateList list = UpdateList::parse(text);
        // Section names match regardless of case: "[fimbrel]" is found as "Fimbrel", and "zup"
        // finds "[ZUP]".
        QVERIFY(list.hasSection("Fimbrel"));
        QVERIFY(!list.hasSection("Novelet"));
        const QList<UpdateListLine> lines = list.lines("Fimbrel");
        // "[FIMBREL]" repeats the section under another case, and its "spaet" line is not added.
        QCOMPARE(lines.size(), 2);   // the repeated section is not read
        QCOMPARE(lines[0].key, QString("Datei1"));
        QCOMPARE(lines[0].value, QString("http://h/u/Fimbrel,1.0.6.0"));
        QCOMPARE(lines[1].value, QString("http://h/u/libNovelet.so,1.0.6.0"));
        QCOMPARE(list.lines("zup").value(0).value, QString("http://h/u/ZUP,1.0.1.0"));
    }

    void updateListWindows1252()
    {
        // The byte 0xC4 is not valid UTF-8 here and is read as the Windows-1252 "Ä".
        const UpdateList list = UpdateList::parse("[A]\nx=http://h/u/\xC4nderungen,1\n");
        QCOMPARE(zup::parseOffer(list.lines("A").value(0).value).fileName, QString::fromUtf8("Änderungen"));
    }

    void markup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("marked");
        QTest::newRow("caption") << "Fimbrel" << "Fimbrel" << "<hi>Fimbrel</hi>";
        QTest::newRow("address") << "http://h/updates/Fimbrel" << "Fimbrel" << "http://h/updates/<hi>Fimbrel</hi>";
        // Every occurrence is wrapped, and withoutMarkup has to give back the original text
        // exactly.
        QTest::newRow("every occurrence") << "ZUP/ZUP" << "ZUP" << "<hi>ZUP</hi>/<hi>ZUP</hi>";
        QTest::newRow("no occurrence") << "1.0.6.0" << "Fimbrel" << "1.0.6.0";
    }
    void markup()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, marked);
        QCOMPARE(markedText(text, name), marked);
        QCOMPARE(withoutMarkup(marked), text);
    }

    void arrayDeclaration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        // Each character becomes its code: "A" 65, "b" 98, "c" 99. The length constant matches the
        // number of codes.
        QTest::newRow("Abc") << "Abc" << "X"
                             << QStringList{"const", "length_X = 3;", "X array[1..3] of Integer = (65,98,99);"};
        QTest::newRow("one character, no comma")
            << "A" << "Y" << QStringList{"const", "length_Y = 1;", "Y array[1..1] of Integer = (65);"};
        // Codes come from Windows-1252, where "€" is 128 and not its Unicode value.
        QTest::newRow("Windows-1252 codes") << QString::fromUtf8("Ä€") << "K"
                                            << QStringList{"const", "length_K = 2;",
                                                           "K array[1..2] of Integer = (196,128);"};
        // The emoji has no Windows-1252 code: its two UTF-16 units become one "?" (63), so "a😀"
        // counts 2.
        QTest::newRow("no code: ? and counted once") << QString::fromUtf8("a😀") << "Z"
                                                     << QStringList{"const", "length_Z = 2;",
                                                                    "Z array[1..2] of Integer = (97,63);"};
    }
    void arrayDeclaration()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QTEST(zup::arrayDeclaration(text, name), "lines");
    }
};

QTEST_GUILESS_MAIN(TestZupTools)
#include "tst_zup_tools.moc"
