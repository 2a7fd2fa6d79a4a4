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

// A shadow made for one painter scale: the tinted, blurred image and the
// area (in the painter's coordinates, before the offset) it covers.
struct Picture {
    QImage image;
    QRectF area;
    double scale = 1;
};

// Draws the shadow of whatever paintShape draws inside bounds (in the
// painter's coordinates). radius is the blur radius in points (roughly two
// standard deviations); offset moves the shadow.
void draw(QPainter& painter, const QRectF& bounds, double radius, const QPointF& offset, const QColor& colour,
    const std::function<void(QPainter&)>& paintShape);

// draw() in two steps, for a shadow that stays the same over many frames:
// the blur is the costly part and need not be done again for each.
Picture render(const QPainter& painter, const QRectF& bounds, double radius, const QColor& colour,
    const std::function<void(QPainter&)>& paintShape);
void paint(QPainter& painter, const Picture& picture, const QPointF& offset);
// The scale render() makes a picture for on this painter.
double scaleOf(const QPainter& painter);

// The alpha of image blurred in place by three box passes that approximate a
// Gaussian of the given standard deviation in pixels. Premultiplied ARGB only.
void blurAlpha(QImage& image, double sigmaPixels);

} // namespace SoftShadow
