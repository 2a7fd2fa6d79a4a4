#pragma once

#include "Render/KeyPath.h"

#include <QPointF>
#include <QString>
#include <QtGlobal>

class Layer;
class WallpaperCanvas;

// A rosette of eight translucent petals that opens and closes six times a
// minute, with a halo, an inner glow and a ring breathing with it, two
// slow background glows, drifting dust, a shade on the left and grain.
namespace BreatheScene {

void build(WallpaperCanvas& canvas);

// The breathing cycle shared by every breathing layer: rise until 0.42,
// hold until 0.5, fall until 0.92, hold until 1, over 10 s.
constexpr double keyTimes[] = {0, 0.42, 0.5, 0.92, 1};
constexpr double cycle = 10;

// Adds a breathing animation of the key path between low and high, under
// "wp.breath." and the key path, starting at -1 s like every other one.
void breathe(Layer& layer, KeyPath keyPath, double low, double high);

// One petal on its arm: a soft disc touching the arm's centre, with an
// outline, that slides out and grows as the rosette opens.
void petal(WallpaperCanvas& canvas, Layer& arm, const QPointF& mid, double radius, quint32 color);

} // namespace BreatheScene
