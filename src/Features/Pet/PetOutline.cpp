/*
 * Builds the point lists and smooth closed paths that body shapes are drawn from. A limb becomes a
 * polygon around its centre line, and a closed outline becomes one cubic curve per point, mapped
 * through the transform. Neither function keeps state between calls.
 */
#include "Features/Pet/PetOutline.h"

#include <QPainterPath>
#include <algorithm>

namespace {

PV normalised(PV v)
{
    const double length = v.length();
    // Coinciding points have no direction, so a fixed unit vector stands in and avoids a division
    // by zero.
    return length <= 1e-6 ? PV {1, 0} : v * (1 / length);
}

} // namespace

void PetOutline::addClosed(
    const std::vector<PV>& given, QPainterPath& path, const QTransform& transform, double tension, std::set<int> sharp)
{
    const int n = int(given.size());
    if (n < 3)
        return;
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const PV& p = given[size_t(i)];
        const PV& q = given[size_t((i + 1) % n)];
        area += p.x * q.y - q.x * p.y;
    }
    std::vector<PV> points = given;
    // The shoelace sum is twice the signed area. Reversing the points moves index i to n - 1 - i,
    // so sharp corners must follow: with five points, 1 becomes 3.
    if (area < 0) {
        std::reverse(points.begin(), points.end());
        std::set<int> flipped;
        for (int index : sharp)
            flipped.insert(n - 1 - index);
        sharp = std::move(flipped);
    }
    const auto at = [&](int i) { return points[size_t(((i % n) + n) % n)]; };
    const auto map = [&](PV p) { return transform.map(QPointF(p.x, p.y)); };
    const double k = tension / 3 * 2;
    path.moveTo(map(points[0]));
    for (int i = 0; i < n; ++i) {
        const PV previous = at(i - 1);
        const PV p = at(i);
        const PV q = at(i + 1);
        const PV next = at(i + 2);
        // A zero factor puts the control point on the corner itself, leaving it sharp.
        const double k1 = sharp.count(i) ? 0 : k;
        const double k2 = sharp.count((i + 1) % n) ? 0 : k;
        const PV c1 = p + (q - previous) * (k1 / 2);
        const PV c2 = q - (next - p) * (k2 / 2);
        path.cubicTo(map(c1), map(c2), map(q));
    }
    path.closeSubpath();
}

// Needs at least two centre points and a width on each side for every one. A cap reaches beyond
// its end by the mean half-width times the cap factor.
std::vector<PV> PetOutline::limb(const std::vector<PV>& centre, const std::vector<double>& left,
    const std::vector<double>& right, double capStart, double capEnd)
{
    const size_t n = centre.size();
    std::vector<PV> lefts;
    std::vector<PV> rights;
    lefts.reserve(n);
    rights.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const PV direction
            = i == 0 ? centre[std::min<size_t>(1, n - 1)] - centre[0] : centre[std::min(i + 1, n - 1)] - centre[i - 1];
        const PV d = normalised(direction);
        const PV normal {-d.y, d.x};
        lefts.push_back(centre[i] + normal * left[i]);
        rights.push_back(centre[i] - normal * right[i]);
    }
    const PV end
        = centre[n - 1] + normalised(centre[n - 1] - centre[n - 2]) * ((left[n - 1] + right[n - 1]) / 2 * capEnd);
    const PV start = centre[0] + normalised(centre[0] - centre[1]) * ((left[0] + right[0]) / 2 * capStart);
    std::vector<PV> result = lefts;
    result.push_back(end);
    result.insert(result.end(), rights.rbegin(), rights.rend());
    result.push_back(start);
    return result;
}
