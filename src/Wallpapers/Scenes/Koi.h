#pragma once

#include "Wallpapers/Scenes/KoiBody.h"
#include "Wallpapers/Scenes/KoiPatterns.h"

#include <QPointF>
#include <QSizeF>
#include <QtGlobal>

class WallpaperCanvas;

// A koi swimming a slow, wobbling loop: its body waves, its fins beat, its
// patches bend with it and a faint shadow follows it down and to the right.
namespace Koi {

// Where and how one koi swims.
struct Swim {
    Variety variety = Variety::redWhite;
    QPointF center; // the loop's centre, canvas points
    QSizeF radius; // the loop's half-axes, points
    double length = 100; // body length in canvas units (u)
    double loopPeriod = 60; // seconds per lap
    double beat = 1.5; // seconds per body wave
    double phase = 0; // fraction of the lap and of the wave done at time 0
    bool clockwise = true; // direction of the lap on screen
    quint64 seed = 0; // the state of the fish's own pattern generator
};

// Adds the shadow group and then the fish group to the canvas root. Takes
// no draws from the canvas generator, so adding a koi never changes a
// scene's other random choices, and the same arguments give the same fish.
void add(WallpaperCanvas& canvas, Variety variety, const QPointF& center, const QSizeF& radius, double length,
    double loopPeriod, double beat, double phase, bool clockwise, quint64 seed);
inline void add(WallpaperCanvas& canvas, const Swim& swim)
{
    add(canvas, swim.variety, swim.center, swim.radius, swim.length, swim.loopPeriod, swim.beat, swim.phase,
        swim.clockwise, swim.seed);
}

// The swim loop: 73 points (the last equal to the first) round the centre,
// clockwise on screen or not, with a wobble shaped by the phase.
QPainterPath swimPath(const QPointF& center, const QSizeF& radius, double phase, bool clockwise);
// How far the body bends into the loop (signed, at most 0.225 either way).
double turnFor(double bodyLength, const QSizeF& radius, bool clockwise);

} // namespace Koi
