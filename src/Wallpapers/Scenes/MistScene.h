#pragma once

class WallpaperCanvas;

// Mist drifting over a still lake at first light: a cool sky warming to the
// horizon, a low sun behind haze, three ridges fading into the distance and
// mirrored in the water, bands of mist between the ridges and over the
// water, faint glints and a shaded left edge.
namespace MistScene {
// The number of glints on the water for a count factor.
int glintCount(double detail);

// Adds the whole scene under the canvas's root.
void build(WallpaperCanvas& canvas);
} // namespace MistScene
