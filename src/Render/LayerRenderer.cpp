#include "Render/LayerRenderer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// The length a unit of the transform's source has on its target (the
// larger axis, so rasters never come out too coarse).
double scaleOf(const QTransform& m)
{
    return std::sqrt(std::max(m.m11() * m.m11() + m.m12() * m.m12(), m.m21() * m.m21() + m.m22() * m.m22()));
}

double modelScale(const Layer& layer)
{
    const QTransform m = layer.affine() * QTransform::fromScale(layer.scaleX(), layer.scaleY());
    return std::max(scaleOf(m), 1e-3);
}

// The device's pixel rectangle: images count pixels, widgets logical units.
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

constexpr int maxRasterSide = 8192;

} // namespace

LayerRenderer::LayerRenderer(std::shared_ptr<Layer> root)
    : m_root(std::move(root))
{
}

LayerRenderer::~LayerRenderer() = default;

void LayerRenderer::invalidate()
{
    m_plans.clear();
    m_planned = false;
}

void LayerRenderer::setCachingEnabled(bool enabled)
{
    m_caching = enabled;
    invalidate();
}

int LayerRenderer::rasterCount() const
{
    int count = 0;
    for (const auto& entry : m_plans) {
        count += entry.second.subtree.built && !entry.second.subtree.image.isNull();
        count += entry.second.content.built && !entry.second.content.image.isNull();
        for (const Run& run : entry.second.runs)
            count += run.raster.built && !run.raster.image.isNull();
    }
    return count;
}

void LayerRenderer::buildPlan(const Layer& layer, double parentScale)
{
    Plan& p = m_plans[&layer];
    p = Plan();
    p.animated = !layer.animations().empty();
    p.contentChanges = layer.contentChanges();
    p.localScale = parentScale * modelScale(layer);
    const auto& children = layer.sublayers();
    for (const auto& child : children) {
        buildPlan(*child, p.localScale);
        if (!m_plans[child.get()].fullyStatic())
            p.innerDynamic = true;
    }
    if (layer.mask()) {
        buildPlan(*layer.mask(), p.localScale);
        if (!m_plans[layer.mask().get()].fullyStatic())
            p.innerDynamic = true;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const bool isStatic = m_plans[children[i].get()].fullyStatic();
        if (isStatic && !p.runs.empty() && p.runs.back().isStatic) {
            p.runs.back().last = i;
            continue;
        }
        Run run;
        run.first = run.last = i;
        run.isStatic = isStatic;
        p.runs.push_back(std::move(run));
    }
}

LayerRenderer::Plan& LayerRenderer::plan(const Layer& layer)
{
    auto it = m_plans.find(&layer);
    if (it == m_plans.end()) {
        // A layer reached outside the analysed tree: analyse it on its own.
        buildPlan(layer, 1.0);
        it = m_plans.find(&layer);
    }
    return it->second;
}

double LayerRenderer::rasterScale(const Plan& p) const
{
    return std::max(m_deviceScale * p.localScale, 0.01);
}

void LayerRenderer::render(QPainter& painter, double t)
{
    if (!m_root)
        return;
    const double deviceScale = scaleOf(painter.deviceTransform());
    if (!m_planned || std::abs(deviceScale - m_deviceScale) > 1e-6) {
        // Rasters are made for one device scale; a new one starts afresh.
        m_plans.clear();
        m_deviceScale = deviceScale;
        buildPlan(*m_root, 1.0);
        m_planned = true;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintNode(painter, *m_root, t, !m_caching);
    painter.restore();
}

void LayerRenderer::paintNode(QPainter& painter, const Layer& layer, double t, bool baking)
{
    if (layer.isHidden())
        return;
    const LayerPresentation state = layer.presentationAt(t);
    if (state.opacity <= 0.0)
        return;
    painter.save();
    painter.setTransform(state.toParent(), true);
    if (state.opacity < 1.0)
        painter.setOpacity(painter.opacity() * std::min(state.opacity, 1.0));
    paintInside(painter, layer, state, t, baking);
    painter.restore();
}

void LayerRenderer::paintInside(
    QPainter& painter, const Layer& layer, const LayerPresentation& state, double t, bool baking)
{
    Plan& p = plan(layer);
    if (!baking && !p.innerDynamic && !p.contentChanges) {
        if (!p.subtree.built) {
            p.subtree = makeRaster(paintedRect(layer), rasterScale(p),
                [&](QPainter& inner) { paintInside(inner, layer, state, t, true); });
        }
        drawRaster(painter, p.subtree);
        return;
    }
    if (layer.mask())
        paintMasked(painter, layer, state, t, baking);
    else
        paintUnmasked(painter, layer, state, t, baking);
}

void LayerRenderer::paintUnmasked(
    QPainter& painter, const Layer& layer, const LayerPresentation& state, double t, bool baking)
{
    const bool clips = layer.masksToBounds();
    if (clips) {
        painter.save();
        clipToBounds(painter, layer, state);
    }
    paintContent(painter, layer, state, baking);
    const int count = layer.instanceCount();
    const QTransform step = layer.instanceTransform();
    QTransform offset;
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            paintChildren(painter, layer, t, baking);
        } else {
            offset = offset * step;
            painter.save();
            painter.setTransform(offset, true);
            paintChildren(painter, layer, t, baking);
            painter.restore();
        }
    }
    if (clips)
        painter.restore();
}

void LayerRenderer::paintMasked(
    QPainter& painter, const Layer& layer, const LayerPresentation& state, double t, bool baking)
{
    // Content and mask are drawn into two device-aligned scratch images
    // over the mask's area; the mask's alpha then cuts the content.
    const Layer& mask = *layer.mask();
    QRectF area = mask.presentationAt(t).toParent().mapRect(paintedRect(mask));
    if (layer.masksToBounds())
        area &= state.bounds;
    const QTransform device = painter.deviceTransform();
    QRect region = device.mapRect(area).toAlignedRect() & devicePixelRect(painter);
    if (painter.hasClipping())
        region &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
    if (region.isEmpty())
        return;

    const QTransform toRegion = device * QTransform::fromTranslate(-region.x(), -region.y());
    QImage content(region.size(), QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    QImage alpha(region.size(), QImage::Format_ARGB32_Premultiplied);
    alpha.fill(Qt::transparent);
    {
        QPainter inner(&content);
        inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        inner.setTransform(toRegion);
        paintUnmasked(inner, layer, state, t, baking);
    }
    {
        QPainter inner(&alpha);
        inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        inner.setTransform(toRegion);
        paintNode(inner, mask, t, baking);
    }
    {
        QPainter inner(&content);
        inner.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        inner.drawImage(0, 0, alpha);
    }
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    content.setDevicePixelRatio(dpr);
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(region.x() / dpr, region.y() / dpr), content);
    painter.restore();
}

void LayerRenderer::paintContent(QPainter& painter, const Layer& layer, const LayerPresentation& state, bool baking)
{
    const QRectF rect = layer.contentRect(state);
    if (rect.isEmpty())
        return;
    Plan& p = plan(layer);
    if (p.contentChanges) {
        layer.drawContent(painter, state);
        return;
    }
    if (!baking) {
        if (!p.content.built) {
            p.content
                = makeRaster(rect, rasterScale(p), [&](QPainter& inner) { paintContent(inner, layer, state, true); });
        }
        drawRaster(painter, p.content);
        return;
    }
    // Soft content keeps its reduced backing: rasterised at its contents
    // scale, then stretched to where it shows.
    const double deviceScale = scaleOf(painter.deviceTransform());
    const double contentsScale = layer.contentsScale();
    if (contentsScale > 0 && contentsScale < deviceScale * 0.98) {
        const Raster coarse
            = makeRaster(rect, contentsScale, [&](QPainter& inner) { layer.drawContent(inner, state); });
        if (!coarse.image.isNull()) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(coarse.localRect, coarse.image);
            painter.restore();
        }
        return;
    }
    layer.drawContent(painter, state);
}

void LayerRenderer::paintChildren(QPainter& painter, const Layer& layer, double t, bool baking)
{
    Plan& p = plan(layer);
    const auto& children = layer.sublayers();
    for (Run& run : p.runs) {
        if (run.last >= children.size())
            break;
        if (run.isStatic && !baking) {
            if (!run.raster.built) {
                QRectF area;
                for (size_t i = run.first; i <= run.last; ++i) {
                    const Layer& child = *children[i];
                    if (!child.isHidden())
                        area |= child.presentationAt(t).toParent().mapRect(paintedRect(child));
                }
                if (layer.masksToBounds())
                    area &= layer.bounds();
                run.raster = makeRaster(area, rasterScale(p), [&](QPainter& inner) {
                    for (size_t i = run.first; i <= run.last; ++i)
                        paintNode(inner, *children[i], t, true);
                });
            }
            drawRaster(painter, run.raster);
            continue;
        }
        for (size_t i = run.first; i <= run.last; ++i)
            paintNode(painter, *children[i], t, baking);
    }
}

QRectF LayerRenderer::paintedRect(const Layer& layer)
{
    const LayerPresentation state = layer.presentationAt(0.0);
    QRectF rect = layer.contentRect(state);
    QRectF children;
    for (const auto& child : layer.sublayers()) {
        if (!child->isHidden())
            children |= child->presentationAt(0.0).toParent().mapRect(paintedRect(*child));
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
        rect &= layer.mask()->presentationAt(0.0).toParent().mapRect(paintedRect(*layer.mask()));
    return rect;
}

LayerRenderer::Raster LayerRenderer::makeRaster(
    const QRectF& localRect, double pixelsPerPoint, const PaintFunction& paint)
{
    Raster raster;
    raster.built = true;
    if (localRect.isEmpty() || pixelsPerPoint <= 0)
        return raster;
    // A pixel of margin keeps antialiased edges whole.
    const QRectF padded
        = localRect.adjusted(-1 / pixelsPerPoint, -1 / pixelsPerPoint, 1 / pixelsPerPoint, 1 / pixelsPerPoint);
    const double longest = std::max(padded.width(), padded.height()) * pixelsPerPoint;
    if (longest > maxRasterSide)
        pixelsPerPoint *= maxRasterSide / longest;
    const QRect pixels = QRectF(padded.x() * pixelsPerPoint, padded.y() * pixelsPerPoint,
        padded.width() * pixelsPerPoint, padded.height() * pixelsPerPoint)
                             .toAlignedRect();
    if (pixels.isEmpty())
        return raster;
    raster.image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    raster.image.fill(Qt::transparent);
    {
        QPainter inner(&raster.image);
        inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        inner.setTransform(QTransform::fromScale(pixelsPerPoint, pixelsPerPoint)
            * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        paint(inner);
    }
    raster.pixelsPerPoint = pixelsPerPoint;
    raster.localRect = QRectF(pixels.x() / pixelsPerPoint, pixels.y() / pixelsPerPoint, pixels.width() / pixelsPerPoint,
        pixels.height() / pixelsPerPoint);
    return raster;
}

void LayerRenderer::drawRaster(QPainter& painter, Raster& raster)
{
    if (raster.image.isNull())
        return;
    const QTransform pixelToDevice = QTransform::fromScale(1 / raster.pixelsPerPoint, 1 / raster.pixelsPerPoint)
        * QTransform::fromTranslate(raster.localRect.x(), raster.localRect.y()) * painter.deviceTransform();
    const bool aligned = std::abs(pixelToDevice.m11() - 1) < 1e-4 && std::abs(pixelToDevice.m22() - 1) < 1e-4
        && std::abs(pixelToDevice.m12()) < 1e-6 && std::abs(pixelToDevice.m21()) < 1e-6
        && pixelToDevice.type() <= QTransform::TxScale;
    painter.save();
    if (aligned) {
        // One raster pixel per device pixel: a straight copy at the nearest
        // whole pixel, no filtering.
        const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        if (raster.image.devicePixelRatio() != dpr)
            raster.image.setDevicePixelRatio(dpr);
        painter.resetTransform();
        painter.drawImage(
            QPointF(std::round(pixelToDevice.dx()) / dpr, std::round(pixelToDevice.dy()) / dpr), raster.image);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(raster.localRect, raster.image, QRectF(QPointF(0, 0), QSizeF(raster.image.size())));
    }
    painter.restore();
}
