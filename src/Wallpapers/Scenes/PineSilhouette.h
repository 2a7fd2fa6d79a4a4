#pragma once

#include <QPainterPath>

class SceneRNG;

// The one fir-tree shape of the scenes: a stacked, jagged cone on a short
// trunk. The forest scenes collect many trees into one path and fill it
// once, so a whole row of trees costs one layer.
namespace FirefliesScene {
// Appends one closed tree outline to the path: trunk at x on the line
// y = ground (y grows downward), tip at ground - height. Always takes
// exactly six draws from rng, whatever the size, so the caller's later
// draws do not depend on the tree's shape.
void pine(QPainterPath& path, double x, double ground, double height, SceneRNG& rng);
} // namespace FirefliesScene
