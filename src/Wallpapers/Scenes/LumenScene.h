#pragma once

class WallpaperCanvas;

// Eight large soft colour fields over a dark indigo ground, each circling
// its home slowly and breathing in size, a shade on the left and grain.
namespace LumenScene {
void build(WallpaperCanvas& canvas);
} // namespace LumenScene
