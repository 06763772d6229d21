// Painting the list of the full database (6000 records x 32 fields, and the worst
// case of 255-byte values) in a 1920 x 1080 window on the offscreen platform:
// a full repaint into an image, and one page down and one row down as the
// window carries them out (the pixel scroll and the paint of what comes in).
//   grid_bench                       Google Benchmark figures
//   grid_bench --startup F           open F in a list window, quit after its first
//                                    paint; prints the milliseconds to that paint
//                                    and the peak RSS in KiB
//   grid_bench --qtable F            the same with a plain Qt table view holding
//                                    the same values in a standard item model
//   grid_bench --make-file F         writes the full database to F
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "benchData.h"
#include "platform/codepage.h"
#include "tests/gui/grid_fixture.h"

namespace {

using namespace tavir;

constexpr QSize WindowSize(1920, 1080);

struct GridOn {
    explicit GridOn(bool worst)
    {
        if (worst)
            bench::MakeWorstCaseDatabase(window.db());
        else
            bench::MakeFullDatabase(window.db());
        window.open(WindowSize);
        QApplication::processEvents();
    }
    test::GridWindow window;
};

void BM_FullRepaint(benchmark::State &state)
{
    GridOn g(state.range(0) != 0);
    QImage image(g.window.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        g.window.grid().paint(p, image.rect());
    }
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Adds up the time the window spends in its paint events.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || inside_)
            return false;
        inside_ = true;
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(o, e);  // the paint itself, timed
        nsecs += t.nsecsElapsed();
        inside_ = false;
        return true;
    }
    qint64 nsecs = 0;

private:
    bool inside_ = false;
};

// One step of the window: the grid operation and the update pass it causes.
void step(CRecordGrid &grid, void (CRecordGrid::*op)())
{
    (grid.*op)();
    QApplication::processEvents();
}

void reportPaint(benchmark::State &state, const PaintClock &clock)
{
    state.counters["paint_ms"] = benchmark::Counter(clock.nsecs / 1e6 / static_cast<double>(state.iterations()));
}

void BM_PageDown(benchmark::State &state)
{
    GridOn g(state.range(0) != 0);
    CRecordGrid &grid = g.window.grid();
    PaintClock clock(g.window.viewport());
    for (auto _ : state) {
        if (grid.state().lastRowPosition == g.window.db().GetTailPosition()) {
            state.PauseTiming();
            step(grid, &CRecordGrid::firstRecord);
            state.ResumeTiming();
        }
        step(grid, &CRecordGrid::pageDown);
    }
    reportPaint(state, clock);
}
BENCHMARK(BM_PageDown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RowDownAtTheBottom(benchmark::State &state)
{
    GridOn g(state.range(0) != 0);
    CRecordGrid &grid = g.window.grid();
    // Stand on the last fully shown row: every Down then scrolls one row.
    while (grid.state().currentCellRect().bottom + grid.state().rowUnit() < grid.state().clientHeight())
        step(grid, &CRecordGrid::nextRow);
    PaintClock clock(g.window.viewport());
    for (auto _ : state) {
        if (g.window.cursor().currentRecord >= g.window.db().GetRecordCount()) {
            state.PauseTiming();
            step(grid, &CRecordGrid::firstRecord);
            while (grid.state().currentCellRect().bottom + grid.state().rowUnit() < grid.state().clientHeight())
                step(grid, &CRecordGrid::nextRow);
            state.ResumeTiming();
        }
        step(grid, &CRecordGrid::nextRow);
    }
    reportPaint(state, clock);
}
BENCHMARK(BM_RowDownAtTheBottom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Quits the application right after the first paint of a scroll area's viewport.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QElapsedTimer &clock) : clock_(clock) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !seen_ && o->parent() && qobject_cast<QAbstractScrollArea *>(o->parent())) {
            seen_ = true;
            QTimer::singleShot(0, [this] {
                ms = clock_.nsecsElapsed() / 1e6;
                QApplication::quit();
            });
        }
        return false;
    }
    double ms = 0;

private:
    QElapsedTimer &clock_;
    bool seen_ = false;
};

int startup(const char *path, bool qtable)
{
    QElapsedTimer clock;
    clock.start();
    int argc = 1;
    char name[] = "grid_bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    FirstPaint spy(clock);
    std::unique_ptr<test::GridWindow> window;
    std::unique_ptr<QTableView> table;
    std::unique_ptr<QStandardItemModel> model;
    if (!qtable) {
        window = std::make_unique<test::GridWindow>();
        if (!window->document().OnOpenDocument(path))
            return 1;
        window->open(WindowSize);
    } else {
        CTavirDoc doc;
        if (!doc.OnOpenDocument(path))
            return 1;
        const PersonList &db = doc.Database();
        model = std::make_unique<QStandardItemModel>(db.GetRecordCount(), db.GetFieldCount());
        for (int f = 0; f < db.GetFieldCount(); ++f)
            model->setHorizontalHeaderItem(f,
                                           new QStandardItem(QString::fromStdString(AnsiToUtf8(db.GetFieldLabel(f)))));
        int r = 0;
        for (RecordPosition p = db.GetHeadPosition(); p; ++r) {
            const Person &person = db.GetNext(p);
            for (int f = 0; f < db.GetFieldCount(); ++f)
                model->setItem(r, f, new QStandardItem(QString::fromStdString(AnsiToUtf8(person.Value(f)))));
        }
        table = std::make_unique<QTableView>();
        table->setModel(model.get());
        table->resize(WindowSize);
        table->show();
    }
    app.exec();
    std::printf("%.1f %ld\n", spy.ms, bench::PeakRssKiB());
    std::fflush(stdout);
    std::_Exit(0);  // the timing ends at the first paint, not at the teardown
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--startup") == 0)
        return startup(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "--qtable") == 0)
        return startup(argv[2], true);
    if (argc == 3 && std::strcmp(argv[1], "--make-file") == 0) {
        PersonList db;
        bench::MakeFullDatabase(db);
        bench::WriteNativeFile(db, argv[2]);
        return 0;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
