#include "browser/RowStore.h"

#include <QtTest>

using browser::ListRow;
using browser::RowStore;

namespace {

ListRow rowOf(qint64 key, const QStringList& texts, int stateImage = browser::images::NotLentNoDescription,
              int image = browser::images::None)
{
    ListRow row;
    row.key = key;
    row.subItems = texts;
    row.stateImage = stateImage;
    row.image = image;
    return row;
}

} // namespace

// The packed rows give back exactly the rows that went in, whatever their
// texts hold, and keep doing so through replacing, reordering and a new
// column set.
class TestRowStore : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void textsComeBackUnchanged_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no texts") << QStringList{};
        QTest::newRow("empty and ASCII") << QStringList{"", "12 C+", "", "Cover: JA "};
        QTest::newRow("Windows-1252 letters")
            << QStringList{"Brücke", "€uro", "Straße", QString::fromUtf16(u"\u201eZitat\u201c")};
        QTest::newRow("beyond Windows-1252 and a surrogate pair")
            << QStringList{QString::fromUtf16(u"\u65e5\u672c"), QString::fromUtf16(u"\U0001F3AC Film")};
        QTest::newRow("NUL inside a text") << QStringList{QString::fromUtf16(u"a\0b", 3)};
        QTest::newRow("text longer than 127 bytes") << QStringList{QString(300, QChar(u'ä')), "x"};
        QTest::newRow("more than 127 texts") << QStringList(200, QStringLiteral("t"));
    }
    // clang-format on

    void textsComeBackUnchanged()
    {
        QFETCH(QStringList, texts);
        const ListRow row = rowOf(-7, texts, browser::images::LentWithDescription, browser::images::Overdue);
        const RowStore store = RowStore::of({rowOf(1, {"davor"}), row, rowOf(3, {"danach"})});
        QCOMPARE(store.size(), std::size_t(3));
        QCOMPARE(store.row(1), row);
        QCOMPARE(store.textCount(1), texts.size());
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(store.text(1, i), texts[i]);
        QVERIFY(store.text(1, int(texts.size())).isEmpty());
        QVERIFY(store.isLent(1));
        QCOMPARE(store.row(0), rowOf(1, {"davor"}));
        QCOMPARE(store.row(2), rowOf(3, {"danach"}));
    }

    // A lone surrogate cannot be stored as UTF-8; it reads back as U+FFFD,
    // as every other conversion to UTF-8 in the program makes it.
    void loneSurrogateBecomesReplacement()
    {
        const RowStore store = RowStore::of({rowOf(0, {QString::fromUtf16(u"a\xd800z", 3)})});
        QCOMPARE(store.text(0, 0), QString::fromUtf16(u"a\xfffdz"));
    }

    void replaceReorderAndRemap()
    {
        RowStore store = RowStore::of({rowOf(10, {"1", "Eins", "Cover: JA "}), rowOf(11, {"2", "Zwei"}),
                                       rowOf(12, {"3", "Drei", "S"})});
        store.replace(1,
                      rowOf(21, {"2", "Zwei neu", "Beschreibung: JA "}, browser::images::LentNoDescription));
        QCOMPARE(store.row(1),
                 rowOf(21, {"2", "Zwei neu", "Beschreibung: JA "}, browser::images::LentNoDescription));

        store.reorder({2, 0, 1});
        QCOMPARE(store.key(0), 12);
        QCOMPARE(store.key(1), 10);
        QCOMPARE(store.key(2), 21);

        // Two data columns become three: the second first, a new empty one,
        // then the first; the summaries (past the two old data columns) follow.
        store.remapTexts({1, -1, 0}, 2);
        QCOMPARE(store.row(0), rowOf(12, {"Drei", "", "3", "S"}));
        QCOMPARE(store.row(1), rowOf(10, {"Eins", "", "1", "Cover: JA "}));
        QCOMPARE(store.row(2),
                 rowOf(21, {"Zwei neu", "", "2", "Beschreibung: JA "}, browser::images::LentNoDescription));
    }

    // Rows fill several blocks, and a row larger than a block gets its own.
    void manyRowsAndAHugeOne()
    {
        RowStore store;
        const QString huge(3 << 20, QChar(u'€')); // 9 MB as UTF-8
        for (int i = 0; i < 100000; ++i)
            store.append(rowOf(i, {QString::number(i), QStringLiteral("Film Nummer %1").arg(i)}));
        store.append(rowOf(-1, {huge}));
        store.append(rowOf(-2, {"nach dem grossen"}));
        QCOMPARE(store.size(), std::size_t(100002));
        QCOMPARE(store.text(0, 1), QStringLiteral("Film Nummer 0"));
        QCOMPARE(store.text(99999, 1), QStringLiteral("Film Nummer 99999"));
        QCOMPARE(store.text(100000, 0), huge);
        QCOMPARE(store.text(100001, 0), QStringLiteral("nach dem grossen"));
        QVERIFY(store.textBytesHeld() >= std::size_t(9 << 20));

        qint64 keys = 0;
        for (const ListRow& row : store)
            keys += row.key;
        QCOMPARE(keys, qint64(99999) * 100000 / 2 - 3);
    }
};

QTEST_APPLESS_MAIN(TestRowStore)
#include "tst_browser_rowstore.moc"
