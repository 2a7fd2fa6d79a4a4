// Frame cost of the layer runtime on the software rasteriser, for the
// scenes of BenchScenes and the placeholder scene: per frame, the median
// and 90th percentile over 10 s of scene time at 30 frames per second,
// drawn as the wallpaper view draws (the picture kept, each frame redrawn
// where it visibly changed) and, for comparison, drawn whole. Run pinned to
// one core for the single-core figure:
//   taskset -c 3 bench_render --benchmark_filter=Kept
// Also one stroke of the jellies' outlines as that scene draws them each
// frame (strands, arms, bell; turned a little, on a full-screen frame), by
// the direct round-pen stroke and by QPainter's general stroker:
//   bench_render --benchmark_filter=Stroke
// And the yardstick the frame figures are read against: one whole-frame
// copy and one whole-frame blend on this machine, which is what a frame
// of the design's budget is counted in (bench_render --benchmark_filter=Pass).
#include "Render/LayerRenderer.h"
#include "Render/PixelOps.h"
#include "Render/StrokeRaster.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"
#include "Wallpapers/Scenes/Jellyfish.h"
#include "support/BenchScenes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace {

using SceneBuilder = std::function<std::shared_ptr<Layer>(const QSizeF&, double)>;

std::shared_ptr<Layer> placeholder(const QSizeF& size, double scale)
{
    return WallpaperScenes::build(LiveWallpaperID::tide, size, scale);
}

// Times every frame of 10 s of scene time (after the first, which builds
// the caches) and reports median and 90th percentile.
void frames(benchmark::State& state, const SceneBuilder& build, bool kept)
{
    const QSizeF size(double(state.range(0)), double(state.range(1)));
    const auto root = build(size, 1.0);
    LayerRenderer renderer(root);
    renderer.setBackground(0xff000000);
    QImage frame(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        renderer.render(painter, 0.0, renderer.damage(0.0, QTransform(), frame.rect()));
    }
    std::vector<double> times;
    double area = 0;
    int frameIndex = 1;
    for (auto _ : state) {
        const double t = 1.0 + (frameIndex++ % 300) / 30.0;
        const auto start = std::chrono::steady_clock::now();
        if (kept) {
            const QRegion region = renderer.damage(t, QTransform(), frame.rect());
            if (!region.isEmpty()) {
                QPainter painter(&frame);
                renderer.render(painter, t, region);
            }
            for (const QRect& rect : region)
                area += double(rect.width()) * rect.height();
        } else {
            QPainter painter(&frame);
            renderer.render(painter, t);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        benchmark::DoNotOptimize(frame.constBits());
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p90_ms"] = times[times.size() * 9 / 10];
    }
    state.counters["redrawn"] = area / double(std::max<size_t>(times.size(), 1)) / (size.width() * size.height());
    state.counters["layers"] = BenchScenes::layerCount(*root);
    state.counters["raster_MB"] = double(renderer.rasterBytes()) / (1024.0 * 1024.0);
}

void screens(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})->Args({2560, 1440})->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_PrimitivesKept(benchmark::State& state)
{
    frames(state, BenchScenes::primitives, true);
}
BENCHMARK(BM_PrimitivesKept)->Apply(screens);

void BM_PrimitivesWhole(benchmark::State& state)
{
    frames(state, BenchScenes::primitives, false);
}
BENCHMARK(BM_PrimitivesWhole)->Apply(screens);

void BM_HundredLayersKept(benchmark::State& state)
{
    frames(state, BenchScenes::hundredLayers, true);
}
BENCHMARK(BM_HundredLayersKept)->Apply(screens);

void BM_HundredLayersWhole(benchmark::State& state)
{
    frames(state, BenchScenes::hundredLayers, false);
}
BENCHMARK(BM_HundredLayersWhole)->Apply(screens);

void BM_ParticleSheetsKept(benchmark::State& state)
{
    frames(state, BenchScenes::particleSheets, true);
}
BENCHMARK(BM_ParticleSheetsKept)->Apply(screens);

void BM_PlaceholderKept(benchmark::State& state)
{
    frames(state, placeholder, true);
}
BENCHMARK(BM_PlaceholderKept)->Apply(screens);

// One full-screen pass of the two kinds every redrawn pixel costs at least
// once: a copy (the picture under what moved) and a blend (a piece over it).
void BM_FullScreenPass(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool blend = state.range(2) != 0;
    state.SetLabel(blend ? "blend" : "copy");
    QImage source(size, QImage::Format_ARGB32_Premultiplied);
    source.fill(QColor(120, 160, 200, 128));
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    for (auto _ : state) {
        if (blend)
            PixelOps::blend(frame, frame.rect(), source, QPoint(), 256);
        else
            PixelOps::copy(frame, frame.rect(), source, QPoint());
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_FullScreenPass)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({2560, 1440, 0})
    ->Args({2560, 1440, 1})
    ->Unit(benchmark::kMillisecond);

// Building the heavy scene and drawing its first frame (every raster made).
void BM_PrimitivesFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        LayerRenderer renderer(BenchScenes::primitives(QSizeF(1920, 1080), 1.0));
        QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        renderer.render(painter, 0.0);
    }
}
BENCHMARK(BM_PrimitivesFirstFrame)->Unit(benchmark::kMillisecond);

struct Outline {
    QPainterPath path;
    double width;
    QColor color;
};

// The sizes of a mid-sized jelly on a 1920-pixel-wide screen.
Outline outline(int which)
{
    const double s = 120;
    switch (which) {
    case 0:
        return {JelliesScene::strands(7, s, 2.2 * s, 0.16 * s, 0.7), 1.1, QColor(191, 230, 255, 71)};
    case 1:
        return {JelliesScene::strands(2, 0.3 * s, 1.21 * s, 0.08 * s, 1), 3.0, QColor(255, 170, 210, 77)};
    default:
        return {JelliesScene::bell(s, 0.62 * s), 1.2, QColor(221, 244, 255, 128)};
    }
}

const char* const names[] = {"strands", "arms", "bell"};

void stroke(benchmark::State& state, bool direct)
{
    const Outline o = outline(int(state.range(0)));
    state.SetLabel(names[state.range(0)]);
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(qRgba(8, 20, 40, 255));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(960.3, 300.6);
    painter.rotate(3.1);
    const QPen pen(o.color, o.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (auto _ : state) {
        if (!direct || !StrokeRaster::draw(painter, o.path, pen))
            painter.strokePath(o.path, pen);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_StrokeRaster(benchmark::State& state)
{
    stroke(state, true);
}
BENCHMARK(BM_StrokeRaster)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_QPainterStrokePath(benchmark::State& state)
{
    stroke(state, false);
}
BENCHMARK(BM_QPainterStrokePath)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
