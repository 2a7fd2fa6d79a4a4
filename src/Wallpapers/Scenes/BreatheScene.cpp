/*
 * Builds a night scene whose moving parts mostly follow one breathing cycle. Halo, inner glow,
 * ring, core, rosette and petals get their animations from breathe, which gives them the same key
 * times and length and so keeps them in step. The petals sit on eight arms turned 45 degrees
 * apart; each slides along its own arm's x axis, which makes the rosette open outwards. Only the
 * dust uses the canvas generator, and layers are added from back to front.
 */
#include "Wallpapers/Scenes/BreatheScene.h"

#include "Render/GradientLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <algorithm>
#include <cmath>

namespace BreatheScene {

namespace {

constexpr double pi = 3.14159265358979323846;

// One colour per arm, read by index, so eight entries are needed. The row runs out and back (1
// equals 7, 2 equals 6, 3 equals 5), which closes the colour circle without a break.
constexpr quint32 ring[] = {0x3CC4B4, 0x6FDCD6, 0x8CC8EC, 0x9FA6F0, 0xA993EE, 0x9FA6F0, 0x8CC8EC, 0x6FDCD6};

} // namespace

// The five values pair one to one with keyTimes, so both lists must keep the same length. Over the
// 10 s cycle the value reaches high at 4.2 s, holds until 5 s, is back at low at 9.2 s and rests
// there. It ends where it began, so the repeat does not jump.
void breathe(Layer& layer, KeyPath keyPath, double low, double high)
{
    wpKeyframes(layer, keyPath, {low, high, high, low, low},
        std::vector<double>(std::begin(keyTimes), std::end(keyTimes)), cycle,
        KeyframeAnimation::CalculationMode::linear, WPAnim::ease(), 0.0, QStringLiteral("wp.breath."));
}

// At full size the left edge of the disc touches mid, because its centre lies one radius to the
// right. The arm's rotation turns that sideways offset into the petal's direction.
void petal(WallpaperCanvas& canvas, Layer& arm, const QPointF& mid, double radius, quint32 color)
{
    const double r = radius;
    auto disc = std::make_shared<GradientLayer>();
    disc->setBounds(QRectF(0, 0, 2 * r, 2 * r));
    disc->setPosition(QPointF(mid.x() + r, mid.y()));
    disc->setCornerRadius(r);
    // Clipping to a corner radius of half the side turns the square gradient into a circle. It
    // clips the outline as well.
    disc->setMasksToBounds(true);
    disc->setColors({wpColor(wpMix(color, 0xFFFFFF, 0.55)), wpColor(color), wpColor(wpMix(color, 0x1A2050, 0.25))});
    disc->setLocations({0, 0.55, 1});
    disc->setStartPoint(QPointF(0, 0.5));
    disc->setEndPoint(QPointF(1, 0.5));
    disc->setOpacity(0.34);
    disc->setContentsScale(canvas.scale());
    arm.addSublayer(disc);
    // The gradient is smooth, so a coarse backing is enough.
    disc->setContentsScale(std::min(canvas.scale(), 1.0));

    auto outline = std::make_shared<ShapeLayer>();
    outline->setFrame(disc->bounds());
    QPainterPath ellipse;
    // Inset by half a point, so a line up to 1 point wide stays wholly inside the circular clip.
    ellipse.addEllipse(disc->bounds().adjusted(0.5, 0.5, -0.5, -0.5));
    outline->setPath(ellipse);
    outline->setFillColor(QColor());
    outline->setStrokeColor(wpColor(0xEFFFFD, 0.55));
    outline->setLineWidth(std::max(1.4 * canvas.u(), 0.6));
    outline->setLineCap(Qt::RoundCap);
    outline->setLineJoin(Qt::RoundJoin);
    outline->setContentsScale(canvas.scale());
    // As a child of the disc, the outline slides and grows with it and needs no animation of its
    // own.
    disc->addSublayer(outline);

    // With mid.x() = 250 and r = 100 the centre slides from 262 to 350. Closed petals therefore
    // lie almost on top of one another.
    breathe(*disc, "position.x", mid.x() + 0.12 * r, mid.x() + r);
    breathe(*disc, "transform.scale", 0.66, 1);
}

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    SceneRNG& rng = canvas.rng();
    const QPointF C(0.66 * w, 0.5 * h);
    // The petal radius, and the unit for the whole rosette: open petals reach 2 D from C, and the
    // ring at 2.12 D lies just outside them.
    const double D = 0.155 * h;

    canvas.linear(
        {{0, wpColor(0x15153A)}, {0.55, wpColor(0x172041)}, {1, wpColor(0x0C2431)}}, QPointF(0.2, 0), QPointF(0.8, 1));

    // The two background glows trade brightness over 47 s.
    auto upper = canvas.glow(0x5646A0, QPointF(0.8 * w, 0.22 * h), 0.55 * w, 0.6 * h, 0.3);
    wpAnimate(*upper, "opacity", 0.35, 1.0, 47, true);
    auto lower = canvas.glow(0x23807F, QPointF(0.58 * w, 0.88 * h), 0.55 * w, 0.5 * h, 0.28);
    wpAnimate(*lower, "opacity", 1.0, 0.35, 47, true);

    // 60 specks at full detail; the floor of 14 applies below a detail of about 0.23. They share
    // one path, so one layer and one animation carry them.
    const long long dots = std::max<long long>(std::llround(60 * canvas.detail()), 14);
    QPainterPath dust;
    for (long long i = 0; i < dots; ++i) {
        // Drawn in separate statements to fix their order, since the evaluation order of function
        // arguments is not defined.
        const double r1 = rng.unit();
        const double r2 = rng.unit();
        const double r3 = rng.unit();
        // x starts at 0.32 w, which keeps the left of the screen free of dust.
        const QPointF centre(w * (0.32 + 0.68 * r1), h * r2);
        const double radius = std::max(u * (0.6 + 0.6 * r3), 0.4);
        dust.addEllipse(centre, radius, radius);
    }
    auto motes = canvas.shape(dust, wpColor(0xCFEFFF, 0.3));
    motes->setRenderHint(Layer::RenderHint::sprites);
    wpAnimate(*motes, "transform.translation.y", 0.0, 10 * u, 61, true);

    auto halo = canvas.glow(0x4FB7B4, C, 3.6 * D, 3.6 * D, 0.16);
    breathe(*halo, "transform.scale", 0.72, 1.05);
    breathe(*halo, "opacity", 0.55, 1);

    auto inner = canvas.glow(0x8C7BE6, QPointF(C.x() + 0.5 * D, C.y() - 0.4 * D), 2.6 * D, 2.6 * D, 0.12);
    breathe(*inner, "transform.scale", 0.7, 1.05);

    QPainterPath circle;
    circle.addEllipse(C, 2.12 * D, 2.12 * D);
    auto ringLayer = canvas.shape(circle, std::nullopt, wpColor(0xCDEFF0, 0.07), std::max(u, 0.5));
    // Scales about the rosette's centre rather than the screen's.
    ringLayer->setAnchorPoint(QPointF(C.x() / w, C.y() / h));
    // Set again after the anchor, so that the layer still covers the whole canvas with its new
    // pivot.
    ringLayer->setFrame(QRectF(0, 0, w, h));
    breathe(*ringLayer, "transform.scale", 0.6, 1);
    breathe(*ringLayer, "opacity", 0.3, 1);

    auto rosette = std::make_shared<Layer>();
    rosette->setFrame(QRectF(C.x() - 2.5 * D, C.y() - 2.5 * D, 5 * D, 5 * D));
    rosette->setContentsScale(canvas.scale());
    canvas.root()->addSublayer(rosette);
    for (int i = 0; i < 8; ++i) {
        auto arm = std::make_shared<Layer>();
        // The frame is given while the arm is still unrotated; the rotation follows below.
        arm->setFrame(QRectF(0, 0, 5 * D, 5 * D));
        arm->setContentsScale(canvas.scale());
        rosette->addSublayer(arm);
        arm->setRotation(i * pi / 4);
        // The point is in the arm's own coordinates: the middle of its 5 D box, not C.
        petal(canvas, *arm, QPointF(2.5 * D, 2.5 * D), D, ring[i]);
    }
    // Its parent is the rosette, so the centre is in rosette coordinates. Added after the arms, it
    // shines over the petals.
    auto core = canvas.glow(0xE9FFFB, QPointF(2.5 * D, 2.5 * D), 0.9 * D, 0.9 * D, 0.4, 0.0, rosette.get());
    breathe(*core, "opacity", 0.55, 1);
    // An eighth of a turn equals the spacing of the arms, so when fully open each petal stands
    // where its neighbour stood when closed.
    breathe(*rosette, "transform.rotation.z", 0, pi / 4);
    breathe(*rosette, "transform.scale", 0.86, 1);

    canvas.linear({{0, wpColor(0x0D0F27, 0.45)}, {1, wpColor(0x0D0F27, 0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.45 * w, h));
    canvas.grain(0.04f);
}

} // namespace BreatheScene
