/*
 * Computes a set of body poses once and lets every part of a koi morph through them, while its
 * group travels along a closed loop. Two groups are built from the same poses: the shadow first,
 * then the fish above it. Both use the same beat, lap period and phase, which keeps shadow, fins,
 * body and clipping mask together. The pattern comes from a generator seeded by the caller.
 */
#include "Wallpapers/Scenes/Koi.h"

#include "Render/KeyframeAnimation.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneRNG.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace Koi {

namespace {

// Twelve steps of 30 degrees plus a last pose equal to the first, so the wave closes without a
// jump.
constexpr int poseCount = 13;

using PathOf = QPainterPath Pose::*;

void loopForever(Animation& animation)
{
    animation.setRepeatCount(Animation::infinite);
    animation.setRemovedOnCompletion(false);
    animation.setPreferredFramesPerSecond(30);
}

// Every part of one fish morphs through the same poses on the same clock,
// so the parts stay in step.
void swim(ShapeLayer& layer, const std::vector<Pose>& poses, const PathOf& field, double beat, double phase)
{
    auto morph = std::make_shared<KeyframeAnimation>(KeyPath("path"));
    std::vector<AnimationValue> values;
    values.reserve(poses.size());
    for (const Pose& pose : poses)
        values.emplace_back(pose.*field);
    morph->setValues(std::move(values));
    morph->setDuration(beat);
    morph->setCalculationMode(KeyframeAnimation::CalculationMode::linear);
    loopForever(*morph);
    // The start lies in the past, so the fish is already swimming when it first appears. A beat of
    // 1.5 s and a phase of 0.5 give -1 - 0.75 = -1.75.
    morph->setBeginTime(-1 - beat * phase);
    layer.addAnimation(morph, QStringLiteral("wp.swim"));
}

void follow(Layer& layer, const QPainterPath& path, double loopPeriod, double phase)
{
    auto animation = std::make_shared<KeyframeAnimation>(KeyPath("position"));
    animation->setPath(path);
    // Paced mode gives an even speed along the path even though the loop's points are unevenly
    // spaced. Auto-rotation turns the layer's x axis along the path, which is why the fish is
    // drawn with its nose to the right.
    animation->setCalculationMode(KeyframeAnimation::CalculationMode::paced);
    animation->setRotationMode(KeyframeAnimation::RotationMode::autoRotate);
    animation->setDuration(loopPeriod);
    loopForever(*animation);
    animation->setBeginTime(-1 - loopPeriod * phase);
    layer.addAnimation(animation, QStringLiteral("wp.follow"));
}

// One shape layer of the fish: a field of the poses, filled or stroked.
struct Part {
    PathOf field;
    QColor fill;
    QColor stroke;
    double lineWidth;

    static Part filled(PathOf field, const QColor& color) { return {field, color, QColor(), 1.0}; }
    static Part stroked(PathOf field, const QColor& color, double width) { return {field, QColor(), color, width}; }
};

std::shared_ptr<ShapeLayer> part(
    WallpaperCanvas& canvas, Layer& parent, const std::vector<Pose>& poses, const Part& part, double beat, double phase)
{
    auto layer = std::make_shared<ShapeLayer>();
    // Each part fills its parent's box, so the coordinates of the poses mean the same place in
    // every layer.
    layer->setFrame(parent.bounds());
    layer->setPath(poses.front().*part.field);
    layer->setFillColor(part.fill);
    layer->setStrokeColor(part.stroke);
    layer->setLineWidth(part.lineWidth);
    layer->setLineCap(Qt::RoundCap);
    layer->setLineJoin(Qt::RoundJoin);
    layer->setContentsScale(canvas.scale());
    parent.addSublayer(layer);
    swim(*layer, poses, part.field, beat, phase);
    return layer;
}

std::shared_ptr<Layer> group(
    WallpaperCanvas& canvas, double width, double height, const QPointF& anchor, double opacity)
{
    auto layer = std::make_shared<Layer>();
    layer->setFrame(QRectF(0, 0, width, height));
    layer->setAnchorPoint(anchor);
    // The frame is set again after the anchor so that the box ends up at the origin with the new
    // anchor in effect.
    layer->setFrame(QRectF(0, 0, width, height));
    layer->setOpacity(opacity);
    layer->setContentsScale(canvas.scale());
    canvas.root()->addSublayer(layer);
    return layer;
}

} // namespace

QPainterPath swimPath(const QPointF& center, const QSizeF& radius, double phase, bool clockwise)
{
    QPainterPath path;
    for (int k = 0; k <= 72; ++k) {
        // Screen y grows downwards, so a rising theta runs clockwise. The other direction visits
        // the same curve in reverse.
        const double theta = (clockwise ? 1.0 : -1.0) * 2 * std::numbers::pi * k / 72.0;
        // The factor stays within 0.85 and 1.15. The multipliers 3 and 5 of theta must be whole
        // numbers, or the loop would not meet its start after a full turn.
        const double wobble = 1 + 0.1 * std::sin(6 * phase + 3 * theta) + 0.05 * std::sin(11 * phase + 5 * theta);
        const QPointF p(center.x() + radius.width() * std::cos(theta) * wobble,
            center.y() + radius.height() * std::sin(theta) * wobble);
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

double turnFor(double bodyLength, const QSizeF& radius, bool clockwise)
{
    const double meanRadius = (radius.width() + radius.height()) / 2;
    // A body of 100 on half-axes 300 and 200 gives 100 / 250 = 0.4 and a bend of 0.18. The test
    // avoids dividing by a radius near zero; the cap of 0.5 then limits the bend.
    const double q = meanRadius > 1 ? bodyLength / meanRadius : bodyLength;
    return 0.45 * (clockwise ? 1.0 : -1.0) * std::min(0.5, q);
}

void add(WallpaperCanvas& canvas, Variety variety, const QPointF& center, const QSizeF& radius, double length,
    double loopPeriod, double beat, double phase, bool clockwise, quint64 seed)
{
    const double L = std::max(8.0, canvas.u() * length);
    SceneRNG rng(seed);
    const Pattern pattern = Pattern::make(variety, rng);
    const double turn = turnFor(L, radius, clockwise);
    // All measures scale with L. The nose lies 0.155 L from the box's front edge at mid-height,
    // and the anchor works out at (1.095 - 0.36) / 1.25 = 0.588 of the width.
    const double boxWidth = 1.25 * L;
    const double boxHeight = 0.8 * L;
    const QPointF nose(1.095 * L, 0.4 * L);
    // The point that travels along the loop sits 0.36 body lengths behind
    // the nose, on the centre line.
    const QPointF anchor((nose.x() - 0.36 * L) / boxWidth, 0.5);

    std::vector<Pose> poses;
    poses.reserve(poseCount);
    for (int k = 0; k < poseCount; ++k)
        poses.emplace_back(2 * std::numbers::pi * (k % 12) / 12.0, turn, L, nose, pattern);

    const QPainterPath loop = swimPath(center, radius, phase, clockwise);
    // Shifting the path rather than the shadow inside its group keeps the offset down and to the
    // right whichever way the fish is heading.
    const QPainterPath shadowLoop = loop.translated(0.07 * L, 0.12 * L);
    if (!shadowLoop.isEmpty()) {
        auto shadow = group(canvas, boxWidth, boxHeight, anchor, 0.2);
        part(canvas, *shadow, poses, Part::filled(&Pose::silhouette, wpColor(0x000000)), beat, phase);
        follow(*shadow, shadowLoop, loopPeriod, phase);
    }

    const bool gold = variety == Variety::gold;
    const quint32 finColor = gold ? 0xF6D98A : 0xF4EEE6;
    const double highlight = gold ? 0.42 : 0.26;

    auto fish = group(canvas, boxWidth, boxHeight, anchor, 0.93);
    // The fins are added to the fish directly, below the body group, because the mask of that
    // group would cut them off at the body outline.
    part(canvas, *fish, poses, Part::filled(&Pose::fins, wpColor(finColor, 0.34)), beat, phase);
    part(canvas, *fish, poses, Part::stroked(&Pose::rays, wpColor(finColor, 0.38), std::max(0.5, 0.006 * L)), beat,
        phase);
    part(canvas, *fish, poses, Part::stroked(&Pose::finEdges, wpColor(0xFFFFFF, 0.28), std::max(0.5, 0.005 * L)), beat,
        phase);

    auto bodyGroup = std::make_shared<Layer>();
    bodyGroup->setFrame(fish->bounds());
    bodyGroup->setContentsScale(canvas.scale());
    fish->addSublayer(bodyGroup);

    // The body outline clips the patches, the highlight and the rim's inner
    // half, so they bend with the body and never spill over its edge.
    auto mask = std::make_shared<ShapeLayer>();
    mask->setFrame(bodyGroup->bounds());
    mask->setPath(poses.front().body);
    mask->setFillColor(wpColor(0x000000));
    mask->setContentsScale(canvas.scale());
    // The mask has to morph with the same poses, beat and phase as the body, or the clipping edge
    // would slide away from the outline.
    swim(*mask, poses, &Pose::body, beat, phase);
    bodyGroup->setMask(mask);

    part(canvas, *bodyGroup, poses, Part::filled(&Pose::body, wpColor(pattern.base)), beat, phase);
    if (!pattern.hi.empty())
        part(canvas, *bodyGroup, poses, Part::filled(&Pose::hi, wpColor(pattern.hiColor)), beat, phase);
    if (!pattern.sumi.empty())
        part(canvas, *bodyGroup, poses, Part::filled(&Pose::sumi, wpColor(0x17161A, 0.86)), beat, phase);
    // The stroke is centred on the outline and the mask removes its outer half, so at L = 100 a
    // width of 7.5 leaves a rim of 3.75. It comes after the patches in order to darken their edges
    // too.
    part(canvas, *bodyGroup, poses, Part::stroked(&Pose::body, wpColor(0x0A1E24, 0.22), 0.075 * L), beat, phase);
    part(canvas, *bodyGroup, poses, Part::filled(&Pose::spine, wpColor(0xFFFFFF, highlight)), beat, phase);
    part(canvas, *bodyGroup, poses, Part::filled(&Pose::eyes, wpColor(0x0B0D10, 0.9)), beat, phase);

    follow(*fish, loop, loopPeriod, phase);
}

} // namespace Koi
