#pragma once

#include <QImage>
#include <QRectF>
#include <QtGlobal>

class WallpaperCanvas;

// Northern lights over a quiet night sky: a green glow low on the right,
// stars, three swaying curtains, far jagged hills, a near ridge, a shade
// on the left and grain.
namespace AuroraScene {

void build(WallpaperCanvas& canvas);

// One curtain of light. Its colours and shape come from its own generator
// (started at seed), never from the scene's.
struct Curtain {
    quint64 seed = 0;
    quint32 edge = 0; // lower edge colour, 0xRRGGBB
    quint32 mid = 0;
    quint32 top = 0;
    QRectF frame;
    double strength = 1;
    double rise = 0; // how much the lower edge climbs from left to right
    double fold = 0; // depth of the edge's wave
    double drift = 0; // points of sideways sway
    double period = 60; // seconds of the sway
    double phase = 0;
};

// Adds a curtain to the canvas root: a container that sways, stretches
// and breathes, holding a soft base image and two ray images that
// cross-fade.
void ribbon(WallpaperCanvas& canvas, const Curtain& curtain);

// The curtain image for a frame of W x H points, drawn once on the
// processor at 1/divisor of the (clamped) frame size. Null when the
// bitmap cannot be made.
QImage curtainImage(const Curtain& curtain, int divisor, quint64 raySeed, double rayContrast);

} // namespace AuroraScene
