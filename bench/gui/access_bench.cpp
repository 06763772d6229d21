// The list of the full database (6000 records x 32 fields) in a 1920 x 1080
// window while a screen reader listens: the accessibility events are switched
// on and a handler reads what each event names, as a screen reader would.
//   BM_RowDown/0, /1         one Down without and with the listener
//   BM_ReadCell              the text of a cell in the middle of the records,
//                            100 records away from the one read before
//   BM_ReadRowAtCurrent      the 32 cells of the current record
//   BM_InsertRecord/0, /1    inserting a record before the current one (record
//                            3001) and its repaint, without and with the
//                            listener (the table's reset and the new focus)
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "benchData.h"
#include "tests/gui/grid_fixture.h"

namespace {

using namespace tavir;

long namesRead = 0;

void readLikeAScreenReader(QAccessibleEvent *e)
{
    if (QAccessibleInterface *iface = e->accessibleInterface())
        namesRead += iface->text(QAccessible::Name).size();
}

void listen(bool on)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(on);
}

struct FullList {
    FullList()
    {
        bench::MakeFullDatabase(window.db());
        window.open(QSize(1920, 1080));
        QApplication::processEvents();
    }
    QAccessibleTableInterface *table()
    {
        return QAccessible::queryAccessibleInterface(window.grid().widget())->tableInterface();
    }
    test::GridWindow window;
};

void BM_RowDown(benchmark::State &state)
{
    listen(state.range(0) != 0);
    FullList l;
    CRecordGrid &grid = l.window.grid();
    for (auto _ : state) {
        if (l.window.cursor().currentRecord >= l.window.db().GetRecordCount()) {
            state.PauseTiming();
            grid.firstRecord();
            QApplication::processEvents();
            state.ResumeTiming();
        }
        grid.nextRow();
        QApplication::processEvents();
    }
    listen(false);
}
BENCHMARK(BM_RowDown)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReadCell(benchmark::State &state)
{
    listen(true);
    FullList l;
    QAccessibleTableInterface *table = l.table();
    const int far = l.window.db().GetRecordCount() / 2;
    int column = 0;
    for (auto _ : state) {
        // Two rows in turn, so that no lookup starts where the last one ended.
        QAccessibleInterface *cell = table->cellAt(far + (column & 1) * 100, column % 32);
        benchmark::DoNotOptimize(cell->text(QAccessible::Name));
        ++column;
    }
    listen(false);
}
BENCHMARK(BM_ReadCell)->Unit(benchmark::kMicrosecond);

void BM_ReadRowAtCurrent(benchmark::State &state)
{
    listen(true);
    FullList l;
    for (int i = 0; i < 3000; ++i)
        l.window.grid().nextRow();
    QApplication::processEvents();
    QAccessibleTableInterface *table = l.table();
    const int row = l.window.cursor().currentRecord - 1;
    for (auto _ : state)
        for (int c = 0; c < 32; ++c)
            benchmark::DoNotOptimize(table->cellAt(row, c)->text(QAccessible::Name));
    listen(false);
}
BENCHMARK(BM_ReadRowAtCurrent)->Unit(benchmark::kMicrosecond);

void BM_InsertRecord(benchmark::State &state)
{
    listen(state.range(0) != 0);
    FullList l;
    for (int i = 0; i < 3000; ++i)
        l.window.grid().nextRow();
    CTavirDoc &doc = l.window.document();
    for (auto _ : state) {
        ViewCursor &c = l.window.cursor();
        doc.InsertRecord(nullptr, c.currentPosition, [&](RecordPosition added) { c.currentPosition = added; });
        QApplication::processEvents();
        state.PauseTiming();
        RecordPosition next = c.currentPosition;
        doc.DeleteRecord(nullptr, c.currentPosition, [&](RecordPosition n) { next = n; });
        c.currentPosition = next;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    listen(false);
}
BENCHMARK(BM_InsertRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QAccessible::installUpdateHandler(readLikeAScreenReader);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
