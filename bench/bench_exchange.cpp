// The CSV exchange at 100,000 entries: the export as `fimbrel-cli export
// --format csv` writes it (same writer, same fields), and the import of that
// file into a new database as `fimbrel-cli import` does it (read, map,
// record rules, working copy, database write).
//
// usage: bench_exchange [--count N] [--runs R] [--dir FOLDER]
// Prints "export_csv_<N/1000>k_ms" and "import_csv_<N/1000>k_ms" (median
// over the runs), with "#" lines saying what was measured and where the
// import's time goes.
#include "cli/CollectionGenerator.h"
#include "exchange/EntryExport.h"

#include "exchange/CsvReader.h"
#include "exchange/DatabaseImport.h"
#include "exchange/ImportEntries.h"

#include "platform/FileIo.h"
#include "platform/OleDate.h"
#include "platform/VersionMarker.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using benchtiming::median;
using benchtiming::millis;

// Processor time of this process in ms: on a machine shared with builds the
// wall time also holds the waits for a core, this does not.
double cpuMillis()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// What `fimbrel-cli export DB --format csv > out` does, into a file.
void exportCsv(const QString& databasePath, const QString& csvPath)
{
    const store::WorkingCopy file(databasePath, store::WorkingCopy::Mode::ReadOnly);
    QFile out(csvPath);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QString imageFolder = store::imageFolderOf(databasePath);
    const auto writer = exchange::makeExportWriter(exchange::ExportFormat::Csv, out,
                                                   exchange::recordFields(exchange::DateStyle::Iso));
    writer->begin();
    file.forEachRecord([&](qint64 index, const char* record) {
        if (store::kindOf(record) == store::RecordKind::Live) {
            const store::FilmRecord film = store::decodeRecord(record);
            writer->add(exchange::ExportEntry{index, film, imageFolder});
        }
        return true;
    });
    writer->end();
    out.flush();
}

struct ImportTimes {
    double read = 0; // file read, decoded and split
    double entries = 0; // mapped into source entries
    double write = 0; // record rules, working copy, database write
    qint64 added = 0;
};

// What `fimbrel-cli import CSV DB` does for a database that does not exist.
ImportTimes importCsv(const QString& csvPath, const QString& databasePath, const QString& version)
{
    ImportTimes t;
    exchange::CsvTable table;
    t.read = millis([&] { table = exchange::readCsv(platform::readWholeFile(csvPath)); });
    QList<exchange::SourceEntry> entries;
    t.entries =
        millis([&] { entries = exchange::entriesFromTable(table, exchange::guessColumns(table.header)); });
    exchange::ImportReport report;
    t.write = millis([&] {
        exchange::FileImportOptions options;
        options.programVersion = version;
        options.now = platform::oleNow();
        exchange::importIntoDatabaseFile(databasePath, entries, options, report);
    });
    t.added = report.added();
    return t;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = benchtiming::optionReader(args);
    const qint64 count = option("--count", "100000").toLongLong();
    const int runs = qMax(1, option("--runs", "3").toInt());
    QTemporaryDir temp(option("--dir", QDir::tempPath()) + "/bench_exchange-XXXXXX");
    const QString version = platform::ownFileVersion();
    const QString source = temp.filePath("Sammlung.fmz");
    const QString csv = temp.filePath("Sammlung.csv");

    cli::GeneratorOptions generator;
    generator.count = count;
    generator.seed = 1;
    generator.programVersion = version;
    const cli::GeneratorResult generated = cli::generateCollection(source, generator);

    std::vector<double> exportMs, importMs, readMs, entriesMs, writeMs, exportCpu, importCpu;
    qint64 added = 0;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(csv);
        double cpu = cpuMillis();
        exportMs.push_back(millis([&] { exportCsv(source, csv); }));
        exportCpu.push_back(cpuMillis() - cpu);
        const QString target = temp.filePath(QStringLiteral("Import-%1.fmz").arg(run));
        ImportTimes t;
        cpu = cpuMillis();
        importMs.push_back(millis([&] { t = importCsv(csv, target, version); }));
        importCpu.push_back(cpuMillis() - cpu);
        readMs.push_back(t.read);
        entriesMs.push_back(t.entries);
        writeMs.push_back(t.write);
        added = t.added;
        QFile::remove(target);
    }

    const long long k = count / 1000;
    std::printf("# exchange: %lld records (%lld live), CSV of %.1f MB, median of %d runs, warm page cache\n",
                static_cast<long long>(count), static_cast<long long>(generated.liveEntries),
                QFile(csv).size() / 1e6, runs);
    std::printf("#   export: %.0f ms processor time\n", median(exportCpu));
    std::printf("export_csv_%lldk_ms: %.0f ms\n", k, median(exportMs));
    std::printf(
        "#   import: read and split %.0f ms, map %.0f ms, rules + working copy + database write %.0f ms; "
        "%lld entries added\n",
        median(readMs), median(entriesMs), median(writeMs), static_cast<long long>(added));
    std::printf("#   import: %.0f ms processor time\n", median(importCpu));
    std::printf("import_csv_%lldk_ms: %.0f ms\n", k, median(importMs));
    return 0;
}
