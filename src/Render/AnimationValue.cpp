/*
 * Blends and measures values by the alternative their variant holds: index 0 a number, 1 a point,
 * 2 a path. The index checks come before each std::get, so mixed kinds do not throw: they switch
 * at f = 1 or measure as 0. The curve falls back to the straight blend, which passes paths on to
 * be blended point by point.
 */
#include "Render/AnimationValue.h"

#include <cmath>

namespace AnimationValues {

bool sameStructure(const QPainterPath& a, const QPainterPath& b)
{
    if (a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        if (a.elementAt(i).type != b.elementAt(i).type)
            return false;
    }
    return true;
}

static QPainterPath blendPaths(const QPainterPath& a, const QPainterPath& b, double f)
{
    // Equal element counts also keep the loop below from reading past the end of b.
    if (!sameStructure(a, b))
        return f >= 1.0 ? b : a;
    QPainterPath result = a;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element ea = a.elementAt(i);
        const QPainterPath::Element eb = b.elementAt(i);
        // f is not clamped: from 10 to 20, f = 1.2 gives 22.
        result.setElementPositionAt(i, ea.x + (eb.x - ea.x) * f, ea.y + (eb.y - ea.y) * f);
    }
    result.setFillRule(a.fillRule());
    return result;
}

AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double f)
{
    if (a.index() != b.index())
        return f >= 1.0 ? b : a;
    if (const auto* x = std::get_if<double>(&a))
        return *x + (std::get<double>(b) - *x) * f;
    if (const auto* p = std::get_if<QPointF>(&a))
        return *p + (std::get<QPointF>(b) - *p) * f;
    return blendPaths(std::get<QPainterPath>(a), std::get<QPainterPath>(b), f);
}

static double catmull(double p0, double p1, double p2, double p3, double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    // Gives p1 at t = 0 and p2 at t = 1, but may overshoot between: 0, 10, 10, 0 at t = 0.5 gives
    // 11.25.
    return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

AnimationValue catmullRom(
    const AnimationValue& p0, const AnimationValue& p1, const AnimationValue& p2, const AnimationValue& p3, double f)
{
    const auto kind = p1.index();
    // A neighbour of another kind costs only the curve; p1 and p2 still blend linearly if they
    // match.
    if (p0.index() != kind || p2.index() != kind || p3.index() != kind || kind == 2)
        return interpolate(p1, p2, f);
    if (kind == 0)
        return catmull(std::get<double>(p0), std::get<double>(p1), std::get<double>(p2), std::get<double>(p3), f);
    const QPointF a = std::get<QPointF>(p0);
    const QPointF b = std::get<QPointF>(p1);
    const QPointF c = std::get<QPointF>(p2);
    const QPointF d = std::get<QPointF>(p3);
    return QPointF(catmull(a.x(), b.x(), c.x(), d.x(), f), catmull(a.y(), b.y(), c.y(), d.y(), f));
}

double distance(const AnimationValue& a, const AnimationValue& b)
{
    if (a.index() != b.index())
        return 0.0;
    if (const auto* x = std::get_if<double>(&a))
        return std::abs(std::get<double>(b) - *x);
    if (const auto* p = std::get_if<QPointF>(&a)) {
        const QPointF d = std::get<QPointF>(b) - *p;
        return std::hypot(d.x(), d.y());
    }
    return 0.0;
}

} // namespace AnimationValues
