/*
 * Paints a moonlit sea from back to front: sky, stars, haze, moon, flat water, wave bands, then
 * glints, a shade on the left and grain. build() calls waves() before glitter(), so the glints lie
 * over the water. Both helpers and build() draw from the canvas's one random generator, so an
 * added or moved draw changes what later draws get.
 */
#include "Wallpapers/Scenes/TideScene.h"

#include "Render/GradientLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WPStars.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/SceneLayers.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace TideScene {

namespace {

// The 7 that divides i in waves() and waveBand() is this count less one, so t runs from 0 to 1;
// change them together.
constexpr int kBands = 8;

// The moon's path of glints: five batches that flicker in turn.
void glitter(WallpaperCanvas& canvas, double x, double top, double bottom)
{
    SceneRNG& rng = canvas.rng();
    const double u = canvas.u();
    const double w = canvas.size().width();
    QPainterPath paths[5];
    const int count = glintCount(canvas.detail());
    for (int g = 0; g < count; ++g) {
        // One draw per statement fixes their order, which C++ leaves open within an expression.
        const double a = rng.unit();
        const double b = rng.unit();
        const double c = rng.unit();
        const double d = rng.unit();
        const double e = rng.unit();
        const double p = std::pow(a, 1.25);
        const double width = std::max(1.0, u * (3 + 26 * p * (0.3 + 0.7 * e)));
        const double height = std::max(0.5, u * (0.8 + 1.6 * p));
        // Three draws summed crowd the glints around the middle. The path widens downwards: at w =
        // 1600 and u = 1 it reaches 10 to either side at p = 0 and 130 at p = 1.
        const double spread = (std::max(10 * u, 0.0) + 0.075 * w * p) * ((b + c + d - 1.5) / 1.5);
        const QRectF rect(x + spread - width / 2, top + (bottom - top) * p - height / 2, width, height);
        paths[g % 5].addRoundedRect(rect, height / 2, height / 2);
    }
    for (int k = 0; k < 5; ++k) {
        auto layer = canvas.shape(paths[k], wpColor(0xFFE2C6, 0.8), std::nullopt, 1.0);
        layer->setRenderHint(Layer::RenderHint::sprites);
        const double duration = 3.5 + 2.5 * rng.unit();
        // The first and last values match, so the loop restarts without a jump; k / 5 sets the
        // batches apart in the cycle.
        wpKeyframes(*layer, "opacity", {0.15, 1.0, 0.35, 0.85, 0.15}, std::nullopt, duration,
            KeyframeAnimation::CalculationMode::linear, WPAnim::ease(), k / 5.0);
    }
}

void waves(WallpaperCanvas& canvas)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    Layer& root = *canvas.root();
    for (int i = 0; i < kBands; ++i) {
        const double t = i / 7.0;
        const WaveBand band = waveBand(w, h, u, i);
        const double D = band.drift;
        const double A = band.amplitude;

        auto bandLayer = SceneLayers::plain(canvas, QRectF(0, 0, w, h), root);
        // Starts D left of the canvas and slides right by D, so its left edge comes to 0 at most
        // and never uncovers the canvas. The bob sits on the parent layer, with a period of its
        // own.
        auto wave = SceneLayers::plain(canvas, QRectF(-D, 0, w + 2 * D, h), *bandLayer);

        // Aims at sixteen steps to a wavelength. At w = 1600 the near band has D = 752 and gets
        // 3104 / 47, so 66 steps.
        const int n = std::max(24, int((w + 2 * D) / std::max(D / 16, 4.0)));
        std::vector<QPointF> points;
        points.reserve(size_t(n) + 1);
        for (int j = 0; j <= n; ++j) {
            const double x = (w + 2 * D) * j / n;
            const double theta = 2 * std::numbers::pi * x / D;
            // The second cosine has half the period of the first, so the sum still repeats after
            // D. y grows downwards, so subtracting lifts the crests, by at most 1.28 A.
            points.emplace_back(x, band.baseline - A * (std::cos(theta) + 0.28 * std::cos(2 * theta + 0.6)));
        }

        QPainterPath body;
        body.moveTo(0, h + 4);
        for (const QPointF& p : points)
            body.lineTo(p);
        body.lineTo(w + 2 * D, h + 4);
        body.closeSubpath();
        const double next = waveBand(w, h, u, std::min(i + 1, kBands - 1)).baseline;
        const double top = band.baseline - 1.3 * A;
        // f is how far down the body the next band's baseline lies; the plain colour starts at
        // nine tenths of that, with f held between 0.02 and 0.9. The last band uses its own
        // baseline: at h = 900 and u = 1, f = 17.16 / 51.76 = 0.33 and s = 0.30.
        const double f = (next - top) / (h + 4 - top);
        const double s = f < 0.9 ? std::max(f, 0.02) * 0.9 : 0.81;
        canvas.gradientFill(body, {{0.0, wpColor(band.crest)}, {s, wpColor(band.color)}, {1.0, wpColor(band.color)}},
            QPointF(0.5, 0), QPointF(0.5, 1), wave.get());

        QPainterPath crest;
        crest.moveTo(points.front());
        for (size_t j = 1; j < points.size(); ++j)
            crest.lineTo(points[j]);
        canvas.shape(crest, std::nullopt, wpColor(0xF4C4A6, 0.05 + 0.22 * (1 - t)), u * (1 + 0.8 * t), wave.get());

        wpAnimate(*wave, "transform.translation.x", 0.0, D, band.rollSeconds, false, WPAnim::linear(), rng.unit());
        const double bob = 5 + 3 * rng.unit();
        wpAnimate(*bandLayer, "transform.translation.y", -0.4 * A, 0.4 * A, bob, true, WPAnim::ease(), rng.unit());
    }
}

} // namespace

// Powers of t crowd the far bands at the horizon and spread the near ones: baselines run from
// 0.606 h to 0.966 h, wavelengths from 0.05 w to 0.47 w.
WaveBand waveBand(double w, double h, double u, int i)
{
    // The next band's baseline is asked for with t capped at 1.
    const double t = std::min(i / 7.0, 1.0);
    const double horizon = 0.6 * h;
    WaveBand band;
    band.baseline = horizon + 0.4 * h * (0.015 + 0.9 * std::pow(t, 1.55));
    band.amplitude = std::max(u * (1.2 + 12 * t * t), 0.4);
    band.drift = w * (0.05 + 0.42 * t * t);
    band.color = wpMix(0x3D3160, 0x0A0B1C, std::pow(t, 0.7));
    band.crest = wpMix(band.color, 0x9C7A9E, 0.06 + 0.32 * (1 - t));
    band.rollSeconds = 14 + 10 * t;
    return band;
}

// Rounds, then applies a floor of 40: detail 1 gives 170, detail 0.2 gives 34 and so 40.
int glintCount(double detail)
{
    return std::max(40, int(std::llround(170 * detail)));
}

void build(WallpaperCanvas& canvas)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const double horizon = 0.6 * h;
    const QPointF moon(0.76 * w, 0.24 * h);

    // Reaches 2 past the horizon, so no gap shows where the water, drawn later, begins.
    canvas.linear(
        {{0.0, wpColor(0x0D1130)}, {0.45, wpColor(0x262250)}, {0.78, wpColor(0x5A4170)}, {1.0, wpColor(0xB0767C)}},
        QPointF(0.5, 0), QPointF(0.5, 1), QRectF(0, 0, w, horizon + 2));

    WPStars::add(canvas, QRectF(0, 0, w, 0.33 * h), 90, 6, 1.3, 0.55, 0xFFFFFF);

    auto horizonGlow = canvas.glow(0xF2A27E, QPointF(0.74 * w, horizon), 0.8 * w, 0.24 * h, 0.42);
    wpAnimate(*horizonGlow, "opacity", 0.85, 1.0, 17, true, WPAnim::ease(), 0);

    for (int k = 0; k < 4; ++k) {
        const double a = rng.unit();
        const double b = rng.unit();
        const double c = rng.unit();
        const double d = rng.unit();
        const double e = rng.unit();
        const QPointF at(w * (0.45 + 0.55 * b), horizon - h * (0.04 + 0.16 * a));
        const double rx = w * (0.2 + 0.14 * c);
        const double ry = std::max(2.0, u * (12 + 10 * d));
        auto haze = canvas.glow(k % 2 == 0 ? 0xE8A2A0 : 0xB88AB8, at, rx, ry, 0.14 + (0.24 - 0.14) * e);
        const double duration = 50 + 30 * rng.unit();
        wpAnimate(*haze, "transform.translation.x", -0.02 * w, 0.02 * w, duration, true, WPAnim::ease(), rng.unit());
    }

    canvas.glow(0xFFD9C2, moon, 440 * u, 440 * u, 0.1);
    auto moonGlow = canvas.glow(0xFFE6CC, moon, 150 * u, 150 * u, 0.3);
    wpAnimate(*moonGlow, "opacity", 1.0, 0.75, 9, true, WPAnim::ease(), 0);
    const double r = std::max(30 * u, 3.0);
    QPainterPath disc;
    disc.addEllipse(moon, r, r);
    canvas.gradientFill(
        disc, {{0.0, wpColor(0xFFFAF0)}, {1.0, wpColor(0xF3D9C2)}}, QPointF(0.25, 0.2), QPointF(0.8, 0.9));

    // Hides the part of the horizon glow below the horizon and fills the strip above the first
    // wave band.
    canvas.linear({{0.0, wpColor(0x4C3B66)}, {0.2, wpColor(0x2B2449)}, {1.0, wpColor(0x090A18)}}, QPointF(0.5, 0),
        QPointF(0.5, 1), QRectF(0, horizon, w, 0.4 * h));

    waves(canvas);

    // Shares the moon's x and comes before the glints, so it lies behind them.
    canvas.glow(0xFFC9A8, QPointF(0.76 * w, horizon + 0.35 * 0.4 * h), 0.11 * w, 0.22 * h, 0.16);
    glitter(canvas, 0.76 * w, horizon + 2, h);

    canvas.linear({{0.0, wpColor(0x0B0C22, 0.42)}, {1.0, wpColor(0x0B0C22, 0.0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.5 * w, h));
    canvas.grain(0.045f);
}

} // namespace TideScene
