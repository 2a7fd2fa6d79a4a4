#pragma once

#include <QPainterPath>
#include <QPointF>
#include <vector>

// Path helpers of the scenes.
namespace WPPath {
// The closed silhouette of a hill line, wave crest or skyline standing on
// the line y = bottom: up from (first x, bottom), through the points
// (straight, or smooth as a uniform Catmull-Rom spline with clamped end
// neighbours), down to (last x, bottom). No points give an empty path.
QPainterPath ridge(const std::vector<QPointF>& points, double bottom, bool smooth);
} // namespace WPPath
