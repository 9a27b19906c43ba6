// The list page at size: opening a generated collection and filling the
// entry list, the content tree, the value lists and the overdue list, timed
// beside a plain sequential read of the same file in the same run; then a
// column sort, a tree filter, a search-like pass over the names, one row
// rebuilt in place, and the peak resident memory with the database open.
//
// usage: bench_browser [--counts 10000,100000] [--runs 3] [--dir FOLDER]
//        bench_browser --database FILE.fmz [--runs 3]   (a collection made by
//        "fimbrel-cli generate", with its image folder beside it)
// Prints one figure a line as "name: value unit".
#include "cli/CollectionGenerator.h"

#include "browser/EntryListModel.h"
#include "browser/FullPass.h"
#include "browser/SearchFields.h"
#include "browser/SearchPass.h"
#include "browser/widgets/ContentTreeView.h"
#include "browser/widgets/EntryBrowser.h"

#include "settings/ConfigT.h"
#include "store/Database.h"
#include "store/DatabaseView.h"
#include "store/HeaderScan.h"
#include "store/SideFiles.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"
#include "support/SilentDatabaseView.h"

#include "platform/OleDate.h"
#include "support/ScriptedPrompter.h"
#include "platform/VersionMarker.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchtiming::median;
using benchtiming::millis;

void plainRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (file.read(buffer.data(), buffer.size()) > 0) { }
}

// Peak resident set (VmHWM) since the last reset, in MB; the reset makes
// the figure the pass's own, not the generator's.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Lets the application handle its events as the main window does.
class BenchShell : public browser::BrowserShell {
public:
    int reminders = 0;
    void setStatus(platform::Panel, const QString&, platform::StatusIcon) override { }
    void setChangedPanelAsButton(bool) override { }
    void beginProgress(int) override { }
    void setProgress(int) override { }
    void endProgress() override { }
    void keepAlive() override { QCoreApplication::processEvents(); }
    void setSaveEnabled(bool) override { }
    void setLendingCaption(const QString&) override { }
    void closeSplash() override { }
    void Nachricht(const QString&, const QString&) override { ++reminders; }
    void writeSettings() override { }
    void showError(const QString&) override { }
};

// The window's part of an open: the list's refresh runs the full pass.
class PassView : public SilentView {
public:
    std::function<void()> onRefresh;
    void refreshList() override
    {
        if (onRefresh)
            onRefresh();
    }
};

ConfigT benchConfig()
{
    ConfigT c;
    const bool shown[26] = {true,  true,  true,  true,  true,  false, false, false, true,
                            false, false, true,  true,  false, true,  false, false, false,
                            false, false, false, false, false, false, false, false};
    for (int i = 0; i < 26; ++i) {
        c.viewColumn[std::size_t(i)] = shown[i];
        c.columnWidth[std::size_t(i)] = 60;
    }
    c.columnPositions = QStringLiteral("-1,0,1,2,3,14,4,8,11,12,");
    c.showContaintsTree = true;
    c.containtsTreeItems = QStringLiteral("++++++++++");
    c.longestGetout = 30;
    c.ignoreInfo = QStringLiteral("Unbekannt");
    c.informLongestGetout = true;
    c.highlightLongestGetout = true;
    c.displayDetailinfo = true;
    c.markEntrysForAddCover = false;
    return c;
}

QString sizeLabel(qint64 count)
{
    if (count % 1000000 == 0)
        return QString::number(count / 1000000) + QLatin1Char('m');
    if (count % 1000 == 0)
        return QString::number(count / 1000) + QLatin1Char('k');
    return QString::number(count);
}

void print(const QString& name, double value, const char* unit)
{
    std::printf("%s: %.1f %s\n", qPrintable(name), value, unit);
    std::fflush(stdout);
}

// The node "value" under the category "parent" of the content tree.
QTreeWidgetItem* treeNode(const browser::ContentTreeView& tree, const QString& parent, const QString& value)
{
    for (int top = 0; top < tree.topLevelItemCount(); ++top) {
        QTreeWidgetItem* category = tree.topLevelItem(top);
        if (category->text(0) != parent)
            continue;
        for (int child = 0; child < category->childCount(); ++child) {
            if (category->child(child)->text(0) == value)
                return category->child(child);
        }
    }
    return nullptr;
}

int columnOf(const browser::EntryListModel& model, int tag)
{
    for (std::size_t i = 0; i < model.columns().size(); ++i) {
        if (model.columns()[i].tag == tag)
            return int(i);
    }
    return -1;
}

void benchDatabase(const QString& database, int runs, const QString& folder)
{
    QTemporaryDir temp(folder + "/bench_browser-XXXXXX");
    const QString workingCopy = temp.filePath("Arbeitskopie.fmz");
    const qint64 count = QFileInfo(database).size() / store::RecordSize - 1;
    const QString label = sizeLabel(count);
    const qsizetype sideFiles = QDir(store::imageFolderOf(database)).entryList(QDir::Files).size();

    ConfigT config = benchConfig();
    platform::ScriptedPrompter prompter;
    SilentView view;
    BenchShell shell;
    store::Database opened(config, prompter, view, platform::ownFileVersion());
    store::AdoptedCopy copy;
    copy.databasePath = database;
    copy.workingCopyPath = workingCopy;
    opened.adoptWorkingCopy(copy);

    std::vector<double> read, open, page, logic, openAndPage, sequential, closeAfterOpen;
    const double baseMb = statusMegabytes("VmRSS:");
    double peakMb = 0;
    double peakAfterOperationsMb = 0;
    double rowBytes = 0;
    qint64 rows = 0;
    for (int run = 0; run < runs; ++run) {
        read.push_back(millis([&] { plainRead(database); }));
        {
            // The program's open: "Laden" of the file, the working copy
            // made while the load and the list's full pass read the file.
            PassView passView;
            store::Database real(config, prompter, passView, platform::ownFileVersion());
            browser::EntryBrowser browser(config, real, shell);
            browser.SetColumns();
            passView.onRefresh = [&browser] { browser.InhaltAnzeigen2(); };
            resetPeakMemory();
            openAndPage.push_back(millis([&] { real.openNamed(database); }));
            rows = browser.model().rowCount();
            // Later runs start with the freed memory of earlier ones still
            // resident, so only the first run says what opening costs.
            if (run == 0) {
                peakMb = statusMegabytes("VmHWM:");
                rowBytes = double(browser.model().rows().textBytesHeld()) / double(qMax<qint64>(1, rows));
                // What a user does next: a sort and a tree filter, through
                // the page's own handlers; the peak covers them too.
                browser.InhaltColumnClick(columnOf(browser.model(), 1));
                browser.InhaltTreeDblClick(
                    treeNode(*browser.inhaltTree(), QStringLiteral("Genres"), QStringLiteral("Drama")));
                peakAfterOperationsMb = statusMegabytes("VmHWM:");
            }
            // The working copy may still be in the making: the close stops it
            // rather than waiting for the rest.
            closeAfterOpen.push_back(millis([&] { real.Schliessen1Click(); }));
            real.deleteTempFiles();
        }

        // The same steps one after the other: the store's open, then the
        // pass over the working copy.
        browser::EntryBrowser browser(config, opened, shell);
        browser.SetColumns();
        open.push_back(millis([&] {
            store::WorkingCopy::copyFile(database, workingCopy);
            store::FileVersionOfDatabase(workingCopy);
            store::scanHeaders(store::WorkingCopy(workingCopy), store::Propertys());
        }));
        page.push_back(millis([&] { browser.InhaltAnzeigen2(); }));
        sequential.push_back(open.back() + page.back());

        // The pass alone, without the model and the views; its result is
        // freed outside the timing.
        browser::ValueLists lists;
        browser::FullPass pass(config, browser.model().columns(), browser.passContext(), lists);
        logic.push_back(millis([&] { pass.run(workingCopy); }));
    }

    std::printf("# %lld entries (%lld live), %lld side files, median of %d runs, warm page cache\n",
                static_cast<long long>(count), static_cast<long long>(rows),
                static_cast<long long>(sideFiles), runs);
    print("plain_read_" + label + "_ms", median(read), "ms");
    print("open_" + label + "_ms", median(open), "ms");
    print("fullpass_" + label + "_ms", median(page), "ms");
    print("fullpass_logic_" + label + "_ms", median(logic), "ms");
    print("open_fullpass_" + label + "_ms", median(openAndPage), "ms");
    print("open_then_fullpass_" + label + "_ms", median(sequential), "ms");
    print("open_fullpass_" + label + "_ratio", median(openAndPage) / median(read), "x");
    print("close_after_open_" + label + "_ms", median(closeAfterOpen), "ms");
    print("rss_" + label + "_mb", peakMb, "MB");
    print("peak_" + label + "_mb", peakAfterOperationsMb, "MB");
    print("row_text_bytes_" + label, rowBytes, "bytes");
    print("rss_before_open_" + label + "_mb", baseMb, "MB");

    // The operations on an open page.
    browser::EntryBrowser browser(config, opened, shell);
    browser.SetColumns();
    browser.InhaltAnzeigen2();
    browser::EntryListModel& model = browser.model();
    std::vector<double> sortName, sortNr, filter, search;
    for (int run = 0; run < runs; ++run) {
        sortName.push_back(millis([&] { model.columnClicked(columnOf(model, 1)); }));
        sortNr.push_back(millis([&] { model.columnClicked(columnOf(model, 0)); }));
        browser::RowStore found;
        filter.push_back(millis([&] {
            browser::filterPass(workingCopy, QStringLiteral("Genres"), QStringLiteral("Drama"),
                                model.columns(), browser.passContext(), found);
        }));
        // What a name search does: decode every entry, test the name, build
        // the rows that match.
        search.push_back(millis([&] {
            const browser::RowContext context = browser.passContext();
            browser::RowStore hits;
            store::WorkingCopy(workingCopy).forEachRecord([&](qint64 index, const char* raw) {
                if (store::kindOf(raw) != store::RecordKind::Live)
                    return true;
                const store::FilmRecord record = store::decodeRecord(raw);
                if (record.Name.contains(QStringLiteral("insel"), Qt::CaseInsensitive))
                    browser::appendRow(hits, record, index, model.columns(), context);
                return true;
            });
            browser.showRows(std::move(hits));
        }));
        browser.InhaltAnzeigen2();
    }
    // The real search of the search panel: "Name (0)" over every entry, and
    // "Beschreibung (0)" reading every description file of the collection.
    auto searchMillis = [&](int field, const QString& text, qint64& hits) {
        browser::search::SearchRequest request;
        request.text = text;
        request.fieldIndex = field;
        request.kind = browser::search::TextKind;
        hits = 0;
        return millis([&] {
            browser::search::runSearch(workingCopy, opened.imageFolder(), request,
                                       [&](qint64, const store::FilmRecord&) { ++hits; });
        });
    };
    std::vector<double> searchName, searchDesc;
    qint64 nameHits = 0, descHits = 0;
    for (int run = 0; run < runs; ++run) {
        searchName.push_back(searchMillis(browser::search::NameField, QStringLiteral("insel"), nameHits));
        searchDesc.push_back(
            searchMillis(browser::search::BeschreibungField, QStringLiteral("sommer"), descHits));
    }
    qint64 descriptionFiles = 0;
    store::WorkingCopy(workingCopy).forEachRecord([&](qint64, const char* raw) {
        if (store::kindOf(raw) == store::RecordKind::Live && !store::decodeRecord(raw).DescFile.isEmpty())
            ++descriptionFiles;
        return true;
    });
    std::printf("# search hits: name %lld, description %lld of %lld description files\n",
                static_cast<long long>(nameHits), static_cast<long long>(descHits),
                static_cast<long long>(descriptionFiles));
    print("search_name_" + label + "_ms", median(searchName), "ms");
    // Short generated descriptions, no cache; bench_descsearch has the
    // search_desc_* figures over long ones.
    print("search_desc_short_" + sizeLabel(qMax<qint64>(1, (descriptionFiles + 500) / 1000 * 1000)) + "_ms",
          median(searchDesc), "ms");

    print("sort_" + label + "_ms", median(sortName), "ms");
    print("sort_name_" + label + "_ms", median(sortName), "ms");
    print("sort_nr_" + label + "_ms", median(sortNr), "ms");
    print("treefilter_" + label + "_ms", median(filter), "ms");
    print("search_like_name_" + label + "_ms", median(search), "ms");

    const qint64 key = model.row(5).key;
    const store::FilmRecord record = store::WorkingCopy(workingCopy).read(key);
    constexpr int Rebuilds = 1000;
    const double rebuildMs = millis([&] {
        for (int i = 0; i < Rebuilds; ++i)
            browser.FilmAnzeigen(record, browser::RowMode::Replace, key, 5);
    });
    print("row_rebuild_" + label + "_us", rebuildMs * 1000.0 / Rebuilds, "us");
    if (label == QLatin1String("100k"))
        print("row_rebuild_us", rebuildMs * 1000.0 / Rebuilds, "us");
    print("rss_now_" + label + "_mb", statusMegabytes("VmRSS:"), "MB");
}

// A collection with one description and one cover for every tenth entry.
void benchSize(qint64 count, int runs, const QString& folder)
{
    QTemporaryDir temp(folder + "/bench_browser-XXXXXX");
    const QString database = temp.filePath("Sammlung.fmz");
    cli::GeneratorOptions options;
    options.count = count;
    options.descriptions = count / 10;
    options.covers = count / 10;
    options.programVersion = platform::ownFileVersion();
    cli::generateCollection(database, options);
    benchDatabase(database, runs, folder);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = benchtiming::optionReader(args);
    const int runs = qMax(1, option("--runs", "3").toInt());
    const QString folder = option("--dir", QDir::tempPath());
    const QString database = option("--database", QString());
    if (!database.isEmpty()) {
        benchDatabase(database, runs, folder);
        return 0;
    }
    for (const QString& count : option("--counts", "10000,100000").split(QLatin1Char(','))) {
        if (count.toLongLong() > 0)
            benchSize(count.toLongLong(), runs, folder);
    }
    return 0;
}
