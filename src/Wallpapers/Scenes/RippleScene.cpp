/*
 * Paints a pond from the bottom up: water, koi, light reflections, spreading rings, lily pads,
 * then the shade. Rings and pads are each built as a group layer whose children use the group's
 * own coordinates, so one animation on the group moves or fades all its parts. Sizes come from the
 * canvas's width, height and u.
 */
#include "Wallpapers/Scenes/RippleScene.h"

#include "Render/GradientLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/Koi.h"
#include "Wallpapers/Scenes/SceneLayers.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace RippleScene {

namespace {

constexpr double kPi = std::numbers::pi;

// Rings spreading from one spot: `rings` groups, evenly staggered over the
// period, the whole set shifted by `phase` of a period. Each ring is a flat
// ellipse (as seen at an angle) with a dark shadow, a wide faint body and a
// thin bright highlight. No draws.
void ripples(WallpaperCanvas& canvas, const QPointF& at, double radius, int rings, double period, double phase)
{
    const double u = canvas.u();
    const double D = 2 * radius;
    const double E = 0.62 * D;
    const QRectF box(0, 0, D, E);
    // The inset keeps the ring's wide strokes away from the edge of the box. The shadow ellipse is
    // inset further and so lies just inside the bright one: for radius 100 the box is 200 by 124,
    // and the shadow is inset by 6 and 4.48 against 2.
    const QPainterPath outer = SceneLayers::ellipse(box.adjusted(2, 2, -2, -2));
    const double ix = 0.02 * D + 2;
    const double iy = 0.02 * E + 2;
    const QPainterPath inner = SceneLayers::ellipse(box.adjusted(ix, iy, -ix, -iy));
    for (int k = 0; k < rings; ++k) {
        auto group = SceneLayers::plain(canvas, QRectF(at.x() - D / 2, at.y() - E / 2, D, E), *canvas.root());
        SceneLayers::shape(canvas, box, inner, std::nullopt, wpColor(0x000000, 0.22), std::max(1.2, 5 * u), *group);
        SceneLayers::shape(canvas, box, outer, std::nullopt, wpColor(0x9FE3D8, 0.1), std::max(1.5, 9 * u), *group);
        SceneLayers::shape(canvas, box, outer, std::nullopt, wpColor(0xD4FFF6, 0.55), std::max(0.5, 1.3 * u), *group);
        // Five rings without a phase start at 0, 0.2, 0.4, 0.6 and 0.8 of the period. The sum can
        // pass 1: two rings with phase 0.7 get 0.7 and 1.2.
        const double stagger = double(k) / rings + phase;
        wpKeyframes(*group, "transform.scale", {0.03, 1.0}, std::vector<double> {0, 1}, period,
            KeyframeAnimation::CalculationMode::linear, WPAnim::easeOut(), stagger);
        // Opacity is zero at both ends, so the jump from full size back to 0.03 is never visible.
        // It needs the same period and stagger as the scale.
        wpKeyframes(*group, "opacity", {0.0, 0.95, 0.55, 0.0}, std::vector<double> {0, 0.07, 0.45, 1.0}, period,
            KeyframeAnimation::CalculationMode::linear, WPAnim::linear(), stagger);
    }
}

// The pie of the leaf: from the centre round the rim through increasing
// angle (clockwise on screen), leaving a slit of 0.42 radians at `angle`.
QPainterPath leafShape(double r, double angle)
{
    constexpr double degrees = 180.0 / kPi;
    // Half of the slit lies on either side of the angle: for 0.6 the leaf starts at 0.81 and ends,
    // a turn later, at 0.39.
    const double from = angle + 0.21;
    const double sweep = 2 * kPi - 0.42;
    QPainterPath path;
    // Starting at the centre makes arcTo draw the first straight edge of the slit, and closing the
    // path draws the second.
    path.moveTo(r, r);
    // Qt counts angles counter-clockwise on screen: negate both.
    path.arcTo(QRectF(0, 0, 2 * r, 2 * r), -from * degrees, -sweep * degrees);
    path.closeSubpath();
    return path;
}

// A pointed petal from c to its tip, made of two mirrored curves. A quadratic curve reaches only
// half as far as its control point, so each side bulges by halfWidth / 2: with halfWidth 8 the
// petal is 8 wide in all.
QPainterPath petal(const QPointF& c, double theta, double length, double halfWidth)
{
    const QPointF dir(std::cos(theta), std::sin(theta));
    const QPointF normal(-std::sin(theta), std::cos(theta));
    const QPointF tip = c + length * dir;
    const QPointF m = c + 0.5 * length * dir;
    QPainterPath path;
    path.moveTo(c);
    path.quadTo(m + halfWidth * normal, tip);
    path.quadTo(m - halfWidth * normal, c);
    path.closeSubpath();
    return path;
}

void flower(WallpaperCanvas& canvas, Layer& group, double r)
{
    // In the pad's own coordinates, where (r, r) is the centre, so the flower sits a little up and
    // to the left and turns with the pad.
    const QPointF c(0.82 * r, 0.9 * r);
    const double s = 0.42 * r;
    canvas.glow(0xF7B8C8, c, 2.6 * s, 2.6 * s, 0.22, 0, &group);
    for (int k = 0; k < 8; ++k) {
        canvas.gradientFill(petal(c, 2 * kPi * k / 8, s, 0.36 * s),
            {{0.0, wpColor(0xFFE6EC)}, {1.0, wpColor(0xEE8FA8)}}, QPointF(0.5, 0.5), QPointF(1, 1), &group);
    }
    // A second, shorter row on top of the first; the 0.3 radian offset keeps it from lining up
    // with the outer petals.
    for (int k = 0; k < 6; ++k) {
        canvas.gradientFill(petal(c, 0.3 + 2 * kPi * k / 6, 0.7 * s, 0.36 * 0.7 * s),
            {{0.0, wpColor(0xFFF4F6)}, {1.0, wpColor(0xF6B3C4)}}, QPointF(0.5, 0.5), QPointF(1, 1), &group);
    }
    canvas.glow(0xFFD978, c, 0.3 * s, 0.3 * s, 1.0, 0.4, &group);
}

// One lily pad turning gently about its centre; two draws.
void pad(WallpaperCanvas& canvas, const QPointF& at, double r, double angle, bool withFlower)
{
    SceneRNG& rng = canvas.rng();
    const double u = canvas.u();
    auto group = SceneLayers::plain(canvas, QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), *canvas.root());
    const QRectF square(0, 0, 2 * r, 2 * r);

    // Added first so that it lies under the leaf, shifted right and down as a shadow.
    canvas.glow(0x000000, QPointF(1.12 * r, 1.16 * r), 1.25 * r, 1.25 * r, 0.35, 0, group.get());
    const QPainterPath leaf = leafShape(r, angle);
    canvas.gradientFill(leaf, {{0.0, wpColor(0x2F6B4F)}, {1.0, wpColor(0x163D2E)}}, QPointF(0.2, 0.15),
        QPointF(0.85, 0.9), group.get());

    QPainterPath veins;
    for (int k = 0; k < 9; ++k) {
        // Splits the leaf's sweep into nine equal slices and puts a vein in the middle of each, so
        // none falls into the slit. It must use the same 0.21 and 0.42 as leafShape().
        const double theta = angle + 0.21 + (k + 0.5) * (2 * kPi - 0.42) / 9;
        veins.moveTo(r, r);
        veins.lineTo(r + 0.86 * r * std::cos(theta), r + 0.86 * r * std::sin(theta));
    }
    const double line = std::max(0.4, u);
    SceneLayers::shape(canvas, square, veins, std::nullopt, wpColor(0x7CC49A, 0.16), line, *group);
    SceneLayers::shape(canvas, square, leaf, std::nullopt, wpColor(0x8FD6AE, 0.25), line, *group);

    if (withFlower)
        flower(canvas, *group, r);

    // Drawn in separate statements so duration and phase take their values in a fixed order. The
    // swing is 0.05 radians, about 3 degrees, to either side.
    const double duration = rng.range(18, 28);
    const double phase = rng.range(0, 1);
    wpAnimate(*group, "transform.rotation.z", -0.05, 0.05, duration, true, WPAnim::ease(), phase);
}

} // namespace

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();

    canvas.linear({{0.0, wpColor(0x0A2027)}, {0.55, wpColor(0x091B22)}, {1.0, wpColor(0x050F15)}}, QPointF(0.5, 0),
        QPointF(0.5, 1));
    auto deep = canvas.glow(0x2B6A70, QPointF(0.74 * w, 0.36 * h), 0.55 * w, 0.55 * h, 0.32);
    wpAnimate(*deep, "opacity", 0.8, 1.0, 20, true, WPAnim::ease(), 0);

    // The koi come before the rings and pads, which therefore lie over them.
    Koi::add(canvas, Koi::Variety::redWhite, QPointF(0.72 * w, 0.56 * h), QSizeF(0.2 * w, 0.26 * h), 150, 96, 1.9, 0.1,
        true, 11);
    Koi::add(canvas, Koi::Variety::tricolor, QPointF(0.76 * w, 0.5 * h), QSizeF(0.15 * w, 0.2 * h), 124, 78, 1.6, 0.6,
        false, 23);
    Koi::add(canvas, Koi::Variety::gold, QPointF(0.8 * w, 0.62 * h), QSizeF(0.11 * w, 0.17 * h), 96, 64, 1.4, 0.35,
        true, 37);

    const double haze = std::max(0.0, 240 * u);
    canvas.glow(0xBFEFE8, QPointF(0.8 * w, 0.28 * h), haze, haze, 0.09);
    // Shares its centre with the haze above, giving a bright core in a wide faint glow. Only the
    // width shimmers.
    auto glint
        = canvas.glow(0xEFFFFA, QPointF(0.8 * w, 0.28 * h), std::max(0.0, 58 * u), std::max(0.0, 50 * u), 0.42, 0.25);
    wpAnimate(*glint, "transform.scale.x", 0.96, 1.05, 4.5, true, WPAnim::ease(), 0);

    ripples(canvas, QPointF(0.7 * w, 0.48 * h), 0.62 * h, 5, 18, 0);
    ripples(canvas, QPointF(0.88 * w, 0.78 * h), 0.3 * h, 3, 13, 0.35);
    ripples(canvas, QPointF(0.56 * w, 0.2 * h), 0.2 * h, 2, 11, 0.7);

    // Each pad takes two draws, so adding or removing one changes the motion of those after it.
    pad(canvas, QPointF(0.9 * w, 0.34 * h), std::max(0.0, 54 * u), 0.6, true);
    pad(canvas, QPointF(0.84 * w, 0.42 * h), std::max(0.0, 30 * u), 2.4, false);
    pad(canvas, QPointF(0.62 * w, 0.78 * h), std::max(0.0, 40 * u), 4.1, false);
    pad(canvas, QPointF(0.95 * w, 0.62 * h), std::max(0.0, 36 * u), 3.2, false);

    canvas.linear({{0.0, wpColor(0x041015, 0.5)}, {1.0, wpColor(0x041015, 0.0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.5 * w, h));
    canvas.grain(0.045f);
}

} // namespace RippleScene
