#pragma once

#include <QPainterPath>
#include <QPointF>
#include <variant>

// A value an animation produces: a number (opacity, an angle, one
// coordinate), a point (a position) or a path (a shape's outline).
using AnimationValue = std::variant<double, QPointF, QPainterPath>;

namespace AnimationValues {
// a + (b - a) * f. Paths interpolate element by element when both have the
// same structure; otherwise the value jumps to b at f = 1.
AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double f);
// The uniform Catmull-Rom curve through p1 and p2 with neighbours p0 and p3,
// at f in 0...1. Paths fall back to linear interpolation.
AnimationValue catmullRom(
    const AnimationValue& p0, const AnimationValue& p1, const AnimationValue& p2, const AnimationValue& p3, double f);
// The distance between two values, for paced key frames (0 for paths).
double distance(const AnimationValue& a, const AnimationValue& b);
// Whether two paths have the same sequence of element types.
bool sameStructure(const QPainterPath& a, const QPainterPath& b);
} // namespace AnimationValues
