/*
 * Tests the film database header: turning bytes into its text form and back, with and without the
 * cipher; writing properties into a header record and reading them back; parsing the tagged
 * property text; scanning a working copy for headers; and deciding access from passwords. Most
 * round-trip checks go through roundTrip. It writes a header, turns it into record bytes and back,
 * then reads it, so both the property text and the stored record layout are exercised. Each
 * data-driven case pairs a _data function that adds rows with a test function that fetches and
 * checks them.
 */
#include "store/HeaderBlock.h"
#include "store/HeaderCipher.h"
#include "store/HeaderScan.h"
#include "store/WorkingCopy.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace store;

class TestHeader : public QObject {
    Q_OBJECT

private:
    // Gives every property field a distinct non-empty value, with non-ASCII letters in the author,
    // so a round trip that drops or swaps a field shows up in the comparison.
    static Propertys sampleProps()
    {
        Propertys p;
        p.Version = QStringLiteral("1.0.4.9");
        p.LoadVersion = QStringLiteral("1.0.5.2");
        p.Author = QStringLiteral("Erika Müller");
        p.RwPasswort = QStringLiteral("geheim");
        p.RoPasswort = QStringLiteral("lesen");
        p.CDate = QStringLiteral("24.12.2019");
        p.CTime = QStringLiteral("18:30:05");
        return p;
    }

    // Passes the header through encodeRecord and decodeRecord before reading, so the properties
    // must survive the stored byte form and not just the in-memory record.
    static Propertys roundTrip(const Propertys& p)
    {
        FilmRecord header;
        WriteHeaderBlock(header, p);
        Propertys back;
        ReadHeaderBlock(decodeRecord(encodeRecord(header).constData()), back);
        return back;
    }

private slots:
    // clang-format off
    void encodingExamples_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        // Output length follows input length with no padding: one byte gives two characters, two
        // give three and three give four.
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("a") << QByteArray("a") << QByteArray("hB");
        QTest::newRow("ab") << QByteArray("ab") << QByteArray("hJG");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("hJ2Y");
        QTest::newRow("all bits") << QByteArray("\xFF\xFF\xFF") << QByteArray("////");
    }
    // clang-format on
    void encodingExamples()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        // Both directions are checked against the same row, so each row must be an exact inverse
        // pair.
        QCOMPARE(Encode64(bytes), text);
        QCOMPARE(Decode64(text), bytes);
    }

    // Fixed vectors keep the key stream from drifting; they come from a
    // separate implementation of the cipher (tests/fixtures/store).
    void cipherVectors()
    {
        // EncryptText alone yields raw bytes, compared as hex, while EncryptAndEncode adds the
        // text encoding; the same plain text under HeaderKey and SearchKey must give different
        // output.
        QCOMPARE(EncryptText("abc", HeaderKey).toHex(), QByteArray("0afef9"));
        QCOMPARE(EncryptAndEncode(QByteArray("RW@@RO@@"), HeaderKey), QByteArray("5AE631X8L2G"));
        QCOMPARE(EncryptAndEncode(QByteArray("RW@@RO@@"), SearchKey), QByteArray("PpNultd94RF"));
        QCOMPARE(DecodeAndDecrypt(QByteArray("PpNultd94RF"), SearchKey), QByteArray("RW@@RO@@"));
    }

    void roundTripEveryLength()
    {
        QByteArray text;
        for (int length = 0; length <= 300; ++length) {
            const QByteArray encoded = EncryptAndEncode(text, HeaderKey);
            // Each full group of 3 bytes gives 4 characters, and a remainder of r bytes gives r +
            // 1 more; for example, length 7 gives 4 * 2 + (1 + 1) = 10.
            const int expected = 4 * (length / 3) + (length % 3 ? length % 3 + 1 : 0);
            QCOMPARE(encoded.size(), expected);
            QVERIFY(isWellFormed64(encoded));
            QCOMPARE(DecodeAndDecrypt(encoded, HeaderKey), text);
            // The byte is appended after the checks, so the first pass covers the empty text;
            // since 37 is odd, length * 37 + 11 wraps through every byte value within 256 steps.
            text.append(char(length * 37 + 11));
        }
        // 300 bytes make 100 full groups, hence 400 characters.
        QCOMPARE(Encode64(QByteArray(300, 'x')).size(), 400);
    }

    void decodingForgivesBadText()
    {
        // A single trailing character cannot make a byte, so it is dropped instead of failing the
        // decode.
        QCOMPARE(Decode64("hJ2Yh"), QByteArray("abc")); // single left-over character
        // Decode64 still yields three bytes; only isWellFormed64 rejects such text.
        QCOMPARE(Decode64("h*2Y").size(), 3); // "*" counts as 0
        QVERIFY(!isWellFormed64("h*2Y"));
        QVERIFY(!isWellFormed64("hJ2Yh"));
    }

    void headerRoundTrip()
    {
        const Propertys p = sampleProps();
        FilmRecord header;
        // Genre is set beforehand to show that WriteHeaderBlock leaves non-header fields
        // untouched.
        header.Genre = QStringLiteral("bleibt");
        WriteHeaderBlock(header, p);
        QCOMPARE(header.Nr, HeaderNr);
        QVERIFY(!header.InUse);
        // The name carries LoadVersion, not Version, between @ signs.
        QCOMPARE(header.Name, QStringLiteral("Interner Eintrag.LV@1.0.5.2@"));
        QCOMPARE(header.Genre, QStringLiteral("bleibt"));
        // ReadHeaderBlock uses PropBlockLen when reading (see propBlockLengthOutOfRange), so it
        // must match the encoded block.
        QCOMPARE(header.PropBlockLen, header.PropBlock.size());
        QCOMPARE(roundTrip(p), p);
    }

    // Tags count only at the start of a piece, so a password that ends in
    // "U" or is a tag name itself does not shift the author.
    // clang-format off
    void passwordsThatLookLikeTags_data()
    {
        QTest::addColumn<QString>("rw");
        QTest::addColumn<QString>("ro");
        QTest::newRow("ends in U") << "geheimU" << "";
        QTest::newRow("is U") << "U" << "AP";
        QTest::newRow("ends in LV") << "xLV" << "RO";
        QTest::newRow("empty") << "" << "";
    }
    // clang-format on
    void passwordsThatLookLikeTags()
    {
        QFETCH(QString, rw);
        QFETCH(QString, ro);
        Propertys p = sampleProps();
        p.RwPasswort = rw;
        p.RoPasswort = ro;
        // The whole property set must come back equal, including the author that follows the
        // passwords in the text.
        QCOMPARE(roundTrip(p), p);
    }

    void limits()
    {
        Propertys p = sampleProps();
        // The read-only password is one character over the limit and the full-access one far over
        // it; both come back as 25 characters.
        p.RoPasswort = QString(26, 'r');
        p.RwPasswort = QString(40, 'w');
        // The long author pushes the text past its limit, so buildPropertyText must cut it to
        // exactly MaxPropertyTextLength.
        p.Author = QString(500, QChar(u'ä'));
        const QString text = buildPropertyText(p);
        QCOMPARE(text.size(), MaxPropertyTextLength);
        FilmRecord header;
        WriteHeaderBlock(header, p);
        // The cut text fills the property block up to PropBlockSize.
        QCOMPARE(header.PropBlockLen, PropBlockSize);
        const Propertys back = roundTrip(p);
        QCOMPARE(back.RoPasswort, QString(25, 'r'));
        QCOMPARE(back.RwPasswort, QString(25, 'w'));
        // The author is shortened from the end and keeps its start, while Version, written after
        // it, survives whole, so the cut falls on the author and not on later tags.
        QVERIFY(p.Author.startsWith(back.Author));
        QCOMPARE(back.Version, p.Version);

        // Values only a damaged header can carry are cut as well.
        p.Author.clear();
        // CDate is short in the first half and not cut; at 250 characters it must be cut too.
        p.CDate = QString(250, 'd');
        QVERIFY(buildPropertyText(p).size() <= MaxPropertyTextLength);
    }

    void emptyAuthorAndMissingTags()
    {
        Propertys p = sampleProps();
        p.Author.clear();
        // An empty author round-trips as empty.
        QCOMPARE(roundTrip(p).Author, QString());

        Propertys kept = sampleProps();
        // There is no @ after the last value, yet the value still runs to the end of the text;
        // Version has no tag here and keeps its earlier value.
        applyPropertyText(QStringLiteral("RW@neu@U@Autor"), kept);
        QCOMPARE(kept.RwPasswort, QStringLiteral("neu"));
        QCOMPARE(kept.Author, QStringLiteral("Autor"));
        QCOMPARE(kept.RoPasswort, QStringLiteral("lesen")); // no tag: unchanged
        QCOMPARE(kept.Version, QStringLiteral("1.0.4.9"));
        // Of the two U tags only the first is taken; the second does not overwrite it.
        applyPropertyText(QStringLiteral("U@erster@U@zweiter@"), kept);
        QCOMPARE(kept.Author, QStringLiteral("erster"));
    }

    // Fields start as "-" so a tag that is missing shows as "-" (left as it
    // was). Expected: RW|RO|D|LV|T|U|AP.
    // clang-format off
    void propertyTextReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString all = QStringLiteral("RW@rw@RO@ro@D@01.02.2003@LV@1.0.5.2@T@10:11:12@U@Autor@AP@1.0.4.9@");
        QTest::newRow("as written") << all << "rw|ro|01.02.2003|1.0.5.2|10:11:12|Autor|1.0.4.9";
        // Empty values set their fields to empty, unlike a missing tag, which leaves "-".
        QTest::newRow("empty values") << "RW@@RO@@D@@LV@@T@@U@@AP@@" << "||||||";
        QTest::newRow("empty text") << "" << "-|-|-|-|-|-|-";
        QTest::newRow("password ending in U") << "RW@geheimU@RO@U@U@Autor@"
                                              << "geheimU|U|-|-|-|Autor|-";
        // The RW value ends at the next @, so "q" becomes a piece of its own that is no tag and is
        // skipped.
        QTest::newRow("@ inside the full-access password") << "RW@p@q@RO@geheim@U@Autor@D@01.02.2003@"
                                                           << "p|geheim|01.02.2003|-|-|Autor|-";
        // "X" is a separate piece and is ignored; reading picks up at RW.
        QTest::newRow("junk before the first tag") << "X@RW@pw@RO@ro@" << "pw|ro|-|-|-|-|-";
        // "XRW" is one piece and not a tag, so "pw" after it is passed over as well and RW stays
        // "-".
        QTest::newRow("text before the first tag, no @") << "XRW@pw@RO@ro@" << "-|ro|-|-|-|-|-";
        // The piece after a tag is taken as its value even when it reads "RO"; the next RO then
        // sets RoPasswort.
        QTest::newRow("a value named like a tag") << "RW@RO@RO@ro@" << "RO|ro|-|-|-|-|-";
        QTest::newRow("first occurrence wins") << "U@erster@U@zweiter@" << "-|-|-|-|-|erster|-";
        // RO is the last piece with nothing after it, so it gets no value and RoPasswort stays
        // "-".
        QTest::newRow("tag without a following @") << "RW@pw@RO" << "pw|-|-|-|-|-|-";
        QTest::newRow("tags in another order") << "AP@1@U@a@RO@r@RW@w@" << "w|r|-|-|-|a|1";
        const QStringList tags = {"RW", "RO", "D", "LV", "T", "U", "AP"};
        const QStringList values = {"rw", "ro", "01.02.2003", "1.0.5.2", "10:11:12", "Autor", "1.0.4.9"};
        // Adds one row per tag: the full text without that tag and its value, expecting "-" only
        // in that column.
        for (int missing = 0; missing < tags.size(); ++missing) {
            QString text;
            QStringList expected = values;
            for (int k = 0; k < tags.size(); ++k)
                if (k != missing)
                    text += tags[k] + '@' + values[k] + '@';
            expected[missing] = QStringLiteral("-");
            QTest::addRow("without %s", qPrintable(tags[missing])) << text << expected.join('|');
        }
    }
    // clang-format on
    void propertyTextReading()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Propertys p;
        // Every field starts as "-", so a field the text never sets is visible in the joined
        // result.
        for (QString* field :
             {&p.RwPasswort, &p.RoPasswort, &p.CDate, &p.LoadVersion, &p.CTime, &p.Author, &p.Version})
            *field = QStringLiteral("-");
        applyPropertyText(text, p);
        const QStringList got = {p.RwPasswort, p.RoPasswort, p.CDate,  p.LoadVersion,
                                 p.CTime,      p.Author,     p.Version};
        QCOMPARE(got.join('|'), expected);
    }

    // clang-format off
    void propBlockLengthOutOfRange_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("readsProperties");
        // A length of zero or below makes ReadHeaderBlock skip the properties and leave the fields
        // empty; lengths larger than the real text still read them.
        QTest::newRow("-5") << -5 << false;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("100000") << 100000 << true;
        QTest::newRow("401") << 401 << true;
    }
    // clang-format on
    void propBlockLengthOutOfRange()
    {
        QFETCH(int, length);
        QFETCH(bool, readsProperties);
        FilmRecord header;
        WriteHeaderBlock(header, sampleProps());
        header.PropBlockLen = length;
        // The length is changed on the record before encoding, so it reaches the stored bytes; the
        // loop below then overwrites raw bytes 808 to 1007 with a changing pattern.
        QByteArray raw = encodeRecord(header);
        // Whatever stands in the rest of the block must not matter.
        for (int i = 608 + 200; i < 1008; ++i)
            raw[i] = char(i * 7);
        Propertys back;
        ReadHeaderBlock(decodeRecord(raw.constData()), back);
        QCOMPARE(back.Author, readsProperties ? QStringLiteral("Erika Müller") : QString());
        QCOMPARE(back.RwPasswort, readsProperties ? QStringLiteral("geheim") : QString());
    }

    void storableValues()
    {
        // Umlauts and the euro sign are accepted; @ is refused because the property text uses it
        // as separator, and Ω is refused by the same check.
        QVERIFY(isStorablePropertyValue(QStringLiteral("Müller €")));
        QVERIFY(!isStorablePropertyValue(QStringLiteral("a@b")));
        QVERIFY(!isStorablePropertyValue(QStringLiteral("Ω")));
    }

    void scanLastHeaderDecides()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("h.fmz");
        WorkingCopy::createEmpty(path);
        WorkingCopy copy(path);
        Propertys first = sampleProps();
        FilmRecord h1;
        // The first header carries the full sample properties.
        WriteHeaderBlock(h1, first);
        copy.append(h1);
        FilmRecord film;
        film.Nr = 1;
        film.InUse = true;
        copy.append(film);
        FilmRecord h2;
        WriteHeaderBlock(h2, first);
        // Only the property block of the second header is replaced: it sets the author and an
        // empty read-only password and has no other tags.
        h2.PropBlock = EncryptAndEncode(QByteArray("U@Zweiter@RO@@"), HeaderKey);
        h2.PropBlockLen = h2.PropBlock.size();
        copy.append(h2);

        Propertys start;
        start.RwPasswort = QStringLiteral("vom vorigen");
        start.CTime = QStringLiteral("bleibt");
        // Headers are applied in file order on top of each other: the second overrides Author and
        // RoPasswort, while RwPasswort and CTime keep the first header's values rather than those
        // in start.
        const HeaderScanResult result = scanHeaders(copy, start);
        QVERIFY(result.found);
        // The film record between the headers is not counted.
        QCOMPARE(result.headerCount, 2);
        QCOMPARE(result.props.Author, QStringLiteral("Zweiter"));
        QCOMPARE(result.props.RoPasswort, QString());
        QCOMPARE(result.props.RwPasswort, QStringLiteral("geheim"));
        QCOMPARE(result.props.CTime, QStringLiteral("18:30:05"));

        const QString empty = dir.filePath("leer.fmz");
        WorkingCopy::createEmpty(empty);
        // With no header in the file, found is false, and the result keeps start except for fields
        // the scan clears first.
        const HeaderScanResult none = scanHeaders(WorkingCopy(empty), start);
        QVERIFY(!none.found);
        QCOMPARE(none.props.RwPasswort, QString()); // emptied before the scan
        QCOMPARE(none.props.CTime, QStringLiteral("bleibt"));
    }

    void noHeaderDefaults()
    {
        Propertys p = sampleProps();
        // The given time supplies CDate as zero-padded day.month.year and CTime as
        // hour:minute:second; LoadVersion comes from the argument, while Version is left as it
        // was.
        applyNoHeaderDefaults(p, QStringLiteral("1.0.5.2"), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
        QCOMPARE(p.Author, QStringLiteral("Unbekannt"));
        QVERIFY(p.RwPasswort.isEmpty() && p.RoPasswort.isEmpty());
        QCOMPARE(p.CDate, QStringLiteral("05.03.2024"));
        QCOMPARE(p.CTime, QStringLiteral("07:08:09"));
        QCOMPARE(p.LoadVersion, QStringLiteral("1.0.5.2"));
        QCOMPARE(p.Version, QStringLiteral("1.0.4.9"));
    }

    // clang-format off
    void passwordDecision_data()
    {
        QTest::addColumn<QString>("rw");
        QTest::addColumn<QString>("ro");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<bool>("hints");
        // Rules in these rows: with no passwords there is full access and no prompt. With only a
        // read-only password, an empty entry opens fully and the matching one read-only. With only
        // a full-access password, an empty entry opens read-only. With both set, only an exact,
        // case-sensitive match opens. Hints show only when no read-only password is set.
        QTest::newRow("no passwords") << "" << "" << "" << int(FullAccess) << false << true;
        QTest::newRow("only ro, empty entry") << "" << "lesen" << "" << int(FullAccess) << true << false;
        QTest::newRow("only ro, ro entry") << "" << "lesen" << "lesen" << int(ReadOnlyAccess) << true << false;
        QTest::newRow("only rw, empty entry") << "voll" << "" << "" << int(ReadOnlyAccess) << true << true;
        QTest::newRow("only rw, rw entry") << "voll" << "" << "voll" << int(FullAccess) << true << true;
        QTest::newRow("both equal") << "same" << "same" << "same" << int(FullAccess) << true << false;
        QTest::newRow("wrong") << "voll" << "lesen" << "falsch" << int(NoAccess) << true << false;
        QTest::newRow("case matters") << "voll" << "lesen" << "Voll" << int(NoAccess) << true << false;
        QTest::newRow("empty entry, both set") << "voll" << "lesen" << "" << int(NoAccess) << true << false;
    }
    // clang-format on
    void passwordDecision()
    {
        QFETCH(QString, rw);
        QFETCH(QString, ro);
        QFETCH(QString, entered);
        QFETCH(int, access);
        QFETCH(bool, prompt);
        QFETCH(bool, hints);
        Propertys p;
        p.RwPasswort = rw;
        p.RoPasswort = ro;
        // Access is compared as int because the table stores the enum as int.
        QCOMPARE(int(accessForPassword(entered, p)), access);
        QCOMPARE(passwordRequired(p), prompt);
        QCOMPARE(readOnlyHintsVisible(p), hints);
    }

    // A password cut to 25 characters opens with its first 25 characters only.
    void longPasswordOpensWithItsFirst25Characters()
    {
        Propertys p;
        p.RwPasswort = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
        const Propertys stored = roundTrip(p);
        // The stored password was cut to 25 characters, so the full 30 no longer match.
        QCOMPARE(accessForPassword(p.RwPasswort, stored), NoAccess);
        QCOMPARE(accessForPassword(p.RwPasswort.left(25), stored), FullAccess);
    }
};

QTEST_GUILESS_MAIN(TestHeader)
#include "tst_store_header.moc"
