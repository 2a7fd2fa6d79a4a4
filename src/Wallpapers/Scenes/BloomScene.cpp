/*
 * Paints a pastel dawn from back to front: sky, sun, haze, hills, the branch from CherryBranch,
 * petals, a light wash on the left and grain. Each step adds its layers to the same canvas, so the
 * order of calls in build decides what covers what. Haze, hills, branch and petals take their
 * numbers in turn from the one canvas generator, so one more or one fewer draw in an early step
 * changes the later ones. Places are fractions of the canvas, while small sizes scale with u and
 * mostly have a floor.
 */
#include "Wallpapers/Scenes/BloomScene.h"

#include "Render/GradientLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneEasing.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WPPath.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace BloomScene {

namespace {

// The y axis points down, so a larger base puts the ridge lower on the screen, and the amplitude
// is subtracted from it.
struct Hill {
    double base; // fraction of the height
    double amplitude; // fraction of the height
    quint32 top;
    quint32 bottom;
};

// Ordered from far to near: later hills are lower and darker and are painted over the earlier
// ones. rollingHills loops over exactly three entries, so a change in length needs a change there
// too.
constexpr Hill hills[] = {
    {0.80, 0.07, 0xD5BEDD, 0xC9B0D6},
    {0.87, 0.07, 0xC0A4D0, 0xB094C6},
    {0.95, 0.05, 0xA68BBE, 0x9A80B4},
};

void sun(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    const QPointF centre(0.7 * w, 0.73 * h);
    auto glow = canvas.glow(0xFFE3C4, centre, 0.62 * w, 0.45 * h, 0.6);
    wpAnimate(*glow, "opacity", 0.85, 1.0, 14, true);
    const double core = std::max(0.0, 190 * u);
    canvas.glow(0xFFF6E4, centre, core, core, 0.9);
    // The floor of 3 takes over once u drops below 0.075, so the disc never shrinks to a dot.
    const double radius = std::max(3.0, 40 * u);
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    canvas.shape(disc, wpColor(0xFFFCF4, 0.95));
}

void haze(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    SceneRNG& rng = canvas.rng();
    for (int i = 0; i < 4; ++i) {
        // The draws are separate statements because C++ does not fix the order in which arguments
        // are evaluated. Keep them in this order to keep the same wisps.
        const double cx = w * rng.range(0.3, 1.0);
        const double cy = h * rng.range(0.42, 0.62);
        const double rx = w * rng.range(0.14, 0.24);
        const double ry = std::max(2.0, u * rng.range(14, 26));
        const double strength = rng.range(0.3, 0.45);
        auto wisp = canvas.glow(0xFFFFFF, QPointF(cx, cy), rx, ry, strength);
        const double duration = rng.range(55, 85);
        wpAnimate(*wisp, "transform.translation.x", -0.025 * w, 0.025 * w, duration, true, WPAnim::ease(), rng.unit());
    }
}

void rollingHills(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    SceneRNG& rng = canvas.rng();
    for (int H = 0; H < 3; ++H) {
        const Hill& hill = hills[H];
        // The noise is built from the shared generator before the offset is drawn, so each hill
        // has its own profile and the order of these two lines matters.
        const ValueNoise1D noise(rng, 128);
        const double offset = rng.range(0, 50);
        // Noise units per point: across the width, v advances by 1.8, 2.4 and 3.0 for the three
        // hills, so nearer ones undulate more.
        const double f = (1.8 + 0.6 * H) / w;
        std::vector<QPointF> points;
        // 37 points from x = -20 to x = w + 20, so the ends of the ridge stay outside the canvas.
        for (int k = 0; k <= 36; ++k) {
            const double x = (w + 40) * k / 36.0 - 20;
            const double v = offset + f * x;
            // Two layers of noise, the second about twice as fine and half as strong. Dividing by
            // 1.5 below brings the sum back to the range of one.
            const double a1 = noise(v + 14.6);
            const double a2 = noise(2.03 * v + 14.6);
            const double t = std::clamp((x / w - 0.2) / 0.7, 0.0, 1.0);
            // Gentler on the left, where the widgets sit.
            const double envelope = 0.4 + 0.6 * SceneEasing::smoothstep(t);
            // With h = 1000, the first hill and both noise values at 1, y is 800 - 70 * 0.4 = 772
            // at the left edge and 800 - 70 = 730 from 0.9 w on.
            points.emplace_back(x, h * hill.base - h * hill.amplitude * envelope * (a1 + 0.5 * a2) / 1.5);
        }
        canvas.gradientFill(WPPath::ridge(points, h + 4, true), {{0, wpColor(hill.top)}, {0.6, wpColor(hill.bottom)}},
            QPointF(0.5, 0), QPointF(0.5, 1));
        // Mist is added after its own hill and before the next one, which then hides the lower
        // part of it. The nearest hill has none. The periods of 50 and 65 s keep the two bands
        // from moving in step.
        if (H < 2) {
            auto mist = canvas.glow(0xFFFFFF, QPointF(0.6 * w, h * (hill.base + 0.035)), 0.7 * w, 0.035 * h, 0.4);
            wpAnimate(
                *mist, "transform.translation.x", -0.04 * w, 0.04 * w, 50 + 15 * H, true, WPAnim::ease(), 0.4 * H);
        }
    }
}

} // namespace

// Starts at the pointed bottom, runs up the left side, dips into the notch 12 % down and comes
// back as a mirror image. The control points at -0.1 and 1.1 of the width lie outside the box, but
// the curve does not: halfway up the left side x is 0.0725 of the width.
QPainterPath petalOutline(double width, double height)
{
    const double pw = width;
    const double ph = height;
    QPainterPath path;
    path.moveTo(0.5 * pw, ph);
    path.cubicTo(-0.1 * pw, 0.7 * ph, 0, 0.05 * ph, 0.38 * pw, 0);
    path.lineTo(0.5 * pw, 0.12 * ph);
    path.lineTo(0.62 * pw, 0);
    path.cubicTo(pw, 0.05 * ph, 1.1 * pw, 0.7 * ph, 0.5 * pw, ph);
    path.closeSubpath();
    return path;
}

// Nests three layers per petal so that the motions do not disturb one another: drift moves and
// fades, spin turns, and the shape inside squeezes along its own x axis, which turns with it.
void petals(WallpaperCanvas& canvas, int count)
{
    static const std::vector<quint32> colours {0xF7B6C8, 0xF9C9D6, 0xF2A3BA, 0xFBD7E1};
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    SceneRNG& rng = canvas.rng();
    const double pw = std::max(1.6, 13 * u);
    const double ph = std::max(2.0, 17 * u);
    const QPainterPath outline = petalOutline(pw, ph);
    // With a count of 18, a detail of 0.5 gives 9 petals, while 0.2 gives 4, which is raised to 6.
    const long long n = std::max<long long>(6, std::llround(canvas.detail() * count));

    for (long long i = 0; i < n; ++i) {
        auto drift = std::make_shared<Layer>();
        drift->setFrame(QRectF(0, 0, pw, ph));
        drift->setContentsScale(canvas.scale());
        canvas.root()->addSublayer(drift);
        auto spin = std::make_shared<Layer>();
        spin->setFrame(drift->bounds());
        spin->setContentsScale(canvas.scale());
        drift->addSublayer(spin);
        auto petal = canvas.shape(outline, wpColor(rng.pick(colours), 0.95), std::nullopt, 1.0, spin.get());

        const double x0 = w * rng.range(0.6, 1.02);
        const double y0 = h * rng.range(0.06, 0.3);
        // The end lies 0.35 to 0.8 of the width left of the start, so petals enter on the right
        // and cross towards the left.
        const double x1 = x0 - w * rng.range(0.35, 0.8);
        const double sway = std::max(0.0, u * rng.range(30, 70));
        const double swayPhase = rng.range(0, 6);
        const double y1 = h + std::max(0.0, 30 * u);
        std::vector<AnimationValue> path;
        // Seven points of a falling path. The power 1.1 makes the fall gather speed slightly: at t
        // = 0.5 the petal is about 47 % of the way down. The sine runs through 7 radians, a little
        // over one full swing.
        for (int k = 0; k <= 6; ++k) {
            const double t = k / 6.0;
            path.emplace_back(
                QPointF(x0 + (x1 - x0) * t + sway * std::sin(swayPhase + 7 * t), y0 + (y1 - y0) * std::pow(t, 1.1)));
        }

        const double duration = rng.range(18, 30);
        // Spread over the requested count, not n, with a little jitter.
        const double phase = double(i) / count + rng.range(0, 0.05);
        // Position and opacity share duration and phase, so the petal is transparent at both ends
        // of its path and the jump back to the start is not seen.
        wpKeyframes(*drift, "position", std::move(path), std::nullopt, duration,
            KeyframeAnimation::CalculationMode::cubic, std::nullopt, phase);
        wpKeyframes(*drift, "opacity", {0.0, 1.0, 1.0, 0.0}, std::vector<double> {0, 0.06, 0.88, 1}, duration,
            KeyframeAnimation::CalculationMode::linear, WPAnim::linear(), phase);

        // A whole turn ends at the angle where it began, so it can repeat without a jump. Even
        // odds choose the direction.
        const double turn = rng.unit() < 0.5 ? 2 * std::numbers::pi : -2 * std::numbers::pi;
        const double spinDuration = rng.range(5, 10);
        wpAnimate(*spin, "transform.rotation.z", 0.0, turn, spinDuration, false, WPAnim::linear(), rng.unit());
        const double flutter = rng.range(1.2, 2.4);
        wpAnimate(*petal, "transform.scale.x", 1.0, 0.2, flutter, true, WPAnim::ease(), rng.unit());
    }
}

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();

    canvas.linear({{0, wpColor(0xAEBFEB)}, {0.3, wpColor(0xD6C8EA)}, {0.55, wpColor(0xF4D0DC)},
                      {0.75, wpColor(0xFBDCCB)}, {0.9, wpColor(0xFFEAD6)}},
        QPointF(0.5, 0), QPointF(0.5, 1));
    sun(canvas);
    haze(canvas);
    rollingHills(canvas);
    branch(canvas);
    petals(canvas, 18);
    // A pale wash over the left half that reaches zero alpha at 0.5 w, so it has no visible edge.
    // It comes after the petals and so lies over them too.
    canvas.linear({{0, wpColor(0xFFF6F4, 0.22)}, {1, wpColor(0xFFF6F4, 0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.5 * w, h));
    canvas.grain(0.03f);
}

} // namespace BloomScene
