// Painting the controls that cover long strips: a database window's vertical
// scroll bar (6000 records) and the main window's toolbar, by the 3D look's base
// style alone (Arg 0) and by the program's look, which paints them piece by
// piece (Arg 1). Each iteration renders the control once into a window-sized
// picture, as a repaint of it does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QScrollBar>
#include <QStyleFactory>
#include <QToolBar>
#include <memory>

#include "framework/BandedFillStyle.h"

namespace {

std::unique_ptr<QStyle> MakeStyle(int banded)
{
    QStyle *base = QStyleFactory::create(QStringLiteral("Fusion"));
    return banded ? std::make_unique<tavir::BandedFillStyle>(base) : std::unique_ptr<QStyle>(base);
}

void BM_ScrollBarPaint(benchmark::State &state)
{
    const std::unique_ptr<QStyle> style = MakeStyle(int(state.range(0)));
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(style.get());
    bar.setRange(0, 5999);
    bar.setPageStep(28);
    bar.setValue(2000);
    bar.resize(16, 470);
    QImage target(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        bar.render(&target);
}
BENCHMARK(BM_ScrollBarPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ToolBarPaint(benchmark::State &state)
{
    const std::unique_ptr<QStyle> style = MakeStyle(int(state.range(0)));
    QMainWindow window;
    auto *bar = new QToolBar(&window);
    bar->setStyle(style.get());
    window.addToolBar(bar);
    window.resize(682, 512);
    window.ensurePolished();
    QImage target(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        bar->render(&target);
}
BENCHMARK(BM_ToolBarPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
