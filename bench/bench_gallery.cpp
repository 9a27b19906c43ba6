// The cover gallery at size: a collection's image folder shown in the
// gallery (offscreen, 894 x 500 pixels, "Thumbnail Size" 120): the time
// until every thumbnail of the first screen is drawn, until all are
// decoded, and the longest time the window's event loop went without a
// turn meanwhile (the window stays responsive when that stays small).
//
// usage: bench_gallery --database FILE.fmz [--runs 3] [--threads 2]
//        (a collection made by "fimbrel-cli generate --covers N
//        --cover-size 500x700", its image folder beside it)
// Prints one figure a line as "name: value unit".
#include "browser/ThumbnailLoader.h"
#include "browser/widgets/CoverGallery.h"

#include "settings/ConfigT.h"
#include "store/Database.h"
#include "support/ScriptedPrompter.h"
#include "support/SilentDatabaseView.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using benchtiming::median;

bool firstScreenDone(browser::CoverGallery& gallery)
{
    const QRect visible = gallery.viewport()->rect();
    browser::ThumbnailLoader& loader = gallery.galleryModel().loader();
    for (int row = 0; row < gallery.model()->rowCount(); ++row) {
        const QRect cell = gallery.visualRect(gallery.model()->index(row, 0));
        if (cell.top() > visible.bottom())
            break;
        if (cell.intersects(visible) && !loader.isDone(row))
            return false;
    }
    return true;
}

struct Figures {
    double firstScreen = 0;
    double allDecoded = 0;
    double longestGap = 0;
    int covers = 0;
};

Figures runOnce(const QString& databasePath, int threads)
{
    ConfigT config;
    config.thumbnailSize = 120;
    platform::ScriptedPrompter prompter;
    SilentView view;
    store::Database database(config, prompter, view, QStringLiteral("1.0.5.2"));
    store::AdoptedCopy copy;
    copy.databasePath = databasePath;
    copy.workingCopyPath = databasePath;
    database.adoptWorkingCopy(copy);

    browser::CoverGallery gallery(config, database);
    gallery.galleryModel().loader().setThreads(threads);
    gallery.resize(894, 500);
    gallery.show();
    QApplication::processEvents();

    // A timer that should fire every 10 ms: the longest gap between two of
    // its turns is how long the window did not answer.
    QElapsedTimer sinceTurn;
    double longestGap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.restart();
    });

    Figures figures;
    QElapsedTimer clock;
    clock.start();
    sinceTurn.start();
    heartbeat.start();
    gallery.reloadGallery(QStringLiteral("*.*"));
    browser::ThumbnailLoader& loader = gallery.galleryModel().loader();
    figures.covers = loader.rowCount();
    bool firstSeen = false;
    while (!loader.allDone()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        gallery.viewport()->repaint(); // what the screen would show now asks for its rows
        if (!firstSeen && firstScreenDone(gallery)) {
            figures.firstScreen = double(clock.nsecsElapsed()) / 1e6;
            firstSeen = true;
        }
    }
    figures.allDecoded = double(clock.nsecsElapsed()) / 1e6;
    if (!firstSeen)
        figures.firstScreen = figures.allDecoded;
    figures.longestGap = longestGap;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString database;
    int runs = 3;
    int threads = 2;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--database"))
            database = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--threads"))
            threads = std::max(1, args[i + 1].toInt());
    }
    if (database.isEmpty()) {
        std::fprintf(stderr, "usage: bench_gallery --database FILE.fmz [--runs N] [--threads N]\n");
        return 2;
    }
    std::vector<double> first, all, gap;
    int covers = 0;
    for (int run = 0; run < runs; ++run) {
        const Figures figures = runOnce(database, threads);
        first.push_back(figures.firstScreen);
        all.push_back(figures.allDecoded);
        gap.push_back(figures.longestGap);
        covers = figures.covers;
    }
    std::printf("# gallery: %d covers, thumbnails of 120 pixels, %d decoding threads, median of %d runs\n",
                covers, threads, runs);
    std::printf("gallery_first_screen_ms: %.0f ms\n", median(first));
    std::printf("gallery_all_decoded_ms: %.0f ms\n", median(all));
    std::printf("gallery_longest_event_gap_ms: %.0f ms\n", median(gap));
    return 0;
}
