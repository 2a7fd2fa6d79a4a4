#pragma once

#include "Wallpapers/Scenes/CherryBranch.h"

#include <QPainterPath>

class WallpaperCanvas;

// A pastel dawn: a low sun, haze, three rolling hills with mist between
// them, a swaying cherry branch and petals that drift down tumbling.
namespace BloomScene {

void build(WallpaperCanvas& canvas);

// The falling petals: max(6, round(detail x count)) of them, 13 draws each.
void petals(WallpaperCanvas& canvas, int count);

// The outline of one falling petal in a box of the given size, notched at
// its top.
QPainterPath petalOutline(double width, double height);

} // namespace BloomScene
