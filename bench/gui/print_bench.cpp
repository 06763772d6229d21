// Printing the full database (6000 records x 32 fields, default font, A4 at 300
// device units per inch) on the offscreen platform:
//   print_bench                  Google Benchmark figures: pagination (font, column
//                                widths measured over every value, column pages,
//                                page count) and the first preview page drawn at
//                                screen size after that
//   print_bench --pdf F N        prints the first N records to the PDF file F page by
//                                page; prints milliseconds, pages and peak RSS in KiB
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "benchData.h"
#include "framework/printerMetrics.h"
#include "print/PainterCanvas.h"
#include "print/PrintLayout.h"
#include "store/recordOps.h"

namespace {

using namespace tavir;

struct Run {
    std::unique_ptr<QPrinter> printer = MakePrinter();
    QFont font;
    CharWidths widths;
    PrintLayout layout;
    void Begin(const PersonList &db)
    {
        font = MakePrintFont(LogFont{}, *printer);
        widths = CharWidths(font, *printer);
        layout.Begin(db, PrintSettings{}, PrinterMetrics(*printer), widths.Metrics(), widths, false);
    }
};

PersonList &FullDatabase()
{
    static PersonList db;
    if (db.GetRecordCount() == 0)
        bench::MakeFullDatabase(db);
    return db;
}

void BM_Paginate(benchmark::State &state)
{
    const PersonList &db = FullDatabase();
    Run run;
    run.printer->setOutputFileName(QStringLiteral("/dev/null.pdf"));
    for (auto _ : state) {
        run.Begin(db);
        benchmark::DoNotOptimize(run.layout.PageCount());
    }
    state.counters["pages"] = run.layout.PageCount();
    state.counters["columnPages"] = run.layout.ColumnPageCount();
}
BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond);

// What F8 does before the preview's first page is on the screen: the layout, then
// page 1 drawn scaled into a window-sized image.
void BM_FirstPreviewPage(benchmark::State &state)
{
    const PersonList &db = FullDatabase();
    Run run;
    QImage screen(1000, 1400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        run.Begin(db);
        QPainter p(&screen);
        p.fillRect(screen.rect(), Qt::white);
        p.scale(double(screen.height()) / PrinterMetrics(*run.printer).physY,
                double(screen.height()) / PrinterMetrics(*run.printer).physY);
        PainterCanvas canvas(p, run.font, run.widths, LinePen(1));
        run.layout.PrintPage(canvas, 1, {}, true);
    }
}
BENCHMARK(BM_FirstPreviewPage)->Unit(benchmark::kMillisecond);

int PrintPdf(const char *file, int records)
{
    PersonList &db = FullDatabase();
    while (db.GetRecordCount() > records)
        DeleteRecordAt(db, db.GetTailPosition());
    QElapsedTimer timer;
    timer.start();
    Run run;
    run.printer->setOutputFileName(QString::fromLocal8Bit(file));
    run.Begin(db);
    QPainter p;
    if (!p.begin(run.printer.get()))
        return 1;
    const int pages = run.layout.PageCount();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            run.printer->newPage();
        PainterCanvas canvas(p, run.font, run.widths, LinePen(1));
        run.layout.PrintPage(canvas, unsigned(page), {}, false);
    }
    p.end();
    std::printf("%lld ms, %d pages, %ld KiB peak\n", static_cast<long long>(timer.elapsed()), pages,
                bench::PeakRssKiB());
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--pdf") == 0)
        return PrintPdf(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
