/*
 * Layers a sky, a tilted plane of rings and arcs, then a sun and planets. Rings and arcs get their
 * slant from the transform of one plane layer, while planets follow paths mapped through tilt(),
 * so their discs are not squashed. Both slants come from squashThenTurn(), which keeps the planets
 * on their rings. build() scales one set of radii by the canvas's u and uses it for both.
 */
#include "Wallpapers/Scenes/OrbitScene.h"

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

namespace OrbitScene {

namespace {

constexpr double kTurn = -0.32;
constexpr double kRadii[6] = {92, 150, 218, 296, 384, 480};

struct Planet {
    quint32 tint;
    double size;
    double period;
};

// Entry i travels on ring kRadii[i], so the two tables must keep the same order and length.
constexpr Planet kPlanets[6] = {
    {0x9FE7FF, 4, 26},
    {0xFFB38A, 6, 44},
    {0xC9B8FF, 5, 68},
    {0x7FE0CC, 8, 96},
    {0xFFD6A0, 4.5, 130},
    {0xE8A6FF, 6.5, 170},
};

struct Sweep {
    int ring;
    quint32 color;
    double duration;
    double phase;
};

// Each sweep repeats the colour and period of the planet on its ring (ring 2: 0xC9B8FF, 68), so
// both take the same time for a lap. Change them together. The phases are independent: fixed here,
// drawn from the generator for planets.
constexpr Sweep kSweeps[3] = {
    {2, 0xC9B8FF, 68, 0.2},
    {3, 0x7FE0CC, 96, 0.55},
    {5, 0xE8A6FF, 170, 0.8},
};

// The squash applied first, then the turn (the layer model's rotate-then-
// scale composition, read from the point's side).
QTransform squashThenTurn()
{
    const double c = std::cos(kTurn);
    const double s = std::sin(kTurn);
    // QTransform applies the left factor first. The point (100, 0) is untouched by the squash and
    // turns to about (95, -31), which is up and to the right because y grows downward.
    return QTransform::fromScale(1, 0.5) * QTransform(c, s, -s, c, 0, 0);
}

void plane(WallpaperCanvas& canvas, const QPointF& C, const double* radii)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();

    auto plane = std::make_shared<Layer>();
    plane->setBounds(QRectF(0, 0, w, h));
    plane->setContentsScale(canvas.scale());
    // The anchor is a fraction of the bounds, so this makes C the pivot of the squash and turn.
    // Placing the anchor at C leaves the layer aligned with the canvas, and children can use
    // canvas coordinates. Width and height must not be zero.
    plane->setAnchorPoint(QPointF(C.x() / w, C.y() / h));
    plane->setPosition(C);
    plane->setAffine(squashThenTurn());
    canvas.root()->addSublayer(plane);

    for (int i = 0; i < 6; ++i) {
        const double r = radii[i];
        const QPainterPath ring = SceneLayers::ellipse(QRectF(C.x() - r, C.y() - r, 2 * r, 2 * r));
        auto layer = canvas.shape(ring, std::nullopt, wpColor(0xFFFFFF, i % 2 == 0 ? 0.1 : 0.07), 1.2 * u, plane.get());
        if (i == 4)
            layer->setLineDashPattern({std::max(2 * u, 1.0), std::max(7 * u, 2.0)});
    }

    // Margin that leaves room for the half of the mask's stroke lying outside r. With u = 1 and r
    // = 218 the container is 448 wide and the inset ellipse 436, exactly the ring.
    const double B = std::max(6 * u, 0.0);
    for (const Sweep& sweep : kSweeps) {
        const double r = radii[sweep.ring];
        auto container
            = SceneLayers::plain(canvas, QRectF(C.x() - r - B, C.y() - r - B, 2 * (r + B), 2 * (r + B)), *plane);
        const QRectF bounds = container->bounds();

        auto arc = std::make_shared<GradientLayer>();
        arc->setType(GradientLayer::Type::conic);
        arc->setFrame(bounds);
        arc->setStartPoint(QPointF(0.5, 0.5));
        arc->setEndPoint(QPointF(1, 0.5));
        arc->setColors(
            {wpColor(sweep.color, 0), wpColor(sweep.color, 0), wpColor(sweep.color, 0.25), wpColor(sweep.color, 0.9)});
        // The first 62 % of the turn is transparent; the rest is a tail that brightens towards its
        // head.
        arc->setLocations({0, 0.62, 0.9, 1});
        arc->setContentsScale(canvas.scale());
        container->addSublayer(arc);
        arc->setContentsScale(std::min(canvas.scale(), 1.0));

        auto mask = std::make_shared<ShapeLayer>();
        mask->setFrame(bounds);
        mask->setPath(SceneLayers::ellipse(bounds.adjusted(B, B, -B, -B)));
        mask->setFillColor(QColor());
        mask->setStrokeColor(QColor::fromRgbF(0, 0, 0, 1));
        mask->setLineWidth(std::max(0.8, 2.4 * u));
        mask->setContentsScale(canvas.scale());
        // The mask sits on the container, not on the gradient, so the gradient turns beneath a
        // ring outline that stays still.
        container->setMask(mask);

        wpAnimate(*arc, "transform.rotation.z", 0.0, 2 * std::numbers::pi, sweep.duration, false, WPAnim::linear(),
            sweep.phase);
    }
}

} // namespace

QPointF centre(double w, double h)
{
    return QPointF(0.69 * w, 0.5 * h);
}

QTransform tilt(const QPointF& centre)
{
    return squashThenTurn() * QTransform::fromTranslate(centre.x(), centre.y());
}

void build(WallpaperCanvas& canvas)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const QPointF C = centre(w, h);
    double radii[6];
    for (int i = 0; i < 6; ++i)
        radii[i] = std::max(0.0, u * kRadii[i]);

    canvas.linear({{0.0, wpColor(0x080A14)}, {1.0, wpColor(0x04050A)}}, QPointF(0.2, 0), QPointF(0.8, 1));
    auto nebula = canvas.glow(0x4B3FB8, C, 0.85 * h, 0.62 * h, 0.2);
    wpAnimate(*nebula, "opacity", 0.75, 1.0, 16, true, WPAnim::ease(), 0);
    canvas.glow(0x1E7A8C, C + QPointF(0.12 * w, 0.22 * h), 0.5 * h, 0.5 * h, 0.12);
    canvas.glow(0xA14C8C, C + QPointF(-0.05 * w, -0.3 * h), 0.45 * h, 0.45 * h, 0.08);

    WPStars::add(canvas, QRectF(0, 0, w, h), 120, 6, 1.0, 0.45, 0xFFFFFF,
        [w](const QPointF& p) { return p.x() < 0.45 * w ? 0.5 : 1.0; });

    plane(canvas, C, radii);

    const double halo = std::max(190 * u, 0.0);
    auto sunHalo = canvas.glow(0xFF8FB0, C, halo, halo, 0.22);
    wpAnimate(*sunHalo, "transform.scale", 0.92, 1.08, 9, true, WPAnim::ease(), 0);
    const double glow = std::max(70 * u, 0.0);
    canvas.glow(0xFFC9A8, C, glow, glow, 0.55);
    const double disc = std::max(22 * u, 2.5);
    QPainterPath sun;
    sun.addEllipse(C, disc, disc);
    canvas.gradientFill(sun, {{0.0, wpColor(0xFFF8EE)}, {0.6, wpColor(0xFFD2B0)}, {1.0, wpColor(0xFF9FB4)}},
        QPointF(0.3, 0.25), QPointF(0.8, 0.9));

    const QTransform orbitTilt = tilt(C);
    for (int i = 0; i < 6; ++i) {
        const Planet& planet = kPlanets[i];
        const double r = radii[i];
        // Built round the origin because tilt() squashes about (0, 0) before it moves to C.
        const QPainterPath path = orbitTilt.map(SceneLayers::ellipse(QRectF(-r, -r, 2 * r, 2 * r)));
        const double V = std::max(u * planet.size, 1.2);
        const double R = 3.2 * V;
        auto haloLayer = canvas.glow(planet.tint, QPointF(0, 0), R, R, 0.9, 0.12);
        // The point (R, R) is the middle of the halo's own square, and as its child the core
        // travels with it. With u = 1 and size 4, V is 4 and R is 12.8.
        canvas.glow(0xFFFFFF, QPointF(R, R), 0.7 * V, 0.7 * V, 1.0, 0.5, haloLayer.get());
        wpFollow(*haloLayer, path, planet.period, rng.unit());
    }

    canvas.linear({{0.0, wpColor(0x040509, 0.4)}, {1.0, wpColor(0x040509, 0.0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.45 * w, h));
    canvas.grain(0.045f);
}

} // namespace OrbitScene
