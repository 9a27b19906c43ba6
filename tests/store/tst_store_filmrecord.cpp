/*
 * Checks the fixed-size record codec and the WorkingCopy record file. sample() gives every field a
 * non-default value, including non-ASCII text and negative numbers, so a round trip through
 * encodeRecord and decodeRecord shows any field that is lost. textMember maps a field name to its
 * QString so data-driven tests can reach each text field. Further tests pin exact byte offsets,
 * text capacities, character replacement, validation of damaged bytes, record kinds, WorkingCopy
 * reads, writes and bounds, progress throttling, and copyFile.
 */
#include "store/FilmRecord.h"
#include "store/WorkingCopy.h"

#include "platform/FileError.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace store;

class TestFilmRecord : public QObject {
    Q_OBJECT

private:
    // Every field differs from its default, so equality after a round trip shows that each field
    // survived.
    static FilmRecord sample()
    {
        FilmRecord r;
        r.OnlineAbgleich = 39448.0;
        r.LastView = 43831.5;
        r.TotalView = 7;
        r.LastEdit = -1.25;
        r.Name = QStringLiteral("Die Brücke – „Teil 2“");
        r.Nr = 42;
        r.Genre = QStringLiteral("Komödie");
        r.GetOut = true;
        r.GetOutTo = QStringLiteral("Max Müller");
        r.GetOutAt = 43800.25;
        r.ErrorCount = -3;
        r.Format = QStringLiteral("DVD");
        r.Stereo = true;
        r.Subtitles = true;
        r.Jahr = 1981;
        r.Darsteller[0] = QStringLiteral("Anna");
        r.Darsteller[2] = QStringLiteral("Jürgen");
        r.Darsteller[7] = QStringLiteral("Zoë");
        r.Regisseur = QStringLiteral("Unbekannt");
        r.Filmlaenge = 118;
        r.Imagename = QStringLiteral("24122019183005.jpg");
        r.Fsk = 16;
        r.ErrorDesc = QStringLiteral("Bildstörung");
        r.DiscCount = 2;
        r.Note = 1;
        r.InUse = true;
        r.Reserve = QStringLiteral("alt");
        r.Herkunft = QStringLiteral("Österreich");
        r.Quelle = QStringLiteral("TV-Aufnahme");
        r.DescFile = QStringLiteral("241220191830051234");
        // A full-size block of zero bytes, so the decoded PropBlock can compare equal to it.
        r.PropBlock = QByteArray(PropBlockSize, '\0');
        return r;
    }

    // Names starting with Darsteller take the number after the ten-letter prefix as a 1-based
    // slot, e.g. Darsteller3 gives index 2; other names go through the member-pointer table.
    static QString* textMember(FilmRecord& r, const QString& name)
    {
        static const QHash<QString, QString FilmRecord::*> members = {
            {"Name", &FilmRecord::Name},           {"Genre", &FilmRecord::Genre},
            {"GetOutTo", &FilmRecord::GetOutTo},   {"Format", &FilmRecord::Format},
            {"Regisseur", &FilmRecord::Regisseur}, {"Imagename", &FilmRecord::Imagename},
            {"ErrorDesc", &FilmRecord::ErrorDesc}, {"Reserve", &FilmRecord::Reserve},
            {"Herkunft", &FilmRecord::Herkunft},   {"Quelle", &FilmRecord::Quelle},
            {"DescFile", &FilmRecord::DescFile},
        };
        if (name.startsWith(QLatin1String("Darsteller")))
            return &r.Darsteller[name.mid(10).toInt() - 1];
        return &(r.*members.value(name));
    }

private slots:
    void roundTripKeepsEveryField()
    {
        const FilmRecord r = sample();
        const QByteArray bytes = encodeRecord(r);
        // Every record encodes to exactly RecordSize bytes.
        QCOMPARE(bytes.size(), RecordSize);
        QCOMPARE(decodeRecord(bytes.constData()), r);
    }

    // Every text at its capacity boundary: capacity-1 and capacity survive,
    // one more loses the last character.
    // clang-format off
    void textCapacityBoundaries_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stored");
        for (const TextField& f : textFields()) {
            // Example: Genre's capacity 50 gives rows of length 49, 50 and 51, expecting 49, 50
            // and 50 characters stored.
            for (int length : {f.capacity - 1, f.capacity, f.capacity + 1}) {
                const QByteArray tag = QByteArray(f.name) + '/' + QByteArray::number(length);
                QTest::newRow(tag.constData()) << QString::fromLatin1(f.name) << length
                                               << qMin(length, f.capacity);
            }
        }
    }
    // clang-format on
    void textCapacityBoundaries()
    {
        QFETCH(QString, field);
        QFETCH(int, length);
        QFETCH(int, stored);
        FilmRecord r = sample();
        // Umlauts and the euro sign take one byte each in Windows-1252.
        QString text;
        for (int i = 0; i < length; ++i)
            text += QStringLiteral("äÖ€x").at(i % 4);
        *textMember(r, field) = text;
        FilmRecord back = decodeRecord(encodeRecord(r).constData());
        // The characters beyond capacity are dropped; what is kept comes back unchanged.
        QCOMPARE(*textMember(back, field), text.left(stored));
    }

    // Pins the record layout: little-endian integers, a length byte before each text, one byte per
    // boolean and a double's bits stored little-endian.
    void exactOffsets()
    {
        FilmRecord r;
        r.Nr = HeaderNr;
        r.Jahr = 0x01020304;
        r.Darsteller[3] = QStringLiteral("Ö");
        r.InUse = true;
        r.GetOutAt = 1.5;
        r.DescFile = QStringLiteral("d");
        const QByteArray b = encodeRecord(r);
        // Nr sits at 288 and Jahr at 1052, both as little-endian 32-bit integers.
        QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 288), HeaderNr);
        QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 1052), 0x01020304);
        // Darsteller slots are 36 bytes apart from 1056, so the fourth starts at 1056 + 3 * 36;
        // its length byte 1 is followed by Ö as 0xD6.
        QCOMPARE(QByteArray(b.constData() + 1056 + 3 * 36, 2), QByteArray("\x01\xD6"));
        // The one boolean set to true, InUse, is the single byte at 1696.
        QCOMPARE(b.at(1696), '\x01');
        double d;
        // GetOutAt's eight bytes at 600 are read little-endian and copied into a double with
        // memcpy rather than through a pointer cast.
        const quint64 bits = qFromLittleEndian<quint64>(b.constData() + 600);
        std::memcpy(&d, &bits, 8);
        QCOMPARE(d, 1.5);
        // DescFile at 1800: length byte then text; the literal is split because "\x01d" would read
        // as the single escape 0x1D.
        QCOMPARE(QByteArray(b.constData() + 1800, 2), QByteArray("\x01"
                                                                 "d"));
    }

    void unencodableCharactersBecomeQuestionMarks()
    {
        FilmRecord r;
        r.Name = QStringLiteral("Ω 😀");
        // Ω and the emoji have no Windows-1252 byte; each becomes one ?, so the emoji's surrogate
        // pair yields a single ?.
        QCOMPARE(decodeRecord(encodeRecord(r).constData()).Name, QStringLiteral("? ?"));
    }

    // A damaged length byte reads as the capacity and is reported; a boolean
    // byte of 7 reads as true and is reported too.
    void damagedBytesAreReadSafelyAndReported()
    {
        QByteArray b = encodeRecord(sample());
        // Genre's length byte follows the four bytes of Nr at 288.
        b[292] = char(200); // Genre, capacity 50
        b[1800] = char(255); // DescFile, capacity 28, last text of the record
        b[1048] = 7; // Stereo
        const FilmRecord r = decodeRecord(b.constData());
        // An out-of-range length is read as the field's capacity, so decoding never reads past the
        // field.
        QCOMPARE(r.Genre.size(), 50);
        QCOMPARE(r.DescFile.size(), 28);
        QVERIFY(r.Stereo);

        // The two length faults are listed before the boolean fault, though Stereo at 1048 lies
        // before DescFile at 1800.
        const QList<RecordFault> faults = validateRecord(b.constData());
        QCOMPARE(faults.size(), 3);
        QCOMPARE(faults[0].field, QStringLiteral("Genre"));
        QCOMPARE(faults[0].value, 200);
        QCOMPARE(faults[1].field, QStringLiteral("DescFile"));
        QCOMPARE(faults[2].kind, RecordFault::BadBoolean);
        QCOMPARE(faults[2].field, QStringLiteral("Stereo"));
        // An intact sample gives no faults.
        QVERIFY(validateRecord(encodeRecord(sample()).constData()).isEmpty());
    }

    // clang-format off
    void recordKinds_data()
    {
        QTest::addColumn<int>("nr");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<int>("kind");
        // The kind follows Nr and InUse, not the header-style Name every row uses; an in-use
        // record with the header number counts as deleted, and Nr 0 is an ordinary live number.
        QTest::newRow("header") << int(HeaderNr) << false << int(RecordKind::Header);
        QTest::newRow("deleted") << 5 << false << int(RecordKind::Deleted);
        QTest::newRow("live") << 5 << true << int(RecordKind::Live);
        QTest::newRow("live number 0") << 0 << true << int(RecordKind::Live);
        QTest::newRow("in use with header number") << int(HeaderNr) << true << int(RecordKind::Deleted);
    }
    // clang-format on
    void recordKinds()
    {
        QFETCH(int, nr);
        QFETCH(bool, inUse);
        QFETCH(int, kind);
        FilmRecord r;
        r.Nr = nr;
        r.InUse = inUse;
        r.Name = QStringLiteral("Interner Eintrag.LV@1.0.5.2@");
        QCOMPARE(int(kindOf(r)), kind);
        // The raw-bytes overload must agree with the one taking a decoded record.
        QCOMPARE(int(kindOf(encodeRecord(r).constData())), kind);
    }

    void workingCopyReadsWholeRecordsOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("w.fmz");
        WorkingCopy::createEmpty(path);
        WorkingCopy copy(path);
        QCOMPARE(copy.count(), 0);

        // More than one read block, so the block border is crossed.
        FilmRecord r = sample();
        // append returns the new record's index, counting from 0.
        for (int i = 0; i < 2500; ++i) {
            r.Nr = i;
            QCOMPARE(copy.append(r), qint64(i));
        }
        r.Nr = 7777;
        // Overwrites record 1024 in place; record 1023 beside it must keep its own number.
        copy.write(1024, r);
        QCOMPARE(copy.read(1024).Nr, 7777);
        QCOMPARE(copy.read(1023).Nr, 1023);

        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        // One byte short of a record, so count() still reports 2500.
        file.write(QByteArray(RecordSize - 1, 'x'));
        file.close();
        QCOMPARE(copy.count(), 2500);

        qint64 visited = 0;
        bool inOrder = true;
        // Returning true keeps going; the callback checks that indexes arrive in order and that
        // record 1024 reads as 7777.
        copy.forEachRecord([&](qint64 index, const char* rec) {
            inOrder = inOrder && index == visited && rawNr(rec) == (index == 1024 ? 7777 : index);
            ++visited;
            return true;
        });
        QCOMPARE(visited, 2500);
        QVERIFY(inOrder);

        // Reading at index 2500, one past the last record, and writing at 2502 both throw.
        QVERIFY_THROWS_EXCEPTION(platform::FileError, copy.read(2500));
        QVERIFY_THROWS_EXCEPTION(platform::FileError, copy.write(2502, r));
        // The same read again, this time to check the error's message.
        try {
            copy.read(2500);
        } catch (const platform::FileError& e) {
            QCOMPARE(e.message(), QStringLiteral("Versuch hinter dem Dateiende zu lesen"));
        }
    }

    void forEachRecordStopsAndThrottlesProgress()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("w.fmz");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 5000 zero-filled records, opened below without write access.
        file.write(QByteArray(5000 * RecordSize, '\0'));
        file.close();
        const WorkingCopy copy(path, WorkingCopy::Mode::ReadOnly);

        int calls = 0;
        qint64 seen = 0;
        // Returning false at index 3000 stops the walk there, so seen ends at 3000; the progress
        // total is always the full 5000.
        copy.forEachRecord(
            [&](qint64 index, const char*) {
                seen = index;
                return index < 3000;
            },
            [&](qint64, qint64 total) {
                ++calls;
                QCOMPARE(total, 5000);
            });
        QCOMPARE(seen, 3000);
        // Every 50 ms at most, never once per record.
        QVERIFY2(calls < 50, qPrintable(QString::number(calls)));
    }

    void copyFileMakesAPrivateWorkingCopy()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("Sammlung.fmz");
        const QString target = dir.filePath("tmp/Sammlung.fmz");
        QDir().mkpath(dir.filePath("tmp"));
        // Three records plus four trailing bytes, so the copy must be byte-exact, partial tail
        // included.
        const QByteArray bytes = encodeRecord(sample()).repeated(3) + "rest";
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        WorkingCopy::copyFile(source, target);
        WorkingCopy::copyFile(source, target); // replaces an older working copy
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
        // Neither group nor others may read the copy.
        QCOMPARE(copy.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        // A database that lives in the temp folder is its own working copy
        // path; copying it onto itself must not empty it.
        WorkingCopy::copyFile(source, source);
        // file still refers to the source, which must keep all its bytes.
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), bytes);

        // A missing source throws, and tmp then holds only the earlier copy.
        QVERIFY_THROWS_EXCEPTION(platform::FileError,
                                 WorkingCopy::copyFile(dir.filePath("fehlt.fmz"), target));
        QCOMPARE(QDir(dir.filePath("tmp")).entryList(QDir::Files), QStringList{"Sammlung.fmz"});
    }

    void missingFileIsAFileError()
    {
        QTemporaryDir dir;
        try {
            // A missing file throws from the constructor, before any use.
            WorkingCopy copy(dir.filePath("gibtsnicht.fmz"));
            QFAIL("no error");
        } catch (const platform::FileError& e) {
            QCOMPARE(e.message(), QStringLiteral("Datei nicht gefunden"));
        }
        // A directory path throws as well.
        QVERIFY_THROWS_EXCEPTION(platform::FileError, WorkingCopy(dir.path()));
    }
};

QTEST_GUILESS_MAIN(TestFilmRecord)
#include "tst_store_filmrecord.moc"
