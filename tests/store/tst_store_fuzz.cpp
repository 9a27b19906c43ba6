// Mutated record and header files through every reader of the store: the
// record decoder, the check validator, the header decoding and the version
// probe. Deterministic, so a failure reproduces with its iteration number.
#include "store/DatabaseCheck.h"
#include "store/FilmRecord.h"
#include "store/HeaderBlock.h"
#include "store/HeaderCipher.h"
#include "store/HeaderScan.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <random>

using namespace store;

class TestFuzz : public QObject {
    Q_OBJECT

    static QByteArray fixture(const char* name)
    {
        QFile file(QStringLiteral(FIMBREL_FIXTURES "/store/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray mutate(QByteArray bytes, std::mt19937& rng)
    {
        auto below = [&rng](qsizetype n) { return n > 0 ? qsizetype(rng() % quint64(n)) : 0; };
        switch (rng() % 6) {
        case 0: // flip a few bytes
            for (int i = 1 + below(8); i > 0 && !bytes.isEmpty(); --i)
                bytes[below(bytes.size())] ^= char(1 + below(255));
            break;
        case 1: // length bytes, booleans and integers at their extremes
            for (int i = 1 + below(4); i > 0 && !bytes.isEmpty(); --i)
                bytes[below(bytes.size())] = (rng() & 1) ? char(0xFF) : char(0x80);
            break;
        case 2: // cut short
            bytes.truncate(below(bytes.size() + 1));
            break;
        case 3: // a version tag anywhere, often near the end
            bytes.insert(rng() & 1 ? below(bytes.size() + 1) : qMax<qsizetype>(0, bytes.size() - below(24)),
                         QByteArray("LV@"));
            break;
        case 4: // garbage over the property block of the first record
            for (int i = 608; i < qMin<qsizetype>(1012, bytes.size()); ++i)
                if (rng() % 3 == 0)
                    bytes[i] = char(rng());
            break;
        default: // a chunk repeated, which shifts records
            if (!bytes.isEmpty()) {
                const qsizetype from = below(bytes.size());
                bytes.insert(below(bytes.size()), bytes.mid(from, 1 + below(3000)));
            }
        }
        return bytes;
    }

    // Reading the same bytes twice through the codec gives the same record;
    // what is left to report is a flag's damaged byte, which the codec keeps.
    static bool codecIsStable(const char* record)
    {
        const QByteArray once = encodeRecord(decodeRecord(record));
        const QList<RecordFault> faults = validateRecord(once.constData());
        return encodeRecord(decodeRecord(once.constData())) == once
               && std::all_of(faults.cbegin(), faults.cend(), [](const RecordFault& fault) {
                      return fault.kind == RecordFault::BadBoolean && fault.field != QLatin1String("InUse");
                  });
    }

private slots:
    void mutatedFilesNeverCrashOrHang()
    {
        QList<QByteArray> seeds = {fixture("independent.fmz"), fixture("damaged.fmz"),
                                   fixture("protected.fmz"), fixture("lv-near-end.fmz"),
                                   fixture("old-1.0.4.7.fmz")};
        for (const QByteArray& seed : seeds)
            QVERIFY(!seed.isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath("fuzz.fmz");
        std::mt19937 rng(20260214);
        const int iterations = qEnvironmentVariableIntValue("FIMBREL_FUZZ_ITERATIONS") > 0
                                   ? qEnvironmentVariableIntValue("FIMBREL_FUZZ_ITERATIONS")
                                   : 20000;
        int fileErrors = 0;
        for (int i = 0; i < iterations; ++i) {
            QByteArray bytes = seeds[i % seeds.size()];
            for (int rounds = 1 + int(rng() % 3); rounds > 0; --rounds)
                bytes = mutate(bytes, rng);

            for (qsizetype at = 0; at + RecordSize <= bytes.size(); at += RecordSize) {
                const char* record = bytes.constData() + at;
                QVERIFY2(codecIsStable(record), qPrintable(QString::number(i)));
                validateRecord(record);
                if (kindOf(record) == RecordKind::Header) {
                    headerBlockFault(record);
                    Propertys props;
                    ReadHeaderBlock(decodeRecord(record), props);
                    QVERIFY(props.RwPasswort.size() <= MaxPasswordLength);
                    QVERIFY(buildPropertyText(props).size() <= MaxPropertyTextLength);
                }
            }
            Decode64(bytes.left(int(rng() % 500)));

            // A fresh file each time: rewriting a truncated one makes ext4
            // flush it on close, which turns this loop into disk waits.
            QFile::remove(path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            try {
                const QString version = FileVersionOfDatabase(path);
                QVERIFY(version.size() <= 16 && !version.contains('@'));
                const CheckReport report = checkDatabase(path);
                QCOMPARE(report.records, bytes.size() / RecordSize);
                scanHeaders(WorkingCopy(path, WorkingCopy::Mode::ReadOnly), Propertys());
            } catch (const platform::FileError& e) {
                // Only the version probe may refuse, and only with end of file.
                QCOMPARE(e.code(), int(platform::FileError::EndOfFile));
                ++fileErrors;
            }
        }
        qInfo("%d mutated files, %d ended in the end-of-file error", iterations, fileErrors);
    }
};

QTEST_GUILESS_MAIN(TestFuzz)
#include "tst_store_fuzz.moc"
