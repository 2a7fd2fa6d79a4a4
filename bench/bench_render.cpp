// Frame cost of the layer runtime on the software rasteriser, on scenes of
// canvas primitives: a night sky with a hundred small moving layers, and a
// heavy scene of large soft glows that drift and pulse, star groups,
// tumbling petals, a masked sheen, a morphing wave and grain. Each is timed
// drawn whole and drawn only where it changed (as the wallpaper view does). Run pinned to one core for the single-core
// figure:
//   taskset -c 0 bench_render --benchmark_repetitions=10
#include "Render/GradientLayer.h"
#include "Render/LayerRenderer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPPath.h"
#include "Wallpapers/Engine/WPStars.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

const QSizeF screenSize(1920, 1080);

std::shared_ptr<Layer> primitivesScene(int* layerCount)
{
    WallpaperCanvas canvas(screenSize, 1.0, 0x5EED);
    SceneRNG& rng = canvas.rng();
    const double w = screenSize.width();
    const double h = screenSize.height();
    canvas.linear({{0, QColor(0x14, 0x12, 0x3A)}, {0.6, QColor(0x30, 0x24, 0x55)}, {1, QColor(0x0A, 0x0C, 0x24)}},
        QPointF(0.5, 0), QPointF(0.5, 1));
    WPStars::add(canvas, QRectF(0, 0, w, 0.6 * h), 160, 6, 1.5, 0.8, 0xFFFFFF);
    for (int i = 0; i < 30; ++i) {
        auto glow = canvas.glow(0xFFB08A, QPointF(rng.range(0, w), rng.range(0, h)), rng.range(40, 400),
            rng.range(40, 300), rng.range(0.1, 0.3));
        if (i % 2 == 0)
            wpAnimate(*glow, QStringLiteral("opacity"), 1.0, 0.4, rng.range(8, 20), true, WPAnim::ease(), rng.unit());
        else
            wpAnimate(*glow, QStringLiteral("transform.translation.x"), -40.0, 40.0, rng.range(20, 60), true,
                WPAnim::ease(), rng.unit());
    }
    for (int row = 0; row < 3; ++row) {
        std::vector<QPointF> ridge;
        for (int k = 0; k <= 36; ++k)
            ridge.emplace_back(w * k / 36.0, h * (0.75 + 0.08 * row) - rng.range(0, 0.06 * h));
        canvas.gradientFill(WPPath::ridge(ridge, h + 4, true),
            {{0, QColor(0xC0, 0xA4, 0xD0)}, {1, QColor(0x40, 0x30, 0x60)}}, QPointF(0.5, 0), QPointF(0.5, 1));
    }
    QPainterPath petal;
    petal.addEllipse(QRectF(0, 0, 13, 17));
    for (int i = 0; i < 40; ++i) {
        auto drift = std::make_shared<Layer>();
        drift->setAnchorPoint(QPointF(0, 0));
        drift->setFrame(QRectF(0, 0, 13, 17));
        canvas.root()->addSublayer(drift);
        auto shape = canvas.shape(petal, QColor(0xF7, 0xB6, 0xC8), std::nullopt, 1, drift.get());
        const double x0 = rng.range(0.5 * w, w);
        wpKeyframes(*drift, QStringLiteral("position"),
            {QPointF(x0, -20), QPointF(x0 - 0.3 * w, 0.5 * h), QPointF(x0 - 0.6 * w, h + 20)}, std::nullopt,
            rng.range(18, 30), KeyframeAnimation::CalculationMode::cubic, std::nullopt, rng.unit());
        wpAnimate(*shape, QStringLiteral("transform.rotation.z"), 0.0, 2 * M_PI, rng.range(5, 10), false,
            WPAnim::linear(), rng.unit());
    }
    // A sheen under a static mask and a wave whose outline morphs.
    auto holder = std::make_shared<Layer>();
    holder->setAnchorPoint(QPointF(0, 0));
    holder->setFrame(QRectF(0, 0, w, h));
    auto mask = std::make_shared<ShapeLayer>();
    mask->setAnchorPoint(QPointF(0, 0));
    mask->setFrame(QRectF(0, 0, w, h));
    QPainterPath sand;
    sand.addRect(QRectF(0, 0.7 * h, w, 0.3 * h));
    mask->setPath(sand);
    holder->setMask(mask);
    canvas.root()->addSublayer(holder);
    auto sheen = canvas.glow(0xFFD08A, QPointF(0.65 * w, 0.8 * h), 0.22 * w, 0.38 * h, 0.2, 0, holder.get());
    wpAnimate(*sheen, QStringLiteral("position.x"), 0.42 * w, 1.05 * w, 42, true);
    QPainterPath low = WPPath::ridge({{0, 0.9 * h}, {0.5 * w, 0.88 * h}, {w, 0.9 * h}}, h, true);
    QPainterPath high = WPPath::ridge({{0, 0.86 * h}, {0.5 * w, 0.9 * h}, {w, 0.87 * h}}, h, true);
    auto wave = canvas.shape(low, QColor(0x10, 0x20, 0x40, 200));
    wpKeyframes(*wave, QStringLiteral("path"), {low, high, low}, std::nullopt, 12,
        KeyframeAnimation::CalculationMode::linear, WPAnim::ease());
    canvas.linear({{0, QColor(13, 15, 39, 115)}, {1, QColor(13, 15, 39, 0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.45 * w, h));
    canvas.grain(0.04f);
    if (layerCount) {
        int count = 0;
        std::function<void(const Layer&)> visit = [&](const Layer& layer) {
            ++count;
            for (const auto& child : layer.sublayers())
                visit(*child);
        };
        visit(*canvas.root());
        *layerCount = count;
    }
    return canvas.root();
}

// A night sky with a hundred small moving things, the shape most scenes
// have: a static backdrop (one screen-sized raster), 60 drifting fireflies,
// 30 tumbling petals and 10 breathing glows, all cached rasters.
std::shared_ptr<Layer> hundredLayersScene(int* layerCount)
{
    WallpaperCanvas canvas(screenSize, 1.0, 0xF17E);
    SceneRNG& rng = canvas.rng();
    const double w = screenSize.width();
    const double h = screenSize.height();
    canvas.linear({{0, QColor(0x0B, 0x14, 0x2A)}, {1, QColor(0x1E, 0x2C, 0x3A)}}, QPointF(0.5, 0), QPointF(0.5, 1));
    WPStars::add(canvas, QRectF(0, 0, w, 0.5 * h), 120, 4, 1.2, 0.7, 0xFFFFFF);
    std::vector<QPointF> hills;
    for (int k = 0; k <= 24; ++k)
        hills.emplace_back(w * k / 24.0, h * 0.8 - rng.range(0, 0.08 * h));
    canvas.gradientFill(WPPath::ridge(hills, h + 4, true),
        {{0, QColor(0x12, 0x22, 0x1C)}, {1, QColor(0x06, 0x0C, 0x0A)}}, QPointF(0.5, 0), QPointF(0.5, 1));
    for (int i = 0; i < 10; ++i) {
        auto glow = canvas.glow(0x9FD8FF, QPointF(rng.range(0, w), rng.range(0, 0.7 * h)), rng.range(60, 160),
            rng.range(60, 160), rng.range(0.08, 0.2));
        wpAnimate(*glow, QStringLiteral("opacity"), 1.0, 0.5, rng.range(8, 16), true, WPAnim::ease(), rng.unit());
    }
    for (int i = 0; i < 60; ++i) {
        const double r = rng.range(12, 30);
        auto fly = canvas.glow(0xE8FF9A, QPointF(rng.range(0, w), rng.range(0.4 * h, h)), r, r, 0.7);
        wpAnimate(*fly, QStringLiteral("transform.translation.x"), -60.0, 60.0, rng.range(6, 14), true, WPAnim::ease(),
            rng.unit());
        wpAnimate(*fly, QStringLiteral("transform.translation.y"), -30.0, 30.0, rng.range(5, 11), true, WPAnim::ease(),
            rng.unit());
    }
    QPainterPath petal;
    petal.addEllipse(QRectF(0, 0, 13, 17));
    for (int i = 0; i < 30; ++i) {
        auto shape = canvas.shape(petal, QColor(0xF7, 0xB6, 0xC8));
        shape->setPosition(QPointF(rng.range(0, w), rng.range(0, h)));
        wpAnimate(*shape, QStringLiteral("transform.translation.y"), 0.0, 200.0, rng.range(10, 20), true,
            WPAnim::linear(), rng.unit());
        wpAnimate(*shape, QStringLiteral("transform.rotation.z"), 0.0, 2 * M_PI, rng.range(5, 10), false,
            WPAnim::linear(), rng.unit());
    }
    if (layerCount) {
        int count = 0;
        std::function<void(const Layer&)> visit = [&](const Layer& layer) {
            ++count;
            for (const auto& child : layer.sublayers())
                visit(*child);
        };
        visit(*canvas.root());
        *layerCount = count;
    }
    return canvas.root();
}

void frameLoop(benchmark::State& state, const std::shared_ptr<Layer>& scene, bool damaged)
{
    LayerRenderer renderer(scene);
    QImage frame(screenSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&frame);
        renderer.render(warm, 0.0); // rasterises the caches
    }
    double t = 1.0;
    double area = 0;
    for (auto _ : state) {
        const QRegion region = damaged ? renderer.damage(t, QTransform(), frame.rect()) : QRegion(frame.rect());
        if (!region.isEmpty()) {
            QPainter painter(&frame);
            renderer.render(painter, t, region);
        }
        for (const QRect& rect : region)
            area += double(rect.width()) * rect.height();
        t += 1.0 / 30.0;
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["rasters"] = renderer.rasterCount();
    state.counters["redrawn"] = area / double(state.iterations()) / (screenSize.width() * screenSize.height());
}

void BM_HundredLayersFrame(benchmark::State& state)
{
    int layers = 0;
    const auto scene = hundredLayersScene(&layers);
    frameLoop(state, scene, false);
    state.counters["layers"] = layers;
}
BENCHMARK(BM_HundredLayersFrame)->Unit(benchmark::kMillisecond);

void BM_HundredLayersDamagedFrame(benchmark::State& state)
{
    frameLoop(state, hundredLayersScene(nullptr), true);
}
BENCHMARK(BM_HundredLayersDamagedFrame)->Unit(benchmark::kMillisecond);

void BM_CompositeFrame(benchmark::State& state)
{
    int layers = 0;
    LayerRenderer renderer(primitivesScene(&layers));
    QImage frame(screenSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&frame);
        renderer.render(warm, 0.0); // rasterises the caches
    }
    double t = 1.0;
    for (auto _ : state) {
        QPainter painter(&frame);
        renderer.render(painter, t);
        t += 1.0 / 30.0;
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["layers"] = layers;
    state.counters["rasters"] = renderer.rasterCount();
}
BENCHMARK(BM_CompositeFrame)->Unit(benchmark::kMillisecond);

// The same scene as a wallpaper view draws it: the frame is kept, and each
// frame redraws only the pixels the renderer reports as changed.
void BM_DamagedFrame(benchmark::State& state)
{
    frameLoop(state, primitivesScene(nullptr), true);
}
BENCHMARK(BM_DamagedFrame)->Unit(benchmark::kMillisecond);

void BM_FirstFrameWithCaches(benchmark::State& state)
{
    for (auto _ : state) {
        LayerRenderer renderer(primitivesScene(nullptr));
        QImage frame(screenSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        renderer.render(painter, 0.0);
    }
}
BENCHMARK(BM_FirstFrameWithCaches)->Unit(benchmark::kMillisecond);

// A canvas with the noise tile and grain, built and drawn once.
void BM_CanvasWithNoiseAndGrain(benchmark::State& state)
{
    for (auto _ : state) {
        const auto tile = WallpaperCanvas::makeNoiseTile();
        benchmark::DoNotOptimize(tile);
        WallpaperCanvas canvas(screenSize, 1.0, 7);
        canvas.linear({{0, Qt::black}, {1, Qt::darkBlue}}, QPointF(0.5, 0), QPointF(0.5, 1));
        canvas.grain(0.05f);
        LayerRenderer renderer(canvas.root());
        QImage frame(screenSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        renderer.render(painter, 0.0);
    }
}
BENCHMARK(BM_CanvasWithNoiseAndGrain)->Unit(benchmark::kMillisecond);

void BM_PlaceholderSceneFrame(benchmark::State& state)
{
    LayerRenderer renderer(WallpaperScenes::build(LiveWallpaperID::tide, screenSize, 1.0));
    QImage frame(screenSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&frame);
        renderer.render(warm, 0.0);
    }
    double t = 1.0;
    for (auto _ : state) {
        QPainter painter(&frame);
        renderer.render(painter, t);
        t += 1.0 / 30.0;
    }
}
BENCHMARK(BM_PlaceholderSceneFrame)->Unit(benchmark::kMillisecond);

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
