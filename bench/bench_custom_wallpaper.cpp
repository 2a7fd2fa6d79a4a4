// Cost of an animated SVG wallpaper at 1920x1080 on the software rasteriser,
// for the prompt-sized drawing of tests/fixtures/wallpapers/aurora-lake.svg:
//   Prepare  - drawing the still stretches and the moving elements once;
//   Frame    - one frame as the view draws it (only where something moved
//              since the frame 1/30 s before), over 20 s of animation;
//   Whole    - the whole document through Qt's renderer for each frame, the
//              way a plain SVG player would draw it, for comparison.
// The cached pictures' size is reported as the counter "cacheMB".
#include "Features/CustomWallpapers/SvgWallpaperPlayer.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// The source tree is KIVO_SOURCE_DIR, else the one this benchmark was built
// from (wherever its build folder lies).
QByteArray fixture()
{
    QString source = qEnvironmentVariable("KIVO_SOURCE_DIR");
    if (source.isEmpty())
        source = QStringLiteral(KIVO_BENCH_SOURCE_TREE);
    QFile file(source + QStringLiteral("/tests/fixtures/wallpapers/aurora-lake.svg"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture under %s", qPrintable(source));
    return file.readAll();
}

const QSize kScreen(1920, 1080);

void BM_Prepare(benchmark::State& state)
{
    const QByteArray svg = fixture();
    for (auto _ : state) {
        SvgWallpaperPlayer player(svg);
        player.prepare(kScreen);
        benchmark::DoNotOptimize(player.cachedBytes());
    }
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state)
{
    SvgWallpaperPlayer player(fixture());
    player.prepare(kScreen);
    QImage frame = player.frame(0);
    QPainter painter(&frame);
    double t = 0;
    for (auto _ : state) {
        const double next = t + 1.0 / 30;
        player.paint(painter, next, player.damage(t, next));
        t = next > 20 ? 0 : next;
    }
    state.counters["cacheMB"] = double(player.cachedBytes()) / (1024 * 1024);
    state.counters["layers"] = player.layerCount();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

void BM_Whole(benchmark::State& state)
{
    const QByteArray svg = fixture();
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SvgWallpaperPlayer::renderFlat(svg, kScreen, t));
        t += 1.0 / 30;
    }
}
BENCHMARK(BM_Whole)->Unit(benchmark::kMillisecond);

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
