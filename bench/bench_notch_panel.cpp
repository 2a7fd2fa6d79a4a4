// The notch panel's open spring at its largest content: every widget kind
// placed in the notch on a 2560 x 1440 screen (the content is taller than
// the panel may be, so it is scaled down and the panel takes its whole
// room). Each iteration draws every frame of the open spring and of the
// content's reveal, 60 a second, into the window's backing image, as the
// panel's window would; reports the slowest and the median frame.
//   bench_notch_panel --benchmark_repetitions=5
#include "Catalogue/WidgetKind.h"
#include "Core/BackgroundMode.h"
#include "Core/WidgetPlacement.h"
#include "Features/Notch/NotchAnimator.h"
#include "Features/Notch/NotchGeometry.h"
#include "Features/Notch/NotchPanelModel.h"
#include "Features/Notch/NotchPanelView.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WallpaperContentView.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/BackgroundProviders.h"

#include "support/ProgramViews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void BM_OpenSpringFrames(benchmark::State& bench)
{
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    AppState state;
    prefs.setBackgroundMode(BackgroundMode::solid);
    for (const WidgetKind kind : WidgetKinds::allCases())
        prefs.set(kind, WidgetPlacement::notch);

    const QRect screen(0, 0, 2560, 1440);
    const NotchGeometry geometry = NotchGeometry::measure(screen, screen);
    NotchPanelModel model(geometry);
    const QSize window(int(geometry.maxPanelSize.width()) + 88, int(geometry.maxPanelSize.height()) + 44);
    ProgramViews program(&state);
    BackgroundProviders backgrounds;
    NotchPanelView view(state, prefs, backgrounds, model, program.views, nullptr, window);
    view.resize(window);
    model.setContentMounted(true);
    settle();
    model.setPhase(NotchPanelModel::Phase::peek, NotchMotion::Kind::none);
    settle();

    QImage frame(window, QImage::Format_ARGB32_Premultiplied);
    const double spring = NotchMotion::duration(NotchMotion::Kind::openSpring);
    const double reveal = 0.07 + 0.3;
    const double span = std::max(spring, reveal);
    std::vector<double> frames;
    for (auto _ : bench) {
        model.setPhase(NotchPanelModel::Phase::peek, NotchMotion::Kind::none);
        model.setPhase(NotchPanelModel::Phase::open, NotchMotion::Kind::openSpring);
        for (double t = 0; t <= span + 1e-9; t += 1.0 / 60) {
            QElapsedTimer timer;
            timer.start();
            view.shapeAnimator().step(t);
            view.revealAnimator().step(t);
            Q_EMIT view.shapeAnimator().frame();
            frame.fill(Qt::transparent);
            QPainter painter(&frame);
            view.render(&painter);
            painter.end();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(frames.begin(), frames.end());
    bench.counters["frames"] = double(frames.size());
    bench.counters["max_frame_ms"] = frames.empty() ? 0 : frames.back();
    bench.counters["median_frame_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    bench.counters["content_w"] = model.contentSize().width();
    bench.counters["content_h"] = model.contentSize().height();
    bench.counters["fit_scale"] = model.fitScale();
    bench.counters["open_w"] = model.openSize().width();
    bench.counters["open_h"] = model.openSize().height();
}
BENCHMARK(BM_OpenSpringFrames)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
