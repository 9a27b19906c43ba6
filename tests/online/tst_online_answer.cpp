// The request address and the reading of the search answer.
#include "online/ProductAnswer.h"
#include "online/SearchRequest.h"

#include <QtTest>

using namespace online;

namespace {

const QByteArray Answer = R"(<?xml version="1.0"?>
<ItemSearchResponse xmlns="urn:x">
  <Items>
    <TotalResults>2</TotalResults>
    <Item>
      <ASIN>A1</ASIN>
      <ItemAttributes>
        <Actor>Eins</Actor><Actor>Zwei</Actor><Actor>Drei</Actor>
        <Director></Director>
        <Title>Erster &amp; Bester</Title>
        <TheatricalReleaseDate>2004-10-07</TheatricalReleaseDate>
      </ItemAttributes>
      <EditorialReviews><EditorialReview><Content>&lt;b&gt;gut&lt;/b&gt;</Content></EditorialReview></EditorialReviews>
    </Item>
    <Other><ASIN>X</ASIN></Other>
    <Item><ASIN>A2</ASIN><ItemAttributes><Title>Zweiter</Title></ItemAttributes></Item>
  </Items>
</ItemSearchResponse>)";

} // namespace

class TestOnlineAnswer : public QObject {
    Q_OBJECT
private slots:
    void pathLookup_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("leaf text, entity decoded") << "ItemSearchResponse/Items/Item/ItemAttributes/Title" << "Erster & Bester";
        QTest::newRow("first Item is read")        << "ItemSearchResponse/Items/Item/ASIN" << "A1";
        // Indexes count from zero among siblings with the same name, so Actor[2] is the third
        // actor. Actor[3] points past all three and yields the not-known text k.A.
        QTest::newRow("bracket index 0-based")     << "ItemSearchResponse/Items/Item/ItemAttributes/Actor[2]" << "Drei";
        QTest::newRow("no bracket is the first")   << "ItemSearchResponse/Items/Item/ItemAttributes/Actor" << "Eins";
        QTest::newRow("index past the siblings")   << "ItemSearchResponse/Items/Item/ItemAttributes/Actor[3]" << "k.A.";
        QTest::newRow("second Item by index")      << "ItemSearchResponse/Items/Item[1]/ASIN" << "A2";
        QTest::newRow("empty element is empty")    << "ItemSearchResponse/Items/Item/ItemAttributes/Director" << "";
        // Only an element whose content is text gives a value. ItemAttributes holds child
        // elements, so it reads as k.A., the same as a missing element, while the empty Director
        // gives an empty string.
        QTest::newRow("element with children")     << "ItemSearchResponse/Items/Item/ItemAttributes" << "k.A.";
        QTest::newRow("missing element")           << "ItemSearchResponse/Items/Item/ItemAttributes/RunningTime" << "k.A.";
        // The first path step has to match the document element, and any other name fails the
        // whole lookup.
        QTest::newRow("other top element")         << "Antwort/Items/Item/ASIN" << "k.A.";
        // The escaped markup is decoded once and returned as text; it is not parsed into elements.
        QTest::newRow("review HTML as text")       << "ItemSearchResponse/Items/Item/EditorialReviews/EditorialReview/Content" << "<b>gut</b>";
        // clang-format on
    }
    void pathLookup()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ProductAnswer(Answer).value(path), expected);
    }

    void hitListInAnswerOrderSkippingOtherChildren()
    {
        // The Other element, with its own ASIN, sits between the two Items and must not become a
        // hit. Only Item children of Items count, kept in answer order.
        const QList<Hit> hits = hitList(ProductAnswer(Answer));
        QCOMPARE(hits.size(), 2);
        QCOMPARE(hits[0].title, QStringLiteral("Erster & Bester"));
        QCOMPARE(hits[0].itemNumber, QStringLiteral("A1"));
        QCOMPARE(hits[1].title, QStringLiteral("Zweiter"));
        QCOMPARE(hits[1].itemNumber, QStringLiteral("A2"));
    }

    void answersWithoutHits_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // clang-format off
        QTest::newRow("no Items")         << QByteArray("<ItemSearchResponse><Request/></ItemSearchResponse>");
        QTest::newRow("Items, no Item")   << QByteArray("<ItemSearchResponse><Items><TotalResults>0</TotalResults></Items></ItemSearchResponse>");
        QTest::newRow("not XML")          << QByteArray("<html><body>Wartung & so</p>");
        QTest::newRow("empty")            << QByteArray();
        // Five bytes including a NUL and invalid UTF-8. The explicit length keeps the embedded
        // zero byte in the array.
        QTest::newRow("binary")           << QByteArray("\x00\xff\xfe<<", 5);
        // clang-format on
    }
    void answersWithoutHits()
    {
        QFETCH(QByteArray, xml);
        const ProductAnswer answer(xml);
        QVERIFY(hitList(answer).isEmpty());
        // Without a hit, detailColumn gives no column at all. detailValues still gives a full
        // column, with NotDelivered in every row except the rating row, which holds 0.
        QVERIFY(!detailColumn(answer));
        const OnlineColumn column = detailValues(answer);
        for (int row = 0; row < ComparisonRowCount; ++row)
            QCOMPARE(column[row], row == RowFsk ? QStringLiteral("0") : NotDelivered);
    }

    void cutOffAnswerKeepsTheWholeHits()
    {
        QByteArray xml = Answer;
        // Cutting the text right before the second Item's title leaves that Item unclosed. Only
        // the complete first Item is reported, so hits that ended before the parse error are kept.
        xml.truncate(xml.indexOf("<Title>Zweiter"));
        const QList<Hit> hits = hitList(ProductAnswer(xml));
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits[0].itemNumber, QStringLiteral("A1"));
    }

    void detailColumnCleanUps()
    {
        const QByteArray xml = R"(<ItemSearchResponse><Items><Item><ASIN>A</ASIN>
            <LargeImage><URL>http://h/b/c.jpg</URL></LargeImage>
            <ItemAttributes><Title>T</Title><TheatricalReleaseDate>1999</TheatricalReleaseDate>
            <Director>R</Director><RunningTime Units="minutes">98</RunningTime>
            <AudienceRating>Freigegeben ab 12 Jahren gemäß § 14 JuSchG</AudienceRating></ItemAttributes>
            <EditorialReviews><EditorialReview><Content>x</Content></EditorialReview></EditorialReviews>
            </Item></Items></ItemSearchResponse>)";
        const std::optional<OnlineColumn> column = detailColumn(ProductAnswer(xml));
        QVERIFY(column);
        // Rows in table order. The rating text keeps only its digits, 12 and 14 joined as 1214.
        // The Units attribute on RunningTime does not reach the value 98. Every row the answer
        // leaves out reads k.A.
        const QStringList expected = {"T",    "k.A.", "1999", "R",    "k.A.",
                                      "k.A.", "k.A.", "k.A.", "k.A.", "k.A.",
                                      "k.A.", "k.A.", "98",   "1214", "http://h/b/c.jpg",
                                      "x"};
        QCOMPARE(QStringList(column->begin(), column->end()), expected);
        // The full date is cut at its first dash, so 2004-10-07 gives 2004. An answer without
        // AudienceRating gives 0 for the rating.
        QCOMPARE(detailValues(ProductAnswer(Answer))[RowJahr], QStringLiteral("2004"));
        QCOMPARE(detailValues(ProductAnswer(Answer))[RowFsk], QStringLiteral("0"));
    }

    void cleanUps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("onlyValue");
        QTest::addColumn<QString>("cut");
        // clang-format off
        QTest::newRow("rating text")  << "Freigegeben ab 12 Jahren gemäß § 14 JuSchG" << "1214" << "Freigegeben ab 12 Jahren gemäß § 14 JuSchG";
        // OnlyValue keeps just the digits and gives 0 when there are none, as for k.A. and the
        // empty string. cutAtDash keeps what stands before the first dash: a leading dash leaves
        // nothing, and text without a dash stays whole.
        QTest::newRow("k.A.")         << "k.A." << "0" << "k.A.";
        QTest::newRow("date")         << "2004-10-07" << "20041007" << "2004";
        QTest::newRow("leading dash") << "-5" << "5" << "";
        QTest::newRow("empty")        << "" << "0" << "";
        // clang-format on
    }
    void cleanUps()
    {
        QFETCH(QString, text);
        QFETCH(QString, onlyValue);
        QFETCH(QString, cut);
        QCOMPARE(OnlyValue(text), onlyValue);
        QCOMPARE(cutAtDash(text), cut);
    }

    void requestAddress()
    {
        // Each single blank becomes %20 on its own, so two blanks give two codes. Other characters
        // stay as they are.
        QCOMPARE(blanksEncoded(QStringLiteral("Der  Film 2")), QStringLiteral("Der%20%20Film%202"));
        // A given base address is used as is, followed by the query in the order Keywords,
        // SearchIndex, ResponseGroup. The keywords are passed in already encoded and are not
        // encoded again.
        QCOMPARE(requestUrl("Der%20Film", "DVD", "Large", accessPiece(), "http://127.0.0.1:9/suche"),
                 QStringLiteral(
                     "http://127.0.0.1:9/suche?Keywords=Der%20Film&SearchIndex=DVD&ResponseGroup=Large"));
        // The built-in pieces carry the plain values in this order, around them
        // an address of their own.
        const QString builtIn = requestUrl("Der%20Film", "DVD", "Large", accessPiece(), QString());
        QVERIFY(builtIn.startsWith(QLatin1String("http://")));
        QVERIFY2(builtIn.endsWith(QLatin1String("Keywords=Der%20Film&SearchIndex=DVD&ResponseGroup=Large")),
                 qPrintable(builtIn));
    }
};

QTEST_GUILESS_MAIN(TestOnlineAnswer)
#include "tst_online_answer.moc"
