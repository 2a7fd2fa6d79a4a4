/*
 * Paints the dusk forest back to front on one canvas, so the call order in build decides what
 * covers what. The ground and trees of a row are merged into one path, shaped by noise and random
 * draws, while mist and fireflies are soft glows that loop from random phases. These random
 * choices come from the canvas generator in sequence, so adding, dropping or reordering a draw
 * changes the ones after it.
 */
#include "Wallpapers/Scenes/FirefliesScene.h"

#include "Render/GradientLayer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneEasing.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WPPath.h"
#include "Wallpapers/Engine/WPStars.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <algorithm>
#include <cmath>

namespace FirefliesScene {

namespace {

void crescent(WallpaperCanvas& canvas, const QPointF& at, double radius)
{
    canvas.glow(0xF4E6C0, at, 6 * radius, 6 * radius, 0.12);
    QPainterPath circle;
    circle.addEllipse(at, radius, radius);
    auto disc = canvas.shape(circle, wpColor(0xF8EED2));
    // The disc shows only outside a circle moved up and right: lit on its
    // lower left.
    QPainterPath shadow;
    shadow.addRect(QRectF(QPointF(0, 0), canvas.size()));
    shadow.addEllipse(QPointF(at.x() + 0.38 * radius, at.y() - 0.22 * radius), radius, radius);
    // Under the odd-even rule the rectangle counts once and the circle inside it twice, which
    // makes the circle a hole in the mask.
    shadow.setFillRule(Qt::OddEvenFill);
    auto mask = std::make_shared<ShapeLayer>();
    mask->setFrame(QRectF(QPointF(0, 0), canvas.size()));
    mask->setPath(shadow);
    mask->setFillRule(Qt::OddEvenFill);
    mask->setFillColor(wpColor(0x000000));
    mask->setLineCap(Qt::RoundCap);
    mask->setLineJoin(Qt::RoundJoin);
    mask->setContentsScale(canvas.scale());
    disc->setMask(mask);
}

void mist(WallpaperCanvas& canvas, double y, double alpha)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    auto band = canvas.glow(0x7C8C94, QPointF(0.6 * w, y), 0.65 * w, 0.04 * h, alpha);
    const double duration = canvas.rng().range(50, 70);
    wpAnimate(
        *band, "transform.translation.x", -0.05 * w, 0.05 * w, duration, true, WPAnim::ease(), canvas.rng().unit());
}

} // namespace

void forest(WallpaperCanvas& canvas, const ForestRow& row)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    SceneRNG& rng = canvas.rng();

    QPainterPath path;
    const ValueNoise1D noise(rng, 64);

    // The ground runs from 10 points left of the canvas to at least 10 past its right edge, so
    // ridge must accept x outside the width. At w = 1600 the step is 40 and the last point lies at
    // 1630.
    std::vector<QPointF> ground;
    const double step = w / 40;
    for (int i = 0;; ++i) {
        const double x = -10 + i * step;
        if (!(x < w + 10 + step))
            break;
        ground.emplace_back(x, row.ridge(x));
    }
    path.addPath(WPPath::ridge(ground, h + 4, true));

    double x = -20 * u;
    while (x < w + 40 * u) {
        const double t = x / w;
        // The second sample has about twice the frequency and counts half. With both samples at
        // 0.5 the factor is 0.55 + 0.9 * 0.75 / 1.5 = 1.
        const double a1 = noise(7 * t + 14.6);
        const double a2 = noise(2.03 * 7 * t + 14.6);
        const double shape = 0.55 + 0.9 * (a1 + 0.5 * a2) / 1.5;
        const double base = u * rng.range(row.heightLow, row.heightHigh);
        const bool tall = rng.unit() < 0.08;
        const double sink = u * rng.range(2, 8);
        const double height = shape * row.profile(t) * base * (tall ? 1.45 : 1.0);
        pine(path, x, row.ridge(x) + sink, height, rng);
        // A tree 50 points high moves x on by 11 to 20 points. The lower bound, at least 0.8,
        // keeps the loop advancing when the profile makes a tree tiny.
        x += std::max(std::max(0.8, 3 * u), height * rng.range(0.22, 0.4));
    }
    canvas.shape(path, wpColor(row.fill));
}

void fireflies(WallpaperCanvas& canvas, int count, const QRectF& region, double sizeLow, double sizeHigh, double alpha)
{
    const double u = canvas.u();
    SceneRNG& rng = canvas.rng();
    const long long n = std::max<long long>(6, std::llround(canvas.detail() * count));
    const double wander = std::max(0.0, 70 * u);
    for (long long i = 0; i < n; ++i) {
        const double x = region.x() + region.width() * rng.unit();
        const double y = region.y() + region.height() * rng.unit();
        const double G = std::max(1.6, u * rng.range(sizeLow, sizeHigh));
        auto glow = canvas.glow(0xE6F77E, QPointF(x, y), G, G, alpha, 0.06);
        const double c = 0.28 * G;
        // As a child at the centre of the glow, the core shares its flight and blinking and needs
        // no animation of its own.
        auto core = canvas.glow(0xFFFFE0, QPointF(G, G), c, c, 1.0, 0.0, glow.get());
        // Small and bright: drawn at full resolution like any small moving
        // layer, where a reduced soft plane would smear the core.
        glow->setRenderHint(Layer::RenderHint::automatic);
        core->setRenderHint(Layer::RenderHint::automatic);

        std::vector<AnimationValue> path;
        // Five points around the home spot, up to 70 units away sideways and 42 up or down. The
        // first one is appended again below, so the flight closes without a jump.
        for (int k = 0; k < 5; ++k) {
            const double dx = wander * (2 * rng.unit() - 1);
            const double dy = wander * (1.2 * rng.unit() - 0.6);
            path.emplace_back(QPointF(x + dx, y + dy));
        }
        path.push_back(path.front());
        const double roam = rng.range(22, 40);
        wpKeyframes(*glow, "position", std::move(path), std::nullopt, roam, KeyframeAnimation::CalculationMode::cubic,
            WPAnim::ease(), rng.unit());
        // Dark for the last 45 % of each blink.
        const double blink = rng.range(4, 9);
        // The values start and end at 0, so the loop joins in the dark. The phase is drawn
        // separately from the one for roaming, which leaves blink and flight independent.
        wpKeyframes(*glow, "opacity", {0.0, 1.0, 0.85, 0.0, 0.0}, std::vector<double> {0, 0.14, 0.32, 0.55, 1}, blink,
            KeyframeAnimation::CalculationMode::linear, WPAnim::ease(), rng.unit());
    }
}

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();

    canvas.linear({{0, wpColor(0x080E1E)}, {0.4, wpColor(0x112238)}, {0.62, wpColor(0x223848)},
                      {0.67, wpColor(0x45504E)}, {0.76, wpColor(0x7A6650)}, {1, wpColor(0x2A2A2A)}},
        QPointF(0.5, 0), QPointF(0.5, 1));
    auto horizon = canvas.glow(0xE8A060, QPointF(0.72 * w, 0.76 * h), 0.6 * w, 0.2 * h, 0.3);
    wpAnimate(*horizon, "opacity", 0.8, 1.0, 21, true);
    WPStars::add(canvas, QRectF(0, 0, w, 0.4 * h), 70, 6, 1.4, 0.55, 0xFFFFFF);
    crescent(canvas, QPointF(0.8 * w, 0.17 * h), std::max(3.0, 24 * u));

    const ForestRow far {[h](double) { return 0.74 * h; }, 24, 52, [](double t) { return 0.7 + 0.3 * t; }, 0x1A2A38};
    const ForestRow middle {[w, h](double x) { return h * (0.81 - 0.015 * std::sin(5 * x / w)); }, 50, 120,
        [](double t) {
            // Up to t = 0.2 the factor is 0.35, from 0.9 on it is 1, and at 0.55 it is 0.675. The
            // clamp also covers trees standing just outside the canvas.
            const double c = std::clamp((t - 0.2) / 0.7, 0.0, 1.0);
            return 0.35 + 0.65 * SceneEasing::smoothstep(c);
        },
        0x0E1822};
    // The near row's right edge stands tall, framing the scene.
    const ForestRow near {[w, h](double x) { return h * (0.92 + 0.02 * std::sin(3 * x / w + 1)); }, 40, 90,
        [](double t) { return t < 0.4 ? 0.4 : (t <= 0.86 ? 0.9 : 4.2); }, 0x05090D};

    forest(canvas, far);
    mist(canvas, 0.75 * h, 0.2);
    forest(canvas, middle);
    mist(canvas, 0.83 * h, 0.14);
    // This swarm goes in before the near row, so those trees pass in front of it; the second,
    // larger-sized swarm is added above all the trees.
    fireflies(canvas, 22, QRectF(0.28 * w, 0.5 * h, 0.72 * w, 0.4 * h), 9, 16, 0.8);
    forest(canvas, near);
    // The strip has the near row's colour and starts at 0.94 h, the lowest its ridge can reach
    // (0.92 + 0.02), so the bottom edge is solid.
    QPainterPath strip;
    strip.addRect(QRectF(0, 0.94 * h, w, 0.07 * h));
    canvas.shape(strip, wpColor(0x05090D));
    fireflies(canvas, 12, QRectF(0.4 * w, 0.62 * h, 0.6 * w, 0.34 * h), 14, 24, 0.95);

    canvas.linear({{0, wpColor(0x060A14, 0.45)}, {1, wpColor(0x060A14, 0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.45 * w, h));
    canvas.grain(0.05f);
}

} // namespace FirefliesScene
