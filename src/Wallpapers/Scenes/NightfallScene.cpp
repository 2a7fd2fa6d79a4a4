/*
 * Builds the sky first and the land last, so the ridges hide the lower sky, stars and meteors
 * behind them. milkyWay() stretches a small texture over a tilted layer and scatters dust along
 * the same axis; each meteor is a small container that carries its trail and head together. Dust
 * and ridges draw from the canvas's generator in turn, so a different dust count also gives other
 * ridges. The texture has a fixed-seed generator and takes nothing from the canvas's.
 */
#include "Wallpapers/Scenes/NightfallScene.h"

#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneEasing.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WPPath.h"
#include "Wallpapers/Engine/WPStars.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/SceneLayers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

namespace NightfallScene {

namespace {

// The band's tilt: cos and sin of 1.12 radians.
constexpr double kTilt = 1.12;

struct Ridge {
    double base;
    double height;
    double cycles;
    quint32 top;
    quint32 bottom;
    // Opacity of the lit outline; 0 draws none.
    double rim;
};

// Farthest first. ridges() has the count of four and the special case of the last row written into
// it, so a new row needs changes there too.
constexpr Ridge kRidges[] = {
    {0.76, 0.20, 4, 0x3A3A72, 0x23244E, 0.32},
    {0.82, 0.15, 6, 0x1E2048, 0x151838, 0},
    {0.88, 0.10, 8, 0x0F1230, 0x0B0D24, 0},
    {0.96, 0.06, 5, 0x05060F, 0x04050C, 0},
};

// A radial falloff of one colour from the centre to radius r; nothing is
// drawn beyond r (the last stop is transparent).
void radialPuff(QPainter& painter, const QPointF& centre, double r, quint32 tint, double alpha, double middle)
{
    if (r <= 0)
        return;
    QRadialGradient gradient(centre, r);
    gradient.setColorAt(0, wpColor(tint, alpha));
    gradient.setColorAt(0.45, wpColor(tint, middle));
    gradient.setColorAt(1, wpColor(tint, 0));
    painter.fillRect(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), gradient);
}

// Alphas 0, 1, 1, 0 along a line, laid over the texture with destination-in
// so the band fades out at its edges or ends.
void fadeEdges(QPainter& painter, const QSize& size, const QPointF& to, double inner, double outer)
{
    painter.save();
    // Destination-in multiplies what is already painted by the gradient's alpha, so the black has
    // no effect as a colour, and two calls in turn multiply their fades.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient gradient(QPointF(0, 0), to);
    gradient.setColorAt(0, QColor(0, 0, 0, 0));
    gradient.setColorAt(inner, QColor(0, 0, 0, 255));
    gradient.setColorAt(outer, QColor(0, 0, 0, 255));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(QPoint(0, 0), size), gradient);
    painter.restore();
}

void milkyWay(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    Layer& root = *canvas.root();

    auto band = std::make_shared<ImageLayer>();
    // Centred on (0.73 w, 0.38 h) and 1.35 h by 0.36 h in size. The texture's aspect and the dust
    // below repeat these figures, so they must change together.
    band->setFrame(QRectF(0.73 * w - 0.675 * h, 0.38 * h - 0.18 * h, 1.35 * h, 0.36 * h));
    const QImage texture = milkyWayTexture(h);
    if (!texture.isNull())
        band->setImage(texture);
    band->setMinificationFilter(ImageLayer::Filter::linear);
    band->setMagnificationFilter(ImageLayer::Filter::linear);
    band->setContentsScale(canvas.scale());
    band->setRotation(-kTilt);
    // A large blurred shape: composited with the other soft content.
    band->setRenderHint(Layer::RenderHint::soft);
    root.addSublayer(band);
    wpAnimate(*band, "opacity", 0.85, 1.0, 23, true, WPAnim::ease(), 0);

    SceneRNG& rng = canvas.rng();
    const int n = dustCount(canvas.detail());
    QPainterPath dust;
    for (int i = 0; i < n; ++i) {
        const double r1 = rng.unit();
        const double r2 = rng.unit();
        const double r3 = rng.unit();
        const double r4 = rng.unit();
        const double r5 = rng.unit();
        const double a = (r1 - 0.5) * 1.35 * h * 0.9;
        // Three draws summed and scaled to -1 to 1 crowd the dust around the band's axis; the
        // farthest reach is 0.144 h.
        const double c = 0.36 * h * 0.4 * (r2 + r3 + r4 - 1.5) / 1.5;
        // Turns (a, c) by -kTilt, as the layer is turned, with y downward: positive a runs up and
        // to the right.
        const double x = 0.73 * w + a * std::cos(kTilt) + c * std::sin(kTilt);
        const double y = 0.38 * h - a * std::sin(kTilt) + c * std::cos(kTilt);
        const double radius = std::max(u * (0.4 + 0.35 * r5), 0.3);
        dust.addEllipse(QPointF(x, y), radius, radius);
    }
    auto dustLayer = canvas.shape(dust, wpColor(0xE6E8FF, 0.7), std::nullopt, 1.0);
    dustLayer->setRenderHint(Layer::RenderHint::sprites);
    wpAnimate(*dustLayer, "opacity", 1.0, 0.6, 5.5, true, WPAnim::ease(), 0);
}

void meteor(WallpaperCanvas& canvas, const QPointF& from, double angle, double travel, double cycle, double phase)
{
    const double u = canvas.u();
    auto container = SceneLayers::plain(canvas, QRectF(from.x(), from.y(), 1, 1), *canvas.root());

    auto trail = std::make_shared<GradientLayer>();
    // The anchor is the bright end of the trail, placed on the container's origin, so the rotation
    // swings the tail around the head, where the glow below sits too.
    trail->setAnchorPoint(QPointF(1, 0.5));
    const double length = std::max(150 * u, 12.0);
    const double thickness = std::max(1.6 * u, 0.6);
    trail->setBounds(QRectF(0, 0, length, thickness));
    trail->setPosition(QPointF(0, 0));
    trail->setColors({wpColor(0xFFFFFF, 0), wpColor(0xCFD8FF, 0.35), wpColor(0xFFFFFF, 0.95)});
    trail->setLocations({0, 0.7, 1});
    trail->setStartPoint(QPointF(0, 0.5));
    trail->setEndPoint(QPointF(1, 0.5));
    trail->setCornerRadius(thickness / 2);
    trail->setRotation(angle);
    trail->setContentsScale(canvas.scale());
    container->addSublayer(trail);

    const double head = std::max(5 * u, 1.0);
    canvas.glow(0xFFFFFF, QPointF(0, 0), head, head, 0.8, 0, container.get());

    const QPointF end = meteorEnd(from, angle, travel);
    // The flight takes 1.1 s whatever the cycle: for 41 s, D is about 0.027 of it. A cycle must
    // exceed 1.1 s, or the key times no longer rise.
    const double D = 1.1 / cycle;
    // After D the container rests at the end point. The opacity below is 0 from D on and at the
    // start of the cycle, so the jump back does not show.
    wpKeyframes(*container, "position", {from, end, end}, std::vector<double> {0, D, 1}, cycle,
        KeyframeAnimation::CalculationMode::linear, WPAnim::easeOut(), phase);
    wpKeyframes(*container, "opacity", {0.0, 1.0, 1.0, 0.0, 0.0}, std::vector<double> {0, 0.15 * D, 0.6 * D, D, 1},
        cycle, KeyframeAnimation::CalculationMode::linear, WPAnim::linear(), phase);
}

void ridges(WallpaperCanvas& canvas)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    for (int i = 0; i < 4; ++i) {
        const Ridge& row = kRidges[i];
        const ValueNoise1D noise(rng, 128);
        const double offset = 50 * rng.unit();
        std::vector<QPointF> profile;
        profile.reserve(181);
        for (int k = 0; k <= 180; ++k) {
            const double x = (w + 20) * k / 180 - 10;
            const double t = offset + row.cycles * x / w;
            const double f = noise.octaves(t, 29.2, 4);
            // The first three ridges fold the noise into sharp crests, highest where f = 0.5; the
            // nearest takes it as it is, for rolling ground. The fractional power needs f within 0
            // to 1.
            const double q = i < 3 ? std::pow(1 - std::abs(2 * f - 1), 1.6) : f;
            const double s = std::clamp((x / w - 0.25) / 0.7, 0.0, 1.0);
            // Full relief is reached at 0.95 w, while left of 0.25 w a quarter remains: the first
            // ridge rises at most 0.05 h there and 0.2 h on the right.
            const double y = row.base * h - row.height * h * (0.25 + 0.75 * SceneEasing::smoothstep(s)) * q;
            profile.emplace_back(x, y);
        }
        const QPainterPath silhouette = WPPath::ridge(profile, h + 4, i == 3);
        canvas.gradientFill(
            silhouette, {{0.0, wpColor(row.top)}, {0.6, wpColor(row.bottom)}}, QPointF(0.5, 0), QPointF(0.5, 1));
        if (row.rim > 0) {
            QPainterPath rim;
            // Follows the profile alone, not the closed silhouette, so no line runs down the sides
            // or along the bottom.
            rim.moveTo(profile.front());
            for (size_t k = 1; k < profile.size(); ++k)
                rim.lineTo(profile[k]);
            canvas.shape(rim, std::nullopt, wpColor(0x9C95E0, row.rim), u);
        }
        // Added before the next ridge, which is then painted over it; the nearest ridge gets no
        // mist.
        if (i < 3) {
            auto mist = canvas.glow(
                0x4A4486, QPointF(w * (0.55 + 0.15 * i), h * (row.base + 0.04)), 0.55 * w, 0.045 * h, 0.28);
            wpAnimate(
                *mist, "transform.translation.x", -0.04 * w, 0.04 * w, 45 + 12 * i, true, WPAnim::ease(), 0.3 * i);
        }
    }
}

} // namespace

QImage milkyWayTexture(double height)
{
    // A height of 1080 gives 243 x 64; the minimums keep a tiny canvas from getting an empty
    // image.
    const int W = std::max(32, int(1.35 * height / 6));
    const int H = std::max(12, int(0.36 * height / 6));
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended in.
    image.fill(Qt::transparent);

    // Its own generator, so the band does not change with the scene's seed.
    SceneRNG rng(0x5EED);
    const ValueNoise1D noise(rng, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    for (int i = 0; i < 260; ++i) {
        const double fx = rng.unit();
        const double e = std::abs(fx - 0.5) / 0.55;
        // Falls from 0.07 at the middle to about 0.002 at the two ends, where e is 0.91.
        const double a = 0.07 * (1 - SceneEasing::smoothstep(e));
        const double y1 = rng.unit();
        const double y2 = rng.unit();
        const double y = 0.5 * H + (y1 + y2 - 1) * 0.28 * H;
        quint32 tint;
        // The second draw happens only when the first fails, so the shares are 0.25, 0.3 and 0.45,
        // and the number of draws varies from puff to puff.
        if (rng.unit() < 0.25)
            tint = 0xD9A8E8;
        else if (rng.unit() < 0.4)
            tint = 0x9FB4FF;
        else
            tint = 0xE8E6FF;
        const double r = (0.12 + 0.18 * rng.unit()) * H;
        radialPuff(painter, QPointF(fx * W, y), r, tint, a, 0.4 * a);
    }

    // Dark lanes erase the glow along one wandering rift.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    for (int i = 0; i < 80; ++i) {
        const double t = i / 80.0;
        const double y = 0.5 * H + (noise(6 * t) - 0.5) * 0.25 * H;
        const double r = (0.06 + 0.08 * rng.unit()) * H;
        radialPuff(painter, QPointF(t * W, y), r, 0x000000, 0.35, 0.14);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The fades come after glow and lanes so that they act on both: first across the band, then
    // along it.
    fadeEdges(painter, image.size(), QPointF(0, H), 0.2, 0.8);
    fadeEdges(painter, image.size(), QPointF(W, 0), 0.15, 0.85);
    painter.end();
    return image;
}

QPointF meteorEnd(const QPointF& from, double angle, double travel)
{
    return from + QPointF(std::cos(angle) * travel, std::sin(angle) * travel);
}

int dustCount(double detail)
{
    // 260 at a factor of 1; a factor of 0.1 would give 26 and is raised to 40.
    return std::max(40, int(std::llround(detail * 260)));
}

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();

    canvas.linear({{0.0, wpColor(0x03040C)}, {0.35, wpColor(0x070B1F)}, {0.6, wpColor(0x10163A)},
                      {0.76, wpColor(0x22214A)}, {0.9, wpColor(0x3A2D5C)}},
        QPointF(0.5, 0), QPointF(0.5, 1));

    auto glow = canvas.glow(0x6E4FA6, QPointF(0.7 * w, 0.8 * h), 0.75 * w, 0.3 * h, 0.36);
    wpAnimate(*glow, "opacity", 0.8, 1.0, 19, true, WPAnim::ease(), 0);

    milkyWay(canvas);

    WPStars::add(canvas, QRectF(0, 0, w, 0.82 * h), 380, 6, 1.25, 1.0, 0xFFFFFF,
        [w](const QPointF& p) { return p.x() < 0.42 * w ? 0.7 : 1.0; });

    // Angles between pi/2 and pi fly left and down. With cycles of 41 and 67 s and different
    // phases, the two seldom streak together.
    meteor(canvas, QPointF(0.9 * w, 0.08 * h), 2.6, 0.2 * w, 41, 0.15);
    meteor(canvas, QPointF(0.74 * w, 0.16 * h), 2.45, 0.16 * w, 67, 0.62);

    ridges(canvas);

    canvas.linear({{0.0, wpColor(0x02030A, 0.45)}, {1.0, wpColor(0x02030A, 0.0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.5 * w, h));
    canvas.grain(0.05f);
}

} // namespace NightfallScene
