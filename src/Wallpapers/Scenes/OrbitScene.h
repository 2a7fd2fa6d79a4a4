#pragma once

#include <QPointF>
#include <QTransform>

class WallpaperCanvas;

// A small planetary system seen at a slant: near-black sky with three soft
// nebulae, sparse stars, six faint orbit rings on a tilted plane (one
// dashed), three coloured arcs sweeping round three rings, a pulsing sun,
// six glowing planets gliding along their rings, a shaded left edge and
// grain.
namespace OrbitScene {
// The system's centre on a canvas w x h.
QPointF centre(double w, double h);
// The tilt of the orbit plane about the centre: squashed to half height,
// then turned by -0.32 radians (counter-clockwise on screen).
QTransform tilt(const QPointF& centre);

// Adds the whole scene under the canvas's root.
void build(WallpaperCanvas& canvas);
} // namespace OrbitScene
