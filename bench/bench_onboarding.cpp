// The wizard's responsiveness on the software rasteriser: each move to a
// screen until the new screen has painted (live previews included), and
// the memory the open wizard adds once every screen has been shown. Read
// the medians:
//   bench_onboarding --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "Features/Onboarding/OnboardingRig.h"
#include "Features/Onboarding/OnboardingWallpapersPage.h"
#include "Wallpapers/Engine/LiveWallpaperView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Moves to the screen and paints the whole window at once, as the first
// frame after the move would.
void showScreen(OnboardingRig& o, OnboardingView* view, int step)
{
    view->goTo(step);
    QCoreApplication::processEvents();
    o.window->repaint();
}

void BM_WizardPageChange(benchmark::State& bench)
{
    const int step = int(bench.range(0));
    OnboardingRig o;
    OnboardingView* view = o.open(false);
    // From the welcome screen (the lightest), so each figure is that of the
    // screen moved to.
    for (auto _ : bench) {
        bench.PauseTiming();
        showScreen(o, view, 0);
        bench.ResumeTiming();
        showScreen(o, view, step);
    }
    bench.SetLabel(QStringLiteral("step %1").arg(step).toStdString());
}
BENCHMARK(BM_WizardPageChange)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

// The wallpapers page until its scene has drawn its first frame: the
// preview is built after the page shows, so the page-change figure alone
// would leave it out.
void BM_WallpapersPageFirstSceneFrame(benchmark::State& bench)
{
    OnboardingRig o;
    OnboardingView* view = o.open(false);
    const int wallpapers = 4;
    for (auto _ : bench) {
        bench.PauseTiming();
        showScreen(o, view, 0);
        bench.ResumeTiming();
        showScreen(o, view, wallpapers);
        auto* page = qobject_cast<OnboardingWallpapersPage*>(view->content());
        auto* scene = page ? qobject_cast<LiveWallpaperView*>(page->sceneView()) : nullptr;
        QElapsedTimer guard;
        guard.start();
        while (scene && scene->framesPainted() == 0 && guard.elapsed() < 2000)
            QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_WallpapersPageFirstSceneFrame)->Unit(benchmark::kMillisecond);

void BM_WizardMemory(benchmark::State& bench)
{
    for (auto _ : bench) {
        OnboardingRig o;
        QCoreApplication::processEvents();
        const double before = residentMegabytes();
        OnboardingView* view = o.open(false);
        for (int step = 0; step < view->navigator().screenCount(); ++step)
            showScreen(o, view, step);
        bench.counters["rss_added_MB"] = residentMegabytes() - before;
    }
}
BENCHMARK(BM_WizardMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
