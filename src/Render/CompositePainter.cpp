#include "Render/CompositePainter.h"

#include "Render/PixelOps.h"
#include "Render/RasterPool.h"
#include "Render/ReferencePainter.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

bool sameLinear(const QTransform& a, const QTransform& b)
{
    constexpr double eps = 1e-9;
    return std::abs(a.m11() - b.m11()) < eps && std::abs(a.m12() - b.m12()) < eps && std::abs(a.m21() - b.m21()) < eps
        && std::abs(a.m22() - b.m22()) < eps && a.type() <= QTransform::TxShear && b.type() <= QTransform::TxShear;
}

// The whole-pixel move from where a raster was baked to where the node
// shows it; false when the move is fractional or more than a move.
bool alignedOffset(const DrawNode& node, QPoint& offset)
{
    const QTransform& baked = node.raster->transform();
    if (!sameLinear(baked, node.transform))
        return false;
    const double dx = node.transform.dx() - baked.dx();
    const double dy = node.transform.dy() - baked.dy();
    const double rx = std::round(dx);
    const double ry = std::round(dy);
    if (std::abs(dx - rx) > 1e-6 || std::abs(dy - ry) > 1e-6)
        return false;
    offset = QPoint(int(rx), int(ry));
    return true;
}

QImage scratchImage(const QSize& size)
{
    QImage image = RasterPool::instance().take(size);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

CompositePainter::CompositePainter(const Target& target, const std::vector<SoftPlane>& planes)
    : m_target(target)
    , m_planes(planes)
{
}

void CompositePainter::paint(const std::vector<DrawNode>& nodes, const QRect& rect, bool clear, quint32 background)
{
    if (rect.isEmpty())
        return;
    // The pieces that reach the rectangle, in drawing order.
    std::vector<const DrawNode*> reaching;
    reaching.reserve(64);
    const int left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
    for (const DrawNode& node : nodes) {
        const QRect& b = node.bounds;
        if (b.left() <= right && b.right() >= left && b.top() <= bottom && b.bottom() >= top)
            reaching.push_back(&node);
    }
    size_t start = 0;
    bool copyFirst = false;
    for (size_t i = reaching.size(); i-- > 0;) {
        if (occludes(*reaching[i], rect)) {
            start = i;
            copyFirst = true;
            break;
        }
    }
    if (!copyFirst && clear)
        PixelOps::fill(*m_target.image, rect.translated(m_target.pixelOffset), background);
    for (size_t i = start; i < reaching.size(); ++i)
        draw(*reaching[i], rect, copyFirst && i == start);
}

bool CompositePainter::occludes(const DrawNode& node, const QRect& rect) const
{
    if (!node.bounds.contains(rect) || (node.clip && !node.clip->contains(rect)))
        return false;
    if (node.kind == DrawNode::Kind::raster) {
        QPoint offset;
        return node.planeFactor == 1 && node.opacity >= 1.0 && node.raster && alignedOffset(node, offset)
            && node.raster->opaqueOver(rect, offset);
    }
    if (node.kind == DrawNode::Kind::band) {
        const int k = std::max(node.planeFactor, 1);
        // The plane pixels the enlargement of rect reads (never beyond the
        // frame's edge: it is clamped there).
        const QRect inner
            = node.band >= 0 && size_t(node.band) < m_planes.size() ? m_planes[size_t(node.band)].inner() : QRect();
        const QRect plane = QRect(QPoint(rect.left() / k - 1, rect.top() / k - 1),
                                QPoint(rect.right() / k + 1, rect.bottom() / k + 1))
            & inner;
        for (const DrawNode& member : node.children) {
            QPoint offset;
            if (member.kind == DrawNode::Kind::raster && member.opacity >= 1.0 && member.raster
                && (!member.clip || member.clip->contains(rect)) && alignedOffset(member, offset)
                && member.raster->opaqueOver(plane, offset))
                return true;
        }
    }
    return false;
}

void CompositePainter::draw(const DrawNode& node, const QRect& rect, bool copy)
{
    QRect r = rect & node.bounds;
    if (node.clip)
        r &= *node.clip;
    if (r.isEmpty())
        return;
    switch (node.kind) {
    case DrawNode::Kind::raster:
        drawRaster(m_target, node, r, copy);
        break;
    case DrawNode::Kind::live:
        drawLive(node, r);
        break;
    case DrawNode::Kind::group:
    case DrawNode::Kind::mask:
        drawComposited(node, r);
        break;
    case DrawNode::Kind::band:
        if (node.band >= 0 && size_t(node.band) < m_planes.size())
            m_planes[size_t(node.band)].enlarge(
                *m_target.image, r.translated(m_target.pixelOffset), m_target.pixelOffset, copy);
        break;
    }
}

void CompositePainter::drawRaster(const Target& target, const DrawNode& node, const QRect& spaceRect, bool copy)
{
    if (!node.raster || node.raster->isEmpty() || node.opacity <= 0)
        return;
    const BakedRaster& raster = *node.raster;
    QPainter& painter = *target.painter;
    QPoint offset;
    if (alignedOffset(node, offset)) {
        // One raster pixel per target pixel: copies of the painted runs.
        const QPoint at = raster.origin() + offset;
        painter.save();
        painter.setOpacity(std::min(node.opacity, 1.0));
        if (copy)
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const BakedRaster::Run& run : raster.runs()) {
            const QRect where = run.rect.translated(at) & spaceRect;
            if (!where.isEmpty())
                painter.drawImage(where.topLeft() + target.painterOffset, raster.image(), where.translated(-at));
        }
        painter.restore();
        return;
    }
    const QTransform& baked = raster.transform();
    if (sameLinear(baked, node.transform)) {
        // Moved by a fraction of a pixel: resampled as the move does it.
        const QPointF at = QPointF(raster.origin())
            + QPointF(node.transform.dx() - baked.dx(), node.transform.dy() - baked.dy()) + target.pixelOffset;
        PixelOps::blendShifted(*target.image, spaceRect.translated(target.pixelOffset), raster.image(), at,
            int(std::clamp(node.opacity, 0.0, 1.0) * 256));
        return;
    }
    // Turned or scaled since it was baked: filtered through the change.
    const QTransform pixelToSpace = QTransform::fromTranslate(raster.origin().x(), raster.origin().y())
        * baked.inverted() * node.transform
        * QTransform::fromTranslate(target.painterOffset.x(), target.painterOffset.y());
    painter.save();
    painter.setClipRect(spaceRect.translated(target.painterOffset));
    painter.setTransform(pixelToSpace);
    painter.setOpacity(std::min(node.opacity, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QPointF(0, 0), raster.image());
    painter.restore();
}

void CompositePainter::drawLive(const DrawNode& node, const QRect& rect)
{
    if (!node.layer)
        return;
    QPainter& painter = *m_target.painter;
    painter.save();
    painter.setClipRect(rect.translated(m_target.painterOffset));
    painter.setTransform(
        node.device * QTransform::fromTranslate(m_target.painterOffset.x(), m_target.painterOffset.y()));
    painter.setOpacity(std::min(node.opacity, 1.0));
    painter.setRenderHint(QPainter::Antialiasing, true);
    ReferencePainter::paintContent(painter, *node.layer, node.state);
    painter.restore();
}

void CompositePainter::drawComposited(const DrawNode& node, const QRect& rect)
{
    QImage scratch = scratchImage(rect.size());
    {
        QPainter inner(&scratch);
        inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        CompositePainter(Target {&scratch, -rect.topLeft(), &inner, -rect.topLeft()}, m_planes)
            .paint(node.children, rect, false, 0);
        if (node.kind == DrawNode::Kind::mask) {
            QImage alpha = scratchImage(rect.size());
            {
                QPainter maskPainter(&alpha);
                maskPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                CompositePainter(Target {&alpha, -rect.topLeft(), &maskPainter, -rect.topLeft()}, m_planes)
                    .paint(node.mask, rect, false, 0);
            }
            inner.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            inner.drawImage(0, 0, alpha);
            RasterPool::instance().give(std::move(alpha));
        }
        if (node.clipPath) {
            QImage alpha = scratchImage(rect.size());
            {
                QPainter clipPainter(&alpha);
                clipPainter.setRenderHint(QPainter::Antialiasing, true);
                clipPainter.translate(-rect.topLeft());
                clipPainter.fillPath(*node.clipPath, Qt::black);
            }
            inner.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            inner.drawImage(0, 0, alpha);
            RasterPool::instance().give(std::move(alpha));
        }
    }
    QPainter& painter = *m_target.painter;
    painter.save();
    painter.setOpacity(std::min(node.opacity, 1.0));
    painter.drawImage(rect.topLeft() + m_target.painterOffset, scratch);
    painter.restore();
    RasterPool::instance().give(std::move(scratch));
}
