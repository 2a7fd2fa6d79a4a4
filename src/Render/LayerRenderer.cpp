#include "Render/LayerRenderer.h"

#include "Render/RasterPool.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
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
// Side of the cells a raster is split into: small enough that sparse
// content (stars, round glows) leaves most cells empty.
constexpr int pieceSide = 32;

// One raster pixel lands on one device pixel: drawn as a straight copy.
bool isAligned(const QTransform& pixelToDevice)
{
    return std::abs(pixelToDevice.m11() - 1) < 1e-4 && std::abs(pixelToDevice.m22() - 1) < 1e-4
        && std::abs(pixelToDevice.m12()) < 1e-6 && std::abs(pixelToDevice.m21()) < 1e-6
        && pixelToDevice.type() <= QTransform::TxScale;
}

enum class Cell { empty, partial, opaque };

Cell classify(const QImage& image, const QRect& cell)
{
    bool any = false;
    bool all = true;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb pixel = row[x];
            any |= pixel != 0;
            all &= qAlpha(pixel) == 255;
        }
    }
    return all ? Cell::opaque : (any ? Cell::partial : Cell::empty);
}

// A read-only window on part of an image, sharing its pixels (no copy);
// the image must outlive it and stay unmodified.
QImage view(const QImage& image, const QRect& rect)
{
    return QImage(image.constScanLine(rect.y()) + size_t(rect.x()) * 4, rect.width(), rect.height(),
        image.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
}

} // namespace

LayerRenderer::LayerRenderer(std::shared_ptr<Layer> root)
    : m_root(std::move(root))
{
}

LayerRenderer::~LayerRenderer()
{
    releaseRasters();
}

void LayerRenderer::releaseRasters()
{
    RasterPool& pool = RasterPool::instance();
    const auto release = [&pool](Raster& raster) {
        raster.pieces.clear();
        raster.pieceRects.clear();
        raster.image = QImage();
        pool.give(std::move(raster.backing));
    };
    for (auto& entry : m_plans) {
        Plan& p = entry.second;
        release(p.subtree);
        release(p.content);
        for (Run& run : p.runs)
            release(run.raster);
        pool.give(std::move(p.mask.alpha));
        pool.give(std::move(p.mask.content));
    }
}

void LayerRenderer::invalidate()
{
    forgetFrame();
    releaseRasters();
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

void LayerRenderer::render(QPainter& painter, double t, const QRegion& region)
{
    if (region.isEmpty())
        return;
    // Each rectangle is drawn under a rectangular clip: the rasteriser's
    // fast path, where a clip of many rectangles would send every copy
    // through its slow per-span blending.
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QList<QRect> rects(region.begin(), region.end());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        m_drawRect = rects[i];
        painter.save();
        const QTransform world = painter.transform();
        painter.resetTransform();
        painter.setClipRect(
            QRectF(rects[i].x() / dpr, rects[i].y() / dpr, rects[i].width() / dpr, rects[i].height() / dpr),
            Qt::IntersectClip);
        painter.setTransform(world);
        // Only the last pass records what the frame now shows.
        paintFrame(painter, t, i + 1 == rects.size());
        painter.restore();
    }
    m_drawRect = QRect();
}

void LayerRenderer::render(QPainter& painter, double t)
{
    paintFrame(painter, t, true);
}

void LayerRenderer::paintFrame(QPainter& painter, double t, bool record)
{
    if (!m_root)
        return;
    const double deviceScale = scaleOf(painter.deviceTransform());
    if (!m_planned || std::abs(deviceScale - m_deviceScale) > 1e-6) {
        // Rasters are made for one device scale; a new one starts afresh.
        forgetFrame();
        releaseRasters();
        m_plans.clear();
        m_deviceScale = deviceScale;
        buildPlan(*m_root, 1.0);
        m_planned = true;
    }
    const QTransform device = painter.deviceTransform();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintNode(painter, *m_root, t, !m_caching);
    painter.restore();
    if (!record)
        return;
    // Remember what this frame drew, for the next damage(). Listing its
    // draw calls waits until somebody asks: a caller that always draws
    // whole frames never pays for it.
    m_hasLastFrame = true;
    m_lastTime = t;
    m_lastDevice = device;
    m_lastListed = m_hasPending && m_pendingTime == t && m_pendingDevice == device;
    if (m_lastListed)
        m_lastFrame = std::move(m_pendingFrame);
    m_hasPending = false;
}

void LayerRenderer::forgetFrame()
{
    m_hasLastFrame = false;
    m_lastListed = false;
    m_hasPending = false;
    m_lastFrame.clear();
    m_pendingFrame.clear();
}

QRegion LayerRenderer::damage(double t, const QTransform& device, const QRect& bounds)
{
    m_hasPending = false;
    if (!m_root || !m_hasLastFrame || m_lastDevice != device)
        return QRegion(bounds);
    // The picture is a function of the time alone, so the last frame's
    // calls can be listed now as well as when it was drawn.
    if (!m_lastListed)
        m_lastListed = collect(m_lastTime, m_lastDevice, m_lastFrame);
    FrameDamage::Frame next;
    if (!m_lastListed || !collect(t, device, next))
        return QRegion(bounds);
    // A few rectangles around what changed: what the caller redraws.
    QRegion region;
    for (const QRect& rect : FrameDamage::coarse(FrameDamage::compare(m_lastFrame, next, bounds)))
        region += rect;
    m_pendingFrame = std::move(next);
    m_pendingDevice = device;
    m_pendingTime = t;
    m_hasPending = true;
    return region;
}

bool LayerRenderer::collect(double t, const QTransform& device, FrameDamage::Frame& ops)
{
    ops.clear();
    if (!m_caching || !m_planned || std::abs(scaleOf(device) - m_deviceScale) > 1e-6)
        return false;
    Collect out;
    out.ops.reserve(m_plans.size());
    collectNode(*m_root, t, device, 1.0, std::nullopt, out);
    ops = std::move(out.ops);
    return out.known;
}

// The collecting walk mirrors paintNode() and its helpers step by step:
// the same plan decides what is a cached raster and what is drawn live.
void LayerRenderer::collectNode(const Layer& layer, double t, const QTransform& parent, double opacity,
    const std::optional<QRect>& clip, Collect& out)
{
    if (layer.isHidden())
        return;
    const LayerPresentation state = layer.presentationAt(t);
    if (state.opacity <= 0.0)
        return;
    const QTransform device = state.toParent() * parent;
    if (state.opacity < 1.0)
        opacity *= std::min(state.opacity, 1.0);
    Plan& p = plan(layer);
    if (!p.innerDynamic && !p.contentChanges)
        rasterOp(p.subtree, device, opacity, clip, out);
    else if (layer.mask())
        collectMasked(layer, state, t, device, opacity, clip, out);
    else
        collectUnmasked(layer, state, t, device, opacity, clip, out);
}

void LayerRenderer::collectUnmasked(const Layer& layer, const LayerPresentation& state, double t,
    const QTransform& device, double opacity, std::optional<QRect> clip, Collect& out)
{
    if (layer.masksToBounds()) {
        const QRect bounds = device.mapRect(state.bounds).toAlignedRect();
        clip = clip ? (*clip & bounds) : bounds;
    }
    const QRectF rect = layer.contentRect(state);
    if (!rect.isEmpty()) {
        Plan& p = plan(layer);
        if (p.contentChanges) {
            FrameDamage::DrawOp op;
            op.id = &layer;
            op.live = true;
            // Two pixels for antialiasing around the outline's box.
            op.rect = device.mapRect(rect).toAlignedRect().adjusted(-2, -2, 2, 2);
            addOp(op, clip, out);
        } else {
            rasterOp(p.content, device, opacity, clip, out);
        }
    }
    const QTransform step = layer.instanceTransform();
    QTransform offset;
    for (int i = 0; i < layer.instanceCount(); ++i) {
        if (i > 0)
            offset = offset * step;
        collectChildren(layer, t, offset * device, opacity, clip, out);
    }
}

void LayerRenderer::collectMasked(const Layer& layer, const LayerPresentation& state, double t,
    const QTransform& device, double opacity, const std::optional<QRect>& clip, Collect& out)
{
    const Layer& mask = *layer.mask();
    QRectF area = mask.presentationAt(t).toParent().mapRect(paintedRect(mask));
    if (layer.masksToBounds())
        area &= state.bounds;
    QRect region = device.mapRect(area).toAlignedRect();
    if (clip)
        region &= *clip;
    if (region.isEmpty())
        return;
    // The masked picture is composited as one image over the region; its
    // pixels change with the mask, with its own alpha and placement, or
    // with what is drawn inside it.
    FrameDamage::DrawOp op;
    op.id = &plan(layer).mask;
    op.live = !plan(mask).fullyStatic();
    op.alpha = FrameDamage::quantisedAlpha(opacity);
    op.aligned = true;
    op.origin = region.topLeft();
    op.rect = region;
    addOp(op, clip, out);
    if (!op.live)
        collectUnmasked(layer, state, t, device, 1.0, region, out);
}

void LayerRenderer::collectChildren(const Layer& layer, double t, const QTransform& device, double opacity,
    const std::optional<QRect>& clip, Collect& out)
{
    Plan& p = plan(layer);
    const auto& children = layer.sublayers();
    for (const Run& run : p.runs) {
        if (run.last >= children.size())
            break;
        if (run.isStatic) {
            rasterOp(run.raster, device, opacity, clip, out);
            continue;
        }
        for (size_t i = run.first; i <= run.last; ++i)
            collectNode(*children[i], t, device, opacity, clip, out);
    }
}

void LayerRenderer::rasterOp(
    const Raster& raster, const QTransform& device, double opacity, const std::optional<QRect>& clip, Collect& out)
{
    if (!raster.built) {
        // Made on first draw; until then its extent is unknown.
        out.known = false;
        return;
    }
    if (raster.image.isNull())
        return;
    FrameDamage::DrawOp op;
    op.id = &raster;
    op.alpha = FrameDamage::quantisedAlpha(opacity);
    const QTransform pixelToDevice = QTransform::fromScale(1 / raster.pixelsPerPoint, 1 / raster.pixelsPerPoint)
        * QTransform::fromTranslate(raster.localRect.x(), raster.localRect.y()) * device;
    op.aligned = isAligned(pixelToDevice);
    if (op.aligned) {
        op.origin = QPoint(int(std::round(pixelToDevice.dx())), int(std::round(pixelToDevice.dy())));
        op.rect = QRect(op.origin, raster.image.size());
        op.painted = &raster.pieceRects;
    } else {
        op.transform = pixelToDevice;
        // A pixel more on each side for the filter's reach.
        op.rect = pixelToDevice.mapRect(QRectF(QPointF(0, 0), QSizeF(raster.image.size())))
                      .toAlignedRect()
                      .adjusted(-1, -1, 1, 1);
    }
    addOp(op, clip, out);
}

void LayerRenderer::addOp(FrameDamage::DrawOp op, const std::optional<QRect>& clip, Collect& out)
{
    if (clip) {
        op.clip = *clip;
        op.rect &= *clip;
    }
    if (!op.rect.isEmpty())
        out.ops.push_back(op);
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
    // A mask that never changes is drawn once for this placement; the
    // scratch image for the content is reused between frames.
    Plan& p = plan(layer);
    const bool keep = !baking && plan(mask).fullyStatic();
    MaskCache scratch;
    MaskCache& cache = keep ? p.mask : scratch;
    if (cache.content.size() != region.size())
        cache.content = RasterPool::instance().take(region.size());
    QImage& content = cache.content;
    content.fill(Qt::transparent);
    {
        // The scratch image has coordinates of its own: no skipping by
        // the device rectangle being drawn in there.
        const QRect drawRect = std::exchange(m_drawRect, QRect());
        const auto restore = qScopeGuard([&] { m_drawRect = drawRect; });
        QPainter inner(&content);
        inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        inner.setTransform(toRegion);
        paintUnmasked(inner, layer, state, t, baking);
    }
    if (cache.alpha.isNull() || cache.region != region || cache.device != device) {
        cache.alpha = RasterPool::instance().take(region.size());
        cache.alpha.fill(Qt::transparent);
        cache.region = region;
        cache.device = device;
        QPainter inner(&cache.alpha);
        inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        inner.setTransform(toRegion);
        paintNode(inner, mask, t, baking);
    }
    const QImage& alpha = cache.alpha;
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
    raster.image = RasterPool::instance().take(pixels.size());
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
    cropAndSplit(raster);
    return raster;
}

void LayerRenderer::cropAndSplit(Raster& raster)
{
    // Layers are framed generously (a glow's square, a star group's whole
    // sky); what was painted is usually far smaller. Keep only the cells
    // with paint in them, joined along rows, and remember which are opaque
    // so they can be copied instead of blended.
    const QImage image = raster.image;
    const int columns = (image.width() + pieceSide - 1) / pieceSide;
    const int rows = (image.height() + pieceSide - 1) / pieceSide;
    std::vector<Cell> cells(size_t(columns) * size_t(rows));
    QRect used;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QRect cell = QRect(c * pieceSide, r * pieceSide, pieceSide, pieceSide) & image.rect();
            const Cell kind = classify(image, cell);
            cells[size_t(r) * size_t(columns) + size_t(c)] = kind;
            if (kind != Cell::empty)
                used |= cell;
        }
    }
    if (used.isEmpty()) {
        raster.image = QImage();
        return;
    }
    std::vector<Piece> pieces;
    bool whole = true;
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        while (c < columns) {
            const Cell kind = cells[size_t(r) * size_t(columns) + size_t(c)];
            int end = c + 1;
            while (end < columns && cells[size_t(r) * size_t(columns) + size_t(end)] == kind)
                ++end;
            if (kind == Cell::empty) {
                whole = false;
            } else {
                whole &= kind == Cell::partial;
                const QRect rect = QRect(c * pieceSide, r * pieceSide, (end - c) * pieceSide, pieceSide) & image.rect();
                pieces.push_back({view(image, rect), rect.topLeft() - used.topLeft(), kind == Cell::opaque});
            }
            c = end;
        }
    }
    const double ppp = raster.pixelsPerPoint;
    raster.localRect = QRectF(raster.localRect.x() + used.x() / ppp, raster.localRect.y() + used.y() / ppp,
        used.width() / ppp, used.height() / ppp);
    raster.backing = std::move(raster.image);
    raster.image = view(raster.backing, used);
    if (whole) {
        // Every cell has paint and none is opaque: one blit of the whole.
        pieces.clear();
        pieces.push_back({raster.image, QPoint(0, 0), false});
    }
    raster.pieces = std::move(pieces);
    raster.pieceRects.clear();
    for (const Piece& piece : raster.pieces)
        raster.pieceRects.emplace_back(piece.offset, piece.image.size());
}

void LayerRenderer::drawRaster(QPainter& painter, Raster& raster)
{
    if (raster.image.isNull())
        return;
    const QTransform pixelToDevice = QTransform::fromScale(1 / raster.pixelsPerPoint, 1 / raster.pixelsPerPoint)
        * QTransform::fromTranslate(raster.localRect.x(), raster.localRect.y()) * painter.deviceTransform();
    const bool aligned = isAligned(pixelToDevice);
    painter.save();
    if (aligned) {
        // One raster pixel per device pixel: a straight copy at the nearest
        // whole pixel, no filtering.
        const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const double x = std::round(pixelToDevice.dx());
        const double y = std::round(pixelToDevice.dy());
        // An opaque cell replaces what is under it: copying equals blending.
        const bool canCopy
            = painter.opacity() >= 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
        painter.resetTransform();
        for (Piece& piece : raster.pieces) {
            const QRect target(QPoint(int(x) + piece.offset.x(), int(y) + piece.offset.y()), piece.image.size());
            if (!m_drawRect.isNull() && !m_drawRect.intersects(target))
                continue; // clipped away: skip the call
            if (piece.image.devicePixelRatio() != dpr)
                piece.image.setDevicePixelRatio(dpr);
            const bool copy = canCopy && piece.opaque;
            if (copy)
                painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPointF((x + piece.offset.x()) / dpr, (y + piece.offset.y()) / dpr), piece.image);
            if (copy)
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(raster.localRect, raster.image, QRectF(QPointF(0, 0), QSizeF(raster.image.size())));
    }
    painter.restore();
}
