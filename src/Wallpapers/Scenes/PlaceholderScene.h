#pragma once

#include "Core/LiveWallpaperID.h"

class WallpaperCanvas;

// What a scene shows until its own builder exists: its palette's sky, two
// slow accent glows, a star field and grain. Built from the canvas
// primitives only, so every scene id plays, pauses and freezes like a real
// one.
namespace PlaceholderScene {
void build(WallpaperCanvas& canvas, LiveWallpaperID scene);
} // namespace PlaceholderScene
