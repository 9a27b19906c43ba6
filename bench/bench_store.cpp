// Open and save of a generated collection, each timed beside a plain
// sequential read and copy of the same file in the same run, so the figures
// say how much the store adds to what the disk costs anyway.
//
// usage: bench_store [--count N] [--runs R] [--dir FOLDER]
#include "cli/CollectionGenerator.h"

#include "store/DatabaseWriter.h"
#include "store/HeaderScan.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"

#include "platform/FileIo.h"
#include "platform/VersionMarker.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include <unistd.h>

namespace {

using benchtiming::millis;
using benchtiming::median;

// Reads the whole file in 1 MiB chunks and only adds up the byte counts. This is the cost of
// reading without any decoding.
qint64 plainRead(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (qint64 got; (got = file.read(buffer.data(), buffer.size())) > 0;)
        total += got;
    return total;
}

void plainCopy(const QString& from, const QString& to, bool sync = false)
{
    QFile in(from);
    QFile out(to);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 got; (got = in.read(buffer.data(), buffer.size())) > 0;)
        out.write(buffer.constData(), got);
    out.flush();
    // With sync set, fsync after flush makes the copy wait until the data reaches the disk. This
    // is what the "+ fsync" row measures.
    if (sync)
        ::fsync(out.handle());
}

// Pairs a printed label with one time per run; only the median of those times is printed.
struct Row {
    const char* name;
    std::vector<double> times;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = benchtiming::optionReader(args);
    const qint64 count = option("--count", "100000").toLongLong();
    const int runs = qMax(1, option("--runs", "5").toInt());
    QTemporaryDir temp(option("--dir", QDir::tempPath()) + "/bench_store-XXXXXX");
    const QString database = temp.filePath("Sammlung.fmz");
    const QString workingCopy = temp.filePath("Arbeitskopie.fmz");
    const QString plainTarget = temp.filePath("Kopie.fmz");
    const QString saved = temp.filePath("Gespeichert.fmz");
    const QString version = platform::ownFileVersion();

    cli::GeneratorOptions options;
    options.count = count;
    options.programVersion = version;
    // Generation is timed once, outside the runs. Its figure is printed but not divided by the
    // copy.
    const double generateMs = millis([&] { cli::generateCollection(database, options); });
    const qint64 bytes = QFile(database).size();

    Row read{"plain sequential read", {}};
    Row copy{"plain sequential copy", {}};
    Row syncedCopy{"plain sequential copy + fsync", {}};
    Row open{"open (copy + version probe + header scan)", {}};
    Row save{"save (header + live entries, atomic)", {}};
    Row pass{"full pass decoding every record", {}};
    Row fastCopy{"  of which: working-copy copy", {}};
    Row durableCopy{"  (same copy with fsync: copyWholeFile)", {}};
    Row probe{"  of which: version probe", {}};
    Row scan{"  of which: header scan", {}};
    qint64 live = 0;
    for (int run = 0; run < runs; ++run) {
        read.times.push_back(millis([&] { plainRead(database); }));
        QFile::remove(plainTarget);
        copy.times.push_back(millis([&] { plainCopy(database, plainTarget); }));
        QFile::remove(plainTarget);
        syncedCopy.times.push_back(millis([&] { plainCopy(database, plainTarget, true); }));
        // Every timed step writes a file that does not exist yet, so none of
        // them pays for dropping an old 183 MB file and the rows compare.
        store::Propertys props;
        QFile::remove(workingCopy);
        // Open times the three steps together. The props it scans are kept, because the save step
        // writes them.
        open.times.push_back(millis([&] {
            store::WorkingCopy::copyFile(database, workingCopy);
            store::FileVersionOfDatabase(workingCopy);
            props = store::scanHeaders(store::WorkingCopy(workingCopy), store::Propertys()).props;
        }));
        QFile::remove(workingCopy);
        fastCopy.times.push_back(millis([&] { store::WorkingCopy::copyFile(database, workingCopy); }));
        QFile::remove(workingCopy);
        // This durable copy is the working copy that the probe, scan, save and pass steps below
        // read.
        durableCopy.times.push_back(millis([&] { platform::copyWholeFile(database, workingCopy); }));
        // The probe and the scan are timed again on their own, so the "of which" rows can be set
        // against the open row.
        probe.times.push_back(millis([&] { store::FileVersionOfDatabase(workingCopy); }));
        scan.times.push_back(
            millis([&] { store::scanHeaders(store::WorkingCopy(workingCopy), store::Propertys()); }));
        QFile::remove(saved);
        save.times.push_back(
            millis([&] { live = store::writeDatabase(workingCopy, saved, props, version).liveEntries; }));
        pass.times.push_back(millis([&] {
            qint64 named = 0;
            // Every record is decoded in file order. Counting the named entries gives each decode
            // a result that is used.
            store::WorkingCopy(workingCopy).forEachRecord([&named](qint64, const char* record) {
                named += !store::decodeRecord(record).Name.isEmpty();
                return true;
            });
        }));
    }

    // Every row is divided by the median plain copy. The copy row itself always prints 1.00x, and
    // an open of 250 ms against a copy of 100 ms prints 2.50x.
    const double copyMs = median(copy.times);
    std::printf("bench_store: %lld entries (%lld live), %.1f MB, median of %d runs, warm page cache\n",
                static_cast<long long>(count), static_cast<long long>(live), bytes / 1e6, runs);
    std::printf("  %-44s %9.1f ms\n", "generate (not compared)", generateMs);
    // The rows are printed in this order, not the order they are timed in: the open breakdown sits
    // under open, and save and pass come last.
    for (const Row* row :
         {&read, &copy, &syncedCopy, &open, &fastCopy, &durableCopy, &probe, &scan, &save, &pass}) {
        const double ms = median(row->times);
        std::printf("  %-44s %9.1f ms  %5.2fx plain copy\n", row->name, ms, ms / copyMs);
    }
    return 0;
}
