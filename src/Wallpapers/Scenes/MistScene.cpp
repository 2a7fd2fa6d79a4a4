/*
 * Stacks the scene from back to front: sky, haze and sun, water, then each ridge with its
 * reflection and a band of mist, and last the glints, water mist, shade and grain. H is the
 * waterline at 0.62 of the height and D the depth of water below it; ridges, reflections and
 * glints are placed from the two. Random values come from the canvas's generator, except for the
 * ridges, which use a copy whose state is written back after their loop.
 */
#include "Wallpapers/Scenes/MistScene.h"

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

namespace MistScene {

namespace {

struct Ridge {
    double lift;
    double height;
    double frequency;
    quint32 color;
    // Share of the height that grows from left to right: with 0.9 the ridge has a tenth of its
    // height left of 0.15 w and all of it right of 0.95 w.
    double rise;
    double bandY; // x h
};

// Farthest first, since later ridges are added on top.
constexpr Ridge kRidges[3] = {
    {0.05, 0.2, 2.6, 0x9C98B8, 0.9, 0.55},
    {0.03, 0.14, 3.6, 0x7477A0, 0.6, 0.585},
    {0.0, 0.08, 4.5, 0x4E5680, 0.3, 0.615},
};

// Three drifting, breathing blobs of mist centred on the line y; 27 draws.
void mistBand(WallpaperCanvas& canvas, double y, double strength)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    for (int i = 0; i < 3; ++i) {
        const double cx = w * (0.2 + 0.35 * i + rng.range(-0.08, 0.08));
        const double cy = y + std::max(0.0, u * rng.range(-8, 8));
        const double rx = w * rng.range(0.3, 0.45);
        const double ry = h * rng.range(0.025, 0.045);
        const double alpha = strength * rng.range(0.7, 1.0);
        auto blob = canvas.glow(0xF4ECF0, QPointF(cx, cy), rx, ry, alpha, 0.2);
        const double drift = rng.range(90, 140);
        wpAnimate(*blob, "transform.translation.x", -0.06 * w, 0.06 * w, drift, true, WPAnim::ease(), rng.range(0, 1));
        const double breath = rng.range(30, 50);
        wpAnimate(*blob, "opacity", 0.55, 1.0, breath, true, WPAnim::ease(), rng.range(0, 1));
    }
}

} // namespace

int glintCount(double detail)
{
    // 26 at a factor of 1; a factor of 0.25 rounds to 7 and is raised to 8.
    return std::max(8, int(std::llround(26 * detail)));
}

void build(WallpaperCanvas& canvas)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const double H = 0.62 * h;
    const double D = h - H;
    Layer& root = *canvas.root();

    // The sky runs one point past H, so the water added below overlaps it and no seam shows at the
    // waterline.
    canvas.linear(
        {{0.0, wpColor(0x3C4C73)}, {0.38, wpColor(0x6F7AA0)}, {0.72, wpColor(0xB9A2B4)}, {1.0, wpColor(0xE7C0AE)}},
        QPointF(0.5, 0), QPointF(0.5, 1), QRectF(0, 0, w, H + 1));
    auto haze = canvas.glow(0xFFD9BC, QPointF(0.72 * w, 0.55 * h), 0.5 * w, 0.3 * h, 0.5);
    wpAnimate(*haze, "opacity", 0.8, 1.0, 41, true, WPAnim::ease(), 0);
    const double sun = std::max(0.0, 90 * u);
    canvas.glow(0xFFF1DE, QPointF(0.72 * w, 0.55 * h), sun, sun, 0.6);
    canvas.linear(
        {{0.0, wpColor(0xC9A9B2)}, {0.25, wpColor(0x8A88A8)}, {0.6, wpColor(0x4C5779)}, {1.0, wpColor(0x2A3352)}},
        QPointF(0.5, 0), QPointF(0.5, 1), QRectF(0, H, w, D));

    auto reflection = SceneLayers::plain(canvas, QRectF(0, H, w, D), root);
    reflection->setMasksToBounds(true);
    auto fade = std::make_shared<GradientLayer>();
    fade->setFrame(reflection->bounds());
    fade->setStartPoint(QPointF(0.5, 0));
    fade->setEndPoint(QPointF(0.5, 1));
    // The two colours differ in alpha alone: reflections weaken from 0.85 at the waterline to 0.25
    // at the bottom, which with the ridges' own 0.55 makes about 0.47 to 0.14.
    fade->setColors({QColor::fromRgbF(0, 0, 0, 0.85), QColor::fromRgbF(0, 0, 0, 0.25)});
    reflection->setMask(fade);

    // The ridges draw from a working copy; the bands between them draw from
    // the canvas generator itself, which the ridges leave untouched until the
    // copy's state is stored back, so the bands' draws are discarded.
    SceneRNG ridgeRng(rng.state);
    for (int index = 0; index < 3; ++index) {
        const Ridge& row = kRidges[index];
        const ValueNoise1D noise(ridgeRng, 128);
        const double o = ridgeRng.range(0, 50);
        std::vector<QPointF> points;
        points.reserve(91);
        for (int j = 0; j <= 90; ++j) {
            const double x = (w + 40) * j / 90 - 20;
            const double t = o + (row.frequency / w) * x;
            const double n = noise.octaves(t, 21.9, 3);
            // Folds the noise into crests: n = 0.5 gives 1 and n = 0.25 gives 0.5^1.6, about 0.33.
            // n must stay within 0 to 1, or the power gets a negative base and yields NaN.
            const double r = std::pow(1 - std::abs(2 * n - 1), 1.6);
            const double k = std::clamp((x / w - 0.15) / (0.95 - 0.15), 0.0, 1.0);
            const double s = SceneEasing::smoothstep(k);
            points.emplace_back(x, H - row.lift * h - row.height * h * ((1 - row.rise) + row.rise * s) * r);
        }
        const QPainterPath path = WPPath::ridge(points, H + 1, true);
        SceneLayers::shape(canvas, QRectF(0, 0, w, h), path, wpColor(row.color), std::nullopt, 1.0, root);
        // y becomes H - y, which is already the reflection layer's own coordinate, as that layer
        // starts at H: a peak 100 above the waterline lands 100 below it. Whatever reached below
        // the waterline turns negative and is clipped.
        const QPainterPath mirrored = QTransform(1, 0, 0, -1, 0, H).map(path);
        SceneLayers::shape(
            canvas, reflection->bounds(), mirrored, wpColor(row.color, 0.55), std::nullopt, 1.0, *reflection);
        mistBand(canvas, row.bandY * h, 0.42 - 0.08 * index);
    }
    // Glints and water mist go on from the ridges' last state, so the bands in the loop can change
    // without altering them.
    rng.state = ridgeRng.state;

    canvas.glow(0xFFE4CC, QPointF(0.72 * w, H + 0.3 * D), 0.06 * w, 0.45 * D, 0.28);

    QPainterPath glints;
    const int n = glintCount(canvas.detail());
    for (int i = 0; i < n; ++i) {
        // The power pulls glints towards the waterline: a draw of 0.5 lands at 0.41 of the depth.
        const double y = H + D * std::pow(rng.range(0, 1), 1.3);
        const double x = w * rng.range(0.3, 1.0);
        // Glints lengthen towards the viewer, from half the drawn length at the waterline to one
        // and a half times at the bottom.
        const double L = std::max(0.0, u * rng.range(40, 160)) * ((y - H) / D + 0.5);
        glints.moveTo(x, y);
        glints.lineTo(x + L, y);
    }
    auto glintLayer = SceneLayers::shape(
        canvas, QRectF(0, 0, w, h), glints, std::nullopt, wpColor(0xF6E2D8, 0.12), std::max(u, 0.4), root);
    glintLayer->setRenderHint(Layer::RenderHint::sprites);
    const double sway = std::max(0.0, 12 * u);
    wpAnimate(*glintLayer, "transform.translation.x", -sway, sway, 33, true, WPAnim::ease(), 0);
    wpAnimate(*glintLayer, "opacity", 0.5, 1.0, 19, true, WPAnim::ease(), 0);

    mistBand(canvas, H + 0.02 * h, 0.38);
    mistBand(canvas, H + 0.12 * h, 0.16);

    canvas.linear({{0.0, wpColor(0x2A3352, 0.38)}, {1.0, wpColor(0x2A3352, 0.0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.45 * w, h));
    canvas.grain(0.04f);
}

} // namespace MistScene
