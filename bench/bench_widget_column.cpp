// Cost of drawing the widget column again after a data change, in a 1920x1080
// desktop window with the widgets placed by default. A change reaches the
// column through the widget's own update and the layer's coalesced render, so
// the first benchmark times that whole path (value set, event loop turn,
// column drawn); the second times the drawing alone. Read the median:
//   bench_widget_column --benchmark_repetitions=10
#include "Core/BackgroundMode.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/RootWallpaperView.h"
#include "Surface/WidgetColumnLayer.h"

#include "Surface/WidgetViewFactory.h"
#include "Ui/BackgroundProviders.h"
#include "support/ProgramViews.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

struct Desktop {
    ProgramViews program;
    PreferencesStore& prefs = program.rig.prefs;
    AppState& state = program.rig.state;
    WidgetViewFactory& views = program.views;
    RootWallpaperView root {state, prefs, views, processSession().backgrounds()};

    Desktop()
    {
        prefs.setBackgroundMode(BackgroundMode::solid);
        root.resize(1920, 1080);
        root.reevaluate();
        settle();
        root.widgetLayer()->finishAnimations();
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

// The current-app line shows the frontmost app's name, so a new name is a data
// change the column must show.
void BM_ColumnRenderAfterDataChange(benchmark::State& bench)
{
    Desktop desktop;
    WidgetColumnLayer* layer = desktop.root.widgetLayer();
    int round = 0;
    for (auto _ : bench) {
        const int before = layer->renderCount();
        desktop.state.setCurrentAppName(QStringLiteral("Application %1").arg(++round));
        QElapsedTimer guard;
        guard.start();
        while (layer->renderCount() == before && guard.elapsed() < 1000)
            QCoreApplication::processEvents();
        if (layer->renderCount() == before) {
            bench.SkipWithError("the column was not drawn again after the data change");
            break;
        }
    }
}
BENCHMARK(BM_ColumnRenderAfterDataChange)->Unit(benchmark::kMillisecond);

void BM_ColumnRenderOnly(benchmark::State& bench)
{
    Desktop desktop;
    WidgetColumnLayer* layer = desktop.root.widgetLayer();
    for (auto _ : bench)
        layer->renderColumn();
    benchmark::DoNotOptimize(layer->columnImage().constBits());
}
BENCHMARK(BM_ColumnRenderOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
