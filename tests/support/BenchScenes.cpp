/*
 * Builds three ready-made layer trees and counts the layers of a tree. Each scene fills a canvas
 * from back to front and returns its root, which is shared and so outlives the local canvas.
 * Random places, sizes, times and phases come from the canvas's one generator, started from a
 * constant, so an extra or moved draw changes what is drawn after it.
 */
#include "BenchScenes.h"

#include "Render/GradientLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPPath.h"
#include "Wallpapers/Engine/WPStars.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace BenchScenes {

namespace {

// A small layer at `at` holding a petal that tumbles about its middle.
std::shared_ptr<Layer> petal(WallpaperCanvas& canvas, const QPointF& at, double spin)
{
    // The outline is in the holder's own coordinates, and 6.5 and 8.5 are half its size, which
    // centres the holder on the given point. The spin goes on the inner shape, leaving the holder
    // free for the caller to move without disturbing it. A full turn at constant speed ends where
    // it began, so repeating it shows no jump.
    QPainterPath outline;
    outline.addEllipse(QRectF(0, 0, 13, 17));
    auto holder = std::make_shared<Layer>();
    holder->setFrame(QRectF(at.x() - 6.5, at.y() - 8.5, 13, 17));
    canvas.root()->addSublayer(holder);
    auto shape = canvas.shape(outline, QColor(0xF7, 0xB6, 0xC8), std::nullopt, 1, holder.get());
    wpAnimate(
        *shape, "transform.rotation.z", 0.0, 2 * std::numbers::pi, spin, false, WPAnim::linear(), canvas.rng().unit());
    return holder;
}

} // namespace

int layerCount(const Layer& root)
{
    // Starts at one for the layer itself, so a root with three leaves gives 4.
    int count = 1;
    for (const auto& child : root.sublayers())
        count += layerCount(*child);
    return count;
}

// Mixes many kinds of content in one tree: gradients, stars, glows, ridges, keyframed paths, a
// mask, a morphing outline and grain.
std::shared_ptr<Layer> primitives(const QSizeF& size, double scale)
{
    WallpaperCanvas canvas(size, scale, 0x5EED);
    SceneRNG& rng = canvas.rng();
    const double w = size.width();
    const double h = size.height();
    canvas.linear({{0, QColor(0x14, 0x12, 0x3A)}, {0.6, QColor(0x30, 0x24, 0x55)}, {1, QColor(0x0A, 0x0C, 0x24)}},
        QPointF(0.5, 0), QPointF(0.5, 1));
    WPStars::add(canvas, QRectF(0, 0, w, 0.6 * h), 160, 6, 1.5, 0.8, 0xFFFFFF);
    for (int i = 0; i < 30; ++i) {
        auto glow = canvas.glow(0xFFB08A, QPointF(rng.range(0, w), rng.range(0, h)), rng.range(40, 400),
            rng.range(40, 300), rng.range(0.1, 0.3));
        // Even glows fade and odd ones slide, 15 of each.
        if (i % 2 == 0)
            wpAnimate(*glow, "opacity", 1.0, 0.4, rng.range(8, 20), true, WPAnim::ease(), rng.unit());
        else
            wpAnimate(
                *glow, "transform.translation.x", -40.0, 40.0, rng.range(20, 60), true, WPAnim::ease(), rng.unit());
    }
    for (int row = 0; row < 3; ++row) {
        std::vector<QPointF> ridge;
        // Counting to 36 inclusive gives 37 points, so the last one lands exactly on the right
        // edge. The base lines of the rows are 0.75, 0.83 and 0.91 of the height.
        for (int k = 0; k <= 36; ++k)
            ridge.emplace_back(w * k / 36.0, h * (0.75 + 0.08 * row) - rng.range(0, 0.06 * h));
        canvas.gradientFill(WPPath::ridge(ridge, h + 4, true),
            {{0, QColor(0xC0, 0xA4, 0xD0)}, {1, QColor(0x40, 0x30, 0x60)}}, QPointF(0.5, 0), QPointF(0.5, 1));
    }
    for (int i = 0; i < 40; ++i) {
        // The place given here does not matter, since the keyframes set the position. They run
        // from 20 points above the screen to 20 below it, more than the petal's half height of
        // 8.5, so both ends are out of sight.
        auto drift = petal(canvas, QPointF(0, 0), rng.range(5, 10));
        const double x0 = rng.range(0.5 * w, w);
        wpKeyframes(*drift, "position",
            {QPointF(x0, -20), QPointF(x0 - 0.3 * w, 0.5 * h), QPointF(x0 - 0.6 * w, h + 20)}, std::nullopt,
            rng.range(18, 30), KeyframeAnimation::CalculationMode::cubic, std::nullopt, rng.unit());
    }
    // A sheen under a still mask, and a wave whose outline morphs.
    auto holder = std::make_shared<Layer>();
    // Holder and mask share the scene's full frame, so the coordinates below need no conversion.
    // Only the lowest 30 percent let the sheen through.
    holder->setFrame(QRectF(0, 0, w, h));
    auto mask = std::make_shared<ShapeLayer>();
    mask->setFrame(QRectF(0, 0, w, h));
    QPainterPath sand;
    sand.addRect(QRectF(0, 0.7 * h, w, 0.3 * h));
    mask->setPath(sand);
    holder->setMask(mask);
    canvas.root()->addSublayer(holder);
    auto sheen = canvas.glow(0xFFD08A, QPointF(0.65 * w, 0.8 * h), 0.22 * w, 0.38 * h, 0.2, 0, holder.get());
    // Moves the glow and not the holder; otherwise the mask would travel along with it.
    wpAnimate(*sheen, "position.x", 0.42 * w, 1.05 * w, 42, true);
    // Both outlines have three points at the same x, so they correspond point for point while one
    // morphs into the other.
    QPainterPath low = WPPath::ridge({{0, 0.9 * h}, {0.5 * w, 0.88 * h}, {w, 0.9 * h}}, h, true);
    QPainterPath high = WPPath::ridge({{0, 0.86 * h}, {0.5 * w, 0.9 * h}, {w, 0.87 * h}}, h, true);
    auto wave = canvas.shape(low, QColor(0x10, 0x20, 0x40, 200));
    // Ends on the outline it starts with, so that a repeat does not jump.
    wpKeyframes(
        *wave, "path", {low, high, low}, std::nullopt, 12, KeyframeAnimation::CalculationMode::linear, WPAnim::ease());
    canvas.linear({{0, QColor(13, 15, 39, 115)}, {1, QColor(13, 15, 39, 0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.45 * w, h));
    canvas.grain(0.04f);
    return canvas.root();
}

// The loops add 10 glows, 60 flies and 30 petals, 100 moving items in all. The tree holds more
// layers than that, as a petal has a holder and a shape, and the backdrop comes on top.
std::shared_ptr<Layer> hundredLayers(const QSizeF& size, double scale)
{
    WallpaperCanvas canvas(size, scale, 0xF17E);
    SceneRNG& rng = canvas.rng();
    const double w = size.width();
    const double h = size.height();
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
        wpAnimate(*glow, "opacity", 1.0, 0.5, rng.range(8, 16), true, WPAnim::ease(), rng.unit());
    }
    for (int i = 0; i < 60; ++i) {
        const double r = rng.range(12, 30);
        auto fly = canvas.glow(0xE8FF9A, QPointF(rng.range(0, w), rng.range(0.4 * h, h)), r, r, 0.7);
        // The two axes have separate durations and phases, so a fly wanders instead of running
        // along one straight line.
        wpAnimate(*fly, "transform.translation.x", -60.0, 60.0, rng.range(6, 14), true, WPAnim::ease(), rng.unit());
        wpAnimate(*fly, "transform.translation.y", -30.0, 30.0, rng.range(5, 11), true, WPAnim::ease(), rng.unit());
    }
    for (int i = 0; i < 30; ++i) {
        auto drift = petal(canvas, QPointF(rng.range(0, w), rng.range(0, h)), rng.range(5, 10));
        wpAnimate(*drift, "transform.translation.y", 0.0, 200.0, rng.range(10, 20), true, WPAnim::linear(), rng.unit());
    }
    return canvas.root();
}

// Puts many flakes into one path per sheet, so that two animations move a whole sheet, and adds
// twelve glows that move singly.
std::shared_ptr<Layer> particleSheets(const QSizeF& size, double scale)
{
    WallpaperCanvas canvas(size, scale, 0x5A0F);
    SceneRNG& rng = canvas.rng();
    const double w = size.width();
    const double h = size.height();
    const double u = canvas.u();
    canvas.linear({{0, QColor(0x16, 0x21, 0x3F)}, {1, QColor(0x3A, 0x4E, 0x78)}}, QPointF(0.5, 0), QPointF(0.5, 1));
    canvas.glow(0xBFD8FF, QPointF(0.8 * w, 0.7 * h), 0.5 * w, 0.3 * h, 0.25);
    for (int row = 0; row < 2; ++row) {
        std::vector<QPointF> hill;
        for (int k = 0; k <= 24; ++k)
            hill.emplace_back(w * k / 24.0, h * (0.72 + 0.1 * row) - rng.range(0, 0.05 * h));
        canvas.gradientFill(WPPath::ridge(hill, h + 4, true),
            {{0, QColor(0xE4, 0xEC, 0xF8)}, {1, QColor(0x8C, 0xA0, 0xC4)}}, QPointF(0.5, 0), QPointF(0.5, 1));
    }
    // Two sheets, each holding every flake twice one height apart, falling
    // one height per period.
    const struct {
        // Flake count at a detail of 1.
        int flakes;
        // Smallest and largest radius and the sway are multiplied by u below; the fall is in
        // seconds.
        double lo, hi, alpha, fall, sway;
    } sheets[] = {{160, 0.8, 1.6, 0.55, 26, 14}, {90, 1.6, 2.8, 0.7, 17, 22}};
    for (const auto& s : sheets) {
        // Rounds and keeps at least ten: a detail of 0.28 gives 45 and 25 flakes, while 0.05 would
        // give 8 and 5 and is raised to 10 for both.
        const int n = std::max(10, int(std::lround(s.flakes * canvas.detail())));
        QPainterPath flakes;
        for (int i = 0; i < n; ++i) {
            const double x = rng.range(0, w);
            const double y = rng.range(0, h);
            const double r = u * rng.range(s.lo, s.hi);
            for (const double dy : {0.0, h})
                flakes.addEllipse(QRectF(x - r, y + dy - r, 2 * r, 2 * r));
        }
        // The outer layer sways and the inner one falls, each with its own period.
        auto sheet = std::make_shared<Layer>();
        sheet->setFrame(QRectF(0, 0, w, h));
        canvas.root()->addSublayer(sheet);
        auto shape = canvas.shape(flakes, QColor::fromRgbF(0.96, 0.97, 1.0, s.alpha), std::nullopt, 1, sheet.get());
        // With a height of 900, a flake at y = 300 shows at -600 and 300. After a full fall its
        // copies are at 300 and 1200, so the visible picture is the same and the restart is
        // hidden.
        shape->setFrame(QRectF(0, -h, w, 2 * h));
        // Set again after the frame, so that the path is in the coordinates of the taller layer.
        shape->setPath(flakes);
        shape->setRenderHint(Layer::RenderHint::sprites);
        // The speed must be constant and the motion must not reverse, or the wrap from one period
        // to the next would show.
        wpAnimate(*shape, "transform.translation.y", 0.0, h, s.fall, false, WPAnim::linear(), rng.unit());
        wpAnimate(*sheet, "transform.translation.x", -u * s.sway, u * s.sway, 0.23 * s.fall, true, WPAnim::ease(),
            rng.unit());
    }
    for (int i = 0; i < 12; ++i) {
        const double r = u * rng.range(6, 12);
        auto flake = canvas.glow(0xF4F8FF, QPointF(rng.range(0, w), rng.range(0, h)), r, r, 0.5);
        wpAnimate(*flake, "transform.translation.y", -0.3 * h, 0.3 * h, rng.range(14, 24), true, WPAnim::linear(),
            rng.unit());
    }
    // Added last, so it lies over everything else.
    canvas.grain(0.04f);
    return canvas.root();
}

} // namespace BenchScenes
