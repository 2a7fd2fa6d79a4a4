/*
 * Creates layers at the canvas's backing scale, attaches them to a parent and builds ellipse paths
 * for the scenes. Callers may drop the returned pointer, since the parent holds the layer too;
 * they keep it to animate the layer or add children.
 */
#include "Wallpapers/Scenes/SceneLayers.h"

#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

namespace SceneLayers {

std::shared_ptr<Layer> plain(const WallpaperCanvas& canvas, const QRectF& frame, Layer& parent)
{
    auto layer = std::make_shared<Layer>();
    layer->setFrame(frame);
    layer->setContentsScale(canvas.scale());
    parent.addSublayer(layer);
    return layer;
}

std::shared_ptr<ShapeLayer> shape(const WallpaperCanvas& canvas, const QRectF& frame, const QPainterPath& path,
    std::optional<QColor> fill, std::optional<QColor> stroke, double lineWidth, Layer& parent)
{
    auto layer = std::make_shared<ShapeLayer>();
    layer->setFrame(frame);
    layer->setPath(path);
    // An invalid QColor stands for no paint, so an absent fill or stroke draws nothing.
    layer->setFillColor(fill.value_or(QColor()));
    layer->setStrokeColor(stroke.value_or(QColor()));
    layer->setLineWidth(lineWidth);
    layer->setLineCap(Qt::RoundCap);
    layer->setLineJoin(Qt::RoundJoin);
    layer->setContentsScale(canvas.scale());
    parent.addSublayer(layer);
    return layer;
}

// For a rectangle 200 by 100 at the origin the path visits (200, 50), (100, 100), (0, 50) and
// (100, 0). Keep this order: planets in the orbit scene follow such a path.
QPainterPath ellipse(const QRectF& rect)
{
    // Four quarter arcs, each a cubic with the usual 0.5523 handle length.
    constexpr double k = 0.5522847498307936;
    const QPointF c = rect.center();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;
    QPainterPath path;
    path.moveTo(c.x() + rx, c.y());
    path.cubicTo(c.x() + rx, c.y() + k * ry, c.x() + k * rx, c.y() + ry, c.x(), c.y() + ry);
    path.cubicTo(c.x() - k * rx, c.y() + ry, c.x() - rx, c.y() + k * ry, c.x() - rx, c.y());
    path.cubicTo(c.x() - rx, c.y() - k * ry, c.x() - k * rx, c.y() - ry, c.x(), c.y() - ry);
    path.cubicTo(c.x() + k * rx, c.y() - ry, c.x() + rx, c.y() - k * ry, c.x() + rx, c.y());
    path.closeSubpath();
    return path;
}

} // namespace SceneLayers
