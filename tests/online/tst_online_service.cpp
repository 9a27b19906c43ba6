// The download and fimbrel-cli online-search against the loopback product
// service.
#include "ProductService.h"

#include "online/ProductDownload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

class TestOnlineService : public QObject {
    Q_OBJECT

    struct Run {
        // Stays -1 unless a run fills it in.
        int exitCode = -1;
        QByteArray out;
        QString err;
    };

    ProductService m_service;

    // The server lives in this process, so the wait keeps the event loop going.
    Run cli(const QStringList& args, const QString& endpoint)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable points the tool's searches at the given address.
        environment.insert(QStringLiteral("FIMBREL_SEARCH_URL"), endpoint);
        process.setProcessEnvironment(environment);
        // FIMBREL_BIN_DIR is a string literal joined at compile time to the program path.
        process.start(QStringLiteral(FIMBREL_BIN_DIR "/fimbrel-cli"), QStringList{"online-search"} + args);
        if (!process.waitForStarted())
            qFatal("fimbrel-cli did not start");
        QEventLoop loop;
        connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // Upper bound so a hung tool cannot stall the test forever. Leaving the loop on timeout is
        // caught below as a hang.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // If the tool already ended before the connect, finished will not be emitted again, and
        // exec would only return at the timeout.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        // A process still running here means the timer ended the loop.
        if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
            qFatal("fimbrel-cli hangs or crashed");
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // Uses the loopback service unless a test names another address.
    Run cli(const QStringList& args) { return cli(args, m_service.endpoint()); }

private slots:
    void hitListInAnswerOrderWithBlanksSent()
    {
        // The blank in the keywords goes out as %20, as the last request recorded by the service
        // shows.
        const Run run = cli({"Der Film"});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray hits = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(hits.size(), 2);
        // Each hit is an object with Titel and Artikelnummer, in the service's answer order.
        QCOMPARE(hits[0].toObject(), (QJsonObject{{"Titel", "Der Film"}, {"Artikelnummer", "B000TESTA1"}}));
        QCOMPARE(hits[1].toObject()["Titel"].toString(),
                 QStringLiteral("Der Film 2 & die Rückkehr: Teil 2?"));
        QCOMPARE(m_service.requests().last().rawQuery,
                 QByteArray("Keywords=Der%20Film&SearchIndex=DVD&ResponseGroup=Large"));
    }

    void detailIsTheOnlineColumn()
    {
        const Run run = cli({"--detail", "B000TESTA1"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject detail = QJsonDocument::fromJson(run.out).object();
        // All 16 table rows become keys. Missing values read k.A., the rating keeps only its
        // digits, and the description keeps its HTML and entities as sent.
        QCOMPARE(detail.size(), 16);
        QCOMPARE(detail["Name"].toString(), QStringLiteral("Der Film"));
        QCOMPARE(detail["Genre"].toString(), QStringLiteral("k.A."));
        QCOMPARE(detail["Jahr"].toString(), QStringLiteral("2004"));
        QCOMPARE(detail["Darsteller 3"].toString(), QStringLiteral("Cora Drei"));
        QCOMPARE(detail["Darsteller 4"].toString(), QStringLiteral("k.A."));
        QCOMPARE(detail["Länge in Minuten"].toString(), QStringLiteral("98"));
        QCOMPARE(detail["Altersfreigabe nach JuschG"].toString(), QStringLiteral("1214"));
        QCOMPARE(detail["Coverdatei"].toString(), m_service.coverUrl("B000TESTA1"));
        QCOMPARE(detail["Beschreibung"].toString(), QStringLiteral("Ein <b>großer</b> Film &amp; mehr"));
        // Keys in the table's row order.
        QVERIFY(run.out.indexOf("\"Regie\"") < run.out.indexOf("\"Darsteller 1\""));
        QVERIFY(run.out.indexOf("\"Coverdatei\"") < run.out.indexOf("\"Beschreibung\""));
        // An item without a rating or a date gives 0 and k.A. for them.
        const QJsonObject bare = QJsonDocument::fromJson(cli({"--detail", "B000TESTC3"}).out).object();
        QCOMPARE(bare["Altersfreigabe nach JuschG"].toString(), QStringLiteral("0"));
        QCOMPARE(bare["Jahr"].toString(), QStringLiteral("k.A."));
    }

    void answersWithoutHits_data()
    {
        QTest::addColumn<QString>("keywords");
        // clang-format off
        QTest::newRow("no Items")      << "ohneitems";
        QTest::newRow("no Item")       << "gibtesnicht";
        QTest::newRow("not XML")       << "keinxml";
        // clang-format on
    }
    void answersWithoutHits()
    {
        QFETCH(QString, keywords);
        const Run list = cli({keywords});
        QCOMPARE(list.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(list.out).array(), QJsonArray());
        const Run detail = cli({"--detail", keywords});
        QCOMPARE(detail.exitCode, 0);
        const QJsonObject column = QJsonDocument::fromJson(detail.out).object();
        QCOMPARE(column.size(), 16);
        for (auto it = column.begin(); it != column.end(); ++it)
            QCOMPARE(it.value().toString(), it.key() == "Altersfreigabe nach JuschG" ? "0" : "k.A.");
    }

    void failedDownloadsExitTwo_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("words");
        // An empty endpoint means the loopback service with the keyword http500. Port 1 has no
        // listener at all.
        QTest::newRow("HTTP 500") << QString() << "Der Film";
        QTest::newRow("nobody listening") << "http://127.0.0.1:1/suche"
                                          << "Der Film";
    }
    void failedDownloadsExitTwo()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, words);
        const Run run = cli({endpoint.isEmpty() ? QStringLiteral("http500") : words},
                            endpoint.isEmpty() ? m_service.endpoint() : endpoint);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        // A failure prints exactly one line to standard error, starting with the tool name, and
        // nothing to standard output.
        QVERIFY2(run.err.startsWith(QLatin1String("fimbrel-cli: ")) && run.err.count('\n') == 1,
                 qPrintable(run.err));
    }

    void cutOffAnswerKeepsWholeHits()
    {
        // The service cuts this answer off, and the tool still lists the one complete hit.
        const QJsonArray hits = QJsonDocument::fromJson(cli({"kaputt"}).out).array();
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits[0].toObject()["Artikelnummer"].toString(), QStringLiteral("B000TESTA1"));
    }

    void downloadLimits()
    {
        const online::DownloadResult cover = online::downloadUrl(m_service.coverUrl("B000TESTA1"));
        QVERIFY(cover.ok);
        QCOMPARE(cover.body, ProductService::coverBytes("B000TESTA1"));

        // The download of this cover is expected to fail with an empty body and an error naming 20
        // MB.
        const online::DownloadResult giant = online::downloadUrl(
            QStringLiteral("http://127.0.0.1:%1/cover/riesig.jpg").arg(m_service.serverPort()));
        QVERIFY(!giant.ok);
        QVERIFY(giant.body.isEmpty());
        QVERIFY2(giant.error.contains(QLatin1String("20 MB")), qPrintable(giant.error));

        const online::DownloadResult silent =
            online::downloadUrl(m_service.endpoint() + QStringLiteral("?Keywords=stumm"), 300);
        QVERIFY(!silent.ok);
        QVERIFY2(silent.error.startsWith(QStringLiteral("Zeitüberschreitung")), qPrintable(silent.error));
    }
};

QTEST_GUILESS_MAIN(TestOnlineService)
#include "tst_online_service.moc"
