#pragma once

#include <QRect>
#include <algorithm>

// Rectangle union and intersection written out: Qt's are calls into the
// library, and these run for every piece of every redrawn rectangle (and
// every tile of every piece that changed).
namespace RectMath {

inline QRect united(const QRect& a, const QRect& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return QRect(QPoint(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
        QPoint(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

inline QRect intersected(const QRect& a, const QRect& b)
{
    const QRect r(QPoint(std::max(a.left(), b.left()), std::max(a.top(), b.top())),
        QPoint(std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom())));
    return r.isEmpty() ? QRect() : r;
}

// Whether outer holds every pixel of inner (which is not empty).
inline bool holds(const QRect& outer, const QRect& inner)
{
    return outer.left() <= inner.left() && outer.right() >= inner.right() && outer.top() <= inner.top()
        && outer.bottom() >= inner.bottom();
}

} // namespace RectMath
