/*
 * Draws a night sky with moving curtains of light above two dark ridges, layered from back to
 * front. curtainImage() computes each curtain's pixels once at low resolution; ribbon() stretches
 * three such images over the curtain's frame and animates only layer opacity and transforms.
 * Curtains draw their noise from their own seeds, while the ridges take theirs from the canvas's
 * generator, so the order of the ridge calls in build() is part of the picture.
 */
#include "Wallpapers/Scenes/AuroraScene.h"

#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneEasing.h"
#include "Wallpapers/Engine/SceneRNG.h"
#include "Wallpapers/Engine/ValueNoise1D.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WPPath.h"
#include "Wallpapers/Engine/WPStars.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace AuroraScene {

namespace {

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// Five octaves of the noise, each twice (2.03 times) as fine and half as
// strong as the one before, all shifted by the same offset.
double fbm(const ValueNoise1D& noise, double t)
{
    double sum = 0;
    double weight = 0;
    double a = 1;
    double k = 1;
    for (int octave = 0; octave < 5; ++octave) {
        sum += a * noise(t * k + 36.5);
        weight += a;
        a *= 0.5;
        k *= 2.03;
    }
    // Dividing by the summed weights, 1.9375, keeps the result within the range of the noise
    // itself.
    return sum / weight;
}

// Colour already multiplied by alpha, held in floats so that overlapping rays can add up past 1
// before the conversion to 8 bits.
struct Premultiplied {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

// The curtain's colour from its top (0) to below its lower edge (1).
std::array<Premultiplied, 128> colourLookup(const Curtain& curtain)
{
    struct Stop {
        double location;
        quint32 colour;
        double alpha;
    };
    // Alpha climbs slowly to 1 at 0.87 and drops to 0 over the last 0.13, giving a long soft top
    // and a crisp lower edge.
    const std::array<Stop, 6> stops {{{0, curtain.top, 0}, {0.23, curtain.top, 0.15}, {0.54, curtain.mid, 0.4},
        {0.79, curtain.edge, 0.78}, {0.87, curtain.edge, 1.0}, {1.0, curtain.edge, 0}}};
    std::array<Premultiplied, 128> lookup {};
    for (int j = 0; j < 128; ++j) {
        const double t = j / 127.0;
        // The last pair serves when no earlier one reaches t. For j = 64, t is 0.504, which falls
        // between 0.23 and 0.54; f is then 0.884 and alpha 0.371.
        size_t i = 4;
        for (size_t s = 0; s < 4; ++s) {
            if (stops[s + 1].location >= t) {
                i = s;
                break;
            }
        }
        const Stop& lo = stops[i];
        const Stop& hi = stops[i + 1];
        const double f = clamp01((t - lo.location) / std::max(hi.location - lo.location, 0.0001));
        const quint32 rgb = wpMix(lo.colour, hi.colour, f);
        const double alpha = lo.alpha + (hi.alpha - lo.alpha) * f;
        lookup[size_t(j)] = {float(((rgb >> 16) & 0xFF) / 255.0 * alpha), float(((rgb >> 8) & 0xFF) / 255.0 * alpha),
            float((rgb & 0xFF) / 255.0 * alpha), float(alpha)};
    }
    return lookup;
}

// Clear at both ends, opaque between: the fade the image gets at its
// edges along one axis.
double edgeFade(double t, double in, double out)
{
    if (t <= 0 || t >= 1)
        return 0;
    // With in at 0.22 and out at 0.94, t = 0.11 and t = 0.97 both give 0.5.
    if (t < in)
        return t / in;
    if (t > out)
        return (1 - t) / (1 - out);
    return 1;
}

std::shared_ptr<ImageLayer> curtainLayer(WallpaperCanvas& canvas, Layer& container, const QImage& image)
{
    auto layer = std::make_shared<ImageLayer>();
    layer->setFrame(QRectF(QPointF(0, 0), container.bounds().size()));
    layer->setImage(image);
    layer->setMagnificationFilter(ImageLayer::Filter::linear);
    layer->setMinificationFilter(ImageLayer::Filter::linear);
    layer->setContentsScale(canvas.scale());
    layer->setRenderHint(Layer::RenderHint::soft);
    container.addSublayer(layer);
    return layer;
}

void farHills(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const ValueNoise1D noise(canvas.rng(), 128);
    const double offset = 50 * canvas.rng().unit();
    // The noise spans nine units across the width at any size, so the outline keeps its shape on a
    // larger canvas.
    const double f = 9 / w;
    QPainterPath path;
    std::vector<QPointF> points;
    for (int i = 0; i <= 220; ++i) {
        // The points run from 10 left of the canvas to 10 right of it, keeping the ends of the
        // outline out of sight.
        const double x = (w + 20) * i / 220.0 - 10;
        const double v = fbm(noise, offset + f * x);
        // Folds the noise around its middle into crests: v = 0.5 gives 1, while v = 0.25 gives
        // 0.5, which the power lowers to 0.33, so crests turn narrow.
        const double ridge = std::pow(1 - std::abs(2 * v - 1), 1.6);
        const double across = x / w;
        const double s = clamp01((across - 0.35) / 0.65);
        // Y grows downwards, so the subtraction lifts the crests: by up to 0.025 h on the left 35
        // % of the width, growing to 0.11 h at the right edge.
        const double y = h * (0.85 - 0.02 * across) - h * (0.025 + 0.085 * SceneEasing::smoothstep(s)) * ridge;
        points.emplace_back(x, y);
    }
    path.moveTo(points.front().x(), h + 2);
    for (const QPointF& p : points)
        path.lineTo(p);
    path.lineTo(points.back().x(), h + 2);
    path.closeSubpath();
    canvas.gradientFill(path, {{0, wpColor(0x0C1B2E)}, {0.35, wpColor(0x07111F)}}, QPointF(0.5, 0), QPointF(0.5, 1));
}

void nearRidge(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const ValueNoise1D noise(canvas.rng(), 128);
    const double offset = 50 * canvas.rng().unit();
    const double f = 3 / w;
    std::vector<QPointF> points;
    for (int i = 0; i <= 60; ++i) {
        const double x = (w + 20) * i / 60.0 - 10;
        const double v = fbm(noise, offset + f * x);
        // A low hump centred at 12 % of the width, gone 30 % of the width to either side.
        const double g = std::abs(x / w - 0.12) / 0.3;
        const double bump = g >= 1 ? 0 : (1 - SceneEasing::smoothstep(g)) * 0.03;
        points.emplace_back(x, h * (0.915 - bump) - 0.03 * h * v);
    }
    canvas.shape(WPPath::ridge(points, h + 2, true), wpColor(0x02050B));
}

} // namespace

// Works column by column: noise sets a column's brightness, lower edge and ray length, and the
// lookup colours the ray from top to bottom. The edge depends on curtain.seed alone and the
// streaks on raySeed, so images of one curtain made with different ray seeds still line up. The
// divisor must be positive.
QImage curtainImage(const Curtain& curtain, int divisor, quint64 raySeed, double rayContrast)
{
    // The size is limited before the division: a frame 1224 wide gives 408 pixels at divisor 3 and
    // 87 at divisor 14.
    const int width = int(std::clamp(curtain.frame.width(), 720.0, 1680.0) / divisor);
    const int height = int(std::clamp(curtain.frame.height(), 400.0, 1080.0) / divisor);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || width < 1 || height < 1)
        return QImage();

    // Both noise tables and the phase come from one generator, so reordering these draws would
    // change the curtain's shape.
    SceneRNG local(curtain.seed);
    const ValueNoise1D edgeNoise(local, 32);
    const ValueNoise1D waveNoise(local, 32);
    const double phi = 6 * local.unit();
    SceneRNG rayRng(raySeed);
    const ValueNoise1D rays(rayRng, 128);
    const auto lookup = colourLookup(curtain);
    const double c = rayContrast;

    std::vector<Premultiplied> pixels(size_t(width) * size_t(height));
    for (int j = 0; j < width; ++j) {
        const double R = double(j) / width;
        // Brightness swells over the first 32 % of the width and dies away over the last 22 %.
        double e
            = SceneEasing::smoothstep(clamp01(R / 0.32)) * (1 - SceneEasing::smoothstep(clamp01((R - 0.78) / 0.22)));
        const double S = 3 * R + 2;
        // Three octaves written out, 4.1209 being 2.03 squared and 1.75 the sum of the weights.
        // For noise between 0 and 1 the factor lies between 0.55 and 1.
        e *= ((waveNoise(S + 21.9) + 0.5 * waveNoise(2.03 * S + 21.9) + 0.25 * waveNoise(4.1209 * S + 21.9)) / 1.75)
                * 0.45
            + 0.55;
        if (e <= 0.01)
            continue;
        const double X = 64 * R;
        const double b = (rays(X + 29.2) + 0.5 * rays(2.03 * X + 29.2) + 0.25 * rays(4.1209 * X + 29.2)
                             + 0.125 * rays(8.365427 * X + 29.2))
            / 1.875;
        // The power deepens the gaps between rays: 0.25 falls to 0.125, while 1 stays 1.
        const double rho = std::pow(b, 1.5);
        const double Q = 4 * R;
        const double q
            = (edgeNoise(Q + 21.9) + 0.5 * edgeNoise(2.03 * Q + 21.9) + 0.25 * edgeNoise(4.1209 * Q + 21.9)) / 1.75;
        // The row of the lower edge: 92 % of the height, lifted steadily towards the right by
        // rise, waved by fold and roughened by noise.
        const double E = (0.92 - curtain.rise * R - curtain.fold * std::sin(7.5 * R + phi) - 0.05 * (q - 0.5)) * height;
        // The ray's length above that edge. With rho and the wave noise both at 0.5 it is 0.95 *
        // 0.65, about 0.62 of the height.
        const double L = (0.4 * rho + 0.75) * ((0.4 * waveNoise(9 * R + 5) + 0.45) * height);
        const double T = E - L;
        const int first = std::max(int(T), 0);
        // The ray runs on 7 % of its length below the edge. The brightest stop, at 0.87 of the
        // whole 1.07 L, therefore lies about 0.93 L below the top, just above the edge.
        const int last = std::min(height - 1, int(E + 0.07 * L));
        if (first >= last)
            continue;
        // The contrast trades even light for streaks: where rho is 0, a contrast of 0.2 keeps 0.8
        // of the light and one of 0.6 keeps 0.4.
        const double I = std::min(e * curtain.strength * ((1 - c) + 1.6 * c * rho), 1.0);
        // Zero at 55 % of the width, negative to the left and positive to the right, so the rays
        // fan outwards as they rise.
        const double slant = (R - 0.55) * 0.18;
        for (int k = first; k <= last; ++k) {
            // Measured from T rather than from the first row drawn, so a ray whose top lies above
            // the image starts partway through its colours.
            const int s = int((k - T) / (1.07 * L) * 127);
            if (s < 0 || s > 127)
                continue;
            const double x = slant * (E - k) + j;
            const double x0 = std::floor(x);
            const double f = x - x0;
            const Premultiplied& colour = lookup[size_t(s)];
            // Shares a sample between two columns so slanted rays have no steps: x = 10.25 gives
            // 0.75 to column 10 and 0.25 to column 11. Values add up where rays overlap, and parts
            // beyond the sides are dropped.
            const auto add = [&](int column, double weight) {
                if (column < 0 || column >= width)
                    return;
                Premultiplied& p = pixels[size_t(k) * size_t(width) + size_t(column)];
                const auto wf = float(I * weight);
                p.r += colour.r * wf;
                p.g += colour.g * wf;
                p.b += colour.b * wf;
                p.a += colour.a * wf;
            };
            add(int(x0), 1 - f);
            add(int(x0) + 1, f);
        }
    }

    // To 8 bits, then faded out at the top and bottom (22 % and 6 %) and at
    // the sides (4 %), so the stretched image has no hard border.
    for (int y = 0; y < height; ++y) {
        const double vertical = edgeFade((y + 0.5) / height, 0.22, 0.94);
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            Premultiplied p = pixels[size_t(y) * size_t(width) + size_t(x)];
            // Where overlaps exceed full alpha, the colour is scaled down as a whole to keep its
            // hue: red 1.2 and green 0.6 at alpha 1.5 become 0.8 and 0.4.
            if (p.a > 1) {
                p.r /= p.a;
                p.g /= p.a;
                p.b /= p.a;
            }
            const float a = std::min(p.a, 1.0f);
            // The premultiplied format allows no channel above alpha, hence the cap; the fade then
            // scales all four alike.
            const int red = int(255 * std::min(p.r, a));
            const int green = int(255 * std::min(p.g, a));
            const int blue = int(255 * std::min(p.b, a));
            const int alpha = int(255 * a);
            const double m = vertical * edgeFade((x + 0.5) / width, 0.04, 0.96);
            row[x] = qRgba(int(red * m), int(green * m), int(blue * m), int(alpha * m));
        }
    }
    return image;
}

// Stacks a coarse, steady image under two finer ones whose streaks differ, and cross-fades those
// two so the rays seem to wander while the curtain's edge holds. The container carries the drift,
// the stretch and the slow change in brightness for all three.
void ribbon(WallpaperCanvas& canvas, const Curtain& curtain)
{
    auto container = std::make_shared<Layer>();
    container->setFrame(curtain.frame);
    container->setContentsScale(canvas.scale());
    canvas.root()->addSublayer(container);
    // It stretches from its lower edge.
    container->setAnchorPoint(QPointF(0.5, 1));
    // The position is the frame's bottom centre, the same point the anchor names, so the curtain
    // stays on its frame.
    container->setPosition(QPointF(curtain.frame.center().x(), curtain.frame.bottom()));

    auto base = curtainLayer(canvas, *container, curtainImage(curtain, 14, curtain.seed + 5, 0.2));
    base->setOpacity(0.75);
    auto raysA = curtainLayer(canvas, *container, curtainImage(curtain, 3, 31 * curtain.seed + 1, 0.6));
    auto raysB = curtainLayer(canvas, *container, curtainImage(curtain, 3, 31 * curtain.seed + 2, 0.6));

    // Seeds 11, 23 and 37 give 9, 11 and 10, so the three curtains do not cross-fade in step.
    const double D = 8.0 + double(curtain.seed % 5);
    const double P = curtain.period;
    const double p = curtain.phase;
    constexpr KeyPath opacity("opacity");
    wpAnimate(*raysB, opacity, 0.0, 1.0, D, true, WPAnim::ease(), p);
    wpAnimate(*raysA, opacity, 1.0, 0.2, D, true, WPAnim::ease(), p);
    wpAnimate(*container, "transform.translation.x", -curtain.drift, curtain.drift, P, true, WPAnim::ease(), p);
    wpAnimate(*container, "transform.scale.y", 0.93, 1.05, 0.37 * P, true, WPAnim::ease(), 0.7 * p);
    // First and last values match, so the loop restarts without a jump. The factors 0.37 and 0.53
    // keep stretch and brightness out of step with the drift.
    wpKeyframes(*container, opacity, {0.7, 1.0, 0.8, 0.95, 0.7}, std::nullopt, 0.53 * P,
        KeyframeAnimation::CalculationMode::linear, WPAnim::ease(), p);
}

void build(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();

    canvas.linear(
        {{0, wpColor(0x03050D)}, {0.42, wpColor(0x060E24)}, {0.72, wpColor(0x0A1B34)}, {0.9, wpColor(0x0D2638)}},
        QPointF(0.5, 0), QPointF(0.5, 1));

    auto glow = canvas.glow(0x1BA88E, QPointF(0.7 * w, 0.86 * h), 0.62 * w, 0.3 * h, 0.26);
    wpAnimate(*glow, "opacity", 1.0, 0.7, 13, true)->setBeginTime(-6.2);

    // Fewer stars on the left, where the shade falls.
    WPStars::add(canvas, QRectF(0, 0, w, 0.84 * h), 300, 6, 1.6, 1, 0xFFFFFF,
        [w](const QPointF& p) { return p.x() < 0.45 * w ? 0.75 : 1.0; });

    // Later curtains lie over earlier ones. Each frame ends at 1.12 to 1.16 of the canvas width,
    // more than its drift, so the right ends stay out of view.
    const Curtain curtains[] = {
        {11, 0x7AF0D8, 0x3E7FE6, 0xA070FF, QRectF(0.30 * w, -0.04 * h, 0.85 * w, 0.66 * h), 0.5, 0.38, 0.07, 0.035 * w,
            61, 0.1},
        {23, 0x92FFC9, 0x22C79E, 0x6E58F0, QRectF(0.36 * w, 0.10 * h, 0.80 * w, 0.68 * h), 1.0, 0.5, 0.1, 0.045 * w, 47,
            0.55},
        {37, 0xC2FFE0, 0x38D3B0, 0xE080FF, QRectF(0.70 * w, 0.30 * h, 0.42 * w, 0.46 * h), 0.55, 0.3, 0.12, 0.025 * w,
            37, 0.8},
    };
    for (const Curtain& curtain : curtains)
        ribbon(canvas, curtain);

    // The ridges follow the curtains so that they cover any light reaching down to them.
    farHills(canvas);
    nearRidge(canvas);

    // The shade falls from half opaque at the left edge to clear at mid-width, and being added
    // after the ridges it darkens them too.
    canvas.linear({{0, wpColor(0x02040A, 0.5)}, {1, wpColor(0x02040A, 0)}}, QPointF(0, 0.5), QPointF(1, 0.5),
        QRectF(0, 0, 0.5 * w, h));
    canvas.grain(0.05f);
}

} // namespace AuroraScene
