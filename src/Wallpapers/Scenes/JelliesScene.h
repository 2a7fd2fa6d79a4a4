#pragma once

#include "Wallpapers/Scenes/Jellyfish.h"

class WallpaperCanvas;

// Deep blue water with a glow where the surface lies, five breathing light
// shafts, two layers of rising motes, four or five jellyfish drifting
// upward, a veil on the left and grain. Also the stand-in background when
// a custom wallpaper cannot be shown.
namespace JelliesScene {

void build(WallpaperCanvas& canvas);

// The five light shafts, nine draws each.
void shafts(WallpaperCanvas& canvas);

// A sheet of motes that rises forever and drifts sideways: 3 draws per
// mote, max(16, round(detail x count)) motes, then two more draws.
void particles(WallpaperCanvas& canvas, int count, double radiusLow, double radiusHigh, double alpha, double period);

} // namespace JelliesScene
