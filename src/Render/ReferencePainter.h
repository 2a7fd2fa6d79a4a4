#pragma once

#include "Render/Layer.h"

#include <QPainter>
#include <QRectF>

// Draws a layer tree the plain way: every layer at scene time t, through
// its whole transform, content as vectors (soft content from its own
// reduced backing, stretched), group fades and masks composited in scratch
// images. This is what a frame means; the compositor's savings are held to
// it, and it rasterises the pieces the compositor caches.
namespace ReferencePainter {

// The layer with its transform and opacity, in its parent's coordinates.
void paintNode(QPainter& painter, const Layer& layer, double t);
// The layer in its own coordinates, without its transform and opacity:
// its bounds clip, content, sublayers and mask.
void paintInside(QPainter& painter, const Layer& layer, const LayerPresentation& state, double t);
// The layer's own content (background, gradient, outline, image): its
// backing (the content rasterised at the layer's contents scale in its own
// coordinates) composited through the painter's transform.
void paintContent(QPainter& painter, const Layer& layer, const LayerPresentation& state);
// The largest side of a backing that is drawn; a larger one is left out
// (the plain picture and the compositor's bakes agree on it).
constexpr int maxBackingSide = 8192;
// The pixels of the layer's backing at scale, in its own coordinates
// times scale.
QRect backingPixels(const Layer& layer, const LayerPresentation& state, double scale);
// Draws the layer's content into a cleared backing of the pixels
// backingPixels() gave at scale.
void drawBacking(
    QImage& backing, const Layer& layer, const LayerPresentation& state, double scale, const QRect& pixels);
// Draws a backing covering where (painter coordinates) with bilinear
// filtering, fractions of a pixel included.
void compositeBacking(QPainter& painter, const QImage& backing, const QRectF& where);
// Sublayers, for each replicator instance.
void paintChildren(QPainter& painter, const Layer& layer, double t);

// Whether more than one drawing reaches the same pixels, so a fade of the
// whole differs from a fade of each.
bool drawsSeveral(const Layer& layer);

// Where the layer paints at time t, in its own coordinates.
QRectF paintedRect(const Layer& layer, double t);

// The length one unit of the transform's source covers on its target (the
// longer axis).
double scaleOf(const QTransform& m);

// The painter's device in pixels: images count pixels, widgets logical
// units times their pixel ratio.
QRect devicePixelRect(QPainter& painter);
// Draws an image of device pixels back at its place on the device, whatever
// the painter's transform.
void composite(QPainter& painter, QImage image, const QRect& region);

} // namespace ReferencePainter
