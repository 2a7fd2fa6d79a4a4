#pragma once

class WallpaperCanvas;

// A dark pond seen from above: deep teal water with a soft inner glow,
// three koi swimming slow loops, the shimmering reflection of a light,
// three spots where rings keep spreading, four lily pads (one in flower)
// that turn gently, and a shaded left edge. Only the pads draw from the
// scene's generator, so the picture hardly depends on the seed.
namespace RippleScene {
// Adds the whole scene under the canvas's root.
void build(WallpaperCanvas& canvas);
} // namespace RippleScene
