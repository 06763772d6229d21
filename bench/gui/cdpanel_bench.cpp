// Processor time of the open CD panel on the offscreen platform against the
// simulated drive: idle (no disc playing, no display timer), playing (the
// display timer asks the position at its own interval), and, for comparison,
// the same timer callback driven every millisecond. Each run lets the event
// loop go for one second of wall time; the counter cpu_percent is the process's
// user and system time over that second (100 = one core).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "media/CCdPlayerDialog.h"

namespace {

using namespace tavir;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

enum class Panel { Idle, Playing, PlayingEveryMillisecond };

void BM_Panel(benchmark::State &state)
{
    const auto kind = Panel(state.range(0));
    MciEnvironment env;
    env.cdaudio = "simulated";
    std::unique_ptr<Mci> mci = CreateMciSystem(env);
    auto *panel = new CCdPlayerDialog(*mci, SteadyMciClock());
    panel->Create();
    QTimer fast;
    if (kind != Panel::Idle)
        panel->OnPlay();
    if (kind == Panel::PlayingEveryMillisecond) {
        fast.setInterval(1);
        fast.setTimerType(Qt::PreciseTimer);
        QObject::connect(&fast, &QTimer::timeout, &CdDisplayTimerProc);
        fast.start();
    }
    double percent = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        percent = 100.0 * (cpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
    }
    state.counters["cpu_percent"] = percent;
    delete panel;
}
BENCHMARK(BM_Panel)
    ->Arg(int(Panel::Idle))
    ->Arg(int(Panel::Playing))
    ->Arg(int(Panel::PlayingEveryMillisecond))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
