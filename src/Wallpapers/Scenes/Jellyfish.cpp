/*
 * Builds one jellyfish from nested layers, each carrying one kind of motion: the root rises and
 * fades, sway moves sideways and tilts, and pulse lifts with the beat. The bell, strands and glows
 * hang on pulse, so they take on all of these and add their own shape or brightness changes.
 * Shapes are drawn around the rim centre, with negative y towards the dome.
 */
#include "Wallpapers/Scenes/Jellyfish.h"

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

constexpr double pi = 3.14159265358979323846;
// Key times shared by the lift, the bell and both glows, so each of their value lists needs
// exactly four entries. The contraction peaks at 0.3 and the lift at 0.55.
const std::vector<double> beatKeys {0, 0.3, 0.55, 1};

std::shared_ptr<Layer> plainLayer(WallpaperCanvas& canvas, Layer& parent)
{
    auto layer = std::make_shared<Layer>();
    layer->setFrame(QRectF(0, 0, 1, 1));
    layer->setContentsScale(canvas.scale());
    parent.addSublayer(layer);
    return layer;
}

std::shared_ptr<ShapeLayer> outline(WallpaperCanvas& canvas, Layer& parent, const QPainterPath& path,
    const QColor& fill, const QColor& stroke, double lineWidth)
{
    auto layer = std::make_shared<ShapeLayer>();
    layer->setFrame(QRectF(0, 0, 1, 1));
    layer->setPath(path);
    layer->setFillColor(fill);
    layer->setStrokeColor(stroke);
    layer->setLineWidth(lineWidth);
    layer->setLineCap(Qt::RoundCap);
    layer->setLineJoin(Qt::RoundJoin);
    layer->setContentsScale(canvas.scale());
    parent.addSublayer(layer);
    return layer;
}

// Four frames of the strands, the last equal to the first, so the wave
// loops without a jump.
std::vector<AnimationValue> waveFrames(int n, double spread, double length, double amplitude, double shift)
{
    // The shifts are 0, 1/3, 2/3 and 1 turn. Each frame has the same number of strands and points,
    // so the path morph can pair them one to one.
    std::vector<AnimationValue> frames;
    for (int j = 0; j < 4; ++j)
        frames.emplace_back(strands(n, spread, length, amplitude, shift + 2 * pi * j / 3.0));
    return frames;
}

} // namespace

double strandLengthFactor(int i)
{
    return 0.75 + 0.25 * std::sin(2.1 * i);
}

// Two curves form the dome and two the wavy underside, which dips to 0.08 H at the middle. The
// sequence of curves does not depend on the size, so two bells of different proportions can morph
// into each other.
QPainterPath bell(double width, double height)
{
    const double W = width;
    const double H = height;
    QPainterPath path;
    path.moveTo(-0.5 * W, 0);
    path.cubicTo(-0.5 * W, -0.62 * H, -0.28 * W, -H, 0, -H);
    path.cubicTo(0.28 * W, -H, 0.5 * W, -0.62 * H, 0.5 * W, 0);
    path.cubicTo(0.3 * W, 0.14 * H, 0.12 * W, 0.02 * H, 0, 0.08 * H);
    path.cubicTo(-0.12 * W, 0.02 * H, -0.3 * W, 0.14 * H, -0.5 * W, 0);
    path.closeSubpath();
    return path;
}

QPainterPath strands(int n, double spread, double length, double amplitude, double theta)
{
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
        // Roots run from -0.38 to 0.38 of the spread. The max avoids a division by zero for a
        // single strand.
        const double root = spread * (-0.38 + 0.76 * i / std::max(n - 1, 1));
        const double L = length * strandLengthFactor(i);
        for (int k = 0; k <= 14; ++k) {
            const double t = k / 14.0;
            // The swing grows with t, so the root stays fixed to the rim while the tip moves by
            // the full amplitude. As theta is subtracted, a rising theta sends the wave from root
            // to tip. The 0.7 * i staggers neighbouring strands.
            const QPointF p(
                root * (1 - 0.25 * t) + amplitude * t * std::sin(0.7 * i + 5.5 * t - theta), 0.05 * spread + L * t);
            if (k == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
    }
    return path;
}

void jelly(WallpaperCanvas& canvas, double x, double size, double period, double phase, quint32 glow)
{
    const double h = canvas.size().height();
    const double u = canvas.u();
    const double s = size;
    SceneRNG& rng = canvas.rng();
    constexpr KeyPath path("path");
    constexpr KeyPath opacity("opacity");
    using Mode = KeyframeAnimation::CalculationMode;

    const double beat = rng.range(4.2, 5.6);
    auto root = plainLayer(canvas, *canvas.root());
    // Never drifts left: a negative draw rises straight up.
    const double drift = std::max(0.0, u * rng.range(-60, 60));
    // From below the bottom edge (bell and tentacles hidden) to above the top.
    wpKeyframes(*root, "position", {QPointF(x, h + 2.82 * s), QPointF(x + drift, -0.62 * s - std::max(0.0, 20 * u))},
        std::nullopt, period, Mode::linear, WPAnim::linear(), phase);
    // The fade hides the restart. At the end of the rise the rim is only 0.62 s plus a margin
    // above the top edge, while the tentacles reach more than 2 s below it, so they could still be
    // in view when the position jumps back.
    wpKeyframes(*root, opacity, {0.0, 1.0, 1.0, 0.0}, std::vector<double> {0, 0.12, 0.85, 1}, period, Mode::linear,
        WPAnim::linear(), phase);

    auto sway = plainLayer(canvas, *root);
    const double swayDuration = rng.range(13, 21);
    const double swayPhase = rng.unit();
    const double reach = std::max(0.0, 14 * u);
    wpAnimate(*sway, "transform.translation.x", -reach, reach, swayDuration, true, WPAnim::ease(), swayPhase);
    const double tiltDuration = rng.range(17, 25);
    const double tiltPhase = rng.unit();
    wpAnimate(*sway, "transform.rotation.z", -0.08, 0.08, tiltDuration, true, WPAnim::ease(), tiltPhase);

    auto pulse = plainLayer(canvas, *sway);
    wpKeyframes(*pulse, "transform.translation.y", {0.0, -0.16 * s, -0.2 * s, 0.0}, beatKeys, beat, Mode::linear,
        WPAnim::ease(), phase);

    // The strands are added before the bell, which therefore covers their roots. Their waves last
    // 1.6 and 2.1 beats, so they do not repeat in step with the contraction.
    auto tentacles = outline(
        canvas, *pulse, strands(7, s, 2.2 * s, 0.16 * s, 0), QColor(), wpColor(0xBFE6FF, 0.28), std::max(0.4, 1.1 * u));
    wpKeyframes(*tentacles, path, waveFrames(7, s, 2.2 * s, 0.16 * s, 0), std::nullopt, 1.6 * beat, Mode::linear,
        WPAnim::linear(), phase);
    auto arms = outline(
        canvas, *pulse, strands(2, 0.3 * s, 1.21 * s, 0.08 * s, 1), QColor(), wpColor(glow, 0.3), std::max(0.8, 3 * u));
    wpKeyframes(*arms, path, waveFrames(2, 0.3 * s, 1.21 * s, 0.08 * s, 1), std::nullopt, 2.1 * beat, Mode::linear,
        WPAnim::linear(), phase);

    auto inner = canvas.glow(glow, QPointF(0, -0.279 * s), 0.42 * s, 0.31 * s, 0.42, 0.0, pulse.get());
    wpKeyframes(*inner, opacity, {0.7, 1.0, 0.8, 0.7}, beatKeys, beat, Mode::linear, WPAnim::ease(), phase);

    // Narrower and 1.12 times as tall at the height of the contraction.
    const QPainterPath rest = bell(s, 0.62 * s);
    const QPainterPath contracted = bell(0.8 * s, 0.6944 * s);
    auto bellLayer
        = outline(canvas, *pulse, rest, wpColor(0xA8DDF7, 0.18), wpColor(0xDDF4FF, 0.5), std::max(0.4, 1.2 * u));
    // The bell is back at rest by key time 0.55 and holds that shape while the pulse layer sinks
    // back to 0.
    wpKeyframes(*bellLayer, path, {rest, contracted, rest, rest}, beatKeys, beat, Mode::linear, WPAnim::ease(), phase);

    auto halo = canvas.glow(0x7FC8F0, QPointF(0, -0.248 * s), 1.1 * s, 1.1 * s, 0.12, 0.0, pulse.get());
    wpKeyframes(*halo, opacity, {0.7, 1.0, 0.85, 0.7}, beatKeys, beat, Mode::linear, WPAnim::ease(), phase);
}

} // namespace JelliesScene
