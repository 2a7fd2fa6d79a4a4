#pragma once

#include <QImage>
#include <QPointF>

class WallpaperCanvas;

// A night landscape: violet-blue sky, a purple glow low on the right, a
// tilted milky way with its dust, twinkling stars, two meteors that streak
// across once per cycle, four mountain ridges with mist drifting between
// them, a shaded left edge and grain.
namespace NightfallScene {
// The milky way's texture for a canvas height: one sixth of the band's size
// in points, drawn from a generator of its own, so it depends on the height
// alone. Null when the bitmap cannot be made.
QImage milkyWayTexture(double height);

// Where a meteor starting at `from` and flying `travel` points at `angle`
// (radians, y downward) ends its flight.
QPointF meteorEnd(const QPointF& from, double angle, double travel);

// The number of dust particles along the band for a count factor.
int dustCount(double detail);

// Adds the whole scene under the canvas's root.
void build(WallpaperCanvas& canvas);
} // namespace NightfallScene
