/*
 * Tests the full pass that reads a working copy of film records into list rows, a category tree,
 * overdue lines and shared value lists, plus the helpers it is built from. Most tests write
 * records into a temporary file through the test kit, run one FullPass with the config, the column
 * set, a row context fixed to one clock value and m_lists, and then check the moved-out result.
 * Other tests call reminderText, treeFilterRows, filterPass, buildRow, SeenSet and RawTextSet
 * directly. init resets the config and value lists before every run, so the lists only build up
 * across passes inside one test function.
 */
#include "BrowserTestKit.h"

#include "browser/ContentTree.h"
#include "browser/FullPass.h"
#include "browser/Lending.h"
#include "browser/RawTextSet.h"

#include "store/HeaderScan.h"

#include "platform/FileError.h"

#include <QtTest>
#include <limits>

using browser::Category;
using browser::ContentTree;
using browser::FullPass;
using browser::RowContext;
using browser::ValueLists;
using store::FilmRecord;

namespace {

// Collects the texts of the tree's top-level nodes in tree order, so a test can compare which
// categories appear and in what order.
QStringList topLevel(const ContentTree& tree)
{
    QStringList texts;
    for (const auto& node : tree.nodes)
        texts << node.text;
    return texts;
}

// Looks only at top-level nodes and uses the first whose text matches exactly. A missing node
// gives the marker list instead of an empty list, so a row that expects no children cannot pass
// just because the node is absent.
QStringList childrenOf(const ContentTree& tree, const QString& node)
{
    for (const auto& n : tree.nodes) {
        if (n.text == node) {
            QStringList texts;
            for (const auto& child : n.children)
                texts << child.text;
            return texts;
        }
    }
    return {QStringLiteral("<no node>")};
}

} // namespace

class TestFullPass : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole test case; pass() reuses the same file name, so each pass
    // overwrites the previous working copy.
    QTemporaryDir m_dir;
    ConfigT m_config = testkit::browserConfig();
    // Every FullPass gets this same object and adds to it, which is why init must clear it.
    ValueLists m_lists;

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The images path sits inside the temporary directory, and testkit::fixedNow() pins the clock
    // so lending ages in days come out the same on every run.
    browser::FullPassResult pass(const QList<FilmRecord>& entries, int access = store::FullAccess)
    {
        const QString file = path("Arbeitskopie.fmz");
        testkit::writeWorkingCopy(file, entries);
        FullPass fullPass(m_config, browser::SetColumns(m_config),
                          RowContext::forPass(m_config, access, path("Bilder/"), testkit::fixedNow()),
                          m_lists);
        fullPass.run(file);
        // The result is moved out because fullPass ends with this call.
        return std::move(fullPass.result());
    }

private slots:
    // Without a valid directory every path() would point nowhere and the writes would fail.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        // QtTest calls init before each test function and before each data row, so settings
        // changed by one row never leak into the next.
        m_config = testkit::browserConfig();
        m_lists = ValueLists();
    }

    // clang-format off
    void categories_data()
    {
        QTest::addColumn<bool>("treeShown");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QStringList>("expected");

        // Each character of items stands for one category by position, and only '+' shows it.
        // "Alles Anzeigen" always comes first. For example, "+-+-------" shows positions 1 and 3,
        // which are Bewertung and Format.
        QTest::newRow("all ten") << true << "++++++++++"
                                 << QStringList{"Alles Anzeigen", "Bewertung", "Darsteller", "Format",
                                                "FsK Einstufung", "Genres", "Herkunft", "Jahr",
                                                "Quellmaterial", "Regie", "Akt. Verleihadressen"};
        QTest::newRow("+ at 1 and 3") << true << "+-+-------"
                                      << QStringList{"Alles Anzeigen", "Bewertung", "Format"};
        // Here positions 2 and 4 hold '+', giving Darsteller and FsK Einstufung; 'x' and the space
        // hide positions 1 and 3.
        QTest::newRow("any other character hides") << true << "x+ +"
                                                   << QStringList{"Alles Anzeigen", "Darsteller", "FsK Einstufung"};
        QTest::newRow("empty text") << true << "" << QStringList{"Alles Anzeigen"};
        // With the tree switched off the result holds no tree at all, not just an empty one.
        QTest::newRow("tree hidden: no tree at all") << false << "++++++++++" << QStringList{};
    }
    // clang-format on

    void categories()
    {
        QFETCH(bool, treeShown);
        QFETCH(QString, items);
        QFETCH(QStringList, expected);

        m_config.showContaintsTree = treeShown;
        m_config.containtsTreeItems = items;
        const auto result = pass({testkit::film("Film", 1)});
        QCOMPARE(result.tree.has_value(), treeShown);
        if (treeShown) {
            QCOMPARE(topLevel(*result.tree), expected);
            // Every top-level node carries the image of its category.
            for (const auto& node : result.tree->nodes)
                QCOMPARE(node.image, browser::categoryImage(node.category));
        }
        // Rows are built whatever the tree settings are.
        QCOMPARE(result.rows.size(), std::size_t(1));
    }

    // What each category takes from an entry, empty Format included.
    // clang-format off
    void categoryChildren_data()
    {
        QTest::addColumn<bool>("withFormat");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("expected");

        // Every category runs twice, once with Format set and once with Format cleared. The row
        // name gets a prefix so that the two variants stay apart.
        for (bool withFormat : {true, false}) {
            const QByteArray tag = withFormat ? "with format: " : "empty format: ";
            auto row = [&](const char* node, QStringList expected) {
                QTest::newRow(tag + node) << withFormat << node << expected;
            };
            // With Format cleared, the rows expect no children under Format, Herkunft and Jahr,
            // while the other categories keep theirs.
            row("Format", withFormat ? QStringList{"DVD"} : QStringList{});
            row("Herkunft", withFormat ? QStringList{"USA"} : QStringList{});
            row("Jahr", withFormat ? QStringList{"1999"} : QStringList{});
            row("Genres", {"Drama"});
            row("Quellmaterial", {"Kauf"});
            row("Bewertung", {"5"});
            row("FsK Einstufung", {"12"});
            // The duplicate "Anna" collapses into one child, and "Drama" is listed as an actor
            // even though it is also a genre.
            row("Darsteller", {"Anna", "Drama"});
            row("Regie", {"Regie A"});
            // Both fixed nodes show up even though the only lending is three days old; the record
            // marked "Nicht verliehen." adds no borrower.
            row("Akt. Verleihadressen", {"* Alle Verliehenen Filme *", "* Zulang Verliehen *", "Hans"});
        }
    }
    // clang-format on

    void categoryChildren()
    {
        QFETCH(bool, withFormat);
        QFETCH(QString, node);
        QFETCH(QStringList, expected);

        FilmRecord entry = testkit::lentFilm("Film", 1, "Hans", 3);
        if (!withFormat)
            entry.Format.clear();
        // An actor with a genre's text shows under both categories.
        entry.Darsteller = {"Anna", "Drama", "Anna"};
        FilmRecord unlent = testkit::film("Zwei", 2);
        unlent.GetOutTo = "Nicht verliehen.";
        if (!withFormat)
            unlent.Format.clear();
        const auto result = pass({entry, unlent});
        QCOMPARE(childrenOf(*result.tree, node), expected);
    }

    // Only top-level nodes are categories: an actor named "Format" gets no
    // formats, and the formats still reach "Format".
    void categoryLookupStaysAtTheTop()
    {
        FilmRecord entry = testkit::film("Film", 1);
        entry.Darsteller = {"Format", "Genres"};
        ContentTree tree = *pass({entry}).tree;
        QCOMPARE(childrenOf(tree, "Darsteller"), (QStringList{"Format", "Genres"}));
        QCOMPARE(childrenOf(tree, "Format"), QStringList{"DVD"});
        // A lowercase search text still finds the Genres node, so this lookup ignores case.
        QCOMPARE(tree.findCategoryNode("genres")->category, Category::Genres);
        // A child's text is never found, because only the top level is searched.
        QCOMPARE(tree.findCategoryNode("Drama"), nullptr);
    }

    void childImages()
    {
        FilmRecord entry = testkit::lentFilm("Film", 1, "Hans", 3);
        entry.Note = 7;
        const auto result = pass({entry});
        for (const auto& node : result.tree->nodes) {
            for (const auto& child : node.children) {
                int expected = browser::categoryImage(node.category);
                // For a rating the expected image is 75 plus the note, so note 7 gives 82. Under
                // the borrower category the overdue node expects 60 and every other child expects
                // 48.
                if (node.category == Category::Bewertung)
                    expected = 75 + 7;
                else if (node.category == Category::Verleihadressen)
                    expected = child.text == browser::OverdueNode ? 60 : 48;
                QCOMPARE(child.image, expected);
            }
        }
    }

    // clang-format off
    void childOrder_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected");

        // Ratings sort as text, not as numbers: "1" < "10" < "2".
        QTest::newRow("ratings in text order") << "Bewertung" << QStringList{"2", "10", "1"}
                                               << QStringList{"1", "10", "2"};
        QTest::newRow("case-insensitive") << "Genres" << QStringList{"beta", "Alpha", "gamma"}
                                          << QStringList{"Alpha", "beta", "gamma"};
        // "Äpfel" is expected before "Ofen", so umlauts do not sort after Z.
        QTest::newRow("German letters") << "Genres" << QStringList{"Zorn", "Äpfel", "Ofen"}
                                        << QStringList{"Äpfel", "Ofen", "Zorn"};
        // Exact duplicates merge, while texts that differ only in case both stay; the expected
        // order is "drama" then "Drama".
        QTest::newRow("equal texts differing in case both stay")
            << "Genres" << QStringList{"drama", "Drama", "drama"} << QStringList{"drama", "Drama"};
        // The fixed nodes start with '*', and they sort in with the borrower names instead of
        // being kept apart.
        QTest::newRow("fixed borrower nodes sort too")
            << "Akt. Verleihadressen" << QStringList{"Zoe", "Anna"}
            << QStringList{"* Alle Verliehenen Filme *", "* Zulang Verliehen *", "Anna", "Zoe"};
    }
    // clang-format on

    void childOrder()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);

        QList<FilmRecord> entries;
        for (const QString& value : values) {
            // Each value serves at the same time as borrower, genre and note, so one set of
            // records fits every row. toInt() gives 0 for text that is not a number.
            FilmRecord entry = testkit::lentFilm("Film", 1, value, 1);
            entry.Genre = value;
            entry.Note = value.toInt();
            entries << entry;
        }
        QCOMPARE(childrenOf(*pass(entries).tree, node), expected);
    }

    // A value is new when "@value@" is not yet in "@v1@v2@...".
    // clang-format off
    void seenSet_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isNew");

        // Worked example: after add("a") and add("b") the joined text is "@a@b@". isNew("a@b")
        // looks for "@a@b@", finds it and returns false. With "a" and "c" the text is "@a@c@",
        // which lacks it.
        QTest::newRow("fresh") << QStringList{} << "a" << true;
        QTest::newRow("repeat") << QStringList{"a"} << "a" << false;
        QTest::newRow("case-sensitive") << QStringList{"a"} << "A" << true;
        QTest::newRow("part of a value is not seen") << QStringList{"ab"} << "a" << true;
        QTest::newRow("empty, first time") << QStringList{"a"} << "" << true;
        QTest::newRow("empty, again") << QStringList{""} << "" << false;
        QTest::newRow("a@b hides a") << QStringList{"a@b"} << "a" << false;
        QTest::newRow("a@b hides b") << QStringList{"a@b"} << "b" << false;
        QTest::newRow("a@b does not hide c") << QStringList{"a@b"} << "c" << true;
        // The text for "x@" is "@x@@", which contains "@@", the search text for the empty value.
        QTest::newRow("x@ hides the empty value") << QStringList{"x@"} << "" << false;
        QTest::newRow("a then b hides a@b") << QStringList{"a", "b"} << "a@b" << false;
        QTest::newRow("a then c: a@b is new") << QStringList{"a", "c"} << "a@b" << true;
    }
    // clang-format on

    void seenSet()
    {
        QFETCH(QStringList, added);
        QFETCH(QString, value);
        QFETCH(bool, isNew);

        browser::SeenSet seen;
        for (const QString& a : added)
            seen.add(a);
        QCOMPARE(seen.isNew(value), isNew);
    }

    // The header record and deleted entries make no rows and no tree
    // children; deleted entries still fill the value lists.
    void recordKinds()
    {
        FilmRecord deleted = testkit::lentFilm("Weg", 2, "Gelöscht", 99);
        deleted.InUse = false;
        deleted.Genre = "Nur Gelöscht";
        // This record uses the header's number and is marked in use; its genre "Kopf" still must
        // reach neither the tree nor the value lists.
        FilmRecord headerNumberInUse = testkit::film("Kein Eintrag", store::HeaderNr);
        headerNumberInUse.Genre = "Kopf";
        const auto result = pass({testkit::film("Da", 1), deleted, headerNumberInUse});

        // The count is 4 for three records passed, so it counts one record more than the list
        // passed here.
        QCOMPARE(result.recordCount, 4);
        QCOMPARE(result.rows.size(), std::size_t(1));
        QCOMPARE(result.rows[0].key, 1);
        QCOMPARE(childrenOf(*result.tree, "Genres"), QStringList{"Drama"});
        // The deleted record's 99-day lending produces no overdue line.
        QCOMPARE(result.overdue, QStringList{});
        // Deleted entries still add their values to the lists, while the header-numbered record
        // does not.
        QCOMPARE(m_lists.genres.values(), (QStringList{"Drama", "Nur Gelöscht"}));
        QCOMPARE(m_lists.borrowers.values(), QStringList{"Gelöscht"});
    }

    // Distinct upper-cased, in the order met, kept over passes of other files.
    void valueLists()
    {
        // An empty borrower still goes into the borrowers list, while empty source and origin
        // values are skipped, as the expected lists show.
        FilmRecord a = testkit::lentFilm("A", 1, "", 1); // lent to nobody
        a.Genre = "Drama";
        a.Quelle = "";
        FilmRecord b = testkit::film("B", 2);
        // "DRAMA" matches "Drama" once both are upper-cased, so only the first spelling met is
        // kept.
        b.Genre = "DRAMA";
        b.Format = "Blu-ray";
        b.Herkunft = "";
        // A film that is not lent but has a borrower text reaches allBorrowers only, not
        // borrowers.
        b.GetOutTo = "Früher";
        pass({a, b});
        FilmRecord c = testkit::lentFilm("C", 3, "früher", 1);
        c.Genre = "Komödie";
        c.Quelle = "tv";
        pass({c});

        // The lists span both passes because m_lists is not cleared between them.
        QCOMPARE(m_lists.genres.values(), (QStringList{"Drama", "Komödie"}));
        QCOMPARE(m_lists.formats.values(), (QStringList{"DVD", "Blu-ray"}));
        QCOMPARE(m_lists.sources.values(), (QStringList{"Kauf", "tv"}));
        QCOMPARE(m_lists.origins.values(), QStringList{"USA"});
        QCOMPARE(m_lists.borrowers.values(), (QStringList{"", "früher"}));
        // "früher" from the second pass upper-cases to the same text as "Früher", so allBorrowers
        // keeps only the first spelling.
        QCOMPARE(m_lists.allBorrowers.values(), QStringList{"Früher"});
    }

    // clang-format off
    void overdue_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("borrower");
        QTest::addColumn<QString>("ignoreInfo");
        QTest::addColumn<bool>("listed");

        // The limit is 30 days, and 29.5 days counts as 30.
        QTest::newRow("30 days") << 30.0 << "Hans" << "Unbekannt" << true;
        QTest::newRow("29 days") << 29.0 << "Hans" << "Unbekannt" << false;
        QTest::newRow("29.5 rounds to 30") << 29.5 << "Hans" << "Unbekannt" << true;
        // "Hans" counts as ignored because it appears inside the entry "Hans Müller" of the
        // semicolon list.
        QTest::newRow("first name inside an ignored name") << 40.0 << "Hans" << "Hans Müller;Unbekannt;" << false;
        QTest::newRow("ignore is case-sensitive") << 40.0 << "hans" << "Hans Müller;" << true;
        // The empty text appears inside any ignore list, yet an empty borrower is still listed.
        QTest::newRow("empty borrower is never ignored") << 40.0 << "" << "Unbekannt" << true;
    }
    // clang-format on

    void overdue()
    {
        QFETCH(double, days);
        QFETCH(QString, borrower);
        QFETCH(QString, ignoreInfo);
        QFETCH(bool, listed);

        m_config.ignoreInfo = ignoreInfo;
        const auto result = pass({testkit::lentFilm("Film", 7, borrower, days)});
        QCOMPARE(result.overdue.size(), listed ? 1 : 0);
    }

    void overdueLineText()
    {
        // The title's special characters must come out unchanged in the line.
        FilmRecord lent = testkit::lentFilm("Film <&>", 7, "Hans", 31);
        FilmRecord deletedLent = lent;
        deletedLent.InUse = false;
        // The line's "(3)" is the third entry passed; the deleted copy counts in that numbering
        // even though it makes no line. Read-only access still produces overdue lines.
        const auto result = pass({testkit::film("Eins", 1), deletedLent, lent}, store::ReadOnlyAccess);
        QCOMPARE(result.overdue,
                 QStringList{"(3) Nr.: 7 / Name: Film <&> / An: Hans / Seit: 30.01.2024, 31 Tage."});
    }

    // clang-format off
    void reminder_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("inform");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<bool>("shown");

        // Only this row meets every condition: loaded, setting on, database open, full access and
        // at least one line.
        QTest::newRow("all conditions") << true << true << true << int(store::FullAccess) << true << true;
        QTest::newRow("not loaded") << false << true << true << int(store::FullAccess) << true << false;
        QTest::newRow("setting off") << true << false << true << int(store::FullAccess) << true << false;
        QTest::newRow("no database") << true << true << false << int(store::FullAccess) << true << false;
        QTest::newRow("read-only") << true << true << true << int(store::ReadOnlyAccess) << true << false;
        QTest::newRow("nothing overdue") << true << true << true << int(store::FullAccess) << false << false;
    }
    // clang-format on

    void reminder()
    {
        QFETCH(bool, loaded);
        QFETCH(bool, inform);
        QFETCH(bool, open);
        QFETCH(int, access);
        QFETCH(bool, overdue);
        QFETCH(bool, shown);

        m_config.informLongestGetout = inform;
        const QStringList lines = overdue ? QStringList{"(1) a", "(2) b"} : QStringList{};
        const QString text = browser::reminderText(m_config, lines, loaded, open, access);
        // The heading and each line end with a carriage return, so two lines give heading\r(1)
        // a\r(2) b\r.
        QCOMPARE(text, shown ? QStringLiteral("Folgende Filme sind zu lang Verliehen:\r(1) a\r(2) b\r")
                             : QString());
    }

    // clang-format off
    void treeFilter_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rows");

        // An empty parent means a top-level node, and of those only "Alles Anzeigen" matches the
        // record.
        QTest::newRow("Alles Anzeigen") << "" << "Alles Anzeigen" << 1;
        QTest::newRow("other top-level text") << "" << "Genres" << 0;
        QTest::newRow("Genres") << "Genres" << "Drama" << 1;
        QTest::newRow("Genres is case-sensitive") << "Genres" << "drama" << 0;
        // The result counts matches, not records: "Anna" sits in two actor slots, so it gives 2.
        QTest::newRow("actor in two slots") << "Darsteller" << "Anna" << 2;
        QTest::newRow("actor once") << "Darsteller" << "Bert" << 1;
        QTest::newRow("FsK") << "FsK Einstufung" << "12" << 1;
        QTest::newRow("FsK other") << "FsK Einstufung" << "16" << 0;
        QTest::newRow("Format") << "Format" << "DVD" << 1;
        QTest::newRow("Herkunft") << "Herkunft" << "USA" << 1;
        QTest::newRow("Regie") << "Regie" << "Regie A" << 1;
        QTest::newRow("Quellmaterial") << "Quellmaterial" << "Kauf" << 1;
        QTest::newRow("Bewertung") << "Bewertung" << "5" << 1;
        QTest::newRow("Jahr") << "Jahr" << "1999" << 1;
        QTest::newRow("all lent") << "Akt. Verleihadressen" << "* Alle Verliehenen Filme *" << 1;
        QTest::newRow("lent too long, ignored borrower too") << "Akt. Verleihadressen" << "* Zulang Verliehen *" << 1;
        QTest::newRow("borrower") << "Akt. Verleihadressen" << "Unbekannt" << 1;
        QTest::newRow("other borrower") << "Akt. Verleihadressen" << "Hans" << 0;
        // A parent text that names no category matches nothing.
        QTest::newRow("child of an unknown node") << "Sonstiges" << "Drama" << 0;
    }
    // clang-format on

    void treeFilter()
    {
        QFETCH(QString, parent);
        QFETCH(QString, value);
        QFETCH(int, rows);

        FilmRecord entry = testkit::lentFilm("Film", 1, "Unbekannt", 30);
        entry.Darsteller = {"Anna", "Bert", "Anna"};
        const double now = testkit::fixedNow();
        // The fourth argument is the day limit that the "too long" node checks against; the tests
        // pass 30 here and 0 for a film that is not lent.
        QCOMPARE(browser::treeFilterRows(entry, parent, value, 30, now), rows);

        FilmRecord deleted = entry;
        deleted.InUse = false;
        // A deleted record gives 0 for every parent and value.
        QCOMPARE(browser::treeFilterRows(deleted, parent, value, 30, now), 0);
    }

    void tooLongNeedsThirtyDays()
    {
        const double now = testkit::fixedNow();
        const QString node = QString::fromLatin1(browser::OverdueNode);
        // 30 days meets a limit of 30, 29 does not, and a film that is not lent never matches.
        QCOMPARE(browser::treeFilterRows(testkit::lentFilm("F", 1, "H", 30), "Akt. Verleihadressen", node, 30,
                                         now),
                 1);
        QCOMPARE(browser::treeFilterRows(testkit::lentFilm("F", 1, "H", 29), "Akt. Verleihadressen", node, 30,
                                         now),
                 0);
        QCOMPARE(browser::treeFilterRows(testkit::film("F", 1), "Akt. Verleihadressen", node, 0, now), 0);
    }

    void filterPassKeysRows()
    {
        const QString file = path("Filter.fmz");
        FilmRecord twice = testkit::film("Zweimal", 2);
        twice.Darsteller = {"Anna", "Anna"};
        testkit::writeWorkingCopy(file, {testkit::film("Eins", 1), twice});
        browser::RowStore rows;
        // filterPass adds one row per match, so the record with "Anna" in two slots yields two
        // rows, both with key 2, and "Eins" yields none.
        browser::filterPass(file, "Darsteller", "Anna", browser::SetColumns(m_config),
                            RowContext::forPass(m_config, store::FullAccess, {}, testkit::fixedNow()), rows);
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0].key, 2);
        QCOMPARE(rows[1].key, 2);
    }

    // Stored texts that differ only in length, a NUL or the last byte stay
    // apart, also after the table has grown many times.
    void storedTextSet()
    {
        browser::RawTextSet set;
        QList<QByteArray> texts = {"",         QByteArray("\0", 1), "a",       QByteArray("a\0", 2),
                                   "abcdefgh", "abcdefghi",         "abcdefgi"};
        // 5000 extra texts make the table grow many times before the repeats are checked.
        for (int i = 0; i < 5000; ++i)
            texts << "Darsteller " + QByteArray::number(i);
        // The first insert of each text must return true, and the second pass must return false
        // for every text.
        for (const QByteArray& text : texts)
            QVERIFY2(set.insert(text), text.constData());
        for (const QByteArray& text : texts)
            QVERIFY2(!set.insert(text), text.constData());
        QCOMPARE(set.size(), texts.size());
    }

    // The pass writes record texts straight from the stored bytes and
    // decodes only the texts made cells read: each column shows what it
    // shows for the whole record, with every text filled.
    void rowsReadOnlyTheirTexts_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("access");
        // Each column is tested alone and under both access modes, so every column is checked both
        // ways.
        for (const int access : {store::FullAccess, store::ReadOnlyAccess}) {
            for (int tag = 0; tag < browser::DataColumnCount; ++tag) {
                const QString name =
                    browser::columnHeader(tag) + (access == store::FullAccess ? "" : ", read-only");
                QTest::newRow(qPrintable(name)) << tag << access;
            }
        }
    }

    void rowsReadOnlyTheirTexts()
    {
        QFETCH(int, tag);
        QFETCH(int, access);
        FilmRecord lent = testkit::lentFilm("Verliehen", 1, "Hans", 40);
        FilmRecord other = testkit::film("Zwei", 2);
        for (FilmRecord* entry : {&lent, &other}) {
            entry->Darsteller = {"Anna", "", "Bert"};
            // Characters whose Windows-1252 bytes become two and three bytes of UTF-8.
            entry->Genre = "Komödie";
            entry->Quelle = "„Geschenk“ für 5 €";
            entry->ErrorDesc = "Kratzer – ½";
            // The negative count and the minimum 32-bit value test how numbers at the edges are
            // shown.
            entry->ErrorCount = -7; // damaged, but shown as stored
            entry->TotalView = std::numeric_limits<qint32>::min();
            entry->Imagename = "c.jpg";
            entry->DescFile = "d.rtf";
        }
        m_config.displayDetailinfo = true;
        const browser::ColumnList columns = {browser::ColumnSpec{tag, browser::columnHeader(tag), 50}};
        const QString file = path("Arbeitskopie.fmz");
        testkit::writeWorkingCopy(file, {lent, other});
        const RowContext context =
            RowContext::forPass(m_config, access, path("Bilder/"), testkit::fixedNow());
        FullPass fullPass(m_config, columns, context, m_lists);
        fullPass.run(file);

        const browser::RowStore& rows = fullPass.result().rows;
        QCOMPARE(rows.size(), std::size_t(2));
        // buildRow on the record itself is the reference: the pass row must show exactly the same
        // cells.
        QCOMPARE(rows.row(0).subItems, browser::buildRow(lent, 1, columns, context).subItems);
        QCOMPARE(rows.row(1).subItems, browser::buildRow(other, 2, columns, context).subItems);
    }

    void missingWorkingCopy()
    {
        FullPass fullPass(m_config, browser::SetColumns(m_config),
                          RowContext::forPass(m_config, store::FullAccess, {}, testkit::fixedNow()), m_lists);
        // run must throw for a missing file; QFAIL catches a run that returns normally.
        try {
            fullPass.run(path("fehlt.fmz"));
            QFAIL("no error");
        } catch (const platform::FileError& error) {
            QCOMPARE(error.message(), QStringLiteral("Datei nicht gefunden"));
        }
        // After the failure there are no rows, yet the result still holds a tree.
        QVERIFY(fullPass.result().rows.empty());
        QVERIFY(fullPass.result().tree.has_value());
    }
};

// Builds main without a GUI application object; the moc include is needed because this .cpp file
// declares a Q_OBJECT class.
QTEST_GUILESS_MAIN(TestFullPass)
#include "tst_browser_fullpass.moc"
