#include "Render/FrameCompositor.h"

#include "Render/CompositePainter.h"
#include "Render/Layer.h"
#include "Render/PixelOps.h"
#include "Render/ReferencePainter.h"
#include "Render/ShapeLayer.h"
#include "Render/TransformMath.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A raster whose second differences stay below this (in levels) is smooth
// enough that a bilinear move by a fraction of a pixel strays from the
// exact picture by at most about an eighth of it, a level and a half.
constexpr int maxSmoothCurvature = 12;
// Rasters are baked a little beyond the frame, so a piece that moves in
// from the edge needs no new bake at once.
constexpr int bakeMargin = 32;

// The largest channel value the pieces can show (255 where that is not
// known): a mask over them, or a fade of them, changes no pixel by more.
int brightest(const std::vector<DrawNode>& nodes)
{
    int value = 0;
    for (const DrawNode& node : nodes) {
        if (node.kind == DrawNode::Kind::live)
            return 255;
        value = std::max(value,
            node.kind == DrawNode::Kind::raster || node.kind == DrawNode::Kind::pattern
                ? (node.raster ? node.raster->roughness().maxValue : 0)
                : brightest(node.children));
        if (value >= 255)
            return 255;
    }
    return value;
}

// Content that looks the same however it is turned about a point (a round
// glow) is shown through m with the turn taken out and the point kept where
// m puts it: its picture then only moves, which costs a shifted copy rather
// than a resampling, and a sway that only turns it is no change at all.
QTransform withoutTurn(const Layer& layer, const LayerPresentation& state, const QTransform& m)
{
    if (TransformMath::isAxisAligned(m) || !m.isAffine())
        return m;
    // A turn with even scaling only: a stretch or a mirror would show.
    constexpr double eps = 1e-9;
    if (std::abs(m.m11() - m.m22()) > eps || std::abs(m.m12() + m.m21()) > eps)
        return m;
    const std::optional<QPointF> centre = layer.turnCentre(state);
    if (!centre)
        return m;
    const double scale = std::hypot(m.m11(), m.m12());
    const QPointF at = m.map(*centre);
    return QTransform(scale, 0, 0, scale, at.x() - scale * centre->x(), at.y() - scale * centre->y());
}

// Whether b and c lie on one line through a.
bool inLine(const QPointF& a, const QPointF& b, const QPointF& c)
{
    const QPointF u = b - a;
    const QPointF v = c - a;
    const double cross = u.x() * v.y() - u.y() * v.x();
    return std::abs(cross) <= 1e-9 * std::max(1.0, QPointF::dotProduct(u, u) + QPointF::dotProduct(v, v));
}

// Where pixels can differ when an outline morphs from before to after
// (both in layer coordinates, shown through m), as far as its stroke
// reaches (reach, device pixels) and two pixels more for the antialiased
// edge and its resampling. When both outlines are made of the same sides,
// a side sweeps only the box of its four ends on its way from one to the
// other, and a pixel changes only where some side passes over it: those
// boxes are all that can differ. Otherwise every tile either outline
// crosses is taken whole, with the tiles between them whose middle lies
// inside one but not the other. With sidesApart, a side that stays put
// changes nothing along it (not so for a dashed stroke, whose dashes run
// on from the sides before it).
std::vector<QRect> outlineChanges(const QPainterPath& before, const QPainterPath& after, const QTransform& m,
    const QRect& bounds, double reach, bool sidesApart)
{
    const QPainterPath a = m.map(before);
    const QPainterPath b = m.map(after);
    const int side = TileDamage::tileSide;
    const QRect box = bounds;
    const int columns = (box.width() + side - 1) / side;
    const int rows = (box.height() + side - 1) / side;
    const auto tileAt = [&](int row, int column) {
        return QRect(box.left() + column * side, box.top() + row * side, side, side) & box;
    };
    // Per tile, the part of it that may differ.
    std::vector<QRect> near(size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)));
    const int margin = int(std::ceil(reach)) + 2;
    const auto mark = [&](const QRectF& r, bool wholeTiles) {
        const QRect hit = r.toAlignedRect().adjusted(-margin, -margin, margin, margin) & box;
        if (hit.isEmpty())
            return;
        for (int row = (hit.top() - box.top()) / side; row <= (hit.bottom() - box.top()) / side; ++row) {
            for (int column = (hit.left() - box.left()) / side; column <= (hit.right() - box.left()) / side; ++column) {
                const QRect tile = tileAt(row, column);
                QRect& part = near[size_t(row) * size_t(columns) + size_t(column)];
                part |= wholeTiles ? tile : (hit & tile);
            }
        }
    };
    const QList<QPolygonF> was = a.toSubpathPolygons();
    const QList<QPolygonF> now = b.toSubpathPolygons();
    const bool paired = was.size() == now.size()
        && std::equal(was.begin(), was.end(), now.begin(),
            [](const QPolygonF& p, const QPolygonF& q) { return p.size() == q.size(); });
    const auto sideOf = [](const QPolygonF& polygon, int i) {
        return std::pair(polygon[i], polygon[i + 1 < polygon.size() ? i + 1 : 0]);
    };
    if (paired) {
        for (qsizetype k = 0; k < was.size(); ++k) {
            for (int i = 0; was[k].size() > 1 && i < was[k].size(); ++i) {
                const auto [p0, p1] = sideOf(was[k], i);
                const auto [q0, q1] = sideOf(now[k], i);
                // A side that stands where it stood (a ridge's base, a
                // hill's flanks) changes nothing along it.
                if (sidesApart && p0 == q0 && p1 == q1)
                    continue;
                // A side that keeps one end and only grows or shrinks
                // along its own line (a hill's flank as its top rises)
                // changes nothing along the part the two share: only
                // between its two other ends.
                if (sidesApart && p0 == q0 && inLine(p0, p1, q1)) {
                    mark(QRectF(p1, q1).normalized(), false);
                    continue;
                }
                if (sidesApart && p1 == q1 && inLine(p1, p0, q0)) {
                    mark(QRectF(p0, q0).normalized(), false);
                    continue;
                }
                const double left = std::min({p0.x(), p1.x(), q0.x(), q1.x()});
                const double top = std::min({p0.y(), p1.y(), q0.y(), q1.y()});
                const double right = std::max({p0.x(), p1.x(), q0.x(), q1.x()});
                const double bottom = std::max({p0.y(), p1.y(), q0.y(), q1.y()});
                mark(QRectF(QPointF(left, top), QPointF(right, bottom)), false);
            }
        }
    } else {
        for (const QList<QPolygonF>* polygons : {&was, &now}) {
            for (const QPolygonF& polygon : *polygons) {
                for (int i = 0; polygon.size() > 1 && i < polygon.size(); ++i) {
                    const auto [from, to] = sideOf(polygon, i);
                    mark(QRectF(from, to).normalized(), true);
                }
            }
        }
    }
    std::vector<QRect> areas;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QRect& part = near[size_t(row) * size_t(columns) + size_t(column)];
            if (!part.isEmpty()) {
                areas.push_back(part);
                continue;
            }
            const QRect tile = tileAt(row, column);
            const QPointF middle = QRectF(tile).center();
            if (!paired && a.contains(middle) != b.contains(middle))
                areas.push_back(tile);
        }
    }
    return areas;
}

// Pixels of room a morphing fill is baked with on every side, and the
// least area it must cover to be painted again only in part: a small one
// (a fish's body) changes nearly all over and costs little to bake whole.
constexpr int growRoom = 16;
constexpr qint64 patchedArea = 128 * 128;

QRect bandDeviceRect(const QRect& space, int factor)
{
    // A plane pixel reaches the device pixels of its neighbours through the
    // enlargement's filter.
    return QRect(space.x() * factor, space.y() * factor, space.width() * factor, space.height() * factor)
        .adjusted(-factor, -factor, factor, factor);
}

} // namespace

FrameCompositor::FrameCompositor(std::shared_ptr<Layer> root)
    : m_root(std::move(root))
{
}

FrameCompositor::~FrameCompositor() = default;

void FrameCompositor::invalidate()
{
    m_plan.clear();
    m_planned = false;
    m_cache.clear();
    m_nodes.clear();
    m_planes.clear();
    m_hasFrame = false;
}

int FrameCompositor::rasterCount() const
{
    int count = 0;
    for (const auto& entry : m_cache)
        count += entry.second.raster && !entry.second.raster->isEmpty();
    return count;
}

qint64 FrameCompositor::rasterBytes() const
{
    qint64 bytes = 0;
    for (const auto& entry : m_cache) {
        if (entry.second.raster)
            bytes += entry.second.raster->bytes();
    }
    for (const SoftPlane& plane : m_planes)
        bytes += plane.bytes();
    return bytes;
}

QRect FrameCompositor::spaceLimit(int factor) const
{
    const QRect limit = m_bounds.adjusted(-bakeMargin, -bakeMargin, bakeMargin, bakeMargin);
    if (factor <= 1)
        return limit;
    return QRect(QPoint(int(std::floor(double(limit.left()) / factor)), int(std::floor(double(limit.top()) / factor))),
        QPoint(int(std::ceil(double(limit.right()) / factor)), int(std::ceil(double(limit.bottom()) / factor))));
}

const TileDamage& FrameCompositor::advance(double t, const QTransform& device, const QRect& bounds, double threshold)
{
    if (!m_planned || device != m_device || bounds != m_bounds) {
        // Rasters are made for one placement; a new one starts afresh.
        invalidate();
        m_device = device;
        m_bounds = bounds;
        m_tracker.reset(bounds);
        if (m_root)
            m_plan.build(*m_root, device);
        m_planned = true;
        m_planes.assign(size_t(m_plan.bandCount()), SoftPlane());
    }
    ++m_stamp;
    m_tracker.begin();
    Context ctx;
    ctx.t = t;
    ctx.threshold = std::max(threshold, 0.0);
    ctx.exact = threshold <= 0;
    ctx.scale = ReferencePainter::scaleOf(device);
    std::vector<DrawNode> nodes;
    if (m_root)
        visit(*m_root, device, 1.0, 1.0, Clip(), 0, ctx, nodes);
    // Rasters no longer drawn are let go.
    std::erase_if(m_cache, [this](const auto& entry) { return entry.second.stamp != m_stamp; });
    m_nodes = std::move(nodes);
    m_time = t;
    m_hasFrame = true;
    const TileDamage& damage = m_tracker.finish(ctx.threshold);
    updatePlanes(damage);
    return damage;
}

void FrameCompositor::visit(const Layer& layer, const QTransform& parent, double opacity, double visibility,
    const Clip& clip, quint64 instance, Context ctx, std::vector<DrawNode>& out)
{
    if (layer.isHidden())
        return;
    const LayerPresentation state = layer.presentationAt(ctx.t);
    if (state.opacity <= 0.0)
        return;
    const double own = std::min(state.opacity, 1.0);
    const QTransform m = state.toParent() * parent;
    const CompositorPlan::LayerPlan& p = m_plan.of(layer);
    ctx.moving = ctx.moving || p.animated;
    ctx.scale *= std::max(
        ReferencePainter::scaleOf(layer.affine() * QTransform::fromScale(layer.scaleX(), layer.scaleY())), 1e-3);
    if (p.tiling && !ctx.moving && ctx.topLevel
        && emitPattern(layer, *p.tiling, m, opacity * own, visibility * own, clip, instance, ctx, out))
        return;
    if (p.bakedWhole(ctx.moving, ctx.scale, ReferencePainter::scaleOf(m) / ctx.scale)) {
        // Nothing inside changes: the whole subtree is one raster.
        emitRaster(
            NodeKey {&layer, NodeKey::subtree, instance}, p.subtreeRect,
            [&](QPainter& painter) { ReferencePainter::paintInside(painter, layer, state, ctx.t); },
            p.leaf ? withoutTurn(layer, state, m) : m, opacity * own, visibility * own, clip, ctx, out);
        return;
    }
    Clip inner = clip;
    std::optional<QPainterPath> clipPath;
    if (layer.masksToBounds()) {
        if (layer.cornerRadius() > 0 || !TransformMath::isAxisAligned(m)) {
            QPainterPath outline;
            outline.addRoundedRect(state.bounds, layer.cornerRadius(), layer.cornerRadius());
            clipPath = m.map(outline);
        } else {
            const QRect r = m.mapRect(state.bounds).toRect();
            inner.rect = clip.rect ? (*clip.rect & r) : r;
        }
    }
    const auto emitInside = [&](double alpha, const Clip& within, const Context& c, std::vector<DrawNode>& into) {
        const QRectF content = layer.contentRect(state);
        if (!content.isEmpty()) {
            if (p.contentChanges) {
                // An outline that morphs: baked again whenever it changed.
                const auto* shape = dynamic_cast<const ShapeLayer*>(&layer);
                emitRaster(
                    NodeKey {&layer, NodeKey::content, instance}, content,
                    [&](QPainter& painter) { ReferencePainter::paintContent(painter, layer, state); }, m, alpha,
                    visibility * own, within, c, into, state.path.value_or(QPainterPath()),
                    shape ? shape->strokeReach() : 0, shape && shape->lineDashPattern().isEmpty());
            } else if (!p.sprites.empty()) {
                // Each figure on its own, and only where it shows.
                const QRect near = m_bounds.adjusted(-bakeMargin, -bakeMargin, bakeMargin, bakeMargin);
                for (size_t i = 0; i < p.sprites.size(); ++i) {
                    if (!m.mapRect(p.spriteRects[i]).toAlignedRect().intersects(near))
                        continue;
                    const ShapeLayer& sprite = *p.sprites[i];
                    emitRaster(
                        NodeKey {&layer, NodeKey::spriteBase - int(i), instance}, p.spriteRects[i],
                        [&](QPainter& painter) { ReferencePainter::paintContent(painter, sprite, state); }, m, alpha,
                        visibility * own, within, c, into);
                }
            } else {
                emitRaster(
                    NodeKey {&layer, NodeKey::content, instance}, content,
                    [&](QPainter& painter) { ReferencePainter::paintContent(painter, layer, state); },
                    withoutTurn(layer, state, m), alpha, visibility * own, within, c, into);
            }
        }
        const auto& children = layer.sublayers();
        QTransform offset;
        for (int i = 0; i < layer.instanceCount(); ++i) {
            if (i > 0)
                offset = offset * layer.instanceTransform();
            const quint64 key = CompositorPlan::instanceKey(instance, layer, i);
            const QTransform mi = offset * m;
            for (size_t r = 0; r < p.runs.size(); ++r) {
                const CompositorPlan::Run& run = p.runs[r];
                if (run.isStatic && run.bakedWhole(c.moving)) {
                    emitRaster(
                        NodeKey {&layer, int(r), key}, run.rect,
                        [&](QPainter& painter) {
                            for (size_t k = run.first; k <= run.last && k < children.size(); ++k)
                                ReferencePainter::paintNode(painter, *children[k], c.t);
                        },
                        mi, alpha, visibility * own, within, c, into);
                    continue;
                }
                for (size_t k = run.first; k <= run.last && k < children.size(); ++k)
                    visit(*children[k], mi, alpha, visibility * own, within, key, c, into);
            }
        }
    };
    if (!m_plan.needsGroup(layer, own, m)) {
        emitInside(opacity * own, inner, ctx, out);
        return;
    }
    // Composited apart, then faded (and cut) as one picture.
    DrawNode group;
    group.kind = layer.mask() ? DrawNode::Kind::mask : DrawNode::Kind::group;
    group.clip = clip.rect;
    group.clipPath = clipPath;
    Context within = ctx;
    within.topLevel = false;
    emitInside(1.0, inner, within, group.children);
    // The group's own pixels are measured nowhere: what they can change is
    // bounded by what lies inside, tile by tile where that is rasters, else
    // by its brightest piece. A sharp mask edge over a faint fill moves a
    // pixel by the fill's value, not by a whole 255, and the fade of a
    // growing ring changes nothing in the empty middle of its box.
    const DrawNode* single = group.children.size() == 1 && group.children.front().kind == DrawNode::Kind::raster
            && group.children.front().raster
        ? &group.children.front()
        : nullptr;
    const bool rastersOnly = !layer.mask() && !group.children.empty()
        && std::all_of(group.children.begin(), group.children.end(), [](const DrawNode& child) {
               return child.kind == DrawNode::Kind::raster && child.raster && child.planeFactor == 1;
           });
    const double brightness = single || rastersOnly ? 1.0 : brightest(group.children) / 255.0;
    if (single) {
        within.cover = single->raster.get();
        within.coverTransform = single->transform;
    }
    if (layer.mask())
        visit(*layer.mask(), m, 1.0, visibility * own * brightness, Clip(), instance, within, group.mask);
    // Such a mask is only ever read for its coverage, and its fill row by
    // row. Once the group is drawn the long way, both are whole again.
    if (CompositePainter::isSimpleCut(group)) {
        group.mask.front().raster->keepAlphaOnly();
        group.children.front().raster->keepUniformRows();
    } else if (group.kind == DrawNode::Kind::mask) {
        for (const auto* pieces : {&group.children, &group.mask}) {
            for (const DrawNode& piece : *pieces) {
                if (piece.kind == DrawNode::Kind::raster && piece.raster)
                    piece.raster->keepWhole();
            }
        }
    }
    QRect bounds;
    for (const DrawNode& child : group.children)
        bounds |= child.bounds;
    if (layer.mask()) {
        QRect shape;
        for (const DrawNode& piece : group.mask)
            shape |= piece.bounds;
        bounds &= shape;
    }
    if (clipPath)
        bounds &= clipPath->boundingRect().toAlignedRect();
    if (clip.rect)
        bounds &= *clip.rect;
    group.bounds = bounds & m_bounds;
    // The fade of the whole: every pixel of it changes with it.
    group.opacity = opacity * own;
    if (!group.bounds.isEmpty()) {
        ChangeTracker::Sample sample;
        sample.key = NodeKey {&layer, NodeKey::group, instance};
        sample.bounds = group.bounds;
        sample.visibility = visibility * own * brightness;
        sample.cover = within.cover;
        sample.coverTransform = within.coverTransform;
        if (!single && rastersOnly) {
            sample.covers.reserve(group.children.size());
            for (const DrawNode& child : group.children)
                sample.covers.push_back({child.raster.get(), child.transform});
        }
        m_tracker.add(sample);
        out.push_back(std::move(group));
    }
}

void FrameCompositor::emitRaster(const NodeKey& key, const QRectF& rect, const BakedRaster::Paint& paint,
    const QTransform& m, double opacity, double visibility, const Clip& clip, const Context& ctx,
    std::vector<DrawNode>& out, const std::optional<QPainterPath>& outline, double outlineReach, bool sidesApart)
{
    if (rect.isEmpty())
        return;
    const int band = ctx.topLevel ? m_plan.bandOf(key) : -1;
    const int factor = m_plan.planeFactor(band);
    // A piece that moves is baked once in its own coordinates (its backing)
    // and composited through its transform each frame; one that stays put
    // is baked where it shows, so drawing it is a copy; soft pieces of a
    // band are baked in their plane.
    const bool own = ctx.moving && factor == 1;
    const QTransform toSpace = own ? m : (factor > 1 ? m * QTransform::fromScale(1.0 / factor, 1.0 / factor) : m);
    // A single layer's content is baked at its backing's own scale, so the
    // raster is that backing pixel for pixel and compositing it through
    // its transform resamples it once, as the plain picture does; baked
    // at another scale it would be resampled twice and blur (or alias).
    double bakeScale = ctx.scale;
    const bool backing = own && key.layer && key.layer->contentsScale() > 0
        && (key.part == NodeKey::content
            || (key.part == NodeKey::subtree && key.layer->sublayers().empty() && !key.layer->mask()));
    if (backing)
        bakeScale = key.layer->contentsScale();
    const QTransform bakeAt = own ? QTransform::fromScale(bakeScale, bakeScale) : toSpace;
    const QRect footprint = toSpace.mapRect(rect).toAlignedRect().adjusted(-1, -1, 1, 1);
    const QRect visible = footprint & spaceLimit(factor);
    QRect bounds = (factor > 1 ? bandDeviceRect(footprint, factor) : footprint) & m_bounds;
    if (clip.rect)
        bounds &= *clip.rect;
    if (visible.isEmpty() || bounds.isEmpty())
        return; // not drawn: its old place, if any, is damaged at the end
    Cached& cached = m_cache[key];
    cached.stamp = m_stamp;
    const int kind = own ? 0 : factor;
    const bool morphed = outline && cached.outline && *cached.outline != *outline;
    bool rebake = !cached.raster || cached.planeFactor != kind || morphed;
    if (!rebake)
        rebake = own ? !TransformMath::sameTransform(cached.raster->transform(), bakeAt)
                     : !canReuse(*cached.raster, toSpace, visible, ctx.exact, factor);
    const QPainterPath previousOutline = cached.outline.value_or(QPainterPath());
    const QTransform previousTransform = cached.transform;
    cached.transform = toSpace;
    if (rebake) {
        const QRect limit = own ? QRect(-16384, -16384, 32768, 32768) : spaceLimit(factor);
        // A backing is baked to its own extent and no further: turned or
        // stretched, it then ends at its own edge, antialiased, as the
        // plain picture draws it, rather than fading into a margin.
        const LayerPresentation state = backing ? key.layer->presentationAt(ctx.t) : LayerPresentation();
        const std::optional<QRect> extent
            = backing ? std::optional(ReferencePainter::backingPixels(*key.layer, state, bakeScale)) : std::nullopt;
        // A layer's content baked as its backing is drawn straight into the
        // raster: drawn into a backing of its own and copied over, it would
        // come out the same, a clear and a copy later (an outline that
        // morphs pays that every frame).
        const bool direct = backing && key.part == NodeKey::content
            && extent->width() <= ReferencePainter::maxBackingSide
            && extent->height() <= ReferencePainter::maxBackingSide;
        const BakedRaster::Paint drawContent = [&](QPainter& painter) { key.layer->drawContent(painter, state); };
        // A filled outline that morphs is painted again only where its
        // sides moved, the rest of its pixels kept: a wave whose crest
        // rises redraws the band the crest sweeps, not all the water below.
        // Baked whole, it gets room to grow into, so the next frames still
        // fit. (A stroke is drawn whole: under a clip it would be drawn
        // another way, and the two ways meet in seams.)
        const bool patchable = direct && outline && outlineReach <= 0 && cached.planeFactor == kind
            && qint64(extent->width()) * extent->height() >= patchedArea;
        if (!(patchable && morphed && cached.raster
                && cached.raster->patch(
                    outlineChanges(previousOutline, *outline, bakeAt, cached.raster->covered(), 0, sidesApart), bakeAt,
                    *extent, drawContent))) {
            const std::optional<QRect> roomy
                = patchable ? std::optional(extent->adjusted(-growRoom, -growRoom, growRoom, growRoom)) : extent;
            cached.raster = BakedRaster::bake(rect, bakeAt, limit, direct ? drawContent : paint, roomy);
            ++m_bakes;
        }
        cached.planeFactor = kind;
        cached.outline = outline;
    }
    DrawNode node;
    node.kind = DrawNode::Kind::raster;
    node.raster = cached.raster;
    node.transform = toSpace;
    node.opacity = opacity;
    node.bounds = bounds;
    node.spaceBounds = visible;
    node.clip = clip.rect;
    node.planeFactor = factor;
    node.band = band;
    ChangeTracker::Sample sample;
    sample.key = key;
    sample.bounds = bounds;
    sample.raster = cached.raster.get();
    sample.transform = toSpace;
    sample.planeFactor = factor;
    sample.visibility = visibility;
    sample.contentChanged = morphed;
    sample.cover = ctx.cover;
    sample.coverTransform = ctx.coverTransform;
    if (morphed && TransformMath::sameTransform(previousTransform, toSpace))
        sample.changedAreas = outlineChanges(
            previousOutline, *outline, m, bounds, outlineReach * ReferencePainter::scaleOf(m), sidesApart);
    m_tracker.add(sample);
    place(std::move(node), ctx, out);
}

bool FrameCompositor::emitPattern(const Layer& layer, const CompositorPlan::Tiling& tiling, const QTransform& m,
    double opacity, double visibility, const Clip& clip, quint64 instance, const Context& ctx,
    std::vector<DrawNode>& out)
{
    // Every copy must be the first one moved by whole pixels: an upright
    // scale that puts the cell's corners and its period on whole pixels.
    if (m.type() > QTransform::TxScale || m.m11() <= 0 || m.m22() <= 0)
        return false;
    const NodeKey key {&layer, NodeKey::subtree, instance};
    if (m_plan.bandOf(key) >= 0)
        return false;
    const QRectF cell = m.mapRect(tiling.cellRect);
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (!whole(cell.left()) || !whole(cell.top()) || !whole(cell.width()) || !whole(cell.height()))
        return false;
    const QRect first(QPoint(int(std::lround(cell.left())), int(std::lround(cell.top()))),
        QSize(int(std::lround(cell.width())), int(std::lround(cell.height()))));
    if (first.isEmpty())
        return false;
    const QRect area(first.topLeft(), QSize(first.width() * tiling.columns, first.height() * tiling.rows));
    QRect bounds = area & m_bounds;
    if (clip.rect)
        bounds &= *clip.rect;
    if (bounds.isEmpty())
        return true; // not drawn: its old place, if any, is damaged at the end
    Cached& cached = m_cache[key];
    cached.stamp = m_stamp;
    if (!cached.raster || cached.planeFactor != -1 || !TransformMath::sameTransform(cached.transform, m)) {
        const QTransform toCell = tiling.cellParent;
        cached.raster = BakedRaster::bake(
            tiling.cellRect, m, first,
            [&](QPainter& painter) {
                painter.setTransform(toCell * painter.transform());
                ReferencePainter::paintNode(painter, *tiling.cell, ctx.t);
            },
            first);
        cached.planeFactor = -1;
        cached.transform = m;
        cached.outline.reset();
        ++m_bakes;
    }
    if (cached.raster->isEmpty())
        return false;
    // Faded once here, not at every copy of every frame (drawn as the
    // compositing painter turns the opacity into 1/256 steps).
    cached.raster->keepFaded(int(std::lround(std::clamp(opacity, 0.0, 1.0) * 256)));
    DrawNode node;
    node.kind = DrawNode::Kind::pattern;
    node.raster = cached.raster;
    node.transform = m;
    node.opacity = opacity;
    node.bounds = bounds;
    node.spaceBounds = area;
    node.period = first.size();
    node.clip = clip.rect;
    ChangeTracker::Sample sample;
    sample.key = key;
    sample.bounds = bounds;
    sample.transform = m;
    sample.visibility = visibility;
    m_tracker.add(sample);
    out.push_back(std::move(node));
    return true;
}

void FrameCompositor::place(DrawNode&& node, const Context& ctx, std::vector<DrawNode>& out)
{
    if (node.band < 0 || !ctx.topLevel) {
        node.band = -1;
        out.push_back(std::move(node));
        return;
    }
    if (out.empty() || out.back().kind != DrawNode::Kind::band || out.back().band != node.band) {
        DrawNode band;
        band.kind = DrawNode::Kind::band;
        band.band = node.band;
        band.planeFactor = node.planeFactor;
        out.push_back(std::move(band));
    }
    DrawNode& band = out.back();
    band.bounds |= node.bounds;
    band.children.push_back(std::move(node));
}

bool FrameCompositor::canReuse(
    const BakedRaster& raster, const QTransform& toSpace, const QRect& visible, bool exact, int factor) const
{
    const QTransform& baked = raster.transform();
    if (!TransformMath::sameLinear(baked, toSpace))
        return false;
    const double dx = toSpace.dx() - baked.dx();
    const double dy = toSpace.dy() - baked.dy();
    const bool whole = std::abs(dx - std::round(dx)) < 1e-6 && std::abs(dy - std::round(dy)) < 1e-6;
    // In a plane everything is soft: the enlargement smooths it further.
    if (!whole && (exact || (factor == 1 && raster.roughness().curvature > maxSmoothCurvature)))
        return false;
    if (raster.isComplete())
        return true;
    // Baked only near the frame: it must still hold all that shows.
    const QPoint shift(int(std::floor(dx)), int(std::floor(dy)));
    return raster.covered().contains(visible.translated(-shift).adjusted(1, 1, -1, -1));
}

void FrameCompositor::updatePlanes(const TileDamage& damage)
{
    // Each plane is brought up to date and enlarged again where its own
    // pieces changed enough, before any frame rectangle is drawn from it.
    const std::vector<ChangeTracker::PlaneTile>& tiles = m_tracker.planeTiles();
    const std::vector<QRect> damaged = damage.rects();
    std::vector<quint64> serials;
    const auto keptFromLastFrame
        = [this](quint64 serial) { return std::binary_search(m_planeSerials.begin(), m_planeSerials.end(), serial); };
    for (const DrawNode& node : m_nodes) {
        if (node.kind != DrawNode::Kind::band || node.band < 0 || size_t(node.band) >= m_planes.size())
            continue;
        SoftPlane& plane = m_planes[size_t(node.band)];
        for (const DrawNode& member : node.children) {
            if (member.raster)
                serials.push_back(member.raster->serial());
        }
        const int k = node.planeFactor;
        const QSize size((m_bounds.right() + k) / k + 1, (m_bounds.bottom() + k) / k + 1);
        if (plane.size() != size || plane.factor() != k)
            plane.resize(size, k, m_bounds.size());
        plane.beginFrame();
        std::vector<QRect> reached;
        std::vector<QRect> drawn;
        for (const ChangeTracker::PlaneTile& tile : tiles) {
            if (tile.tile.intersects(node.bounds)) {
                reached.push_back(tile.tile);
                drawn.push_back(tile.drawn);
            }
        }
        m_planeRefreshes += int(reached.size());
        const auto areaOf = [&node](const std::vector<QRect>& rects) {
            double area = 0;
            for (const QRect& r : rects) {
                const QRect inside = r & node.bounds;
                area += double(inside.width()) * inside.height();
            }
            return area;
        };
        const double redrawn = areaOf(damaged);
        const bool keep = plane.picturePays(redrawn > 0 ? areaOf(drawn) / redrawn : -1);
        // The plane pixels enlarged from: over whole tiles into the kept
        // picture, else only where the frame is drawn again. Binned again
        // so neighbouring rectangles do not overlap, in tiles of as many
        // plane pixels as a frame tile holds: tiles of the plane's own
        // pixels (k * k frame tiles each) would join boxes of far corners.
        const QRect scaled(plane.rect().topLeft() * k, plane.rect().size() * k);
        TileDamage planeDamage(scaled);
        for (const QRect& r : keep ? reached : drawn) {
            planeDamage.add(QRect(QPoint((r.left() / k - 2) * k, (r.top() / k - 2) * k),
                QPoint((r.right() / k + 3) * k - 1, (r.bottom() / k + 3) * k - 1)));
        }
        for (const QRect& bin : planeDamage.rects()) {
            const QRect r(QPoint(bin.left() / k, bin.top() / k), QPoint(bin.right() / k, bin.bottom() / k));
            plane.clear(r);
            for (const DrawNode& member : node.children) {
                const QRect where = r & member.spaceBounds.adjusted(-1, -1, 1, 1);
                if (where.isEmpty() || !member.raster || member.raster->isEmpty())
                    continue;
                const QTransform& baked = member.raster->transform();
                const QPointF at = QPointF(member.raster->origin())
                    + QPointF(member.transform.dx() - baked.dx(), member.transform.dy() - baked.dy());
                plane.blend(where, member.raster->colourImage(), at, member.opacity,
                    keptFromLastFrame(member.raster->serial()) ? member.raster->paintedBlocks() : nullptr);
            }
        }
        if (keep != plane.keepsPicture()) {
            plane.keepPicture(keep);
        } else if (keep) {
            for (const QRect& tile : reached)
                plane.invalidate(tile);
        }
    }
    std::sort(serials.begin(), serials.end());
    m_planeSerials = std::move(serials);
}

void FrameCompositor::paint(const CompositePainter::Target& target, const std::vector<QRect>& rects, bool clear)
{
    CompositePainter painter(target, m_planes);
    for (const QRect& rect : rects)
        painter.paint(m_nodes, rect & m_bounds, clear, m_background);
}

void FrameCompositor::paint(QImage& image, const QPoint& offset, const std::vector<QRect>& rects, bool clear)
{
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paint(CompositePainter::Target {&image, offset, &painter, offset}, rects, clear);
}
