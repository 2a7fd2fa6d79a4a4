#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <functional>

class QPainter;

// Blurred shadows under drawn shapes and texts (the clock's digits and hands,
// the sticky note, the moon's glow). The shape is drawn once into a small
// offscreen mask at the painter's pixel density, blurred, tinted and laid
// under the real drawing.
namespace SoftShadow {

// Draws the shadow of whatever paintShape draws inside bounds (in the
// painter's coordinates). radius is the blur radius in points (roughly two
// standard deviations); offset moves the shadow.
void draw(QPainter& painter, const QRectF& bounds, double radius, const QPointF& offset, const QColor& colour,
    const std::function<void(QPainter&)>& paintShape);

// The alpha of image blurred in place by three box passes that approximate a
// Gaussian of the given standard deviation in pixels. Premultiplied ARGB only.
void blurAlpha(QImage& image, double sigmaPixels);

} // namespace SoftShadow
