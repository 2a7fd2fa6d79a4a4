#pragma once

#include <QTransform>
#include <cmath>

// Comparisons of layer transforms that decide whether a baked picture can
// be reused: the compositor, its plan and the painter must judge alike, or
// one would reuse a picture the other thinks stale.
namespace TransformMath {

// Same scale, rotation and shear (to within rounding), both affine: a
// picture baked under one shows under the other by a plain move.
inline bool sameLinear(const QTransform& a, const QTransform& b)
{
    constexpr double eps = 1e-9;
    return std::abs(a.m11() - b.m11()) < eps && std::abs(a.m12() - b.m12()) < eps && std::abs(a.m21() - b.m21()) < eps
        && std::abs(a.m22() - b.m22()) < eps && a.type() <= QTransform::TxShear && b.type() <= QTransform::TxShear;
}

// As sameLinear, and at the very same place.
inline bool sameTransform(const QTransform& a, const QTransform& b)
{
    return sameLinear(a, b) && a.dx() == b.dx() && a.dy() == b.dy();
}

// Neither turned nor sheared: rectangles stay rectangles along the axes.
inline bool isAxisAligned(const QTransform& m)
{
    return std::abs(m.m12()) < 1e-9 && std::abs(m.m21()) < 1e-9;
}

} // namespace TransformMath
