#include "Render/CompositorPlan.h"

#include "Render/ImageLayer.h"
#include "Render/Layer.h"
#include "Render/ReferencePainter.h"
#include "Render/ShapeLayer.h"
#include "Render/SpriteSplitter.h"
#include "Render/TransformMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Soft pieces smaller than this on screen are drawn at full resolution: a
// plane would blur what little detail they have.
constexpr double minPlaneExtent = 64;
// Pieces at least this large on every side can go to a quarter plane:
// smaller glows bend too sharply for a plane a quarter of the frame's
// resolution to keep them within a colour step.
constexpr double quarterPlaneExtent = 512;
// Soft drawings narrower than this in their backing's pixels count as
// sharp.
constexpr double minSoftBacking = 24;
// An outline at most this opaque is faint: one drawing filtered over it
// as one picture with it differs from the two filtered apart by at most a
// quarter of its value where both change within a pixel.
constexpr double maxFaintAlpha = 0.25;

bool fullyStatic(const CompositorPlan::LayerPlan& p)
{
    return !p.animated && !p.contentChanges && !p.innerDynamic;
}

} // namespace

void CompositorPlan::clear()
{
    m_plans.clear();
    m_bands.clear();
    m_bandFactors.clear();
}

quint64 CompositorPlan::instanceKey(quint64 parent, const Layer& replicator, int index)
{
    if (replicator.instanceCount() <= 1)
        return parent;
    quint64 h = parent ^ (quint64(reinterpret_cast<quintptr>(&replicator)) * 0x9E3779B97F4A7C15ULL);
    h ^= quint64(index + 1) * 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 31;
    return h;
}

void CompositorPlan::build(const Layer& root, const QTransform& device)
{
    clear();
    analyse(root);
    std::vector<Unit> units;
    sequence(root, device, false, 0, units);
    assignBands(units);
}

const CompositorPlan::LayerPlan& CompositorPlan::of(const Layer& layer)
{
    auto it = m_plans.find(&layer);
    if (it == m_plans.end()) {
        // Reached outside the analysed tree: analyse it on its own.
        analyse(layer);
        it = m_plans.find(&layer);
    }
    return it->second;
}

void CompositorPlan::analyse(const Layer& layer)
{
    LayerPlan p;
    p.animated = !layer.animations().empty();
    for (const auto& entry : layer.animations())
        p.opacityAnimated |= entry.second->property() == AnimatedProperty::opacity;
    p.contentChanges = layer.contentChanges();
    const LayerPresentation state = layer.presentationAt(0.0);
    const QRectF content = layer.contentRect(state);
    const bool hasContent = !content.isEmpty() || p.contentChanges;
    // A soft drawing only a few pixels across (a glint, the bright core of
    // a glow) is as sharp as any edge: resampled twice it visibly blurs.
    const double backing
        = std::min(content.width(), content.height()) * (layer.contentsScale() > 0 ? layer.contentsScale() : 1.0);
    p.soft = !hasContent || (layer.renderHint() == Layer::RenderHint::soft && backing >= minSoftBacking);
    const auto& children = layer.sublayers();
    for (const auto& child : children) {
        analyse(*child);
        const LayerPlan& c = m_plans[child.get()];
        p.innerDynamic |= !fullyStatic(c);
        p.soft &= c.soft;
    }
    if (layer.mask()) {
        analyse(*layer.mask());
        p.innerDynamic |= !fullyStatic(m_plans[layer.mask().get()]);
        p.soft = false;
    }
    p.leaf = children.empty() && !layer.mask();
    // Drawings that can show through one another too strongly to be
    // filtered as one picture: any but an outline in a faint colour.
    p.strongDrawings = 0;
    if (!content.isEmpty()) {
        const auto* outline = dynamic_cast<const ShapeLayer*>(&layer);
        const bool background = layer.backgroundColor().isValid() && layer.backgroundColor().alpha() > 0;
        const double colour = outline ? std::max(outline->fillColor().isValid() ? outline->fillColor().alphaF() : 0.0,
                                  outline->strokeColor().isValid() ? outline->strokeColor().alphaF() : 0.0)
                                      : 1.0;
        p.strongDrawings = !outline || background ? 2 : int(colour * layer.opacity() > maxFaintAlpha);
    }
    for (const auto& child : children)
        p.strongDrawings += m_plans[child.get()].strongDrawings;
    p.inPlaceScale = layer.contentsScale();
    p.inPlace = !layer.mask() && !children.empty() && p.inPlaceScale > 0 && p.strongDrawings <= 1
        && std::all_of(children.begin(), children.end(), [this, &p](const std::shared_ptr<Layer>& child) {
               const LayerPlan& c = m_plans[child.get()];
               const QTransform m = child->presentationAt(0.0).toParent();
               const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
               return (c.leaf || c.inPlace) && child->contentsScale() == p.inPlaceScale && !child->mask()
                   && m.type() <= QTransform::TxTranslate && whole(m.dx() * p.inPlaceScale)
                   && whole(m.dy() * p.inPlaceScale);
           });
    p.several = !layer.mask() && (int(hasContent) + int(children.size()) * std::max(layer.instanceCount(), 0)) > 1;
    // Faded piece by piece: nothing below may be flattened into one picture
    // that would then be faded once.
    const bool fadesApart = p.several && !layer.allowsGroupOpacity();
    if (fadesApart)
        p.innerDynamic = true;
    p.subtreeRect = ReferencePainter::paintedRect(layer, 0.0);
    if (fullyStatic(p)) {
        p.tiling = tilingOf(layer);
        if (p.tiling && p.tiling->columns * p.tiling->rows < 2)
            p.tiling.reset();
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const LayerPlan& c = m_plans[children[i].get()];
        // A tiling stays out of its neighbours' picture, or that picture
        // would be as large as the tiling is. Those neighbours are not soft
        // pieces, as they were not in one picture with it: a still shade
        // joining a soft plane of moving glows would have the plane cover it
        // and be enlarged over all of it at every redrawn tile.
        const bool isStatic = fullyStatic(c) && !c.tiling;
        if (c.tiling && !p.runs.empty() && p.runs.back().isStatic)
            p.runs.back().soft = false;
        const bool afterTiling = i > 0 && m_plans[children[i - 1].get()].tiling.has_value();
        const QRectF rect = children[i]->isHidden()
            ? QRectF()
            : children[i]->presentationAt(0.0).toParent().mapRect(ReferencePainter::paintedRect(*children[i], 0.0));
        if (isStatic && !fadesApart && !p.runs.empty() && p.runs.back().isStatic) {
            p.runs.back().last = i;
            p.runs.back().soft &= c.soft;
            p.runs.back().rect |= rect;
            continue;
        }
        Run run;
        run.first = run.last = i;
        run.isStatic = isStatic;
        run.soft = c.soft && !(isStatic && afterTiling);
        run.rect = rect;
        p.runs.push_back(run);
    }
    const auto* shape = dynamic_cast<const ShapeLayer*>(&layer);
    if (shape && layer.renderHint() == Layer::RenderHint::sprites && !p.contentChanges
        && !(layer.backgroundColor().isValid() && layer.backgroundColor().alpha() > 0)) {
        p.sprites = SpriteSplitter::split(*shape);
        for (const auto& sprite : p.sprites)
            p.spriteRects.push_back(sprite->contentRect(sprite->presentationAt(0.0)));
    }
    m_plans[&layer] = std::move(p);
}

bool CompositorPlan::needsGroup(const Layer& layer, double opacity, const QTransform& device) const
{
    if (layer.mask())
        return true;
    if (layer.masksToBounds() && (layer.cornerRadius() > 0 || !TransformMath::isAxisAligned(device)))
        return true;
    const auto it = m_plans.find(&layer);
    const bool several = it != m_plans.end() && it->second.several;
    return several && layer.allowsGroupOpacity() && opacity < 1.0;
}

void CompositorPlan::sequence(
    const Layer& layer, const QTransform& parent, bool moving, quint64 instance, std::vector<Unit>& out)
{
    if (layer.isHidden())
        return;
    const LayerPresentation state = layer.presentationAt(0.0);
    const QTransform m = state.toParent() * parent;
    const LayerPlan& p = m_plans[&layer];
    const bool moves = moving || p.animated;
    const auto extentOf = [&m](const QRectF& rect) {
        const QRectF r = m.mapRect(rect);
        return std::min(r.width(), r.height());
    };
    if (p.bakedWhole(moves)) {
        out.push_back({NodeKey {&layer, NodeKey::subtree, instance}, p.soft, moves, extentOf(p.subtreeRect)});
        return;
    }
    // Composited apart: what lies inside is drawn at full resolution.
    const double opacity = p.opacityAnimated ? 0.5 : state.opacity;
    if (needsGroup(layer, opacity, m)) {
        out.push_back({});
        return;
    }
    const QRectF content = layer.contentRect(state);
    if (p.contentChanges || !p.sprites.empty())
        out.push_back({});
    else if (!content.isEmpty())
        out.push_back({NodeKey {&layer, NodeKey::content, instance}, layer.renderHint() == Layer::RenderHint::soft,
            moves, extentOf(content)});
    const auto& children = layer.sublayers();
    QTransform offset;
    for (int i = 0; i < layer.instanceCount(); ++i) {
        if (i > 0)
            offset = offset * layer.instanceTransform();
        const quint64 inner = instanceKey(instance, layer, i);
        const QTransform mi = offset * m;
        for (size_t r = 0; r < p.runs.size(); ++r) {
            const Run& run = p.runs[r];
            if (run.isStatic && run.bakedWhole(moves)) {
                const QRectF rect = mi.mapRect(run.rect);
                out.push_back(
                    {NodeKey {&layer, int(r), inner}, run.soft, moves, std::min(rect.width(), rect.height())});
                continue;
            }
            for (size_t c = run.first; c <= run.last && c < children.size(); ++c)
                sequence(*children[c], mi, moves, inner, out);
        }
    }
}

void CompositorPlan::assignBands(const std::vector<Unit>& units)
{
    size_t i = 0;
    while (i < units.size()) {
        const auto candidate = [&units](size_t k) { return units[k].soft && units[k].extent >= minPlaneExtent; };
        if (!candidate(i)) {
            ++i;
            continue;
        }
        size_t end = i;
        bool moving = false;
        bool large = true;
        while (end < units.size() && candidate(end)) {
            moving |= units[end].moving;
            large &= units[end].extent >= quarterPlaneExtent;
            ++end;
        }
        // One piece alone gains nothing from a plane, nor do pieces that
        // never change (they are drawn once anyway).
        if (end - i >= 2 && moving) {
            const int band = int(m_bandFactors.size());
            m_bandFactors.push_back(large ? 4 : 2);
            for (size_t k = i; k < end; ++k)
                m_bands[units[k].key] = band;
        }
        i = end;
    }
}

std::optional<CompositorPlan::Tiling> CompositorPlan::tilingOf(const Layer& layer) const
{
    const auto& children = layer.sublayers();
    const int count = layer.instanceCount();
    const QTransform step = layer.instanceTransform();
    if (children.size() != 1 || count < 1 || layer.mask() || layer.masksToBounds()
        || step.type() > QTransform::TxTranslate || !layer.contentRect(layer.presentationAt(0.0)).isEmpty())
        return std::nullopt;
    const Layer& child = *children.front();
    const LayerPresentation state = child.presentationAt(0.0);
    const QTransform toParent = state.toParent();
    if (child.isHidden() || state.opacity < 1.0 || toParent.type() > QTransform::TxTranslate)
        return std::nullopt;
    const auto it = m_plans.find(&child);
    if (it == m_plans.end() || !fullyStatic(it->second))
        return std::nullopt;
    Tiling tiling;
    if (it->second.tiling) {
        tiling = *it->second.tiling;
        tiling.cellParent = tiling.cellParent * toParent;
        tiling.cellRect = toParent.mapRect(tiling.cellRect);
    } else {
        const auto* image = dynamic_cast<const ImageLayer*>(&child);
        if (!image || !it->second.leaf || image->image().isNull())
            return std::nullopt;
        tiling.cell = &child;
        tiling.cellRect = toParent.mapRect(child.contentRect(state));
    }
    if (tiling.cellRect.isEmpty() || count == 1)
        return tiling;
    // Copies edge to edge along one axis, where the cell is one copy deep.
    constexpr double eps = 1e-9;
    const QSizeF cell = tiling.cellRect.size();
    if (std::abs(step.dy()) < eps && tiling.columns == 1 && std::abs(step.dx() - cell.width()) < eps) {
        tiling.columns = count;
        return tiling;
    }
    if (std::abs(step.dx()) < eps && tiling.rows == 1 && std::abs(step.dy() - cell.height()) < eps) {
        tiling.rows = count;
        return tiling;
    }
    return std::nullopt;
}

int CompositorPlan::bandOf(const NodeKey& key) const
{
    const auto it = m_bands.find(key);
    return it == m_bands.end() ? -1 : it->second;
}

int CompositorPlan::planeFactor(int band) const
{
    return band >= 0 && band < int(m_bandFactors.size()) ? m_bandFactors[size_t(band)] : 1;
}
