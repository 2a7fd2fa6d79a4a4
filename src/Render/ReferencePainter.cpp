#include "Render/ReferencePainter.h"

#include "Render/PixelOps.h"
#include "Render/Resampler.h"
#include "Render/ScratchImage.h"
#include "Render/ShapeLayer.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ReferencePainter {

QRect devicePixelRect(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device)
        return QRect();
    if (device->devType() == QInternal::Image)
        return static_cast<QImage*>(device)->rect();
    const double dpr = device->devicePixelRatioF();
    return QRect(0, 0, int(std::ceil(device->width() * dpr)), int(std::ceil(device->height() * dpr)));
}

void composite(QPainter& painter, QImage image, const QRect& region)
{
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    image.setDevicePixelRatio(dpr);
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(region.x() / dpr, region.y() / dpr), image);
    painter.restore();
}

namespace {

void clipToBounds(QPainter& painter, const Layer& layer, const LayerPresentation& state)
{
    if (layer.cornerRadius() > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(state.bounds, layer.cornerRadius(), layer.cornerRadius());
        painter.setClipPath(rounded, Qt::IntersectClip);
    } else {
        painter.setClipRect(state.bounds, Qt::IntersectClip);
    }
}

// A device-aligned scratch image over area (in the painter's current
// coordinates), clipped to the device and the painter's clip; paint draws
// into it through the same coordinates. Null when nothing of area shows.
QImage scratch(QPainter& painter, const QRectF& area, QRect& region, const std::function<void(QPainter&)>& paint)
{
    const QTransform device = painter.deviceTransform();
    region = device.mapRect(area).toAlignedRect() & devicePixelRect(painter);
    if (painter.hasClipping())
        region &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
    if (region.isEmpty())
        return QImage();
    QImage image(region.size(), QImage::Format_ARGB32_Premultiplied);
    PixelOps::fill(image, image.rect(), 0);
    QPainter inner(&image);
    inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    inner.setTransform(device * QTransform::fromTranslate(-region.x(), -region.y()));
    paint(inner);
    return image;
}

void paintMasked(QPainter& painter, const Layer& layer, const LayerPresentation& state, double t)
{
    const Layer& mask = *layer.mask();
    QRectF area = mask.presentationAt(t).toParent().mapRect(paintedRect(mask, t));
    if (layer.masksToBounds())
        area &= state.bounds;
    QRect region;
    QImage content = scratch(painter, area, region, [&](QPainter& inner) {
        if (layer.masksToBounds())
            clipToBounds(inner, layer, state);
        paintContent(inner, layer, state);
        paintChildren(inner, layer, t);
    });
    if (content.isNull())
        return;
    QRect maskRegion;
    const QImage alpha = scratch(painter, area, maskRegion, [&](QPainter& inner) { paintNode(inner, mask, t); });
    {
        QPainter inner(&content);
        inner.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        inner.drawImage(0, 0, alpha);
    }
    composite(painter, content, region);
}

} // namespace

// Whether more than one drawing reaches the same pixels, so a fade of the
// whole differs from a fade of each.
bool drawsSeveral(const Layer& layer)
{
    if (layer.mask())
        return false; // composited as one picture anyway
    const int drawings = (layer.backgroundColor().isValid() || layer.contentChanges()
                             || !layer.contentRect(layer.presentationAt(0)).isEmpty())
        + int(layer.sublayers().size()) * std::max(layer.instanceCount(), 0);
    return drawings > 1;
}

double scaleOf(const QTransform& m)
{
    return std::sqrt(std::max(m.m11() * m.m11() + m.m12() * m.m12(), m.m21() * m.m21() + m.m22() * m.m22()));
}

void paintNode(QPainter& painter, const Layer& layer, double t)
{
    if (layer.isHidden())
        return;
    const LayerPresentation state = layer.presentationAt(t);
    if (state.opacity <= 0.0)
        return;
    const double opacity = std::min(state.opacity, 1.0);
    painter.save();
    painter.setTransform(state.toParent(), true);
    if (opacity < 1.0 && layer.allowsGroupOpacity() && drawsSeveral(layer)) {
        // Faded as one picture: composited first, then faded.
        QRect region;
        const QImage group = scratch(
            painter, paintedRect(layer, t), region, [&](QPainter& inner) { paintInside(inner, layer, state, t); });
        if (!group.isNull()) {
            painter.setOpacity(painter.opacity() * opacity);
            composite(painter, group, region);
        }
    } else {
        if (opacity < 1.0)
            painter.setOpacity(painter.opacity() * opacity);
        paintInside(painter, layer, state, t);
    }
    painter.restore();
}

void paintInside(QPainter& painter, const Layer& layer, const LayerPresentation& state, double t)
{
    if (layer.mask()) {
        paintMasked(painter, layer, state, t);
        return;
    }
    const bool clips = layer.masksToBounds();
    if (clips) {
        painter.save();
        clipToBounds(painter, layer, state);
    }
    paintContent(painter, layer, state);
    paintChildren(painter, layer, t);
    if (clips)
        painter.restore();
}

void paintChildren(QPainter& painter, const Layer& layer, double t)
{
    const QTransform step = layer.instanceTransform();
    QTransform offset;
    for (int i = 0; i < layer.instanceCount(); ++i) {
        if (i > 0)
            offset = offset * step;
        painter.save();
        if (i > 0)
            painter.setTransform(offset, true);
        for (const auto& child : layer.sublayers())
            paintNode(painter, *child, t);
        painter.restore();
    }
}

void paintContent(QPainter& painter, const Layer& layer, const LayerPresentation& state)
{
    const QRectF rect = layer.contentRect(state);
    if (rect.isEmpty())
        return;
    // The content is rasterised into the layer's own backing, at its
    // contents scale in its own coordinates, and that backing is composited
    // through the layer's transform: moved, turned or stretched with
    // bilinear filtering, never drawn afresh where it lands.
    const double scale = layer.contentsScale() > 0 ? layer.contentsScale() : scaleOf(painter.deviceTransform());
    const QRect pixels = backingPixels(layer, state, scale);
    if (pixels.isEmpty() || pixels.width() > maxBackingSide || pixels.height() > maxBackingSide)
        return;
    ScratchImage held(pixels.size());
    QImage& backing = held.image();
    drawBacking(backing, layer, state, scale, pixels);
    const QRectF where(pixels.x() / scale, pixels.y() / scale, pixels.width() / scale, pixels.height() / scale);
    compositeBacking(painter, backing, where);
}

void drawBacking(QImage& backing, const Layer& layer, const LayerPresentation& state, double scale, const QRect& pixels)
{
    QPainter inner(&backing);
    inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    inner.setTransform(QTransform::fromScale(scale, scale) * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
    layer.drawContent(inner, state);
}

QRect backingPixels(const Layer& layer, const LayerPresentation& state, double scale)
{
    const QRectF rect = layer.contentRect(state);
    // Content that fills the bounds (a gradient, a background, an image) is
    // sampled up to its edge and no further, as a texture clamped there; an
    // outline gets a pixel of margin for its antialiased edge.
    const bool outline = dynamic_cast<const ShapeLayer*>(&layer) != nullptr;
    const double margin = outline || rect != state.bounds ? 1 / scale : 0.0;
    const QRectF padded = rect.adjusted(-margin, -margin, margin, margin);
    return QRectF(padded.x() * scale, padded.y() * scale, padded.width() * scale, padded.height() * scale)
        .toAlignedRect();
}

void compositeBacking(QPainter& painter, const QImage& backing, const QRectF& where)
{
    const QTransform toDevice
        = QTransform(where.width() / backing.width(), 0, 0, where.height() / backing.height(), where.x(), where.y())
        * painter.deviceTransform();
    QPaintDevice* device = painter.device();
    if (device && device->devType() == QInternal::Image
        && static_cast<QImage*>(device)->format() != QImage::Format_ARGB32_Premultiplied) {
        // A deeper target: filtered at 8 bits as on a frame, then composited
        // at the target's depth.
        QRect region;
        const QImage sampled = scratch(painter, where, region, [&](QPainter& inner) {
            inner.setRenderHint(QPainter::SmoothPixmapTransform, true);
            compositeBacking(inner, backing, where);
        });
        if (!sampled.isNull())
            composite(painter, sampled, region);
        return;
    }
    if (device && device->devType() == QInternal::Image
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && toDevice.type() != QTransform::TxProject
        && (!painter.hasClipping() || painter.clipRegion().rectCount() <= 1)) {
        // Filtered as the compositor filters what it turns or stretches, so
        // the plain picture and the kept one differ by nothing but what the
        // compositor saves.
        auto& image = *static_cast<QImage*>(device);
        QRect within = image.rect();
        if (painter.hasClipping())
            within &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
        Resampler::blend(
            image, within, backing, toDevice, int(std::lround(std::clamp(painter.opacity(), 0.0, 1.0) * 256)));
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (toDevice.type() <= QTransform::TxTranslate
        && (toDevice.dx() != std::round(toDevice.dx()) || toDevice.dy() != std::round(toDevice.dy()))) {
        // The raster engine puts a merely moved image on whole pixels; a
        // vanishing stretch makes it filter the fraction as it should.
        painter.setTransform(QTransform::fromScale(1 + 1e-9, 1 + 1e-9), true);
    }
    painter.drawImage(where, backing);
    painter.restore();
}

QRectF paintedRect(const Layer& layer, double t)
{
    const LayerPresentation state = layer.presentationAt(t);
    QRectF rect = layer.contentRect(state);
    QRectF children;
    for (const auto& child : layer.sublayers()) {
        if (!child->isHidden())
            children |= child->presentationAt(t).toParent().mapRect(paintedRect(*child, t));
    }
    if (!children.isEmpty()) {
        QTransform offset;
        QRectF all = children;
        for (int i = 1; i < layer.instanceCount(); ++i) {
            offset = offset * layer.instanceTransform();
            all |= offset.mapRect(children);
        }
        rect |= all;
    }
    if (layer.masksToBounds())
        rect &= state.bounds;
    if (layer.mask())
        rect &= layer.mask()->presentationAt(t).toParent().mapRect(paintedRect(*layer.mask(), t));
    return rect;
}

} // namespace ReferencePainter
