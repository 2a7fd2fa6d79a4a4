/*
 * Builds the notch outline as one closed path, after fitting the radii to the rectangle.
 */
#include "Features/Notch/NotchShape.h"

#include <algorithm>

NotchShape::Radii NotchShape::effectiveRadii(const QSizeF& size) const
{
    const double w = size.width();
    const double h = size.height();
    Radii r;
    r.top = std::max(0.0, std::min({topRadius, w / 4, h / 2}));
    // The bottom corners get what the flares leave: in 20 by 10, two radii of 10 both become 5.
    r.bottom = std::max(0.0, std::min({bottomRadius, (w - 2 * r.top) / 2, h - r.top}));
    return r;
}

QPainterPath NotchShape::path(const QRectF& rect) const
{
    QPainterPath path;
    // Written as negations so that NaN sizes also give an empty path.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return path;
    const Radii r = effectiveRadii(rect.size());
    const double t = r.top;
    const double b = r.bottom;
    const double minX = rect.left();
    const double maxX = rect.right();
    const double minY = rect.top();
    const double maxY = rect.bottom();
    path.moveTo(minX, minY);
    // The control point lies on the side's line, which bends the corner outwards.
    path.quadTo(minX + t, minY, minX + t, minY + t);
    path.lineTo(minX + t, maxY - b);
    path.quadTo(minX + t, maxY, minX + t + b, maxY);
    path.lineTo(maxX - t - b, maxY);
    path.quadTo(maxX - t, maxY, maxX - t, maxY - b);
    path.lineTo(maxX - t, minY + t);
    path.quadTo(maxX - t, minY, maxX, minY);
    path.closeSubpath();
    return path;
}
