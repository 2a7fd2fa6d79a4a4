#pragma once

#include <QtGlobal>

class WallpaperCanvas;

// A calm sea at dusk under the moon: violet-to-rose sky, faint stars, a warm
// glow and drifting haze on the horizon, a haloed moon, eight bands of dark
// waves that roll sideways and bob, a shimmering path of glints, a shaded
// left edge and grain.
namespace TideScene {
// The values of wave band i (0 = far, 7 = near) on a canvas w x h with
// length unit u.
struct WaveBand {
    double baseline = 0;
    double amplitude = 0;
    double drift = 0; // also the wavelength, so one roll of a drift is seamless
    quint32 color = 0;
    quint32 crest = 0;
    double rollSeconds = 0;
};
WaveBand waveBand(double w, double h, double u, int i);

// The number of glints on the moon's path for a count factor.
int glintCount(double detail);

// Adds the whole scene under the canvas's root.
void build(WallpaperCanvas& canvas);
} // namespace TideScene
