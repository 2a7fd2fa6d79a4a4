#pragma once

#include <QPointF>
#include <vector>

class WallpaperCanvas;

// A winter landscape at the blue hour: blue sky, a pale glow low on the
// right, a haloed full moon, four snowy hills with rims of cold light, two
// stands of dark pines, a cabin whose window glows and flickers, snow
// falling in two seamless sheets with a few big soft flakes close by, a
// shaded left edge and grain.
namespace SnowfallScene {
// The height y of a hill profile (points with rising x) at x: the first
// point's height at or left of it, a straight line between the points
// around it, and the last point's height right of the last point (the
// ground there is taken as level).
double interpolate(const std::vector<QPointF>& profile, double x);

// Counts for a count factor: the flakes of a sheet of `flakes` at detail
// 1, and the big near flakes.
int sheetFlakes(int flakes, double detail);
int nearFlakeCount(double detail);

// Adds the whole scene under the canvas's root.
void build(WallpaperCanvas& canvas);
} // namespace SnowfallScene
