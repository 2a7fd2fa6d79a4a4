#pragma once

class WallpaperCanvas;

// Soft rain on a calm lake at dusk while the lights on the far shore come
// on: dark sky with a warm glow on the horizon, a dark far shore, pulsing
// lights with shimmering reflections, haze along the shore, rings where
// drops land, two sheets of falling rain and a shaded left edge.
namespace RainScene {
// Counts for a count factor: far lights, rings, and the streaks of a sheet
// of `count` streaks at detail 1.
int lightCount(double detail);
int ringCount(double detail);
int streakCount(int count, double detail);

// Adds the whole scene under the canvas's root.
void build(WallpaperCanvas& canvas);
} // namespace RainScene
