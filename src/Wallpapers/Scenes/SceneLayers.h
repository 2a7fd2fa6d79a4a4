#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <memory>
#include <optional>

class Layer;
class ShapeLayer;
class WallpaperCanvas;

// Layer helpers the scenes share beyond the canvas primitives: plain
// containers and shape layers whose line width is taken as given (the
// canvas's shape() never goes below half a point, some scenes draw
// thinner), and the ellipse outline as the layer model draws it.
namespace SceneLayers {
// A plain layer over the frame at the canvas's backing scale, added to the
// parent.
std::shared_ptr<Layer> plain(const WallpaperCanvas& canvas, const QRectF& frame, Layer& parent);

// A shape layer over the frame with round caps and joins, added to the
// parent; an absent colour fills or strokes nothing.
std::shared_ptr<ShapeLayer> shape(const WallpaperCanvas& canvas, const QRectF& frame, const QPainterPath& path,
    std::optional<QColor> fill, std::optional<QColor> stroke, double lineWidth, Layer& parent);

// The ellipse inscribed in the rectangle, starting at angle 0 (the middle of
// the right edge) and running through increasing angle, which in y-down
// space is clockwise on screen. Where a dash pattern starts and which way a
// follower travels depend on this.
QPainterPath ellipse(const QRectF& rect);
} // namespace SceneLayers
