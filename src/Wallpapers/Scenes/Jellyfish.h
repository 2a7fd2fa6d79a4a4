#pragma once

#include <QPainterPath>
#include <QtGlobal>

class WallpaperCanvas;

// One jellyfish of the deep-water scene: a translucent bell that contracts
// each beat, seven tentacles and two oral arms that wave, a coloured glow
// inside and a pale halo around it, rising from below the screen to above
// it once per period.
namespace JelliesScene {

// Adds one jellyfish to the canvas root; takes exactly six draws (beat,
// drift, sway duration and phase, tilt duration and phase).
void jelly(WallpaperCanvas& canvas, double x, double size, double period, double phase, quint32 glow);

// The bell outline around the rim centre (0, 0), dome up to -height.
QPainterPath bell(double width, double height);

// n open polylines of 15 points hanging from the rim, spread over `spread`,
// about `length` long, waving by `amplitude` at the tip, shifted by theta.
QPainterPath strands(int n, double spread, double length, double amplitude, double theta);

// Length factor of strand i (times the nominal length).
double strandLengthFactor(int i);

} // namespace JelliesScene
