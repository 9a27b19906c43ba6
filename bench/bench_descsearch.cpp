// The description search over a collection of long descriptions: the
// first search of a session (nothing cached yet) and the next one for
// another word over unchanged files, both as the search panel runs them
// (with the session's DescriptionCache), beside the search without a cache
// and the time per description of the two ways to its plain text (through
// a document, as before, and straight from the RTF), on one and on two
// threads.
//
// usage: bench_descsearch --database FILE.fmz [--runs 3] [--dir FOLDER]
//   FILE.fmz made by "fimbrel-cli generate --descriptions K
//   --description-size BYTES", with its image folder beside it.
// Prints one figure a line as "name: value unit".
#include "browser/DescriptionCache.h"
#include "browser/SearchFields.h"
#include "browser/SearchPass.h"

#include "platform/FileIo.h"
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionText.h"
#include "richtext/RtfReader.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

using benchtiming::median;
using benchtiming::millis;

void print(const QString& name, double value, const char* unit)
{
    std::printf("%s: %.1f %s\n", qPrintable(name), value, unit);
    std::fflush(stdout);
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

QString option(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

// "10k" for 9,500 to 10,499 files.
QString sizeLabel(qint64 files)
{
    const qint64 thousands = (files + 500) / 1000;
    return thousands > 0 ? QStringLiteral("%1k").arg(thousands) : QString::number(files);
}

browser::search::SearchRequest request(const QString& text)
{
    browser::search::SearchRequest request;
    request.text = text;
    request.fieldIndex = browser::search::BeschreibungField;
    request.kind = browser::search::TextKind;
    return request;
}

// Time per description, in microseconds, of reading every file in paths
// and taking its plain text, on `threads` threads.
template <typename PlainText>
double perDescription(const QStringList& paths, int threads, PlainText plainText)
{
    std::vector<qint64> sizes(std::size_t(threads), 0);
    const double ms = millis([&] {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                for (qsizetype i = t; i < paths.size(); i += threads)
                    sizes[std::size_t(t)] += plainText(paths.at(i)).size();
            });
        }
        for (std::thread& worker : workers)
            worker.join();
    });
    return ms * 1000.0 / double(qMax<qsizetype>(1, paths.size()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString database = option(arguments, QStringLiteral("--database"), QString());
    const int runs = qMax(1, option(arguments, QStringLiteral("--runs"), QStringLiteral("3")).toInt());
    if (database.isEmpty()) {
        std::fprintf(stderr, "usage: bench_descsearch --database FILE.fmz [--runs 3] [--dir FOLDER]\n");
        return 2;
    }
    QTemporaryDir temp(option(arguments, QStringLiteral("--dir"), QDir::tempPath())
                       + QStringLiteral("/bench-descsearch-XXXXXX"));
    const QString workingCopy = temp.filePath(QStringLiteral("Arbeitskopie.fmz"));
    store::WorkingCopy::copyFile(database, workingCopy);
    const QString imageFolder = store::imageFolderOf(database);

    QStringList paths;
    qint64 bytes = 0;
    store::WorkingCopy(workingCopy, store::WorkingCopy::Mode::ReadOnly)
        .forEachRecord([&](qint64, const char* raw) {
            if (store::kindOf(raw) != store::RecordKind::Live)
                return true;
            const QString name = store::decodeRecord(raw).DescFile;
            if (!name.isEmpty()) {
                paths << store::sideFilePath(imageFolder, name);
                bytes += QFileInfo(paths.last()).size();
            }
            return true;
        });
    const QString label = sizeLabel(paths.size());
    std::printf("# %lld description files of %.0f bytes on average\n", static_cast<long long>(paths.size()),
                double(bytes) / double(qMax<qsizetype>(1, paths.size())));

    print("search_desc_" + label + "_rss_before_mb", residentMegabytes(), "MB");

    // The search panel's way: a session's cache, empty at first.
    std::vector<double> first, again, uncached;
    qint64 firstHits = 0, againHits = 0, againRead = 0, keptFiles = 0, keptBytes = 0;
    double rssWithCache = 0;
    for (int run = 0; run < runs; ++run) {
        browser::search::DescriptionCache cache;
        qint64 hits = 0;
        const auto count = [&hits](qint64, const store::FilmRecord&) { ++hits; };
        first.push_back(millis([&] {
            browser::search::runSearch(workingCopy, imageFolder, request(QStringLiteral("lübeck")), count, {},
                                       &cache);
        }));
        firstHits = std::exchange(hits, 0);
        const qint64 readBefore = cache.filesRead();
        again.push_back(millis([&] {
            browser::search::runSearch(workingCopy, imageFolder, request(QStringLiteral("görlitz")), count,
                                       {}, &cache);
        }));
        againHits = std::exchange(hits, 0);
        againRead = cache.filesRead() - readBefore;
        keptFiles = cache.files();
        keptBytes = cache.bytes();
        rssWithCache = residentMegabytes();
        uncached.push_back(millis([&] {
            browser::search::runSearch(workingCopy, imageFolder, request(QStringLiteral("görlitz")), count);
        }));
    }
    std::printf(
        "# hits: \"lübeck\" %lld, \"görlitz\" %lld; the second search read %lld files; cache %lld files, "
        "%.1f MB\n",
        static_cast<long long>(firstHits), static_cast<long long>(againHits),
        static_cast<long long>(againRead), static_cast<long long>(keptFiles), double(keptBytes) / 1e6);
    print("search_desc_" + label + "_ms", median(first), "ms");
    print("search_desc_" + label + "_again_ms", median(again), "ms");
    print("search_desc_" + label + "_nocache_ms", median(uncached), "ms");
    print("search_desc_" + label + "_rss_mb", rssWithCache, "MB");

    // The two ways to a description's plain text, per description.
    const auto throughDocument = [](const QString& path) {
        QTextDocument document;
        richtext::resetDocument(document);
        richtext::readRtf(platform::readSideFile(path), document);
        return richtext::plainTextOf(document);
    };
    const auto direct = [](const QString& path) {
        return richtext::rtfPlainText(platform::readSideFile(path));
    };
    const auto readOnly = [](const QString& path) { return platform::readSideFile(path); };
    const QStringList sample = paths.mid(0, 2000);
    std::vector<double> read, document, plain, plainTwo;
    for (int run = 0; run < runs; ++run) {
        read.push_back(perDescription(sample, 1, readOnly));
        document.push_back(perDescription(sample, 1, throughDocument));
        plain.push_back(perDescription(sample, 1, direct));
        plainTwo.push_back(perDescription(sample, 2, direct));
    }
    print(QStringLiteral("desc_read_us"), median(read), "us");
    print(QStringLiteral("desc_plaintext_document_us"), median(document), "us");
    print(QStringLiteral("desc_plaintext_direct_us"), median(plain), "us");
    print(QStringLiteral("desc_plaintext_direct_2threads_us"), median(plainTwo), "us");
    return 0;
}
