#pragma once

#include <QPainterPath>
#include <QPointF>
#include <vector>

class WallpaperCanvas;

// The foreground of the dawn scene: a dark tapering limb reaching in from
// beyond the top-right corner with four twigs, buds and five-petalled
// blossoms, swaying slowly about that corner.
namespace BloomScene {

// Adds the branch layer to the canvas root, drawing from the canvas
// generator: one draw per blossom anchor, four per bud, six per flower.
void branch(WallpaperCanvas& canvas);

// A uniform Catmull-Rom polyline through the points, eight samples per
// segment and the last point: 8 (n - 1) + 1 points.
std::vector<QPointF> curve(const std::vector<QPointF>& points);

// A closed ribbon around the polyline whose width runs linearly from
// `from` to `to`: the left edge forward, then the right edge back.
QPainterPath tapered(const std::vector<QPointF>& points, double from, double to);

} // namespace BloomScene
