/*
 * Stacks a rainy lake from back to front around one horizon line H at 0.6 of the height: sky,
 * water, far shore, lights, rings and rain. The helpers take their random values from the canvas's
 * single generator, so the order of their calls and of the draws inside them decides the picture.
 * Element counts scale with the canvas's detail through three functions that also set a minimum.
 */
#include "Wallpapers/Scenes/RainScene.h"

#include "Render/GradientLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneEasing.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WPPath.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/SceneLayers.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace RainScene {

namespace {

const std::vector<quint32> kLightColors = {0xFFB86B, 0xFFD49A, 0xFFC27E, 0xFFE2B5};

void farShore(WallpaperCanvas& canvas, double H)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const ValueNoise1D noise(rng, 128);
    const double o = rng.range(0, 50);
    std::vector<QPointF> points;
    points.reserve(121);
    for (int j = 0; j <= 120; ++j) {
        const double x = (w + 40) * j / 120 - 20;
        // Dividing by w spreads the same 14 noise units over any canvas width, so the shore keeps
        // its character at every size.
        const double t = o + (14 / w) * x;
        const double n = noise.octaves(t, 29.2, 4);
        const double k = std::clamp((x / w - 0.3) / (0.95 - 0.3), 0.0, 1.0);
        const double s = SceneEasing::smoothstep(k);
        // The shore rises towards the right: its height factor goes from 0.012 h left of 0.3 w to
        // 0.042 h right of 0.95 w. With h = 900 that is 10.8 and 37.8, each multiplied by the
        // noise.
        points.emplace_back(x, H + 1 - h * (0.012 + 0.03 * s) * n);
    }
    const QPainterPath path = WPPath::ridge(points, H + std::max(0.0, 3 * u), true);
    SceneLayers::shape(canvas, QRectF(0, 0, w, h), path, wpColor(0x141725), std::nullopt, 1.0, *canvas.root());
}

void farLights(WallpaperCanvas& canvas, double H)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double u = canvas.u();
    const int n = lightCount(canvas.detail());
    for (int i = 0; i < n; ++i) {
        const double x = w * rng.range(0.5, 0.98);
        const double y = H - std::max(0.0, u * rng.range(2, 10));
        const quint32 color = rng.pick(kLightColors);
        const double size = std::max(1.6, u * rng.range(7, 14));
        auto light = canvas.glow(color, QPointF(x, y), 2.4 * size, 2.4 * size, 0.62, 0.12);
        const double L = std::max(0.0, u * rng.range(30, 46));
        // Centred 36 u below the horizon with a half-height of 30 to 46 u, so the longer
        // reflections reach the waterline.
        auto reflection = canvas.glow(color, QPointF(x, H + std::max(0.0, 36 * u)), 0.9 * size, L, 0.22);
        const double D = rng.range(9, 17);
        // At detail 1 there are 11 lights, so the phases step evenly through the cycle, with a
        // little jitter. Light and reflection share D and p and therefore pulse together; only the
        // reflection's width moves to its own rhythm.
        const double p = i / 11.0 + rng.range(0, 0.1);
        wpAnimate(*light, "opacity", 0.75, 1.0, D, true, WPAnim::ease(), p);
        wpAnimate(*reflection, "opacity", 0.6, 1.0, D, true, WPAnim::ease(), p);
        const double S = rng.range(3, 5);
        const double q = rng.range(0, 1);
        wpAnimate(*reflection, "transform.scale.x", 0.85, 1.2, S, true, WPAnim::ease(), q);
    }
}

// Rings spreading where drops land between the lines top and bottom; four
// draws per ring.
void ripples(WallpaperCanvas& canvas, double top, double bottom)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double u = canvas.u();
    const int m = ringCount(canvas.detail());
    for (int i = 0; i < m; ++i) {
        // An exponent below 1 pushes values up (0.5 becomes about 0.57), so more rings fall near
        // the viewer. The same t then makes near rings larger, rounder and brighter: with u = 1,
        // rx runs from 5 at the top to 27 at the bottom.
        const double t = std::pow(rng.range(0, 1), 0.8);
        const double y = top + (bottom - top) * t;
        const double x = w * rng.range(0.02, 1.0);
        const double rx = std::max(1.5, u * (5 + 22 * t));
        const double ry = rx * (0.22 + 0.12 * t);
        auto ring = SceneLayers::shape(canvas, QRectF(x - rx, y - ry, 2 * rx, 2 * ry),
            SceneLayers::ellipse(QRectF(0, 0, 2 * rx, 2 * ry)), std::nullopt, wpColor(0xC9D2E6, 0.32 + 0.12 * t),
            std::max(0.4, u * (0.8 + 0.5 * t)), *canvas.root());
        const double D = rng.range(3.2, 6.5);
        const double p = rng.range(0, 1);
        wpKeyframes(*ring, "transform.scale", {0.15, 1.0, 1.0}, std::vector<double> {0, 0.4, 1.0}, D,
            KeyframeAnimation::CalculationMode::linear, WPAnim::easeOut(), p);
        // Opacity is zero from 40 % of the cycle on, which hides the jump back to the small size
        // and leaves a pause before the next drop. It must share D and p with the scale to stay in
        // step.
        wpKeyframes(*ring, "opacity", {0.0, 0.9, 0.0, 0.0}, std::vector<double> {0, 0.06, 0.4, 1.0}, D,
            KeyframeAnimation::CalculationMode::linear, WPAnim::linear(), p);
    }
}

// One sheet of slanted streaks, each drawn twice one screen height apart,
// falling by one screen height per cycle: the loop has no seam.
void rainSheet(WallpaperCanvas& canvas, int count, double length, double alpha, double fall, double width)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const double L = std::max(2.0, u * length);
    const double slant = 0.16 * L;
    const int k = streakCount(count, canvas.detail());
    QPainterPath path;
    for (int i = 0; i < k; ++i) {
        const double x = w * rng.range(-0.05, 1.05);
        const double y = h * rng.range(0, 1);
        path.moveTo(x, y);
        path.lineTo(x - slant, y + L);
        path.moveTo(x, y + h);
        path.lineTo(x - slant, y + h + L);
    }
    // The layer starts one height above the canvas. With h = 900, a streak at y = 100 shows its
    // second copy at 100 on screen when the cycle starts, and its first copy at 100 when it ends.
    auto sheet = SceneLayers::shape(canvas, QRectF(0, -h, w, 2 * h), path, std::nullopt, wpColor(0xCDD5E6, alpha),
        std::max(0.4, u * width), *canvas.root());
    sheet->setRenderHint(Layer::RenderHint::sprites);
    wpAnimate(*sheet, "transform.translation.y", 0.0, h, fall, false, WPAnim::linear(), rng.range(0, 1));
}

} // namespace

int lightCount(double detail)
{
    // Rounds, then applies the minimum: detail 1 gives 11 lights, detail 0.3 rounds to 3 and is
    // raised to 5.
    return std::max(5, int(std::llround(11 * detail)));
}

int ringCount(double detail)
{
    return std::max(10, int(std::llround(34 * detail)));
}

int streakCount(int count, double detail)
{
    // A thin sheet keeps at least 30 streaks: 90 at detail 0.2 would give 18.
    return std::max(30, int(std::llround(count * detail)));
}

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const double H = 0.6 * h;

    // The sky runs one point past H, beneath the water that starts there, so no gap can show at
    // the horizon.
    canvas.linear({{0.0, wpColor(0x171C2F)}, {0.55, wpColor(0x2A2F46)}, {1.0, wpColor(0x4A4458)}}, QPointF(0.5, 0),
        QPointF(0.5, 1), QRectF(0, 0, w, H + 1));
    auto glow = canvas.glow(0xC88A6A, QPointF(0.7 * w, H), 0.6 * w, 0.18 * h, 0.22);
    wpAnimate(*glow, "opacity", 0.75, 1.0, 37, true, WPAnim::ease(), 0);
    canvas.linear({{0.0, wpColor(0x3A3A4E)}, {0.3, wpColor(0x23263A)}, {1.0, wpColor(0x0D101B)}}, QPointF(0.5, 0),
        QPointF(0.5, 1), QRectF(0, H, w, h - H));

    // These calls draw from the generator in this order, so moving or adding one changes what the
    // later ones produce.
    farShore(canvas, H);
    farLights(canvas, H);
    canvas.glow(0x9A93A8, QPointF(0.68 * w, H - 0.01 * h), 0.55 * w, 0.03 * h, 0.22);
    ripples(canvas, H + std::max(0.0, 6 * u), h);
    rainSheet(canvas, 260, 12, 0.12, 3.4, 0.7);
    // Fewer, longer, wider and faster streaks than the first sheet, which makes this one look
    // nearer.
    rainSheet(canvas, 90, 22, 0.16, 2.3, 0.9);

    canvas.linear({{0.0, wpColor(0x0D101B, 0.42)}, {1.0, wpColor(0x0D101B, 0.0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.45 * w, h));
    canvas.grain(0.05f);
}

} // namespace RainScene
