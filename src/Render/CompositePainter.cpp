#include "Render/CompositePainter.h"

#include "Render/PixelOps.h"
#include "Render/RectMath.h"
#include "Render/ReferencePainter.h"
#include "Render/Resampler.h"
#include "Render/ScratchImage.h"
#include "Render/TileDamage.h"
#include "Render/TransformMath.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// The whole-pixel move from where a raster was baked to where the node
// shows it; false when the move is fractional or more than a move.
bool alignedOffset(const DrawNode& node, QPoint& offset)
{
    const QTransform& baked = node.raster->transform();
    if (!TransformMath::sameLinear(baked, node.transform))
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

// Where a raster node moved only (by whole pixels or a fraction) puts its
// raster's top-left corner, in a target whose device pixel p is pixel
// p + offset; false when it was turned or scaled since it was baked.
bool placement(const DrawNode& node, const QPoint& offset, QPointF& at)
{
    if (node.kind != DrawNode::Kind::raster || !node.raster || node.raster->isEmpty() || node.planeFactor != 1)
        return false;
    const QTransform& baked = node.raster->transform();
    if (!TransformMath::sameLinear(baked, node.transform))
        return false;
    at = QPointF(node.raster->origin()) + QPointF(node.transform.dx() - baked.dx(), node.transform.dy() - baked.dy())
        + offset;
    return true;
}

// The painter's opacity as the raster engine holds it, in 1/256 steps.
int opacityOf(double opacity)
{
    return int(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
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
    // Tile by tile, the topmost piece that covers the tile opaquely: all
    // below it is hidden there. Neighbouring tiles that start at the same
    // piece are drawn as one run, so a piece is cut only where the start
    // changes.
    constexpr size_t none = size_t(-1);
    const int side = TileDamage::tileSide;
    const auto floorTo = [side](int v) { return v >= 0 ? v / side * side : -((-v + side - 1) / side) * side; };
    for (int y = floorTo(top); y <= bottom; y += side) {
        const int rowTop = std::max(y, top);
        const int rowBottom = std::min(y + side - 1, bottom);
        int runLeft = left;
        size_t runStart = none;
        for (int x = floorTo(left); x <= right; x += side) {
            const QRect tile(QPoint(std::max(x, left), rowTop), QPoint(std::min(x + side - 1, right), rowBottom));
            size_t start = none;
            for (size_t i = reaching.size(); i-- > 0;) {
                if (occludes(*reaching[i], tile)) {
                    start = i;
                    break;
                }
            }
            if (tile.left() > left && start != runStart) {
                paintRun(reaching, QRect(QPoint(runLeft, rowTop), QPoint(tile.left() - 1, rowBottom)), runStart, clear,
                    background);
                runLeft = tile.left();
            }
            runStart = start;
        }
        paintRun(reaching, QRect(QPoint(runLeft, rowTop), QPoint(right, rowBottom)), runStart, clear, background);
    }
}

void CompositePainter::paintRun(
    const std::vector<const DrawNode*>& reaching, const QRect& rect, size_t start, bool clear, quint32 background)
{
    const bool copyFirst = start < reaching.size();
    if (!copyFirst && clear)
        PixelOps::fill(*m_target.image, rect.translated(m_target.pixelOffset), background);
    for (size_t i = copyFirst ? start : 0; i < reaching.size(); ++i)
        draw(*reaching[i], rect, copyFirst && i == start);
}

bool CompositePainter::occludes(const DrawNode& node, const QRect& rect) const
{
    if (rect.isEmpty() || !RectMath::holds(node.bounds, rect) || (node.clip && !RectMath::holds(*node.clip, rect)))
        return false;
    if (node.kind == DrawNode::Kind::raster) {
        if (node.planeFactor != 1 || node.opacity < 1.0 || !node.raster)
            return false;
        QPoint offset;
        if (alignedOffset(node, offset))
            return node.raster->opaqueOver(rect, offset);
        // Moved by a fraction of a pixel: each pixel blends the raster pixel
        // it lies over with the ones to its left and above, and is opaque
        // when all of them are.
        const QTransform& baked = node.raster->transform();
        if (!TransformMath::sameLinear(baked, node.transform))
            return false;
        const QPoint whole(
            int(std::floor(node.transform.dx() - baked.dx())), int(std::floor(node.transform.dy() - baked.dy())));
        return node.raster->opaqueOver(rect.adjusted(-1, -1, 0, 0), whole);
    }
    if (node.kind == DrawNode::Kind::group || node.kind == DrawNode::Kind::mask) {
        // A masked fill (a gradient cut by an outline) is opaque where some
        // piece of it is and the mask is.
        if (node.opacity < 1.0 || node.clipPath)
            return false;
        const auto anyOccludes = [&](const std::vector<DrawNode>& nodes) {
            return std::any_of(nodes.begin(), nodes.end(), [&](const DrawNode& n) { return occludes(n, rect); });
        };
        return anyOccludes(node.children) && (node.kind == DrawNode::Kind::group || anyOccludes(node.mask));
    }
    if (node.kind == DrawNode::Kind::band) {
        const int k = std::max(node.planeFactor, 1);
        // The plane pixels the enlargement of rect reads (never beyond the
        // frame's edge: it is clamped there).
        const QRect inner
            = node.band >= 0 && size_t(node.band) < m_planes.size() ? m_planes[size_t(node.band)].inner() : QRect();
        const QRect plane = RectMath::intersected(
            QRect(QPoint(rect.left() / k - 1, rect.top() / k - 1), QPoint(rect.right() / k + 1, rect.bottom() / k + 1)),
            inner);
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
    QRect r = RectMath::intersected(rect, node.bounds);
    if (node.clip)
        r = RectMath::intersected(r, *node.clip);
    if (r.isEmpty())
        return;
    switch (node.kind) {
    case DrawNode::Kind::raster:
        drawRaster(m_target, node, r, copy);
        break;
    case DrawNode::Kind::live:
        drawLive(node, r);
        break;
    case DrawNode::Kind::pattern:
        drawPattern(node, r);
        break;
    case DrawNode::Kind::group:
    case DrawNode::Kind::mask:
        if (!drawUncut(node, r, copy))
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
    // A raster kept alpha-only or narrow for the row-by-row cut is made
    // whole once its group is drawn the long way; otherwise the part of it
    // a draw reads is widened for that draw.
    QPoint corner;
    QPoint offset;
    if (alignedOffset(node, offset)) {
        // One raster pixel per target pixel: copies of the painted runs,
        // straight into the target's pixels (QPainter splits such blends
        // over a pool of threads, which costs more than it saves here).
        const QPoint at = raster.origin() + offset + target.pixelOffset;
        const QRect area = spaceRect.translated(target.pixelOffset);
        const QImage pixels = raster.colourImage(area.translated(-at), corner);
        const QPoint pixelsAt = at + corner;
        const bool replace = copy && node.opacity >= 1.0;
        const int alpha = opacityOf(node.opacity);
        for (const BakedRaster::Run& run : raster.runs()) {
            // Runs come top to bottom by their first row.
            if (run.rect.top() + at.y() > area.bottom())
                break;
            const QRect where = RectMath::intersected(run.rect.translated(at), area);
            if (where.isEmpty())
                continue;
            if (replace)
                PixelOps::copy(*target.image, where, pixels, pixelsAt);
            else
                PixelOps::blend(*target.image, where, pixels, pixelsAt, alpha);
        }
        return;
    }
    const QRect area = spaceRect.translated(target.pixelOffset);
    const QTransform& baked = raster.transform();
    if (TransformMath::sameLinear(baked, node.transform)) {
        // Moved by a fraction of a pixel: resampled as the move does it.
        const QPointF at = QPointF(raster.origin())
            + QPointF(node.transform.dx() - baked.dx(), node.transform.dy() - baked.dy()) + target.pixelOffset;
        const QPoint whole(qFloor(at.x()), qFloor(at.y()));
        const QImage pixels = raster.colourImage(area.translated(-whole).adjusted(-1, -1, 1, 1), corner);
        if (pixels.isNull())
            return; // none of it lies under the rectangle
        PixelOps::blendShifted(
            *target.image, area, pixels, at + QPointF(corner), int(std::clamp(node.opacity, 0.0, 1.0) * 256));
        return;
    }
    // Turned or scaled since it was baked: filtered through the change.
    const QTransform toTarget = QTransform::fromTranslate(raster.origin().x(), raster.origin().y()) * baked.inverted()
        * node.transform * QTransform::fromTranslate(target.pixelOffset.x(), target.pixelOffset.y());
    // Every sample reads the 2 x 2 pixels about where it maps back to; a
    // raster kept whole is read as it is, with no need to map anything back.
    const QImage pixels = raster.isWhole()
        ? raster.image()
        : raster.colourImage(toTarget.inverted().mapRect(QRectF(area)).toAlignedRect().adjusted(-2, -2, 2, 2), corner);
    if (pixels.isNull())
        return;
    Resampler::blend(*target.image, area, pixels, QTransform::fromTranslate(corner.x(), corner.y()) * toTarget,
        opacityOf(node.opacity), raster.paintedBlocks());
}

void CompositePainter::drawPattern(const DrawNode& node, const QRect& rect)
{
    if (!node.raster || node.raster->isEmpty() || node.opacity <= 0 || node.period.isEmpty())
        return;
    // Copy by copy, each read from the one small picture, which stays in
    // the cache where a picture of the whole would be read from memory.
    const QRect r = rect & node.spaceBounds;
    if (r.isEmpty())
        return;
    const QPoint first = node.spaceBounds.topLeft();
    const int w = node.period.width();
    const int h = node.period.height();
    int alpha = opacityOf(node.opacity);
    const QImage* faded = node.raster->fadedImage(alpha);
    const QImage& pixels = faded ? *faded : node.raster->image();
    if (faded)
        alpha = 256;
    for (int row = (r.top() - first.y()) / h; row <= (r.bottom() - first.y()) / h; ++row) {
        for (int column = (r.left() - first.x()) / w; column <= (r.right() - first.x()) / w; ++column) {
            const QPoint at = first + QPoint(column * w, row * h);
            const QRect where = QRect(at, node.period) & r;
            PixelOps::blend(
                *m_target.image, where.translated(m_target.pixelOffset), pixels, at + m_target.pixelOffset, alpha);
        }
    }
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

bool CompositePainter::isSimpleCut(const DrawNode& node)
{
    if (node.kind != DrawNode::Kind::mask || node.clipPath || node.children.size() != 1 || node.mask.size() != 1)
        return false;
    const DrawNode& fill = node.children.front();
    const DrawNode& cut = node.mask.front();
    QPointF at;
    return fill.opacity >= 1.0 && cut.opacity >= 1.0 && placement(fill, QPoint(), at) && !fill.raster->isAlphaOnly()
        && placement(cut, QPoint(), at);
}

bool CompositePainter::drawCut(const DrawNode& node, const QRect& rect)
{
    // A fill cut by an outline, each one raster that has only moved (a
    // wave's body under its crest line): sampled, cut and blended row by
    // row, with no picture of either.
    if (!isSimpleCut(node))
        return false;
    const DrawNode& fill = node.children.front();
    const DrawNode& cut = node.mask.front();
    // Placed as in the pictures the general path draws them into.
    const QPoint local = -rect.topLeft();
    QPointF fillAt, cutAt;
    placement(fill, local, fillAt);
    placement(cut, local, cutAt);
    const auto areaOf = [&rect, &local](const DrawNode& piece) {
        QRect area = RectMath::intersected(rect, piece.bounds);
        if (piece.clip)
            area = RectMath::intersected(area, *piece.clip);
        return area.translated(local);
    };
    PixelOps::blendCut(*m_target.image, rect.topLeft() + m_target.pixelOffset, rect.size(), fill.raster->image(),
        fillAt, areaOf(fill), cut.raster->image(), cutAt, areaOf(cut), opacityOf(node.opacity),
        fill.raster->uniformRows());
    return true;
}

bool CompositePainter::drawUncut(const DrawNode& node, const QRect& rect, bool copy)
{
    // A mask that covers the whole rectangle opaquely cuts nothing there (a
    // sheen seen through a band of sand, away from the band's edges): its
    // one piece is drawn straight into the target, with no picture of the
    // group and none of the mask.
    if (node.kind != DrawNode::Kind::mask || node.clipPath || node.opacity < 1.0 || node.children.size() != 1)
        return false;
    if (std::none_of(node.mask.begin(), node.mask.end(), [&](const DrawNode& piece) { return occludes(piece, rect); }))
        return false;
    draw(node.children.front(), rect, copy);
    return true;
}

void CompositePainter::drawComposited(const DrawNode& node, const QRect& rect)
{
    if (drawCut(node, rect))
        return;
    // Cleared only where no piece of the group covers a tile opaquely.
    ScratchImage scratch(rect.size(), false);
    QImage& picture = scratch.image();
    {
        QPainter inner(&picture);
        inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        CompositePainter(Target {&picture, -rect.topLeft(), &inner, -rect.topLeft()}, m_planes)
            .paint(node.children, rect, true, 0);
    }
    if (node.kind == DrawNode::Kind::mask) {
        ScratchImage alpha(rect.size(), false);
        {
            QPainter maskPainter(&alpha.image());
            maskPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            CompositePainter(Target {&alpha.image(), -rect.topLeft(), &maskPainter, -rect.topLeft()}, m_planes)
                .paint(node.mask, rect, true, 0);
        }
        PixelOps::keepWithin(picture, picture.rect(), alpha.image(), QPoint());
    }
    if (node.clipPath) {
        ScratchImage alpha(rect.size());
        {
            QPainter clipPainter(&alpha.image());
            clipPainter.setRenderHint(QPainter::Antialiasing, true);
            clipPainter.translate(-rect.topLeft());
            clipPainter.fillPath(*node.clipPath, Qt::black);
        }
        PixelOps::keepWithin(picture, picture.rect(), alpha.image(), QPoint());
    }
    const QPoint at = rect.topLeft() + m_target.pixelOffset;
    PixelOps::blend(*m_target.image, QRect(at, rect.size()), picture, at, opacityOf(node.opacity));
}
