/*
 * Drives EntryListModel through setColumns, setRows and columnClicked, then reads back what its
 * cells show. Each test builds its own model from the shared config. It gives a column list in
 * which the entry with id -1 is the key column, and fills rows whose sub-item texts line up with
 * the data columns in that order, followed by a summary text. Clicks then go to model positions,
 * which count the key column too. Columns are set before rows in every test, and a later
 * setColumns maps the texts the rows already hold by column id.
 */
#include "BrowserTestKit.h"

#include "browser/ColumnSet.h"
#include "browser/EntryListModel.h"

#include <QtTest>

using browser::ColumnList;
using browser::EntryListModel;
using browser::ListRow;

namespace {

// Key column, then "Nr.", "Name", "Zuletzt?".
ColumnList sortColumns()
{
    // The key column sits at position 0, so position p shows subItems[p - 1]: "Nr." is position 1,
    // "Name" is 2 and "Zuletzt?" is 3.
    return {{-1, QString(), 74, 74, 74},
            {0, browser::columnHeader(0), 50, 40, 0},
            {1, browser::columnHeader(1), 215, 40, 0},
            {11, browser::columnHeader(11), 66, 40, 0}};
}

// Rows whose texts in the sorted column are `texts`, keyed 0, 1, 2, ...
std::vector<ListRow> rowsWith(int position, const QStringList& texts)
{
    // Every row starts with the same filler texts, so only the tested column differs between rows.
    std::vector<ListRow> rows;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        ListRow row;
        row.key = i;
        row.subItems = QStringList{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("01.01.2000")};
        // position must be 1 to 3 here; position 0 would index -1, which is why columnClick maps
        // it to 2 before calling.
        row.subItems[position - 1] = texts[i];
        rows.push_back(row);
    }
    return rows;
}

// Reads cellText row by row, which gives the displayed order after a sort.
QStringList columnTexts(const EntryListModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.cellText(row, column);
    return texts;
}

} // namespace

class TestSorting : public QObject {
    Q_OBJECT

private:
    ConfigT m_config = testkit::browserConfig();

private slots:
    // clang-format off
    void columnClick_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("expected");

        // Marks after the number are ignored, so "2" and "2 C-" compare equal; in both directions
        // they stay in their input order.
        const QStringList numbers{"10 C+", "2", "2 C-", "-3 >>", "100"};
        QTest::newRow("Nr.: first click descending")
            << 1 << numbers << 1 << QStringList{"100", "10 C+", "2", "2 C-", "-3 >>"};
        QTest::newRow("Nr.: second click ascending, marks ignored, 2 before 10")
            << 1 << numbers << 2 << QStringList{"-3 >>", "2", "2 C-", "10 C+", "100"};
        // Read as the text's number: a sign is taken, blanks and overflow give 0.
        QTest::newRow("Nr.: texts that are not plain digits")
            << 1 << QStringList{"+5", "-12", "99999999999", "abc", "123456789"} << 2
            << QStringList{"-12", "99999999999", "abc", "+5", "123456789"};
        // Compared as text, "01.02.2024" < "15.12.2024" < "31.01.2023", because the day decides
        // before the year.
        QTest::newRow("Zuletzt?: date texts byte-wise, day first")
            << 3 << QStringList{"31.01.2023", "01.02.2024", "15.12.2024"} << 2
            << QStringList{"01.02.2024", "15.12.2024", "31.01.2023"};
        // Byte values decide: 'A' 0x41 < 'Z' 0x5A < 'a' 0x61.
        QTest::newRow("Name: upper-case Z before lower-case a")
            << 2 << QStringList{"abc", "Zorro", "Anna"} << 2 << QStringList{"Anna", "Zorro", "abc"};
        // The empty text comes first, and a text comes before any longer text that starts with it.
        QTest::newRow("Name: shorter prefix first")
            << 2 << QStringList{"ab", "a", ""} << 2 << QStringList{"", "a", "ab"};
        // Windows-1252 bytes: "z" 0x7A < "€" 0x80 < "é" 0xE9, unlike UTF-16.
        QTest::newRow("Name: stored byte order")
            << 2 << QStringList{"é", "€uro", "z"} << 2 << QStringList{"z", "€uro", "é"};
        // Compared up to a NUL, as the stored zero-terminated text is.
        QTest::newRow("Name: umlauts after ASCII, text ends at NUL")
            << 2 << QStringList{"Öl", QString::fromUtf16(u"b\0z", 3), "Zug", QString::fromUtf16(u"b\0a", 3)} << 2
            << QStringList{"Zug", QString::fromUtf16(u"b\0z", 3), QString::fromUtf16(u"b\0a", 3), "Öl"};
        QTest::newRow("Name: descending reverses")
            << 2 << QStringList{"b", "a", "c"} << 1 << QStringList{"c", "b", "a"};
        // Clicking the key column leaves the rows as given, so "Name" still reads b, a, c.
        QTest::newRow("key column position: nothing happens")
            << 0 << QStringList{"b", "a", "c"} << 1 << QStringList{"b", "a", "c"};
    }
    // clang-format on

    void columnClick()
    {
        QFETCH(int, position);
        QFETCH(QStringList, texts);
        QFETCH(int, clicks);
        QFETCH(QStringList, expected);

        EntryListModel model(m_config);
        model.setColumns(sortColumns());
        // Position 0 shows the key; sort texts then sit in "Name".
        const int textPosition = position == 0 ? 2 : position;
        model.setRows(rowsWith(textPosition, texts));
        // The first click on a position sorts descending and each further click flips the
        // direction, so 2 clicks give ascending.
        for (int i = 0; i < clicks; ++i)
            model.columnClicked(position);
        QCOMPARE(columnTexts(model, textPosition), expected);
    }

    void eachPositionKeepsItsOwnDirection()
    {
        EntryListModel model(m_config);
        model.setColumns(sortColumns());
        model.setRows(rowsWith(2, {"b", "a", "c"}));
        // Before any click, a fresh model reports position 0.
        QCOMPARE(model.sortState().position(), 0);

        model.columnClicked(2); // Name descending
        model.columnClicked(1); // Nr. descending (all equal: order kept)
        // The Nr. click moves the state to position 1; Name's own direction stays descending in
        // the meantime.
        QCOMPARE(model.sortState().position(), 1);
        model.columnClicked(2); // Name's own flag flips back: ascending
        QCOMPARE(columnTexts(model, 2), (QStringList{"a", "b", "c"}));
        model.columnClicked(0); // no effect on the state
        // The key column click at position 0 left the state on position 2, set by the click before
        // it.
        QCOMPARE(model.sortState().position(), 2);
    }

    void keyColumnElsewhereDoesNothing()
    {
        EntryListModel model(m_config);
        // Here the key column is second, so position 1 is the key and position 0 shows "Name".
        model.setColumns({{1, browser::columnHeader(1), 215, 40, 0}, {-1, QString(), 74, 74, 74}});
        std::vector<ListRow> rows = rowsWith(1, {"b", "a", "c"});
        // One data column is left, so each row keeps only its first text.
        for (ListRow& row : rows)
            row.subItems = QStringList{row.subItems[0]};
        // Keys become 5, 1, 2, so the key column's text differs from the row order and from
        // "Name".
        rows[0].key = 5;
        model.setRows(rows);
        // Position 1 is the key column in this set, so the click changes nothing: keys still read
        // 5, 1, 2 and names b, a, c.
        model.columnClicked(1);
        QCOMPARE(columnTexts(model, 1), (QStringList{"5", "1", "2"}));
        QCOMPARE(columnTexts(model, 0), (QStringList{"b", "a", "c"}));
    }

    // Selection and current row follow their rows through a sort.
    void persistentIndexesFollowRows()
    {
        EntryListModel model(m_config);
        model.setColumns(sortColumns());
        model.setRows(rowsWith(2, {"b", "a", "c"}));
        // Column 0 of row 0 is the key cell of the "b" row, whose key is 0.
        const QPersistentModelIndex keyOfB(model.index(0, 0));
        model.columnClicked(2);
        // Descending then ascending gives a, b, c, so "b" moves from row 0 to row 1, and the
        // persistent index has to move with it.
        model.columnClicked(2);
        QCOMPARE(keyOfB.row(), 1);
        QCOMPARE(model.data(keyOfB, EntryListModel::KeyRole).toLongLong(), 0);
    }

    // New column sets carry each column's texts along; a column new to the
    // set is empty until the rows are built again; the summary stays last.
    void columnsCarryTheirTexts()
    {
        EntryListModel model(m_config);
        model.setColumns(sortColumns());
        ListRow row;
        row.key = 9;
        // Three texts for the ids 0, 1 and 11, then the summary "Cover: JA ".
        row.subItems = QStringList{"12 C+", "Film", "01.02.2024", "Cover: JA "};
        model.setRows({row});

        // Ids 11, -1 and 1 keep their texts at new positions, id 0 ("12 C+") is dropped, and id 22
        // is new, so its cells are empty.
        model.setColumns({{11, "Zuletzt?", 66, 40, 0},
                          {-1, QString(), 74, 74, 74},
                          {1, "Name", 215, 40, 0},
                          {22, "Note", 40, 40, 0}});
        QCOMPARE(columnTexts(model, 0), QStringList{"01.02.2024"});
        QCOMPARE(columnTexts(model, 1), QStringList{"9"});
        QCOMPARE(columnTexts(model, 2), QStringList{"Film"});
        QCOMPARE(columnTexts(model, 3), QStringList{""});
        QCOMPARE(model.data(model.index(0, 0), EntryListModel::SummaryRole).toString(),
                 QStringLiteral("Cover: JA "));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Note"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSorting)
#include "tst_browser_sorting.moc"
