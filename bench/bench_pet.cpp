// One desktop-pet frame at the largest size, per style: the motion's step,
// the frame, the rig and the painter, drawn into a canvas of the size the
// stage repaints (3 x 1.75 pet heights), for every species walking in every
// style (the median of many frames at 60 per second). Budget: 1 ms median
// per frame; the machine is shared, so read the CPU column.
//   bench_pet --benchmark_filter=Frame/dog
#include "Core/PetKind.h"
#include "Core/PetStyle.h"
#include "Features/Pet/PetMotion.h"
#include "Features/Pet/PetPainter.h"
#include "Features/Pet/PetRig.h"
#include "Features/Pet/SystemPetRandom.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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
    QImage canvas(int(std::ceil(3 * kHeight)), int(std::ceil(1.75 * kHeight)), QImage::Format_ARGB32_Premultiplied);
    const QPointF origin(canvas.width() / 2.0, canvas.height() - 0.12 * kHeight);
    for (auto _ : bench) {
        motion.step(1.0 / 60, false);
        const PetFrame frame = motion.frame();
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        const PetParts parts = PetRig::build(motion.species(), frame, origin, unit);
        painter.draw(parts, frame.blink, p);
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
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
                ->ReportAggregatesOnly(true);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
