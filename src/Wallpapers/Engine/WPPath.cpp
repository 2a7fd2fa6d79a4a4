/*
 * Outlines a row of points as a closed shape by adding two upright sides and a flat base.
 */
#include "Wallpapers/Engine/WPPath.h"

#include <algorithm>

namespace WPPath {

QPainterPath ridge(const std::vector<QPointF>& points, double bottom, bool smooth)
{
    QPainterPath path;
    if (points.empty())
        return path;
    const size_t n = points.size();
    path.moveTo(points.front().x(), bottom);
    if (!smooth) {
        for (const QPointF& p : points)
            path.lineTo(p);
    } else if (n >= 2) {
        path.lineTo(points.front());
        for (size_t k = 0; k + 1 < n; ++k) {
            const QPointF& prev = points[k == 0 ? 0 : k - 1];
            const QPointF& next2 = points[std::min(k + 2, n - 1)];
            // Each handle is a sixth of the span between a point's neighbours: from (0, 0) to (60,
            // 30) it is (10, 5). At either end the end point stands in for the missing neighbour.
            const QPointF c1 = points[k] + (points[k + 1] - prev) / 6.0;
            const QPointF c2 = points[k + 1] - (next2 - points[k]) / 6.0;
            path.cubicTo(c1, c2, points[k + 1]);
        }
    }
    path.lineTo(points.back().x(), bottom);
    path.closeSubpath();
    return path;
}

} // namespace WPPath
