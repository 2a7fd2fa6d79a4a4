/*
 * Builds a snowy night from back to front: sky and moon, a distant sheet of flakes, four hills
 * with trees and a cabin, then nearer snow. Each hill is sampled as a profile of points, and
 * interpolate() reads that profile so trees and cabin stand on the ridge. All random values come
 * from the canvas's one generator, so the order of calls and draws decides the picture.
 */
#include "Wallpapers/Scenes/SnowfallScene.h"

#include "Render/GradientLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneEasing.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WPPath.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/PineSilhouette.h"
#include "Wallpapers/Scenes/SceneLayers.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace SnowfallScene {

namespace {

using Profile = std::vector<QPointF>;

// Base and height are fractions of the canvas height. The two colours form the vertical gradient,
// and rim is the alpha of the line along the ridge, where 0 means no line.
struct Hill {
    double base;
    double height;
    quint32 top;
    quint32 bottom;
    double rim;
};

// Ordered from far to near: the baselines move down and the colours darken. hills() refers to
// entries by index when it places trees and cabin, so the order matters.
constexpr Hill kHills[4] = {
    {0.72, 0.10, 0x7D93BE, 0x5A6F9C, 0},
    {0.79, 0.11, 0x60749F, 0x44587F, 0.3},
    {0.87, 0.09, 0x435781, 0x2E3E66, 0.24},
    {0.96, 0.07, 0x2A3960, 0x1C2847, 0.18},
};

struct Stand {
    double from; // x w
    double until; // x w
    double height; // x u
    quint32 color;
};

constexpr Stand kStandA {0.56, 1.0, 40, 0x2A3A60};
// Ends beyond the right edge so that the row of trees does not stop short of it.
constexpr Stand kStandB {0.64, 1.03, 64, 0x1E2B4C};

// One sheet of flakes, each drawn twice one canvas height apart on a
// double-height layer that falls by one height per cycle: no seam.
void snowSheet(WallpaperCanvas& canvas, int flakes, double lo, double hi, double alpha, double fall, double sway)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const int n = sheetFlakes(flakes, canvas.detail());
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
        const double x = w * rng.unit();
        const double y = h * rng.unit();
        const double radius = std::max(u * (lo + (hi - lo) * rng.unit()), 0.4);
        path.addEllipse(QPointF(x, y), radius, radius);
        path.addEllipse(QPointF(x, y + h), radius, radius);
    }
    // Two nested layers split the motion: the outer one sways sideways, the inner one falls.
    auto sheet = SceneLayers::plain(canvas, QRectF(0, 0, w, h), *canvas.root());
    auto layer = SceneLayers::shape(
        canvas, QRectF(0, -h, w, 2 * h), path, wpColor(0xF4F8FF, alpha), std::nullopt, 1.0, *sheet);
    layer->setRenderHint(Layer::RenderHint::sprites);
    wpAnimate(*layer, "transform.translation.y", 0.0, h, fall, false, WPAnim::linear(), rng.unit());
    const double amplitude = std::max(u * sway, 0.0);
    // At 0.23 of the fall time, the sway does not fit a whole number of times into one fall, so
    // the combined path does not repeat with each fall.
    wpAnimate(*sheet, "transform.translation.x", -amplitude, amplitude, 0.23 * fall, true, WPAnim::ease(), rng.unit());
}

void nearFlakes(WallpaperCanvas& canvas, int count)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    // The same rule as nearFlakeCount() for a count of 16, the value build() passes; change them
    // together.
    const int n = std::max(5, int(std::llround(canvas.detail() * count)));
    for (int i = 0; i < n; ++i) {
        const double f = std::max(u * (4 + 3.5 * rng.unit()), 1.2);
        const double x = w * rng.unit();
        auto flake = canvas.glow(0xFFFFFF, QPointF(x, -2 * f), f, f, 0.85, 0.35);
        const double fall = 11 + 6 * rng.unit();
        // Starts and ends two radii outside the canvas, so the flake is out of sight when it jumps
        // back to the top.
        wpAnimate(*flake, "position.y", -2 * f, h + 2 * f, fall, false, WPAnim::linear(), rng.unit());
        const double A = std::max(0.0, u * (30 + 40 * rng.unit()));
        const double swayTime = 3.5 + 2.5 * rng.unit();
        wpAnimate(*flake, "position.x", x - A, x + A, swayTime, true, WPAnim::ease(), rng.unit());
    }
}

void pineStand(WallpaperCanvas& canvas, const Profile& profile, const Stand& stand)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double u = canvas.u();
    QPainterPath path;
    const double end = stand.until * w;
    for (double x = stand.from * w; x < end;) {
        // Sets the foot 6 u below the ridge line, so the trunk does not float where the ground
        // slopes.
        const double ground = interpolate(profile, x) + std::max(6 * u, 0.0);
        const double height = std::max(0.0, u * stand.height * (0.55 + 0.6 * rng.unit()));
        FirefliesScene::pine(path, x, ground, height, rng);
        // Trees stand 9 to 26 u apart, and about one gap in seven is four times as wide, which
        // opens small clearings. Two draws follow the pine's own, in this order.
        const double spacing = std::max(0.0, u * (9 + 17 * rng.unit()));
        x += rng.unit() < 0.15 ? 4 * spacing : spacing;
    }
    canvas.shape(path, wpColor(stand.color), std::nullopt, 1.0);
}

// Draws a cabin whose floor lies 8 u below the ridge at x. With u = 1 the walls are 30 wide and 16
// high, the roof rises another 14 and its eaves reach 4 past the walls. The minimum sizes keep it
// visible on tiny canvases.
void cabin(WallpaperCanvas& canvas, const Profile& profile, double x)
{
    const double u = canvas.u();
    const double yb = interpolate(profile, x) + std::max(8 * u, 0.0);
    const double W = std::max(30 * u, 4.0);
    const double H = std::max(16 * u, 2.5);
    const double R = std::max(14 * u, 2.0);
    const double e = std::max(4 * u, 0.0);

    QPainterPath body;
    body.addRect(QRectF(x - W / 2, yb - H, W, H));
    body.moveTo(x - W / 2 - e, yb - H);
    body.lineTo(x, yb - H - R);
    body.lineTo(x + W / 2 + e, yb - H);
    body.closeSubpath();
    body.addRect(QRectF(x + 0.18 * W, yb - H - 0.95 * R, std::max(4 * u, 0.8), 0.6 * R));

    const double glowRadius = std::max(46 * u, 5.0);
    // Centred close to the window and added before the walls, so the glow shows around the cabin
    // and not over it.
    auto light = canvas.glow(0xFFB870, QPointF(x - 0.15 * W, yb - 0.5 * H), glowRadius, glowRadius, 0.35);
    canvas.shape(body, wpColor(0x1E2A48), std::nullopt, 1.0);

    // The two roof slopes again as an open line, so the stroke leaves no edge along the eaves.
    QPainterPath roof;
    roof.moveTo(x - W / 2 - e, yb - H);
    roof.lineTo(x, yb - H - R);
    roof.lineTo(x + W / 2 + e, yb - H);
    canvas.shape(roof, std::nullopt, wpColor(0xDCE6FA, 0.85), std::max(2 * u, 0.6));

    QPainterPath pane;
    pane.addRect(QRectF(x - 0.28 * W, yb - 0.72 * H, 0.24 * W, 0.4 * H));
    auto window = canvas.shape(pane, wpColor(0xFFC77E), std::nullopt, 1.0);

    // Window and glow share period, phase and number of values, so they flicker in step; the glow
    // dips deeper.
    wpKeyframes(*window, "opacity", {1.0, 0.88, 1.0, 0.93, 1.0}, std::nullopt, 5.3,
        KeyframeAnimation::CalculationMode::linear, WPAnim::ease(), 0);
    wpKeyframes(*light, "opacity", {1.0, 0.8, 1.0, 0.86, 1.0}, std::nullopt, 5.3,
        KeyframeAnimation::CalculationMode::linear, WPAnim::ease(), 0);
}

void hills(WallpaperCanvas& canvas)
{
    SceneRNG& rng = canvas.rng();
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    std::vector<Profile> profiles;
    for (int i = 0; i < 4; ++i) {
        const Hill& hill = kHills[i];
        const ValueNoise1D noise(rng, 128);
        const double offset = 50 * rng.unit();
        // Nearer hills get more bumps across the width, from 1.6 noise units at the back to 3.1 at
        // the front.
        const double cycles = 1.6 + 0.5 * i;
        Profile profile;
        profile.reserve(41);
        for (int j = 0; j <= 40; ++j) {
            const double x = (w + 40) * j / 40 - 20;
            const double t = offset + cycles * x / w;
            const double a = noise(t + 14.6);
            const double b = noise(2.03 * t + 14.6);
            const double s = std::clamp((x / w - 0.15) / 0.7, 0.0, 1.0);
            // Adds finer noise at half weight and divides by 1.5 so the weights sum to 1. The
            // ridge grows from 30 % of its height on the left to all of it on the right: for the
            // first hill with h = 900 and a noise mix of 1, y goes from 621 to 558.
            profile.emplace_back(
                x, hill.base * h - hill.height * h * (0.3 + 0.7 * SceneEasing::smoothstep(s)) * (a + 0.5 * b) / 1.5);
        }
        profiles.push_back(profile);

        // Trees and cabin stand on the previous ridge and are added just before this hill, which
        // then covers what reaches below its own ridge. They also draw from the generator here, so
        // moving them changes the next hill's shape.
        if (i == 2) {
            pineStand(canvas, profiles[1], kStandA);
            cabin(canvas, profiles[1], 0.71 * w);
        } else if (i == 3) {
            pineStand(canvas, profiles[2], kStandB);
        }

        // The bottom lies 4 below the canvas so no edge shows. The gradient reaches its lower
        // colour halfway down.
        canvas.gradientFill(WPPath::ridge(profile, h + 4, true),
            {{0.0, wpColor(hill.top)}, {0.5, wpColor(hill.bottom)}}, QPointF(0.5, 0), QPointF(0.5, 1));

        if (hill.rim > 0) {
            // The ridge's smooth line alone: no bottom, not closed.
            QPainterPath rim;
            const size_t n = profile.size();
            rim.moveTo(profile[0]);
            for (size_t k = 0; k + 1 < n; ++k) {
                const QPointF& prev = profile[k == 0 ? 0 : k - 1];
                const QPointF& next2 = profile[std::min(k + 2, n - 1)];
                // Each control point lies a sixth of the distance between a point's two neighbours
                // away from it, so adjoining pieces meet without a kink. At the ends the missing
                // neighbour is replaced by the end point itself.
                rim.cubicTo(profile[k] + (profile[k + 1] - prev) / 6.0, profile[k + 1] - (next2 - profile[k]) / 6.0,
                    profile[k + 1]);
            }
            canvas.shape(rim, std::nullopt, wpColor(0xD8E4FF, hill.rim), 1.2 * u);
        }
    }
}

} // namespace

// Height of the profile at x, linear between samples: from (0, 10) to (40, 30), x = 10 gives 15.
// Points must be sorted by x. Outside the range the nearest end's height is used, and an empty
// profile gives 0.
double interpolate(const std::vector<QPointF>& profile, double x)
{
    if (profile.empty())
        return 0;
    const auto it = std::find_if(profile.begin(), profile.end(), [x](const QPointF& p) { return p.x() >= x; });
    if (it == profile.begin())
        return profile.front().y();
    if (it == profile.end())
        return profile.back().y();
    const QPointF& a = *(it - 1);
    const QPointF& b = *it;
    return a.y() + (b.y() - a.y()) * (x - a.x()) / std::max(b.x() - a.x(), 0.001);
}

int sheetFlakes(int flakes, double detail)
{
    // Rounds first, then applies the minimum: 160 flakes at detail 0.1 give 16, raised to 20.
    return std::max(20, int(std::llround(detail * flakes)));
}

int nearFlakeCount(double detail)
{
    return std::max(5, int(std::llround(detail * 16)));
}

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const QPointF moon(0.8 * w, 0.2 * h);

    // The sky can stop at 0.82 h because the farthest hill, with its baseline at 0.72 h, is filled
    // down past the bottom edge.
    canvas.linear(
        {{0.0, wpColor(0x0B1330)}, {0.35, wpColor(0x172449)}, {0.6, wpColor(0x2B4170)}, {0.76, wpColor(0x5670A0)}},
        QPointF(0.5, 0), QPointF(0.5, 1), QRectF(0, 0, w, 0.82 * h));
    canvas.glow(0xA8BEE8, QPointF(0.7 * w, 0.72 * h), 0.6 * w, 0.22 * h, 0.3);
    const double halo = std::max(320 * u, 0.0);
    canvas.glow(0xC8D6F5, moon, halo, halo, 0.12);
    const double glowRadius = std::max(110 * u, 0.0);
    auto moonGlow = canvas.glow(0xE4ECFF, moon, glowRadius, glowRadius, 0.32);
    wpAnimate(*moonGlow, "opacity", 1.0, 0.7, 12, true, WPAnim::ease(), 0);
    const double r = std::max(20 * u, 2.5);
    QPainterPath disc;
    disc.addEllipse(moon, r, r);
    canvas.gradientFill(
        disc, {{0.0, wpColor(0xFBFCFF)}, {1.0, wpColor(0xD9E2F6)}}, QPointF(0.3, 0.2), QPointF(0.8, 0.9));

    // Added before the hills, which hide its lower part. Its flakes are smaller, fainter and
    // slower than those of the sheet after the hills, which gives the snow depth.
    snowSheet(canvas, 160, 0.5, 1.0, 0.45, 70, 14);
    hills(canvas);
    snowSheet(canvas, 90, 1.1, 1.9, 0.7, 38, 22);
    nearFlakes(canvas, 16);

    canvas.linear({{0.0, wpColor(0x0A1128, 0.42)}, {1.0, wpColor(0x0A1128, 0.0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.5 * w, h));
    canvas.grain(0.045f);
}

} // namespace SnowfallScene
