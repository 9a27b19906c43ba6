/*
 * Checks how the list page turns its settings into columns: SetColumns reads the stored position
 * text, the shown flags and the widths from a ConfigT built on the program's defaults, and
 * describe flattens the result to one string per case. Data rows vary the position text, which
 * columns are shown and which are too narrow. Header texts, the set of numeric columns, and the
 * way back from column tags to position text are checked too, all without a GUI.
 */
#include "BrowserTestKit.h"

#include "browser/ColumnSet.h"

#include <QtTest>

using browser::ColumnList;
using browser::ColumnSpec;

namespace {

// "tag:width:min" per column, "K" for the key column (74 fixed).
QString describe(const ColumnList& columns)
{
    QStringList parts;
    for (const ColumnSpec& c : columns) {
        if (c.isKey()) {
            // The key column counts as right only when width, minimum and maximum are all 74 and
            // it has no header.
            const bool fixed = c.width == 74 && c.minWidth == 74 && c.maxWidth == 74 && c.header.isEmpty();
            parts << (fixed ? QStringLiteral("K") : QStringLiteral("K(not fixed at 74)"));
        } else {
            // Other columns read "tag:width:min", with "(wrong header)" added when the header is
            // empty or differs from columnHeader for that tag.
            const bool header = c.header == browser::columnHeader(c.tag) && !c.header.isEmpty();
            parts << QStringLiteral("%1:%2:%3%4")
                         .arg(c.tag)
                         .arg(c.width)
                         .arg(c.minWidth)
                         .arg(header ? QString() : QStringLiteral("(wrong header)"));
        }
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestColumns : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void setColumns_data()
    {
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("narrow");   // width 3 for these columns
        QTest::addColumn<QString>("expected");

        // Without a stored order: key first, table order, minimum and fallback 50.
        QTest::newRow("no order") << QString() << QList<int>{0, 1, 11} << QList<int>{}
                                  << "K 0:50:50 1:215:50 11:66:50";
        // Width 3 is replaced by 50 when no order is stored; with a stored order the fallback is
        // 25 (next row).
        QTest::newRow("no order, narrow width falls back to 50")
            << QString() << QList<int>{0, 1} << QList<int>{1} << "K 0:50:50 1:50:50";
        // A shown column missing from the order comes last, minimum 40.
        QTest::newRow("-1,0,1, plus 11") << "-1,0,1," << QList<int>{0, 1, 11} << QList<int>{}
                                         << "K 0:50:40 1:215:40 11:66:40";
        QTest::newRow("stored order, narrow width falls back to 25")
            << "-1,1,0," << QList<int>{0, 1} << QList<int>{0} << "K 1:215:40 0:25:40";
        // ",0," is not found in "0,1,": column 0 appears once more at the end.
        QTest::newRow("0,1, shows column 0 twice") << "0,1," << QList<int>{0, 1} << QList<int>{}
                                                   << "0:50:40 1:215:40 0:50:40";
        QTest::newRow("hidden column in the order is skipped")
            << "-1,5,0," << QList<int>{0} << QList<int>{} << "K 0:50:40";
        // "-1" in second place puts the key column there; column 0 shows twice for the same reason
        // as in "0,1,".
        QTest::newRow("key column elsewhere") << "0,-1,1," << QList<int>{0, 1} << QList<int>{}
                                              << "0:50:40 K 1:215:40 0:50:40";
        QTest::newRow("text after the last comma is ignored")
            << "-1,1,0" << QList<int>{0, 1} << QList<int>{} << "K 1:215:40 0:50:40";
        // Garbage elements are skipped instead of ending the column set.
        QTest::newRow("letters") << "a,b,-1,1," << QList<int>{1} << QList<int>{} << "K 1:215:40";
        // -7, 99 and 26 lie outside the tags -1 to 25 and are dropped, while the valid -1 and 1
        // are kept.
        QTest::newRow("out of range") << "-7,99,-1,26,1," << QList<int>{1} << QList<int>{}
                                      << "K 1:215:40";
        QTest::newRow("empty element") << "-1,1,,2," << QList<int>{1, 2} << QList<int>{}
                                       << "K 1:215:40 2:85:40";
        // The position text of browserConfig with its nine shown columns: each is listed once, in
        // stored order, at minimum 40.
        QTest::newRow("default order") << "-1,0,1,2,3,14,4,8,11,12,"
                                       << QList<int>{0, 1, 2, 3, 4, 8, 11, 12, 14} << QList<int>{}
                                       << "K 0:50:40 1:215:40 2:85:40 3:80:40 14:25:40 4:63:40 "
                                          "8:35:40 11:66:40 12:30:40";
    }
    // clang-format on

    void setColumns()
    {
        QFETCH(QString, positions);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, narrow);
        QFETCH(QString, expected);

        ConfigT config = testkit::browserConfig();
        config.columnPositions = positions;
        // Only the listed tags are shown; all other defaults, widths included, stay as
        // browserConfig sets them.
        config.viewColumn.fill(false);
        for (int tag : shown)
            config.viewColumn[std::size_t(tag)] = true;
        for (int tag : narrow)
            config.columnWidth[std::size_t(tag)] = 3;
        QCOMPARE(describe(browser::SetColumns(config)), expected);
    }

    void headersAndNumericColumns()
    {
        QCOMPARE(browser::columnHeader(0), QStringLiteral("Nr."));
        QCOMPARE(browser::columnHeader(13), QStringLiteral("Letzt.Änderung"));
        QCOMPARE(browser::columnHeader(25), QStringLiteral("Online Abgl."));
        QVERIFY(browser::columnHeader(-1).isEmpty());
        QVERIFY(browser::columnHeader(26).isEmpty());
        QList<int> numeric;
        // The scan reaches one past each end of the valid tags, so -1 and 26 are tested as well.
        for (int tag = -1; tag <= 26; ++tag) {
            if (browser::isNumericColumn(tag))
                numeric << tag;
        }
        QCOMPARE(numeric, (QList<int>{0, 6, 7, 8, 12, 14, 22, 23}));
    }

    void positionsTextRoundTrip()
    {
        QCOMPARE(browser::columnPositionsText({}), QString());
        // Each tag is followed by a comma, the last one included; an empty list gives empty text.
        QCOMPARE(browser::columnPositionsText({-1, 0, 11}), QStringLiteral("-1,0,11,"));

        ConfigT config = testkit::browserConfig();
        const ColumnList columns = browser::SetColumns(config);
        QList<int> tags;
        for (const ColumnSpec& c : columns)
            tags << c.tag;
        // Reading the default settings and writing the tags back reproduces the stored position
        // text exactly.
        QCOMPARE(browser::columnPositionsText(tags), config.columnPositions);
        QCOMPARE(browser::subItemIndexes(columns).front(), -1);
        // The indexes run from -1 for the key column to two below the column count: with the ten
        // default columns, from -1 to 8.
        QCOMPARE(browser::subItemIndexes(columns).back(), int(columns.size()) - 2);
    }
};

QTEST_GUILESS_MAIN(TestColumns)
#include "tst_browser_columns.moc"
