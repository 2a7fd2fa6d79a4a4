#pragma once

#include <QSizeF>
#include <memory>

class Layer;

// The scenes the frame benchmarks time and the reference test holds to the
// plain picture, built from the canvas primitives the way real scenes are.
namespace BenchScenes {

// Heavy: a sky, star groups, 30 large breathing or drifting glows, three
// masked ridges, 40 tumbling petals, a sheen sliding under a mask, a wave
// whose outline morphs, a left shade and full-screen grain.
std::shared_ptr<Layer> primitives(const QSizeF& size, double scale = 1.0);
// A night sky with a hundred small moving things: 60 drifting fireflies,
// 30 tumbling petals and 10 breathing glows over a still backdrop.
std::shared_ptr<Layer> hundredLayers(const QSizeF& size, double scale = 1.0);
// Particle sheets: two double-height sheets of snowflakes falling and
// swaying (drawn as sprites), big soft near flakes, hills and grain.
std::shared_ptr<Layer> particleSheets(const QSizeF& size, double scale = 1.0);

// Layers in a tree, the root included.
int layerCount(const Layer& root);

} // namespace BenchScenes
