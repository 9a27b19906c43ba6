// Conversion of an old collection and sorting of a current one, each timed
// beside a plain sequential copy of the same file in the same run.
//
// usage: bench_maintenance [--count N] [--runs R] [--dir FOLDER]
// Prints "convert_<N/1000>k_ratio: X x" and "sort_db_<N/1000>k_ratio: X x"
// (median over the runs), with "#" lines saying what was measured.
#include "cli/CollectionGenerator.h"

#include "store/Conversion.h"
#include "store/HeaderBlock.h"
#include "store/Sorting.h"
#include "store/VersionProbe.h"
#include "store/WorkingCopy.h"

#include "platform/FileIo.h"
#include "platform/VersionMarker.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

using benchtiming::millis;
using benchtiming::median;

// The baseline the conversion is divided by. It copies sequentially in 1 MiB chunks and removes
// the target first, so every run writes a file that does not exist yet.
void plainCopy(const QString& from, const QString& to)
{
    QFile::remove(to);
    QFile in(from);
    QFile out(to);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    // The loop stops when read returns 0 at the end of the file, or -1.
    for (qint64 got; (got = in.read(buffer.data(), buffer.size())) > 0; )
        out.write(buffer.constData(), got);
    out.flush();
}

// The generated entries are numbered in file order; sorting them as they
// are would only copy. Shuffled, every record moves.
void shuffleRecords(const QString& path, quint64 seed)
{
    const QByteArray bytes = platform::readWholeFile(path);
    // Only whole records are counted. A tail shorter than store::RecordSize is not carried into
    // the shuffled file.
    const qsizetype n = bytes.size() / store::RecordSize;
    std::vector<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    QRandomGenerator random(seed);
    // A Fisher–Yates shuffle: bounded(i + 1) picks a slot from 0 to i. For example, with n = 3,
    // slot 2 swaps with one of 0..2, then slot 1 with 0 or 1. The fixed seed gives the same order
    // on every start, so sorting always gets the same input.
    for (qsizetype i = n - 1; i > 0; --i)
        std::swap(order[i], order[random.bounded(quint64(i + 1))]);
    QByteArray shuffled;
    shuffled.reserve(bytes.size());
    // The record at original position i becomes the next record of the shuffled file.
    for (qsizetype i : order)
        shuffled.append(bytes.constData() + i * store::RecordSize, store::RecordSize);
    platform::writeFileAtomically(path, shuffled);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = benchtiming::optionReader(args);
    const qint64 count = option("--count", "100000").toLongLong();
    const int runs = qMax(1, option("--runs", "3").toInt());
    // The folder and everything generated in it are deleted when temp goes out of scope at the end
    // of main.
    QTemporaryDir temp(option("--dir", QDir::tempPath()) + "/bench_maintenance-XXXXXX");
    const QString version = platform::ownFileVersion();
    const QString old = temp.filePath("Alt.fmz");
    const QString current = temp.filePath("Sammlung.fmz");
    const QString work = temp.filePath("Arbeitskopie.fmz");
    const QString plain = temp.filePath("Kopie.fmz");
    // The folder named after the working copy, where the conversion writes its description files.
    // It is emptied before each conversion.
    const QString images = temp.filePath("Arbeitskopie (Image Folder)/");

    // Layout 2 keeps descriptions inline; every thousandth entry has one
    // (one in ten of those says there is none).
    cli::GeneratorOptions oldOptions;
    oldOptions.count = count;
    oldOptions.layout = 2;
    oldOptions.descriptions = count / 1000;
    oldOptions.programVersion = version;
    cli::generateCollection(old, oldOptions);
    cli::GeneratorOptions currentOptions;
    currentOptions.count = count;
    currentOptions.programVersion = version;
    cli::generateCollection(current, currentOptions);
    shuffleRecords(current, 1);
    store::Propertys props;
    props.Author = QStringLiteral("Bench");
    props.LoadVersion = version;

    std::vector<double> convertRatio, sortRatio, convertMs, sortMs, oldCopyMs, copyMs;
    qint64 descriptions = 0;
    // Before each timed step, work is removed and copied afresh from the generated file. This way
    // every run converts and sorts the same input.
    for (int run = 0; run < runs; ++run) {
        QFile::remove(work);
        QDir(images).removeRecursively();
        store::WorkingCopy::copyFile(old, work);
        // The copy is timed in the same run as the conversion, and the ratio divides one by the
        // other. For example, a conversion of 300 ms against a copy of 100 ms gives 3.00 x.
        const double copyOld = millis([&] { plainCopy(old, plain); });
        const double convert = millis([&] {
            store::ConversionOptions o;
            o.fileVersion = cli::oldLayoutVersion(2);
            o.imageFolder = images;
            o.loadVersion = version;
            o.now = QDateTime::currentDateTime();
            // Only the last run's count of description files survives, and that is the count
            // printed.
            descriptions = store::ConvertDatabase(work, o).descriptionFiles.size();
        });
        oldCopyMs.push_back(copyOld);
        convertMs.push_back(convert);
        convertRatio.push_back(convert / copyOld);

        QFile::remove(work);
        store::WorkingCopy::copyFile(current, work);
        const double copyCurrent = millis([&] { plainCopy(current, plain); });
        const double sort = millis([&] {
            // UpdateSortEntrys runs inside the timed lambda, so the sort figure includes building
            // the list ("list + sort").
            store::sortWorkingCopy(work, store::UpdateSortEntrys(work), props);
        });
        copyMs.push_back(copyCurrent);
        sortMs.push_back(sort);
        sortRatio.push_back(sort / copyCurrent);
    }

    // Integer division names the figures: a count of 100000 gives "convert_100k_ratio", and 2500
    // gives "convert_2k_ratio".
    const long long k = count / 1000;
    std::printf("# conversion: %lld entries in layout 2 (%.1f MB), %lld descriptions written, "
                "median of %d runs, warm page cache\n",
                static_cast<long long>(count), QFile(old).size() / 1e6, static_cast<long long>(descriptions), runs);
    std::printf("#   plain copy of the old file %.1f ms, conversion %.1f ms\n", median(oldCopyMs), median(convertMs));
    std::printf("convert_%lldk_ratio: %.2f x\n", k, median(convertRatio));
    std::printf("# sorting: %lld entries in shuffled order (%.1f MB)\n",
                static_cast<long long>(count), QFile(current).size() / 1e6);
    std::printf("#   plain copy %.1f ms, list + sort %.1f ms\n", median(copyMs), median(sortMs));
    std::printf("sort_db_%lldk_ratio: %.2f x\n", k, median(sortRatio));
    return 0;
}
