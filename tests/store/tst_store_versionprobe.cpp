#include "store/VersionProbe.h"

#include "platform/FileError.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace store;

class TestVersionProbe : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString fileWith(const QByteArray& bytes)
    {
        // The static counter gives every written file a new name across all tests, so no case
        // overwrites another in the shared folder.
        static int counter = 0;
        const QString path = m_dir.filePath(QStringLiteral("probe%1.fmz").arg(++counter));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // "LV@" + version placed at `at` in a zero-filled file of `size` bytes.
    static QByteArray placed(qint64 size, qint64 at, const QByteArray& text)
    {
        // Zero bytes around the text, so nothing else in the file can look like a tag.
        QByteArray bytes(size, '\0');
        bytes.replace(at, text.size(), text);
        return bytes;
    }

private slots:
    // clang-format off
    void versions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("version");
        QTest::newRow("empty file") << QByteArray() << "0.0.0.0";
        QTest::newRow("no tag") << QByteArray(30000, 'x') << "0.0.0.0";
        QTest::newRow("current") << placed(1832, 33, "LV@1.0.5.2@") << "1.0.5.2";
        // The scan stops at the first tag; the second one is never read.
        QTest::newRow("first of two") << placed(1832, 33, "LV@1.0.4.7@LV@1.0.5.2@") << "1.0.4.7";
        // A non-digit part rejects the whole version, while an empty text between the "@" signs is
        // returned as it is.
        QTest::newRow("not a number") << placed(1832, 33, "LV@1.x.5.2@") << "0.0.0.0";
        QTest::newRow("empty text") << placed(1832, 33, "LV@@") << "";
        // The 16 bytes after the tag must hold the closing "@"; here they do not. The next row
        // fits: 15 characters, then "@" as the 16th byte.
        QTest::newRow("16 bytes without @") << placed(1832, 33, "LV@1234567890123456") << "0.0.0.0";
        QTest::newRow("16 digits with dots") << placed(1832, 33, "LV@1.2.3.4.5.6.7.8@") << "1.2.3.4.5.6.7.8";
        QTest::newRow("case-sensitive tag") << placed(1832, 33, "lv@1.0.5.2@") << "0.0.0.0";
        // The tag cut by the 10000-byte chunk border, at each possible cut.
        for (int at : {9997, 9998, 9999, 10000}) {
            const QByteArray tag = "across border at " + QByteArray::number(at);
            QTest::newRow(tag.constData()) << placed(20000, at, "LV@1.0.3.95@") << "1.0.3.95";
        }
        // A tag at 81 in 100 bytes leaves exactly 3 tag bytes plus 16 following bytes, the most
        // the probe reads, so it still succeeds.
        QTest::newRow("exactly 19 bytes before end") << placed(100, 81, "LV@1.0.5.2@") << "1.0.5.2";
    }
    // clang-format on
    void versions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, version);
        QCOMPARE(FileVersionOfDatabase(fileWith(bytes)), version);
    }

    // clang-format off
    void tagNearTheEndIsAnEndOfFileError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("18 bytes before end") << placed(100, 82, "LV@1.0");
        QTest::newRow("tag is the last thing") << placed(100, 97, "LV@");
        // An empty byte array selects the checked-in fixture file instead of a written one.
        QTest::newRow("fixture") << QByteArray();
    }
    // clang-format on
    void tagNearTheEndIsAnEndOfFileError()
    {
        QFETCH(QByteArray, bytes);
        const QString path =
            bytes.isEmpty() ? QStringLiteral(FIMBREL_FIXTURES "/store/lv-near-end.fmz") : fileWith(bytes);
        try {
            FileVersionOfDatabase(path);
            // Reached only when the probe returns normally.
            QFAIL("no error");
        } catch (const platform::FileError& e) {
            QCOMPARE(e.code(), int(platform::FileError::EndOfFile));
            QCOMPARE(e.message(), QStringLiteral("Versuch hinter dem Dateiende zu lesen"));
        }
    }

    void keepAliveRunsWhileScanning()
    {
        int calls = 0;
        // 50000 bytes is five 10000-byte chunks; fewer than five calls shows the callback is
        // rate-limited, not called per chunk.
        FileVersionOfDatabase(fileWith(QByteArray(50000, 'x')), [&](qint64, qint64) { ++calls; });
        QVERIFY(calls >= 1);
        QVERIFY(calls < 5); // throttled, not once per chunk
    }

    void missingFile()
    {
        try {
            // A missing file throws a FileError with its own message.
            FileVersionOfDatabase(m_dir.filePath("fehlt.fmz"));
            QFAIL("no error");
        } catch (const platform::FileError& e) {
            QCOMPARE(e.message(), QStringLiteral("Datei nicht gefunden"));
        }
    }

    void comparisonIsPlainText()
    {
        QVERIFY(isOlderVersion("1.0.4.7", "1.0.5.2"));
        QVERIFY(!isOlderVersion("1.0.5.2", "1.0.5.2"));
        QVERIFY(isOlderVersion("1.0.10.0", "1.0.9.0"));
        QVERIFY(isOlderVersion("0.0.0.0", "1.0.5.2"));
    }

    // clang-format off
    void oldLayouts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("layout");
        QTest::newRow("none found") << "0.0.0.0" << 1;
        QTest::newRow("1.0.3.94") << "1.0.3.94" << 1;
        QTest::newRow("1.0.3.95 is layout 2") << "1.0.3.95" << 2;
        QTest::newRow("1.0.3.99") << "1.0.3.99" << 2;
        QTest::newRow("1.0.4.0") << "1.0.4.0" << 3;
        QTest::newRow("1.0.4.7") << "1.0.4.7" << 3;
        QTest::newRow("1.0.4.8 in no range") << "1.0.4.8" << 0;
        QTest::newRow("current") << "1.0.5.2" << 0;
    }
    // clang-format on
    void oldLayouts()
    {
        QFETCH(QString, version);
        QFETCH(int, layout);
        QCOMPARE(oldLayoutOf(version), layout);
    }
};

QTEST_GUILESS_MAIN(TestVersionProbe)
#include "tst_store_versionprobe.moc"
