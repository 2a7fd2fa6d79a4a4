// What each scene costs on the software rasteriser:
// building its tree, its first frame (every cache filled), and then every
// frame of 60 s of scene time at 30 frames per second drawn as the
// wallpaper view draws it (the picture kept, each frame redrawn where it
// visibly changed): median and 95th percentile, with the memory the cached
// rasters hold. For the single-core figures run it pinned to one core:
//   taskset -c 3 bench_scene_frames
#include "Core/LiveWallpaperID.h"
#include "Render/LayerRenderer.h"
#include "Render/TileDamage.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

const std::vector<LiveWallpaperID>& scenes()
{
    return allCasesOf<LiveWallpaperID>();
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

LiveWallpaperID sceneOf(const benchmark::State& state)
{
    return scenes()[size_t(state.range(0))];
}

// One iteration per frame: 1800 frames are 60 s at 30 frames per second.
void BM_SceneFrames(benchmark::State& state)
{
    const LiveWallpaperID scene = sceneOf(state);
    const QSizeF size(double(state.range(1)), double(state.range(2)));
    state.SetLabel(rawValue(scene).toStdString());

    const auto buildStart = Clock::now();
    const auto root = WallpaperScenes::build(scene, size, 1.0);
    const double buildMs = millisecondsSince(buildStart);

    LayerRenderer renderer(root);
    renderer.setBackground(0xff000000);
    QImage frame(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    const auto firstStart = Clock::now();
    {
        QPainter painter(&frame);
        renderer.render(painter, 0.0, renderer.damage(0.0, QTransform(), frame.rect()));
    }
    const double firstMs = millisecondsSince(firstStart);

    std::vector<double> times;
    times.reserve(1800);
    int index = 1;
    double area = 0;
    double rects = 0;
    for (auto _ : state) {
        const double t = index++ / 30.0;
        const auto start = Clock::now();
        const QRegion region = renderer.damage(t, QTransform(), frame.rect());
        if (!region.isEmpty()) {
            QPainter painter(&frame);
            renderer.render(painter, t, region);
        }
        const double ms = millisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        for (const QRect& rect : region)
            area += double(rect.width()) * rect.height();
        rects += double(TileDamage::regroup(region, frame.rect()).size());
        benchmark::DoNotOptimize(frame.constBits());
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    }
    state.counters["build_ms"] = buildMs;
    state.counters["first_ms"] = firstMs;
    state.counters["cached_MB"] = double(renderer.rasterBytes()) / (1024.0 * 1024.0);
    state.counters["rects"] = rects / double(std::max<size_t>(times.size(), 1));
    state.counters["redrawn"] = area / double(std::max<size_t>(times.size(), 1)) / (size.width() * size.height());
}

void scenesAndScreens(benchmark::internal::Benchmark* b)
{
    for (int scene = 0; scene < int(scenes().size()); ++scene) {
        b->Args({scene, 1920, 1080});
        b->Args({scene, 2560, 1440});
    }
    b->ArgNames({"scene", "w", "h"})->Iterations(1800)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SceneFrames)->Apply(scenesAndScreens);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // As in the program: the raster engine's fills run on this thread
    // instead of being handed to pooled threads (see KivoApplication::run).
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
