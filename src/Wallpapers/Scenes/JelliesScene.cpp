/*
 * Builds the underwater scene as a stack of layers: gradient, surface glow, shafts, slow fine
 * motes, jellyfish, faster coarse motes, then the veil and grain. The helpers add looping
 * animations once and keep no state of their own. They take their random values from the canvas
 * generator in turn, so the order of the calls fixes both the painting order and the random
 * choices.
 */
#include "Wallpapers/Scenes/JelliesScene.h"

#include "Render/GradientLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <algorithm>
#include <cmath>

namespace JelliesScene {

namespace {

struct Jelly {
    double x; // fraction of the width
    double size; // units of u
    double period; // seconds per rise
    double phase;
    quint32 hue;
};

// The row order is also the painting order, largest first, and a lower count drops rows from the
// end. The x values all lie right of the veil, which ends at 0.45 of the width.
constexpr Jelly jellies[] = {
    {0.82, 92, 96, 0.10, 0xC9A6FF},
    {0.64, 70, 118, 0.45, 0x9FD8F5},
    {0.93, 54, 84, 0.70, 0xF2B6E0},
    {0.53, 44, 132, 0.85, 0x9FD8F5},
    {0.74, 38, 105, 0.30, 0xC9A6FF},
};

} // namespace

void shafts(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    SceneRNG& rng = canvas.rng();
    for (int i = 0; i < 5; ++i) {
        const double a = rng.range(-0.03, 0.03);
        // This is the width at the surface, and the lower end is spread times as wide: 50 points
        // with a spread of 3 end as 150. Outlines start 10 points above the canvas, so the top
        // edge stays out of sight.
        const double top = std::max(0.0, u * rng.range(30, 70));
        const double spread = rng.range(2.5, 4);
        const double lean = rng.range(-0.06, 0.02);
        const double end = rng.range(0.6, 0.95);
        const double x0 = w * (0.48 + 0.11 * i + a);
        const double x1 = x0 + w * lean;
        QPainterPath outline;
        outline.moveTo(x0 - top / 2, -10);
        outline.lineTo(x0 + top / 2, -10);
        outline.lineTo(x1 + top * spread / 2, end * h);
        outline.lineTo(x1 - top * spread / 2, end * h);
        outline.closeSubpath();
        auto shaft = canvas.gradientFill(outline,
            {{0, wpColor(0xBFE8FF, 0.13)}, {0.5, wpColor(0x9FD4F5, 0.05)}, {1, wpColor(0x9FD4F5, 0)}}, QPointF(0.5, 0),
            QPointF(0.5, 1));
        shaft->setRenderHint(Layer::RenderHint::soft);

        const double breath = rng.range(17, 31);
        wpAnimate(*shaft, "opacity", 0.35, 1.0, breath, true, WPAnim::ease(), rng.unit());
        const double swing = rng.range(37, 55);
        const double reach = std::max(0.0, 18 * u);
        wpAnimate(*shaft, "transform.translation.x", -reach, reach, swing, true, WPAnim::ease(), rng.unit());
    }
}

void particles(WallpaperCanvas& canvas, int count, double radiusLow, double radiusHigh, double alpha, double period)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    SceneRNG& rng = canvas.rng();
    const long long n = std::max<long long>(16, std::llround(canvas.detail() * count));

    // Every mote twice, one screen apart: after one period the lower copy
    // stands where the upper one began, so the rise loops seamlessly.
    QPainterPath sheetPath;
    for (long long i = 0; i < n; ++i) {
        const double x = w * rng.unit();
        const double y = h * rng.unit();
        const double rho = std::max(0.4, u * rng.range(radiusLow, radiusHigh));
        for (const double dy : {0.0, h})
            sheetPath.addEllipse(QRectF(x - rho, y + dy - rho, 2 * rho, 2 * rho));
    }

    // The sideways drift runs on the container and the rise on the sheet inside it, so each keeps
    // its own period: with a rise of 150 s the drift animation takes 45 s.
    auto container = std::make_shared<Layer>();
    container->setFrame(QRectF(0, 0, w, h));
    container->setContentsScale(canvas.scale());
    canvas.root()->addSublayer(container);
    auto sheet = canvas.shape(sheetPath, wpColor(0xCFEAFF, alpha), std::nullopt, 1.0, container.get());
    // The second copies reach down to 2 h, so the sheet has to be twice the canvas height.
    sheet->setFrame(QRectF(0, 0, w, 2 * h));
    sheet->setRenderHint(Layer::RenderHint::sprites);

    // The distance must equal the offset between the two copies, and the speed must be constant:
    // easing would make the motes slow down at each join.
    wpAnimate(*sheet, "transform.translation.y", 0.0, -h, period, false, WPAnim::linear(), rng.unit());
    const double reach = std::max(0.0, 12 * u);
    wpAnimate(*container, "transform.translation.x", -reach, reach, 0.3 * period, true, WPAnim::ease(), rng.unit());
}

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();

    canvas.linear(
        {{0, wpColor(0x0F3A5C)}, {0.35, wpColor(0x0A2848)}, {0.72, wpColor(0x061A31)}, {1, wpColor(0x030C1B)}},
        QPointF(0.5, 0), QPointF(0.5, 1));
    auto surface = canvas.glow(0x5DB3E0, QPointF(0.66 * w, -0.08 * h), 0.7 * w, 0.4 * h, 0.3);
    wpAnimate(*surface, "opacity", 0.75, 1.0, 29, true);

    shafts(canvas);
    particles(canvas, 120, 0.5, 1, 0.28, 150);
    // Small screens leave out the fifth jellyfish.
    const size_t count = canvas.detail() < 0.5 ? 4 : 5;
    for (size_t i = 0; i < count; ++i) {
        const Jelly& row = jellies[i];
        // The table size becomes the bell width in points: at u = 1 the first row gives 1.2 * 92 =
        // 110.4. The floor of 9 keeps the animals visible on tiny canvases.
        jelly(canvas, w * row.x, std::max(9.0, 1.2 * row.size * u), row.period, row.phase, row.hue);
    }
    // These motes are larger and cross the height in 95 s instead of 150, and they pass in front
    // of the jellyfish, which gives depth.
    particles(canvas, 40, 1.1, 1.9, 0.32, 95);

    canvas.linear({{0, wpColor(0x041120, 0.45)}, {1, wpColor(0x041120, 0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.45 * w, h));
    canvas.grain(0.045f);
}

} // namespace JelliesScene
