#pragma once

#include <QPainterPath>
#include <memory>
#include <vector>

class ShapeLayer;

// Cuts a shape layer whose path holds many small figures into one shape
// per figure, each drawn like the original (same fill, stroke and rule).
// Figures whose boxes overlap stay together, so a fill that would union
// them still unions them and no pixel is covered twice.
namespace SpriteSplitter {
std::vector<std::shared_ptr<ShapeLayer>> split(const ShapeLayer& layer);
}
