// One desktop-pet frame at the largest size, per style: the motion's step,
// the frame, the rig and the painter, drawn into a canvas of the size the
// stage repaints (3 x 1.75 pet heights), drawn as the stage draws it, for
// every species walking in every style (the median of many frames at 60 per
// second). Budget: 1 ms median per frame. The CPU column is the whole
// process's, so work the raster engine hands to other threads counts; the
// machine is shared, so read that column, not the wall time.
//   bench_pet --benchmark_filter=Frame/dog
#include "Core/PetKind.h"
#include "Core/PetStyle.h"
#include "Features/Pet/PetCanvas.h"
#include "Features/Pet/PetMotion.h"
#include "Features/Pet/PetPainter.h"
#include "Features/Pet/SystemPetRandom.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr double kHeight = 112;

void BM_Frame(benchmark::State& bench, PetKind kind, PetStyle style)
{
    SystemPetRandom random;
    PetMotion motion(kind, random);
    const double unit = kHeight * motion.species().scale;
    motion.setUnit(unit);
    motion.setRange(0, 1e6);
    motion.place(1000, true, 0);
    motion.perform(PetMotion::Act::drinkWater); // a walk toward the centre, far away
    const PetPainter painter(kind, style, {0.45, 0.6, 1.0});
    const QRectF area(0, 0, std::ceil(3 * kHeight), std::ceil(1.75 * kHeight));
    const QPointF origin(area.width() / 2, area.height() - 0.12 * kHeight);
    PetCanvas canvas;
    for (auto _ : bench) {
        motion.step(1.0 / 60, false);
        canvas.draw(painter, motion.species(), motion.frame(), origin, unit, area, 1);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    for (PetKind kind : allCasesOf<PetKind>()) {
        for (PetStyle style : allCasesOf<PetStyle>()) {
            const QString name = QStringLiteral("BM_Frame/") + rawValue(kind) + QLatin1Char('/') + rawValue(style);
            benchmark::RegisterBenchmark(name.toStdString().c_str(), BM_Frame, kind, style)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true)
                ->MeasureProcessCPUTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
