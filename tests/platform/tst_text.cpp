/*
 * Table-driven tests of the text helpers: Windows-1252 conversion in both directions, OLE
 * Automation dates, German formatting and parsing, and rounding half to even. An OLE date is a
 * double counting days from 30 Dec 1899, with the fraction as time of day. Most cases are checked
 * both ways: decode then encode, or format then parse.
 */
#include "platform/GermanFormat.h"
#include "platform/OleDate.h"
#include "platform/Win1252.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace platform;

class TestText : public QObject {
    Q_OBJECT

private slots:
    void cp1252Characters_data();
    void cp1252Characters();
    void cp1252EveryByteSurvivesRoundTrip();
    void cp1252Replacement_data();
    void cp1252Replacement();

    void oleDates_data();
    void oleDates();
    void oleDateMillisecondRoundTrip();
    void oleDateRejectsDamagedValues_data();
    void oleDateRejectsDamagedValues();

    void germanFormats();
    void germanParsing_data();
    void germanParsing();
    void roundHalfEven_data();
    void roundHalfEven();
};

// clang-format off
void TestText::cp1252Characters_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");

    QTest::newRow("ascii") << 0x41 << 0x41;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    // Undefined bytes such as 0x81 map to the C1 code point of the same value and back, which
    // keeps every byte lossless.
    QTest::newRow("undefined 0x81") << 0x81 << 0x81;
    QTest::newRow("low quote") << 0x82 << 0x201A;
    QTest::newRow("ellipsis") << 0x85 << 0x2026;
    QTest::newRow("undefined 0x8D") << 0x8D << 0x8D;
    QTest::newRow("Z caron") << 0x8E << 0x017D;
    QTest::newRow("undefined 0x8F") << 0x8F << 0x8F;
    QTest::newRow("undefined 0x90") << 0x90 << 0x90;
    QTest::newRow("en dash") << 0x96 << 0x2013;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("undefined 0x9D") << 0x9D << 0x9D;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("nbsp") << 0xA0 << 0xA0;
    QTest::newRow("sharp s") << 0xDF << 0xDF;
    QTest::newRow("y diaeresis") << 0xFF << 0xFF;
}
// clang-format on

void TestText::cp1252Characters()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);
    QCOMPARE(cp1252::toUnicode(static_cast<unsigned char>(byte)).unicode(), unicode);
    QCOMPARE(static_cast<unsigned char>(cp1252::fromUnicode(QChar(unicode))), byte);
    // Every character that a byte decodes to can also be encoded.
    QVERIFY(cp1252::canEncode(QChar(unicode)));
}

void TestText::cp1252EveryByteSurvivesRoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = cp1252::toUnicode(all);
    // Each of the 256 bytes becomes exactly one QChar, and encoding gives back the same 256 bytes.
    QCOMPARE(text.size(), 256);
    QCOMPARE(cp1252::fromUnicode(text), all);
}

// clang-format off
void TestText::cp1252Replacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("german") << QStringLiteral("Größe €5 „gut“") << QByteArray("Gr\xF6\xDF" "e \x80" "5 \x84gut\x93");
    // U+0080 has no byte of its own, because 0x80 is taken by the euro sign, so it becomes "?".
    QTest::newRow("C1 without byte") << QString(QChar(0x80)) << QByteArray("?");
    QTest::newRow("cyrillic") << QStringLiteral("Ж") << QByteArray("?");
    // A surrogate pair counts as one character and yields a single "?". A lone surrogate also
    // becomes "?".
    QTest::newRow("emoji is one char") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("lone surrogate") << (QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y")) << QByteArray("x?y");
}
// clang-format on

void TestText::cp1252Replacement()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(cp1252::fromUnicode(text), bytes);
    QVERIFY(!cp1252::canEncode(QChar(0x0416)));
}

// clang-format off
void TestText::oleDates_data()
{
    QTest::addColumn<double>("ole");
    QTest::addColumn<QDateTime>("local");

    QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    QTest::newRow("noon of 1 Jan 1900") << 2.5 << QDateTime(QDate(1900, 1, 1), QTime(12, 0));
    // The integer part -1 picks the day, and the fraction 0.25 is added as a positive time of day.
    // So -1.25 is 29 Dec 06:00, not 28 Dec 18:00.
    QTest::newRow("before epoch") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
    QTest::newRow("two days before") << -2.0 << QDateTime(QDate(1899, 12, 28), QTime(0, 0));
    QTest::newRow("2008") << 39448.0 << QDateTime(QDate(2008, 1, 1), QTime(0, 0));
    // 18.25 / 24 ≈ 0.7604 of a day, which is 18:15.
    QTest::newRow("quarter past six") << 39448.0 + 18.25 / 24 << QDateTime(QDate(2008, 1, 1), QTime(18, 15));
}
// clang-format on

void TestText::oleDates()
{
    QFETCH(double, ole);
    QFETCH(QDateTime, local);
    QCOMPARE(fromOleDate(ole), local);
    QCOMPARE(toOleDate(local), ole);
    // The two-argument overload taking a date and a time must give the same value as the QDateTime
    // one.
    QCOMPARE(toOleDate(local.date(), local.time()), ole);
}

void TestText::oleDateMillisecondRoundTrip()
{
    const QList<QDateTime> samples = {
        QDateTime(QDate(2008, 1, 1), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0, 1)),
        QDateTime(QDate(1899, 12, 29), QTime(6, 0, 0, 123)),
        QDateTime(QDate(1800, 5, 17), QTime(13, 14, 15, 500)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
    };
    for (const QDateTime& sample : samples) {
        // Conversion must keep millisecond precision across the whole range, from years before
        // 1899 up to 9999.
        const QDateTime back = fromOleDate(toOleDate(sample));
        QCOMPARE(back.date(), sample.date());
        QCOMPARE(back.time(), sample.time());
    }
    // A value a hair below midnight rounds to the next day, not to 24:00.
    QCOMPARE(fromOleDate(1.0 - 1e-10), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
}

// clang-format off
void TestText::oleDateRejectsDamagedValues_data()
{
    QTest::addColumn<double>("ole");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("huge") << 1e300;
    QTest::newRow("huge negative") << -1e300;
}
// clang-format on

void TestText::oleDateRejectsDamagedValues()
{
    QFETCH(double, ole);
    // NaN, infinity and values beyond any valid date give an invalid QDateTime instead of a
    // wrapped-around date.
    QVERIFY(!fromOleDate(ole).isValid());
}

void TestText::germanFormats()
{
    QCOMPARE(german::shortDate(QDate(2008, 3, 7)), QStringLiteral("07.03.2008"));
    QCOMPARE(german::longTime(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
    QCOMPARE(german::shortTime(QTime(9, 5, 3)), QStringLiteral("09:05"));
    QCOMPARE(german::shortDate(QDate()), QString());
    // Numbers use a decimal comma and no digit grouping by default. "-0,1" shows that the sign is
    // kept after rounding.
    QCOMPARE(german::number(1234.5, 2), QStringLiteral("1234,50"));
    QCOMPARE(german::number(-0.14, 1), QStringLiteral("-0,1"));
    QCOMPARE(german::integer(1234567), QStringLiteral("1234567"));
    // The second argument turns on grouping with dots.
    QCOMPARE(german::integer(1234567, true), QStringLiteral("1.234.567"));
}

// clang-format off
void TestText::germanParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "12" << true << 12;
    QTest::newRow("negative") << "-3" << true << -3;
    QTest::newRow("spaces") << " 42 " << true << 42;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("decimal") << "1,5" << false << 0;
    QTest::newRow("grouped") << "1.000" << false << 0;
    // 3000000000 is larger than the int maximum 2147483647, so parsing fails.
    QTest::newRow("too big") << "3000000000" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}
// clang-format on

void TestText::germanParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // "parsed" starts as the opposite of the expected result, which proves parseInteger always
    // writes the flag.
    bool parsed = !ok;
    QCOMPARE(german::parseInteger(text, &parsed), value);
    QCOMPARE(parsed, ok);

    QCOMPARE(german::parseShortDate("07.03.2008"), QDate(2008, 3, 7));
    // Day and month may have a single digit. An impossible date like 31 Feb yields an invalid
    // QDate.
    QCOMPARE(german::parseShortDate("7.3.2008"), QDate(2008, 3, 7));
    QVERIFY(!german::parseShortDate("31.02.2008").isValid());
    QCOMPARE(german::parseTime("09:05:03"), QTime(9, 5, 3));
    QCOMPARE(german::parseTime("9:05"), QTime(9, 5));
    QVERIFY(!german::parseTime("25:00").isValid());
}

// clang-format off
void TestText::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("rounded");

    // Exact halves go to the even neighbour (0.5 → 0, 2.5 → 2, -2.5 → -2). Other values round to
    // the nearest integer, and NaN gives 0.
    QTest::newRow("0.5") << 0.5 << qint64(0);
    QTest::newRow("1.5") << 1.5 << qint64(2);
    QTest::newRow("2.5") << 2.5 << qint64(2);
    QTest::newRow("-2.5") << -2.5 << qint64(-2);
    QTest::newRow("2.6") << 2.6 << qint64(3);
    QTest::newRow("-0.4") << -0.4 << qint64(0);
    QTest::newRow("nan") << std::nan("") << qint64(0);
}
// clang-format on

void TestText::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(german::roundHalfEven(value), rounded);
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
