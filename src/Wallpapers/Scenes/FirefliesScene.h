#pragma once

#include "Wallpapers/Scenes/PineSilhouette.h"

#include <QPointF>
#include <QRectF>
#include <functional>

class WallpaperCanvas;

// A forest at dusk: a deep blue sky with an amber horizon, faint stars, a
// crescent moon, three rows of firs with mist between them, and two swarms
// of fireflies that wander and blink.
namespace FirefliesScene {

void build(WallpaperCanvas& canvas);

// One row of trees on its ground band.
struct ForestRow {
    std::function<double(double x)> ridge; // ground line y at x
    double heightLow; // tree height base range, in units of u
    double heightHigh;
    std::function<double(double t)> profile; // height factor at t = x / w
    quint32 fill;
};

// Adds one shape layer holding the row's ground band and all its trees:
// 64 noise draws, then four draws per tree plus the tree's own six.
void forest(WallpaperCanvas& canvas, const ForestRow& row);

// A swarm of fireflies over the region; sizes in units of u. 17 draws per
// firefly, max(6, round(detail x count)) fireflies.
void fireflies(WallpaperCanvas& canvas, int count, const QRectF& region, double sizeLow, double sizeHigh, double alpha);

} // namespace FirefliesScene
