/*
 * Paints a desert under a low sun from back to front: sky, sun, birds, then five rows of dunes
 * from far to near. dune returns three paths per row, which build fills as the body, darkens as
 * the shaded side and strokes as the lit crest. The bodies are also collected into one path that
 * masks a glow sweeping over the sand. Birds and dunes draw from the same generator, so their
 * order fixes the shapes. Inside this namespace Layer means a row of dunes, and ::Layer is the
 * render layer.
 */
#include "Wallpapers/Scenes/DunesScene.h"

#include "Render/GradientLayer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneEasing.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <algorithm>
#include <cmath>

namespace DunesScene {

namespace {

// From far to near: baselines sink, colours darken and crests become fewer, so near dunes are
// broader and cover the feet of those behind.
constexpr Layer rows[] = {
    {0.63, 0.040, 4, 0xDE8E66, 0xC07058, 0.18},
    {0.70, 0.055, 3, 0xC06A50, 0x934A44, 0.24},
    {0.78, 0.065, 3, 0x92463F, 0x683037, 0.30},
    {0.87, 0.070, 2, 0x5E2A39, 0x43202F, 0.34},
    {0.97, 0.060, 2, 0x341726, 0x240F1C, 0.30},
};

void sun(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const QPointF centre(0.77 * w, 0.53 * h);
    auto glow = canvas.glow(0xFF9250, centre, 0.6 * w, 0.42 * h, 0.36);
    wpAnimate(*glow, "opacity", 0.85, 1.0, 15, true);
    const double core = std::max(0.0, 260 * u);
    auto coreGlow = canvas.glow(0xFFC47C, centre, core, core, 0.55);
    wpAnimate(*coreGlow, "transform.scale", 0.95, 1.06, 11, true);
    const double radius = std::max(3.0, 44 * u);
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    // Added after both glows, so the disc keeps a sharp edge on top of them.
    canvas.gradientFill(disc, {{0, wpColor(0xFFF6D8)}, {1, wpColor(0xFFD794)}}, QPointF(0.5, 0), QPointF(0.5, 1));
}

} // namespace

// Uses two layers per bird: the outer one travels and fades, the inner one flaps, so the flap's
// scaling does not affect the flight path.
void birds(WallpaperCanvas& canvas, const QPointF& around)
{
    const double w = canvas.size().width();
    const double u = canvas.u();
    SceneRNG& rng = canvas.rng();
    for (int i = 0; i < 3; ++i) {
        const double z = std::max(1.2, u * rng.range(5, 8));
        QPainterPath wings;
        // The wings are drawn around (0, 0), where they meet; the tips lie 0.35 z above that
        // point.
        wings.moveTo(-z, -0.35 * z);
        wings.quadTo(-0.5 * z, -0.55 * z, 0, 0);
        wings.quadTo(0.5 * z, -0.55 * z, z, -0.35 * z);

        auto bird = std::make_shared<::Layer>();
        bird->setFrame(QRectF(0, 0, 1, 1));
        bird->setContentsScale(canvas.scale());
        canvas.root()->addSublayer(bird);
        auto shape = canvas.shape(wings, std::nullopt, wpColor(0x2A1426, 0.75), std::max(0.5, 1.3 * u), bird.get());
        // A frame of one point keeps the pivot of the flap next to the point where the wings meet.
        // With a frame as large as the canvas the bird would jump about as it scaled.
        shape->setFrame(QRectF(0, 0, 1, 1));

        const double flap = rng.range(0.7, 1.0);
        // Scaling down to -0.4 takes the wings through flat to a shallow mirrored pose, which
        // reads as a downstroke.
        wpAnimate(*shape, "transform.scale.y", 1.0, -0.4, flap, true, WPAnim::ease(), rng.unit());

        // All three fly in step, each a little right of and below the last.
        const QPointF from(around.x() + 0.22 * w + 26 * u * i, around.y() + 14 * u * i);
        const QPointF to(around.x() - 0.12 * w + 26 * u * i, around.y() - 30 * u + 14 * u * i);
        // The bird arrives after 56 of the 70 s and waits there until the cycle ends. Beginning at
        // -22 s puts it about 39 % along its way, fully visible, when the scene starts.
        wpKeyframes(*bird, "position", {from, to, to}, std::vector<double> {0, 0.8, 1}, 70,
            KeyframeAnimation::CalculationMode::linear, WPAnim::linear())
            ->setBeginTime(-22);
        // Must keep the same length and begin time as the flight. The bird has faded out by 0.8,
        // just as it arrives, so its return to the start is not seen.
        wpKeyframes(*bird, "opacity", {0.0, 1.0, 1.0, 0.0, 0.0}, std::vector<double> {0, 0.08, 0.68, 0.8, 1}, 70,
            KeyframeAnimation::CalculationMode::linear, WPAnim::linear())
            ->setBeginTime(-22);
    }
}

// Walks from left to right, one crest at a time, and adds the same slopes to the body and, in
// part, to the crest and shading paths. The row must have at least one crest, since the step
// divides by that number.
DunePaths dune(WallpaperCanvas& canvas, const Layer& layer)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    SceneRNG& rng = canvas.rng();
    const double B = h * layer.baseY;
    const double A = h * layer.amplitude;
    // Begins at -0.15 w and covers 1.3 w on average. Even if every step came out at its shortest,
    // 0.9, the row would still end at 1.02 w, beyond the right edge.
    const double step = 1.3 * w / layer.crests;

    DunePaths paths;
    double x = -0.15 * w;
    double y = B + 0.25 * A;
    paths.body.moveTo(x, h + 4);
    paths.body.lineTo(x, y);
    for (int crest = 0; crest < layer.crests; ++crest) {
        // Four draws per crest, in this order: crest position, height, trough position, trough
        // depth.
        const double cx = x + step * rng.range(0.3, 0.45);
        const double g = rng.range(0.7, 1.15);
        const double nx = x + step * rng.range(0.9, 1.1);
        const double ny = B + A * rng.range(0.1, 0.35);
        // Crests on the left are lower; full height from 55 % of the width.
        const double t = std::clamp(cx / (0.55 * w), 0.0, 1.0);
        // With h = 1000, the far row and g = 1, the crest lies at 630 - 40 * 0.55 = 608 at the
        // left edge and at 590 from 0.55 w on.
        const double cy = B - A * g * (0.55 + 0.45 * SceneEasing::smoothstep(t));
        const double dx1 = cx - x;
        const double dy1 = y - cy;
        const double dx2 = nx - cx;

        // rise1 is level with the trough before it and fall2 with the one after, so slopes join
        // smoothly in the troughs. At the crest the climb arrives steeply and the fall starts
        // almost flat, which leaves a sharp edge.
        const QPointF rise1(x + 0.55 * dx1, y);
        const QPointF rise2(cx - 0.12 * dx1, cy + 0.3 * dy1);
        const QPointF top(cx, cy);
        const QPointF fall1(cx + 0.25 * dx2, cy + 0.05 * (ny - cy));
        const QPointF fall2(nx - 0.4 * dx2, ny);
        const QPointF trough(nx, ny);
        paths.body.cubicTo(rise1, rise2, top);
        paths.body.cubicTo(fall1, fall2, trough);

        // The lit crest: the first half of the falling slope.
        const QPointF q1 = (top + fall1) / 2;
        const QPointF q2 = (top + 2 * fall1 + fall2) / 4;
        const QPointF q3 = (top + 3 * fall1 + 3 * fall2 + trough) / 8;
        paths.crests.moveTo(top);
        paths.crests.cubicTo(q1, q2, q3);

        // Higher crests cast deeper shade. With h = 1000 and a climb of 50 the depth is 20 + 80 =
        // 100, and p lies 55 below the left trough.
        const double depth = 0.02 * h + 1.6 * dy1;
        const QPointF p(x + 0.3 * dx1, y + 0.55 * depth);
        paths.shading.moveTo(x, y);
        paths.shading.cubicTo(rise1, rise2, top);
        // From the crest the outline drops into the body down to p, then curves back to the trough
        // where it started.
        paths.shading.cubicTo(
            QPointF(cx + 0.12 * dx2, cy + 0.45 * depth), QPointF(p.x() + 0.45 * dx1, p.y() + 0.05 * depth), p);
        paths.shading.quadTo(QPointF(x + 0.05 * dx1, y + 0.2 * depth), QPointF(x, y));
        paths.shading.closeSubpath();

        x = nx;
        y = ny;
    }
    // Extends the last trough level to at least 1.15 w before closing the body 4 points below the
    // canvas.
    const double end = std::max(x, 1.15 * w);
    paths.body.lineTo(end, y);
    paths.body.lineTo(end, h + 4);
    paths.body.closeSubpath();
    return paths;
}

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();

    // The sky ends at 0.68 h. The deepest trough of the far row is at 0.63 h + 0.35 * 0.04 h =
    // 0.644 h, so sand hides that lower edge.
    canvas.linear({{0, wpColor(0x1E1230)}, {0.3, wpColor(0x4A2645)}, {0.55, wpColor(0x94484E)},
                      {0.8, wpColor(0xDA8558)}, {1, wpColor(0xF0AC68)}},
        QPointF(0.5, 0), QPointF(0.5, 1), QRectF(0, 0, w, 0.68 * h));
    sun(canvas);
    birds(canvas, QPointF(0.66 * w, 0.3 * h));

    QPainterPath sand;
    int index = 0;
    // Rows must be painted in table order, since each covers part of the one before.
    for (const Layer& row : rows) {
        const DunePaths paths = dune(canvas, row);
        sand.addPath(paths.body);
        canvas.gradientFill(
            paths.body, {{0, wpColor(row.top)}, {1, wpColor(row.bottom)}}, QPointF(0.5, 0), QPointF(0.5, 1));
        canvas.shape(paths.shading, wpColor(0x2A0F22, row.shade));
        // The highlight fades towards the viewer, from alpha 0.32 on the first row to 0.12 on the
        // fifth. The formula would turn negative from an eighth row on.
        canvas.shape(paths.crests, std::nullopt, wpColor(0xFFD9A0, 0.32 - 0.05 * index), std::max(0.5, 1.4 * u));
        // Added after the far row only, so the nearer rows are painted over the lower part of this
        // bright band.
        if (index == 0)
            canvas.glow(0xFFC08A, QPointF(0.7 * w, 0.63 * h), 0.7 * w, 0.05 * h, 0.3);
        ++index;
    }

    // One glow under one mask of all the sand, rather than one per dune.
    auto holder = std::make_shared<::Layer>();
    holder->setFrame(QRectF(0, 0, w, h));
    holder->setContentsScale(canvas.scale());
    canvas.root()->addSublayer(holder);
    auto mask = std::make_shared<ShapeLayer>();
    mask->setFrame(QRectF(0, 0, w, h));
    mask->setPath(sand);
    mask->setFillColor(wpColor(0x000000));
    mask->setContentsScale(canvas.scale());
    holder->setMask(mask);
    // The holder must be the parent, because its mask is what confines the glow to the sand and
    // keeps it off the sky.
    auto sheen = canvas.glow(0xFFD08A, QPointF(0.65 * w, 0.8 * h), 0.22 * w, 0.38 * h, 0.2, 0.0, holder.get());
    // Sweeps the centre from 0.42 w to just beyond the right edge, away from the darkened left
    // side.
    wpAnimate(*sheen, "position.x", 0.42 * w, 1.05 * w, 42, true);

    canvas.linear({{0, wpColor(0x1A0E22, 0.5)}, {1, wpColor(0x1A0E22, 0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.5 * w, h));
    canvas.grain(0.05f);
}

} // namespace DunesScene
