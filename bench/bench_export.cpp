// The program's export of a generated collection: CSV of the shown list
// (every field, rows read by record index in a shuffled list order), CSV of
// all entries, the HTML catalogue with thumbnails of its covers, and the
// print of the whole list into a PDF.
//
// usage: bench_export --database DB [--runs R] [--dir FOLDER]
// Prints "export_<what>_<N/1000>k: X ms" (median over the runs), with "#"
// lines saying what was measured.
#include "exchange/ExportColumns.h"
#include "exchange/ListExport.h"
#include "exchange/ListPrint.h"

#include "store/FilmRecord.h"
#include "store/SideFiles.h"
#include "store/WorkingCopy.h"

#include "BenchTiming.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

using benchtiming::median;
using benchtiming::millis;

// Name, Nr, Jahr, Genre and Regie of every entry, in a shuffled order, as a
// sorted list would show them.
exchange::ShownList shownList(const QString& path)
{
    exchange::ShownList list;
    list.columns = {{0, "Nr."}, {1, "Name"}, {6, "Jahr"}, {2, "Genre"}, {9, "Regie"}};
    const store::WorkingCopy file(path, store::WorkingCopy::Mode::ReadOnly);
    file.forEachRecord([&list](qint64 index, const char* raw) {
        if (store::kindOf(raw) != store::RecordKind::Live)
            return true;
        const store::FilmRecord film = store::decodeRecord(raw);
        list.keys << index;
        list.cells << QStringList{QString::number(film.Nr), film.Name, QString::number(film.Jahr), film.Genre,
                                  film.Regisseur};
        return true;
    });
    QRandomGenerator random(7);
    for (qsizetype i = list.keys.size() - 1; i > 0; --i) {
        const qsizetype j = qsizetype(random.bounded(quint64(i + 1)));
        list.keys.swapItemsAt(i, j);
        list.cells.swapItemsAt(i, j);
    }
    return list;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = benchtiming::optionReader(args);
    const QString database = option("--database", QString());
    const int runs = qMax(1, option("--runs", "3").toInt());
    QTemporaryDir temp(option("--dir", QDir::tempPath()) + "/bench_export-XXXXXX");
    if (database.isEmpty() || !temp.isValid()) {
        std::fprintf(stderr, "usage: bench_export --database DB [--runs R] [--dir FOLDER]\n");
        return 2;
    }
    const exchange::ExportSource source{database, store::imageFolderOf(database)};
    const exchange::ShownList shown = shownList(database);
    const QString size = QString::number(shown.rowCount() / 1000) + QLatin1Char('k');
    QStringList allFields;
    for (const exchange::FieldChoice& choice : exchange::csvFieldChoices({}))
        allFields << choice.name;
    allFields.removeAll(QStringLiteral("Beschreibung"));

    struct Figure {
        const char* name;
        const char* what;
        std::function<void()> work;
    };
    const QList<Figure> figures = {
        {"csv_shown", "CSV of every field (no description), the shown list in shuffled order",
         [&] {
             exchange::exportCsv(source, shown, exchange::ExportRows::Shown, allFields,
                                 temp.filePath("l.csv"));
         }},
        {"csv_all", "CSV of every field (no description), all entries in file order",
         [&] {
             exchange::exportCsv(source, shown, exchange::ExportRows::All, allFields, temp.filePath("a.csv"));
         }},
        {"catalogue", "HTML catalogue of 5 columns with thumbnails of the covers and the descriptions",
         [&] {
             exchange::CatalogueOptions options;
             options.title = QStringLiteral("Bench");
             exchange::writeCatalogue(source, shown, temp.filePath("k.html"), options);
         }},
        {"print_pdf", "print of the list (5 columns) into a PDF",
         [&] {
             QPdfWriter writer(temp.filePath("l.pdf"));
             exchange::printList(shown, writer, {QStringLiteral("Bench"), 9.0});
         }},
    };
    for (const Figure& figure : figures) {
        // Wall time, and the process's CPU time beside it: on a machine
        // shared with builds the wall time says more about the others.
        std::vector<double> times;
        std::vector<double> cpu;
        for (int run = 0; run < runs; ++run) {
            const std::clock_t start = std::clock();
            times.push_back(millis(figure.work));
            cpu.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
        }
        std::printf("# export_%s: %s\n", figure.name, figure.what);
        std::printf("export_%s_%s: %.0f ms\n", figure.name, qPrintable(size), median(times));
        std::printf("export_%s_%s_cpu: %.0f ms\n", figure.name, qPrintable(size), median(cpu));
        std::fflush(stdout);
    }
    return 0;
}
