/*
 * Builds the outlines of a swimming fish for one instant of its stroke. Shapes are laid out in
 * body coordinates, s back from the nose and v across, and point() carries them onto the bent,
 * waving centre line in layer units. The constructor stores the pose values first, because point()
 * and centreLine() read them, then samples tables of stations and closes the samples with
 * smoothClosed(). The number of samples does not depend on phi or turn, so the paths of two poses
 * match element for element. phi enters through sines alone, so poses 2 pi apart coincide.
 */
#include "Wallpapers/Scenes/KoiBody.h"

#include "Wallpapers/Engine/SceneEasing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Koi {

namespace {

struct Station {
    double s;
    double w;
};

// Half-widths w at stations s, in body lengths. The stations must rise strictly: halfWidth()
// divides by the gap between neighbours and takes the first one at or beyond s.
constexpr std::array<Station, 11> profile {{{0, 0}, {0.02, 0.045}, {0.06, 0.075}, {0.12, 0.1}, {0.22, 0.118},
    {0.32, 0.12}, {0.44, 0.108}, {0.58, 0.083}, {0.70, 0.056}, {0.80, 0.034}, {0.86, 0.026}}};

constexpr std::array<double, 14> outlineStations {
    0.004, 0.02, 0.05, 0.09, 0.15, 0.22, 0.3, 0.39, 0.48, 0.57, 0.66, 0.74, 0.8, 0.85};

// (s, v) pairs mapped through point(), so the tail sways with the body. Its root starts ahead of
// 0.87, where the body ends, and the two overlap.
constexpr std::array<QPointF, 14> tailOutline {
    {{0.8, 0.022}, {0.9, 0.06}, {0.99, 0.12}, {1.05, 0.15}, {1.03, 0.09}, {0.97, 0.02}, {0.955, 0}, {0.97, -0.02},
        {1.03, -0.09}, {1.05, -0.15}, {0.99, -0.12}, {0.9, -0.06}, {0.8, -0.022}, {0.78, 0}}};

// Fin outline points (along, across) in units of the fin's length and width.
constexpr std::array<QPointF, 7> finOutline {
    {{0, -0.5}, {0.35, -0.6}, {0.78, -0.45}, {1, 0.02}, {0.8, 0.5}, {0.38, 0.58}, {0, 0.45}}};

constexpr std::array<double, 6> spineStations {0.06, 0.14, 0.24, 0.36, 0.48, 0.6};

} // namespace

double Pose::halfWidth(double s)
{
    if (s <= 0)
        return 0;
    if (s > profile.back().s)
        return profile.back().w;
    for (size_t k = 1; k < profile.size(); ++k) {
        if (s <= profile[k].s) {
            const Station& a = profile[k - 1];
            const Station& b = profile[k];
            // Eases between the two stations: s = 0.17 lies halfway from 0.12 to 0.22, giving 0.1
            // + 0.018 * 0.5 = 0.109.
            const double t = (s - a.s) / (b.s - a.s);
            return a.w + (b.w - a.w) * SceneEasing::smoothstep(t);
        }
    }
    return profile.back().w;
}

QPainterPath Pose::smoothClosed(const std::vector<QPointF>& points)
{
    QPainterPath path;
    const size_t n = points.size();
    if (n < 3)
        return path;
    auto at = [&](size_t i) -> const QPointF& { return points[i % n]; };
    path.moveTo(points[0]);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting one keeps the unsigned index from wrapping below zero at i =
        // 0.
        const QPointF& prev = at(i + n - 1);
        const QPointF& p = at(i);
        const QPointF& next = at(i + 1);
        const QPointF& next2 = at(i + 2);
        path.cubicTo(p + (next - prev) / 6.0, next - (next2 - p) / 6.0, next);
    }
    path.closeSubpath();
    return path;
}

double Pose::centreLine(double s) const
{
    // The turn is a parabola that is zero and flat at s = 0.32, the widest station, so head and
    // tail swing to the same side of it.
    const double bend = m_turn * (s - 0.32) * (s - 0.32);
    // The sway grows from 0.0072 at the nose to 0.06 at s = 1. The clamp matters because point(0,
    // v) samples s = -0.01, and a negative base with a fractional power is NaN.
    const double amplitude = 0.06 * (0.12 + 0.88 * std::pow(std::max(s, 0.0), 1.7));
    return bend + amplitude * std::sin(2 * std::numbers::pi * s / 1.05 - m_phi);
}

QPointF Pose::point(double s, double v) const
{
    // Slope by central difference; (-m, 1) * r is then the unit normal, so v keeps its length
    // across the line and the body does not thin where it bends.
    const double m = (centreLine(s + 0.01) - centreLine(s - 0.01)) / 0.02;
    const double r = 1.0 / std::sqrt(1 + m * m);
    return {m_origin.x() - m_length * (s - v * m * r), m_origin.y() + m_length * (centreLine(s) + v * r)};
}

QPainterPath Pose::blobs(const std::vector<Blob>& list) const
{
    QPainterPath path;
    for (const Blob& blob : list) {
        const size_t n = blob.jitter.size();
        std::vector<QPointF> points;
        points.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const double theta = 2 * std::numbers::pi * double(i) / double(n);
            const double j = blob.jitter[i];
            points.push_back(point(blob.s + j * blob.rs * std::cos(theta), blob.v + j * blob.rv * std::sin(theta)));
        }
        path.addPath(smoothClosed(points));
    }
    return path;
}

Pose::Pose(double phi, double turn, double L, const QPointF& origin, const Pattern& pattern)
    : m_phi(phi)
    , m_turn(turn)
    , m_length(L)
    , m_origin(origin)
{
    // Body: nose, one flank to the tail root, the other flank back.
    std::vector<QPointF> outline;
    outline.push_back(point(0, 0));
    for (const double s : outlineStations)
        outline.push_back(point(s, halfWidth(s)));
    outline.push_back(point(0.87, 0));
    for (auto it = outlineStations.rbegin(); it != outlineStations.rend(); ++it)
        outline.push_back(point(*it, -halfWidth(*it)));
    body = smoothClosed(outline);

    std::vector<QPointF> tail;
    for (const QPointF& sv : tailOutline)
        tail.push_back(point(sv.x(), sv.y()));
    const QPainterPath tailPath = smoothClosed(tail);
    fins.addPath(tailPath);
    finEdges.addPath(tailPath);

    for (int j = 0; j <= 5; ++j) {
        const double f = 2.0 * j / 5.0 - 1.0;
        rays.moveTo(point(0.83, 0.012 * f));
        rays.lineTo(point(0.95 + 0.075 * std::abs(f), 0.125 * f));
    }

    // Side fins beat once per body wave, a little ahead of it.
    const double flap = 0.22 * std::sin(phi + 0.8);
    for (const double side : {1.0, -1.0}) {
        struct Fin {
            double root;
            double length;
            double width;
            double angle;
        };
        // The flap has opposite signs on the two sides, so when one front fin opens the other
        // folds; the rear pair moves against the front at 0.4 of the swing.
        const std::array<Fin, 2> sideFins {
            {{0.2, 0.19, 0.095, 0.95 + side * flap}, {0.5, 0.1, 0.05, 1.05 - 0.4 * side * flap}}};
        for (const Fin& fin : sideFins) {
            // At 0.78 of the half-width the root lies inside the flank, so fin and body overlap
            // without a gap.
            const QPointF root(fin.root, side * 0.78 * halfWidth(fin.root));
            const QPointF d(std::cos(fin.angle), side * std::sin(fin.angle));
            const QPointF e(-std::sin(fin.angle), side * std::cos(fin.angle));
            auto finPoint = [&](double a, double c) {
                const QPointF sv = root + a * fin.length * d + c * fin.width * e;
                return point(sv.x(), sv.y());
            };
            std::vector<QPointF> finPoints;
            for (const QPointF& ac : finOutline)
                finPoints.push_back(finPoint(ac.x(), ac.y()));
            const QPainterPath finPath = smoothClosed(finPoints);
            fins.addPath(finPath);
            finEdges.addPath(finPath);
            for (int k = 0; k <= 3; ++k) {
                const double c = -0.4 + 0.27 * k;
                rays.moveTo(finPoint(0.04, 0.6 * c));
                rays.lineTo(finPoint(0.88 - 0.25 * std::abs(c), c));
            }
        }
    }

    silhouette.addPath(fins);
    silhouette.addPath(body);

    hi = blobs(pattern.hi);
    sumi = blobs(pattern.sumi);

    std::vector<QPointF> band;
    for (const double s : spineStations)
        band.push_back(point(s, 0.2 * halfWidth(s)));
    for (auto it = spineStations.rbegin(); it != spineStations.rend(); ++it)
        band.push_back(point(*it, -0.2 * halfWidth(*it)));
    spine = smoothClosed(band);

    const double h = halfWidth(0.075);
    // The radius is in layer units and the circle is not bent by point(); only its centre follows
    // the pose.
    const double rho = 0.016 * L;
    for (const double side : {1.0, -1.0}) {
        const QPointF c = point(0.075, side * 0.78 * h);
        eyes.addEllipse(QRectF(c.x() - rho, c.y() - rho, 2 * rho, 2 * rho));
    }
}

} // namespace Koi
