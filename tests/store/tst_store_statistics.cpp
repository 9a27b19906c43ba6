/*
 * Checks the statistics report against a small fixture collection. initTestCase writes a working
 * copy (a header record and four films) and the list inputs into a temporary folder. treeTexts
 * compares the rendered tree for full and read-only access, and noCoverAtAll checks the cover
 * section alone. chartsCountWhatTheTreeCounts checks that chartCounts gives the same counts for
 * the same data. Each test copies m_input before changing it, so the fixture filled once stays the
 * same for all of them.
 */
#include "store/Statistics.h"
#include "store/WorkingCopy.h"

#include "support/FileBytes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace store;

class TestStatistics : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared fixture, filled once by initTestCase; tests change only their own copy.
    StatisticsInput m_input;

    // Every film gets the name "Film <nr>" and format "DVD", so the expected texts can name films
    // by number alone.
    static FilmRecord film(qint32 nr, bool inUse, const QString& genre, const QString& cover = {},
                           qint32 year = 0, bool lent = false)
    {
        FilmRecord f;
        f.Nr = nr;
        f.InUse = inUse;
        f.Name = QStringLiteral("Film %1").arg(nr);
        f.Genre = genre;
        f.Format = QStringLiteral("DVD");
        f.Imagename = cover;
        f.Jahr = year;
        f.GetOut = lent;
        return f;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_input.databasePath = m_dir.filePath("Sammlung.fmz");
        m_input.workingCopyPath = m_dir.filePath("work.fmz");
        m_input.imageFolder = m_dir.filePath("Sammlung (Image Folder)/");
        QDir().mkpath(m_input.imageFolder);
        // Only "da.jpg" exists in the image folder, so film 1's cover is found while "weg.jpg" and
        // "fehlt.jpg" are missing.
        writeBytes(m_input.imageFolder + "da.jpg", "x");
        FilmRecord header;
        header.Nr = HeaderNr;
        header.Imagename = QStringLiteral("kopf.jpg");   // never counted
        // The working copy bytes are the header record first, then the films in order.
        QByteArray bytes = encodeRecord(header);
        // Film 2 spells its genre in lower case, film 3 is not in use, and film 4 has no year.
        for (const FilmRecord& f : {film(1, true, "Drama", "da.jpg", 1995, true),
                                    film(2, true, "drama", "", 1999),
                                    film(3, false, "Drama", "weg.jpg", 2001),   // deleted: cover yes, genre no
                                    film(4, true, "Krimi", "fehlt.jpg", 0)})
            bytes += encodeRecord(f);
        writeBytes(m_input.workingCopyPath, bytes);
        m_input.props.Author = QStringLiteral("Erika");
        m_input.props.CDate = QStringLiteral("24.12.2019");
        m_input.props.CTime = QStringLiteral("18:30");
        m_input.changed = true;
        // The genre list holds one spelling of the two (Part of the full pass).
        m_input.genres = QStringList{"Drama", "Krimi"};
        m_input.formats = QStringList{"DVD"};
        m_input.sources = QStringList{"Kauf", "TV"};
        m_input.origins = QStringList{"USA"};
        m_input.borrowers = QStringList{"Max"};
        m_input.allBorrowers = QStringList{"Max", "Nicht verliehen."};
        m_input.overdue = QStringList{"Nr.: 1 ..."};
        m_input.longestGetout = 30;
    }

    void treeTexts_data()
    {
        QTest::addColumn<bool>("fullAccess");
        QTest::addColumn<QString>("text");
        const QString db = m_input.databasePath;
        const QString work = m_input.workingCopyPath;
        // The file section is the same for both rows, whatever the access.
        const QString common =
            "Datei\n"
            "  Datenbank Datei: " + db + "\n"
            "  Temporäre Datenbank Datei: " + work + "\n";
        // "Drama (1)" counts only film 1: film 2's lower-case "drama" does not add to it, and
        // deleted film 3 is skipped.
        const QString lists =
            "Genre (2)\n  Drama (1)\n  Krimi (1)\n"
            "Format-Typen (1)\n  DVD\n"
            "Quellmaterial-Typen (2)\n  Kauf\n  TV\n";
        // The cover counts include the deleted film: found 1 (film 1), missing 2 (films 3 and 4,
        // listed by number and name), without a cover 1 (film 2), while the header's "kopf.jpg" is
        // ignored.
        QTest::newRow("full access") << true << QString(common +
            "  Author der Datenbank: Erika\n"
            "  Erstellt am: 24.12.2019\n"
            "  Erstellt um: 18:30\n"
            "  Aktueller Status: Datei geändert.\n" + lists +
            "Herkunftsnamen (1)\n  USA\n"
            "Verleihadressen (1)\n  Max\n"
            "Alle bekannten Verleihadressen (2)\n  Max\n  Nicht verliehen.\n"
            "Filme die länger als 30 Tage verliehen sind (1)\n  Nr.: 1 ...\n"
            "Cover Status\n"
            "  Gefundene Cover: 1\n"
            "  Fehlende Cover: 2\n"
            "    Nr.: 3 Name: Film 3\n"
            "    Nr.: 4 Name: Film 4\n"
            "  Einträge OHNE Cover: 1\n");
        // Without full access the author, date and time lines are left out and the tree ends after
        // the source list.
        QTest::newRow("read-only: no properties, stops after the sources")
            << false << QString(common + "  Aktueller Status: Datei geändert.\n" + lists);
    }
    void treeTexts()
    {
        QFETCH(bool, fullAccess);
        QFETCH(QString, text);
        StatisticsInput input = m_input;
        input.fullAccess = fullAccess;
        QCOMPARE(statisticsText(UpdateDetails(input)), text);
    }

    void noCoverAtAll()
    {
        StatisticsInput input = m_input;
        input.fullAccess = true;
        // A headerless working copy of its own, with two films that have no cover, one of them
        // deleted.
        input.workingCopyPath = m_dir.filePath("ohne.fmz");
        writeBytes(input.workingCopyPath, encodeRecord(film(1, true, "Drama")) + encodeRecord(film(2, false, "X")));
        const QList<StatNode> roots = UpdateDetails(input);
        // The last root is the cover section; "OHNE Cover: 2" shows that the deleted film is
        // counted here too.
        const QString text = statisticsText({roots.last()});
        QCOMPARE(text, QStringLiteral("Cover Status\n  Gefundene Cover: 0\n  Fehlende Cover: 0\n"
                                      "  Einträge OHNE Cover: 2\n"));
    }

    void chartsCountWhatTheTreeCounts()
    {
        // Deleted film 3 counts nowhere: DVD 3 is films 1, 2 and 4, "1990er" is 1995 and 1999,
        // film 4's year 0 goes to "ohne Jahr", and only film 1 is lent.
        const ChartCounts counts = chartCounts(m_input);
        using Bars = QList<QPair<QString, qint64>>;
        QCOMPARE(counts.genres, (Bars{{"Drama", 1}, {"Krimi", 1}}));
        QCOMPARE(counts.formats, (Bars{{"DVD", 3}}));
        QCOMPARE(counts.decades, (Bars{{"1990er", 2}, {"ohne Jahr", 1}}));
        QCOMPARE(counts.lent, 1);
        QCOMPARE(counts.notLent, 2);
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_store_statistics.moc"
