/*
 * Puts a layer tree on a painter or image through a FrameCompositor, or as plain vectors when a
 * whole frame is asked for with caching off. The compositor works in two steps: advance() brings
 * its picture to a time, transform and bounds, then paint() puts out the pixels asked for. For
 * partial frames, damage() does the first step and remembers the changed rectangles, and the
 * region render() or paint() does the second and can reuse them.
 */
#include "Render/LayerRenderer.h"

#include "Render/InlineFills.h"
#include "Render/ReferencePainter.h"
#include "Render/TileDamage.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {

// The image under the painter when its pixels are its device pixels.
QImage* pixelImage(QPainter& painter)
{
    // Only this format at a ratio of 1 lets the compositor write straight into the image; for
    // anything else the null result sends the callers through an image of their own.
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1.0)
        return nullptr;
    return image;
}

} // namespace

// m_root is declared first, so it copies the pointer before the compositor's initialiser moves it
// away; with the members swapped it would be left null.
LayerRenderer::LayerRenderer(std::shared_ptr<Layer> root)
    : m_root(root)
    , m_compositor(std::make_unique<FrameCompositor>(std::move(root)))
{
}

LayerRenderer::~LayerRenderer() = default;

void LayerRenderer::invalidate()
{
    m_compositor->invalidate();
}

void LayerRenderer::setCachingEnabled(bool enabled)
{
    m_caching = enabled;
    invalidate();
}

void LayerRenderer::setBackground(quint32 premultiplied)
{
    m_compositor->setBackground(premultiplied);
}

int LayerRenderer::rasterCount() const
{
    return m_compositor->rasterCount();
}

qint64 LayerRenderer::rasterBytes() const
{
    return m_compositor->rasterBytes();
}

std::vector<QRect> LayerRenderer::rectsOf(const QRegion& region) const
{
    const QRect bounds = m_compositor->bounds();
    // Without bounds there is nothing to regroup over, so the region's own rectangles serve.
    if (bounds.isEmpty())
        return std::vector<QRect>(region.begin(), region.end());
    // The remembered rectangles stand for this one region and these bounds; if either differs they
    // would paint the wrong pixels.
    if (bounds == m_damageBounds && region == m_damage)
        return m_damageRects;
    return TileDamage::regroup(region, bounds);
}

void LayerRenderer::render(QPainter& painter, double t)
{
    if (!m_root)
        return;
    if (!m_caching) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        ReferencePainter::paintNode(painter, *m_root, t);
        painter.restore();
        return;
    }
    const QRect pixels = ReferencePainter::devicePixelRect(painter);
    // A threshold of 0 instead of m_threshold, so that even changes too small to count as damage
    // are shown here.
    m_compositor->advance(t, painter.deviceTransform(), pixels, 0.0);
    if (QImage* image = pixelImage(painter)) {
        // Straight into the painter's own pixels.
        painter.save();
        // The compositor already has the device transform from advance(), so leaving it on the
        // painter would apply it twice.
        painter.resetTransform();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        m_compositor->paint(CompositePainter::Target {image, QPoint(), &painter, QPoint()}, {pixels}, false);
        painter.restore();
        return;
    }
    QImage frame(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    m_compositor->paint(frame, QPoint(), {pixels}, true);
    ReferencePainter::composite(painter, std::move(frame), pixels);
}

QRegion LayerRenderer::damage(double t, const QTransform& device, const QRect& bounds)
{
    InlineFills::run([&] {
        m_damageRects = m_compositor->advance(t, device, bounds, m_threshold).rects();
        m_damage = TileDamage::unite(m_damageRects);
    });
    m_damageBounds = m_compositor->bounds();
    return m_damage;
}

void LayerRenderer::render(QPainter& painter, double t, const QRegion& region)
{
    if (!m_root || region.isEmpty())
        return;
    const QRect pixels = ReferencePainter::devicePixelRect(painter);
    // After damage() for the same time, transform and pixels the picture is already in place. The
    // time is compared exactly, so the caller must pass the very same t to avoid a second advance.
    if (!m_compositor->hasFrame() || m_compositor->shownTime() != t
        || m_compositor->device() != painter.deviceTransform() || m_compositor->bounds() != pixels)
        m_compositor->advance(t, painter.deviceTransform(), pixels, m_threshold);
    if (QImage* image = pixelImage(painter)) {
        painter.save();
        painter.resetTransform();
        // The region alone decides what is drawn, so a clip left on the painter must not cut it.
        painter.setClipping(false);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // As paint() does: the raster engine's fills then stay in place.
        InlineFills::run([&] {
            m_compositor->paint(CompositePainter::Target {image, QPoint(), &painter, QPoint()}, rectsOf(region), true);
        });
        painter.restore();
        return;
    }
    // Another device: drawn in a scratch image, then copied over.
    const QRect area = region.boundingRect();
    QImage scratch(area.size(), QImage::Format_ARGB32_Premultiplied);
    // Shifts the picture so the region's corner lands on the scratch image's origin: for an area
    // at (100, 40), device pixel (100, 40) goes to (0, 0).
    m_compositor->paint(scratch, -area.topLeft(), rectsOf(region), true);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // At a ratio of 2 a scratch 200 pixels wide is drawn 100 units wide, so its pixels land one
    // for one on the device.
    scratch.setDevicePixelRatio(dpr);
    painter.save();
    painter.resetTransform();
    painter.setClipRegion(QRegion(QRect(QPoint(int(area.x() / dpr), int(area.y() / dpr)), area.size() / dpr)));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(area.x() / dpr, area.y() / dpr), scratch);
    painter.restore();
}

void LayerRenderer::paint(const CompositePainter::Target& target, const QRegion& region)
{
    // No time is passed in, so this cannot advance the picture itself; before the first advance it
    // draws nothing.
    if (!m_compositor->hasFrame())
        return;
    // The painter may be the caller's, on a window's back buffer: it is the
    // task's alone while the caller waits.
    InlineFills::run([&] { m_compositor->paint(target, rectsOf(region), true); });
}
