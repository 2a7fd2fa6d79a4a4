#include "Render/ChangeTracker.h"

#include "Render/BakedRaster.h"
#include "Render/RectMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace {

bool exactlySameTransform(const QTransform& a, const QTransform& b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22() && a.dx() == b.dx()
        && a.dy() == b.dy();
}

bool sameLinearPart(const QTransform& a, const QTransform& b)
{
    constexpr double eps = 1e-9;
    return std::abs(a.m11() - b.m11()) < eps && std::abs(a.m12() - b.m12()) < eps && std::abs(a.m21() - b.m21()) < eps
        && std::abs(a.m22() - b.m22()) < eps;
}

// How far any point of box (in the space of from) travels when from is
// replaced by to.
double displacement(const QTransform& from, const QTransform& to, const QRectF& box)
{
    if (exactlySameTransform(from, to))
        return 0;
    if (sameLinearPart(from, to))
        return std::hypot(to.dx() - from.dx(), to.dy() - from.dy());
    bool invertible = false;
    const QTransform back = from.inverted(&invertible);
    if (!invertible)
        return std::numeric_limits<double>::infinity();
    const QTransform change = back * to;
    double worst = 0;
    for (const QPointF& p : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        const QPointF d = change.map(p) - p;
        worst = std::max(worst, std::hypot(d.x(), d.y()));
    }
    return worst;
}

// The whole pixels a raster shown through transform (its own, moved) has
// moved since it was baked; a fractional rest reaches one more pixel.
QPoint wholeMove(const BakedRaster& raster, const QTransform& transform)
{
    return QPoint(int(std::floor(transform.dx() - raster.transform().dx())),
        int(std::floor(transform.dy() - raster.transform().dy())));
}

// What a raster shown through transform holds under device, in a plane k
// times coarser.
BakedRaster::Stats statsIn(const BakedRaster& raster, const QTransform& transform, int k, const QRect& device)
{
    k = std::max(k, 1);
    const QRect space = k == 1 ? device
                               : QRect(QPoint(device.left() / k - 1, device.top() / k - 1),
                                   QPoint(device.right() / k + 1, device.bottom() / k + 1));
    return raster.statsOver(space.adjusted(-1, -1, 1, 1), wholeMove(raster, transform));
}

// How device pixels map onto a raster drawn turned or scaled through
// transform; null where the transform cannot be undone.
std::optional<QTransform> ontoRaster(const BakedRaster& raster, const QTransform& transform)
{
    bool invertible = false;
    const QTransform back = transform.inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    return back * raster.transform();
}

// Where device maps back to through toRaster, with the pixels bilinear
// filtering reads beyond. Most of a growing ring's or a turned outline's
// box maps onto none of its paint, and that part never changes.
QRect backOnto(const QTransform& toRaster, const QRect& device)
{
    return toRaster.mapRect(QRectF(device)).toAlignedRect().adjusted(-2, -2, 2, 2);
}

// The largest value such a raster can put under device.
int valueThrough(const BakedRaster& raster, const QTransform& transform, const QRect& device)
{
    const std::optional<QTransform> toRaster = ontoRaster(raster, transform);
    return toRaster ? raster.maxValueOver(backOnto(*toRaster, device), QPoint()) : raster.roughness().maxValue;
}

// The same, and its largest step, counted per device pixel: filtering
// spreads a step between two of its pixels over the distance they lie
// apart on the device, so a glow baked small and enlarged three times
// changes by a third of its step when it moves a pixel.
struct Through {
    int maxValue = 0;
    double slope = 0;
};
Through through(const BakedRaster& raster, const QTransform& transform, const QRect& device)
{
    const std::optional<QTransform> onto = ontoRaster(raster, transform);
    if (!onto) {
        const PixelOps::Roughness& r = raster.roughness();
        return {r.maxValue, double(std::max(r.slopeX, r.slopeY))};
    }
    const QTransform& toRaster = *onto;
    const BakedRaster::Stats stats = raster.statsOver(backOnto(toRaster, device), QPoint());
    // The most a device pixel's move can carry across the raster: the
    // largest singular value of the map's linear part.
    const double a = toRaster.m11() * toRaster.m11() + toRaster.m12() * toRaster.m12() + toRaster.m21() * toRaster.m21()
        + toRaster.m22() * toRaster.m22();
    const double det = toRaster.m11() * toRaster.m22() - toRaster.m12() * toRaster.m21();
    const double stretch = std::sqrt(0.5 * (a + std::sqrt(std::max(a * a - 4 * det * det, 0.0))));
    const double slope = std::max(stats.slopeX, stats.slopeY) * stretch;
    return {stats.maxValue, std::min(slope, double(stats.maxValue))};
}

using RectMath::intersected;
using RectMath::united;

// A box of a plane k times coarser in device pixels, with the plane pixel
// around it that enlarging blends in.
QRect inDevice(const QRect& box, int k)
{
    if (k == 1 || box.isEmpty())
        return box;
    return QRect(QPoint((box.left() - 1) * k, (box.top() - 1) * k),
        QPoint((box.right() + 2) * k - 1, (box.bottom() + 2) * k - 1));
}

} // namespace

void ChangeTracker::reset(const QRect& bounds)
{
    m_bounds = bounds;
    m_columns = bounds.isEmpty() ? 0 : (bounds.width() + TileDamage::tileSide - 1) / TileDamage::tileSide;
    m_rows = bounds.isEmpty() ? 0 : (bounds.height() + TileDamage::tileSide - 1) / TileDamage::tileSide;
    m_records.clear();
    m_change.assign(size_t(m_columns) * size_t(m_rows), 0.0);
    m_planeChange.assign(m_change.size(), 0.0);
    m_fade.assign(m_change.size(), 0.0);
    m_planeTiles.clear();
    m_boxes.assign(m_change.size(), QRect());
    m_pending.clear();
    m_all = true;
}

void ChangeTracker::begin()
{
    ++m_stamp;
    m_pending.clear();
}

QRect ChangeTracker::tileRect(int tile) const
{
    const int row = tile / std::max(m_columns, 1);
    const int column = tile % std::max(m_columns, 1);
    return intersected(QRect(m_bounds.left() + column * TileDamage::tileSide,
                           m_bounds.top() + row * TileDamage::tileSide, TileDamage::tileSide, TileDamage::tileSide),
        m_bounds);
}

ChangeTracker::Measured ChangeTracker::measuredOf(const Sample& sample)
{
    Measured measured;
    const BakedRaster* raster = sample.raster;
    // Under several covers: measured as a whole, not in tiles.
    if (!raster || !sameLinearPart(raster->transform(), sample.transform) || !sample.covers.empty())
        return measured;
    measured.raster = raster->serial();
    measured.move = wholeMove(*raster, sample.transform);
    measured.factor = sample.planeFactor;
    if (const BakedRaster* cover = sample.cover) {
        if (!sameLinearPart(cover->transform(), sample.coverTransform))
            return {}; // measured as a whole, not in tiles
        measured.cover = cover->serial();
        measured.coverMove = wholeMove(*cover, sample.coverTransform);
    }
    return measured;
}

ChangeTracker::TileState ChangeTracker::stateOf(
    const Sample& sample, const Measured& measured, int tile, const TileState* was) const
{
    if (was && measured.raster != 0 && was->measured == measured) {
        TileState state = *was;
        state.transform = sample.transform;
        state.visibility = sample.visibility;
        return state;
    }
    const QRect device = tileRect(tile);
    TileState state {tile, sample.transform, sample.visibility, 255, 255, 255, device, device, measured};
    if (const BakedRaster* raster = sample.raster) {
        if (!sameLinearPart(raster->transform(), sample.transform)) {
            // Drawn turned or scaled: a move mixes the two ways. No step
            // there is larger than the largest value there.
            if (sample.planeFactor > 1) {
                const PixelOps::Roughness& r = raster->roughness();
                state.maxValue = r.maxValue;
                state.slopeX = state.slopeY = std::min(std::max(r.slopeX, r.slopeY), state.maxValue);
            } else {
                const Through seen = through(*raster, sample.transform, device);
                state.maxValue = seen.maxValue;
                state.slopeX = state.slopeY = seen.slope;
            }
        } else {
            const int k = std::max(sample.planeFactor, 1);
            const BakedRaster::Stats stats = statsIn(*raster, sample.transform, k, device);
            state.maxValue = stats.maxValue;
            state.slopeX = stats.slopeX;
            state.slopeY = stats.slopeY;
            state.stepsX = inDevice(stats.stepsX, k);
            state.stepsY = inDevice(stats.stepsY, k);
        }
    }
    if (sample.cover || !sample.covers.empty()) {
        const int cover = coverValue(sample, tile);
        state.maxValue = (state.maxValue * cover + 254) / 255;
        state.slopeX = state.slopeX * cover / 255;
        state.slopeY = state.slopeY * cover / 255;
    }
    return state;
}

int ChangeTracker::coverValue(const Sample& sample, int tile) const
{
    const QRect device = tileRect(tile).adjusted(-1, -1, 1, 1);
    const auto valueOf = [&device](const BakedRaster& cover, const QTransform& transform) {
        if (!sameLinearPart(cover.transform(), transform))
            return valueThrough(cover, transform, device);
        return cover.maxValueOver(device, wholeMove(cover, transform));
    };
    if (sample.cover)
        return valueOf(*sample.cover, sample.coverTransform);
    // Pieces composited one over another add up at most.
    int value = 0;
    for (const Sample::Shown& shown : sample.covers) {
        value += valueOf(*shown.raster, shown.transform);
        if (value >= 255)
            return 255;
    }
    return value;
}

void ChangeTracker::addChange(int tile, double change, const QRect& area, bool inPlane)
{
    m_change[size_t(tile)] += change;
    if (inPlane)
        m_planeChange[size_t(tile)] += change;
    m_boxes[size_t(tile)] = united(m_boxes[size_t(tile)], intersected(area, tileRect(tile)));
}

void ChangeTracker::force(const QRect& bounds, bool inPlane)
{
    const QRect r = bounds & m_bounds;
    if (r.isEmpty())
        return;
    const int side = TileDamage::tileSide;
    for (int row = (r.top() - m_bounds.top()) / side; row <= (r.bottom() - m_bounds.top()) / side; ++row) {
        for (int column = (r.left() - m_bounds.left()) / side; column <= (r.right() - m_bounds.left()) / side; ++column)
            addChange(row * m_columns + column, std::numeric_limits<double>::infinity(), r, inPlane);
    }
}

void ChangeTracker::add(const Sample& sample)
{
    Record& record = m_records[sample.key];
    record.inPlane = sample.planeFactor > 1;
    if (sample.contentChanged && !sample.changedAreas.empty()) {
        // Only where the outline moved: the tiles keep counting elsewhere.
        for (const QRect& area : sample.changedAreas)
            force(area, record.inPlane);
        Sample unchanged = sample;
        unchanged.contentChanged = false;
        unchanged.changedAreas.clear();
        // Its new pixels are not measured: taken as bright and sharp.
        unchanged.raster = nullptr;
        add(unchanged);
        return;
    }
    const bool same = !sample.contentChanged && record.stamp != 0 && record.settled
        && record.lastRaster == sample.raster && record.lastVisibility == sample.visibility
        && record.bounds == sample.bounds && exactlySameTransform(record.lastTransform, sample.transform);
    record.stamp = m_stamp;
    if (same)
        return;
    const QRect now = sample.bounds & m_bounds;
    const QRect area = record.bounds | now;
    std::vector<int> tiles;
    if (!now.isEmpty()) {
        const int side = TileDamage::tileSide;
        for (int row = (now.top() - m_bounds.top()) / side; row <= (now.bottom() - m_bounds.top()) / side; ++row) {
            for (int column = (now.left() - m_bounds.left()) / side; column <= (now.right() - m_bounds.left()) / side;
                 ++column)
                tiles.push_back(row * m_columns + column);
        }
    }
    const QRectF box(area);
    const Measured measured = sample.contentChanged ? Measured() : measuredOf(sample);
    size_t w = 0;
    size_t n = 0;
    while (w < record.tiles.size() || n < tiles.size()) {
        const TileState* was = nullptr;
        int tile;
        bool present;
        if (n < tiles.size() && (w >= record.tiles.size() || tiles[n] <= record.tiles[w].tile)) {
            tile = tiles[n];
            present = true;
            if (w < record.tiles.size() && record.tiles[w].tile == tile)
                was = &record.tiles[w++];
            ++n;
        } else {
            was = &record.tiles[w++];
            tile = was->tile;
            present = false;
        }
        TileState current {
            tile, sample.transform, sample.visibility, 255, 255, 255, tileRect(tile), tileRect(tile), {}};
        if (!present)
            current = TileState {tile, {}, 0, 0, 0, 0, {}, {}, {}};
        else if (!sample.contentChanged)
            current = stateOf(sample, measured, tile, was);
        double change;
        double fading = 0;
        QRect changed = area;
        if (sample.contentChanged) {
            change = std::numeric_limits<double>::infinity();
        } else if (was && present) {
            const double visible = std::min(current.visibility, 1.0);
            const double fade
                = std::max(was->maxValue, current.maxValue) * std::abs(current.visibility - was->visibility);
            if (sameLinearPart(was->transform, current.transform)) {
                // Moved: the pixels change only about its steps, old and new.
                // A fade is drawn once the fades of the tile add up.
                const double dx = std::abs(current.transform.dx() - was->transform.dx());
                const double dy = std::abs(current.transform.dy() - was->transform.dy());
                change = (std::max(was->slopeX, current.slopeX) * dx + std::max(was->slopeY, current.slopeY) * dy)
                        * visible
                    + fade;
                fading = fade;
                changed = QRect();
                if (dx > 0)
                    changed = united(was->stepsX, current.stepsX);
                if (dy > 0)
                    changed = united(changed, united(was->stepsY, current.stepsY));
                changed = changed.isEmpty() ? QRect() : intersected(changed.adjusted(-2, -2, 2, 2), area);
            } else {
                const double moved = displacement(was->transform, current.transform, box);
                change = std::max({was->slopeX, was->slopeY, current.slopeX, current.slopeY}) * moved * visible + fade;
            }
        } else if (present) {
            change = current.maxValue * std::min(current.visibility, 1.0);
        } else {
            change = was->maxValue * std::min(was->visibility, 1.0);
        }
        if (change > 0 || (was && !present)) {
            // A finite change of a piece that stays is left out of the
            // tile's box until it is known whether it waits.
            const bool mayWait = was && present && std::isfinite(change);
            addChange(tile, change, mayWait ? QRect() : changed, record.inPlane);
            m_fade[size_t(tile)] += fading;
            m_pending.push_back({&record, current, present, intersected(area, tileRect(tile)),
                was ? was->visibility : current.visibility, fading, mayWait, change,
                intersected(changed, tileRect(tile))});
        }
    }
    record.bounds = now;
    record.lastTransform = sample.transform;
    record.lastVisibility = sample.visibility;
    record.lastRaster = sample.raster;
    record.settled = true;
}

void ChangeTracker::chooseWaiting(
    double threshold, const std::function<bool(int)>& damaged, const std::function<bool(int)>& planeRedrawn)
{
    m_waiting.assign(m_pending.size(), false);
    m_order.resize(m_pending.size());
    std::iota(m_order.begin(), m_order.end(), size_t(0));
    std::sort(m_order.begin(), m_order.end(), [this](size_t a, size_t b) {
        const Pending& pa = m_pending[a];
        const Pending& pb = m_pending[b];
        return pa.state.tile != pb.state.tile ? pa.state.tile < pb.state.tile : pa.change < pb.change;
    });
    // What a piece draws again: about its steps, or once the fades of the
    // tile add up to half the threshold, all of it.
    const auto boxOf = [&](const Pending& pending) {
        return pending.fade > 0 && m_fade[size_t(pending.state.tile)] >= threshold / 2 ? pending.extent
                                                                                       : pending.changed;
    };
    for (size_t first = 0; first < m_order.size();) {
        const int tile = m_pending[m_order[first]].state.tile;
        size_t last = first;
        while (last < m_order.size() && m_pending[m_order[last]].state.tile == tile)
            ++last;
        if (!damaged(tile)) {
            first = last;
            continue;
        }
        // The smallest changes outside a soft plane wait, up to half the
        // threshold together: a tile drawn again for a twinkling star is
        // drawn about the star, not across a glow that crept a little. A
        // plane's pieces wait with their plane.
        QRect& box = m_boxes[size_t(tile)];
        double waited = 0;
        for (size_t k = first; k < last; ++k) {
            const Pending& pending = m_pending[m_order[k]];
            if (pending.record->inPlane) {
                // Where the plane is not composited again, its pieces keep
                // their state anyway (see finish()).
                if (planeRedrawn(tile))
                    box = united(box, boxOf(pending));
                continue;
            }
            if (!m_all && pending.mayWait && waited + pending.change < threshold / 2) {
                waited += pending.change;
                m_waiting[m_order[k]] = true;
                continue;
            }
            box = united(box, boxOf(pending));
        }
        // A piece whose pixels are all drawn anyway need not wait.
        for (size_t k = first; k < last; ++k) {
            const size_t i = m_order[k];
            if (m_waiting[i] && !m_pending[i].record->inPlane) {
                const QRect own = boxOf(m_pending[i]);
                if (own.isEmpty() || box.contains(own)) {
                    m_waiting[i] = false;
                    box = united(box, own);
                }
            }
        }
        first = last;
    }
}

const TileDamage& ChangeTracker::finish(double threshold)
{
    // What was not drawn this frame leaves its old place behind.
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (it->second.stamp == m_stamp) {
            ++it;
            continue;
        }
        for (const TileState& state : it->second.tiles)
            addChange(state.tile, std::numeric_limits<double>::infinity(), it->second.bounds, it->second.inPlane);
        it = m_records.erase(it);
    }
    m_damage = TileDamage(m_bounds);
    // A tile whose change has just reached the threshold may wait a frame
    // (half the tiles one frame, half the next, like a chessboard): slow
    // changes are then drawn at 15 frames a second and the work of a frame
    // halves; a change of twice the threshold is drawn at once.
    const int parity = int(m_stamp % 2);
    const auto damaged = [&](int tile) {
        const double change = m_change[size_t(tile)];
        if (m_all)
            return true;
        if (change <= 0 || change < threshold)
            return false;
        const int row = tile / std::max(m_columns, 1);
        const int column = tile % std::max(m_columns, 1);
        return change >= 2 * threshold || (row + column) % 2 == parity;
    };
    // A plane's change under half the threshold is left for later: the
    // tile's whole change, the plane's included, stays under the threshold
    // once the rest is drawn.
    const auto planeRedrawn
        = [&](int tile) { return damaged(tile) && (m_all || m_planeChange[size_t(tile)] >= threshold / 2); };
    chooseWaiting(threshold, damaged, planeRedrawn);
    if (m_all) {
        m_damage.addAll();
    } else {
        for (size_t i = 0; i < m_change.size(); ++i) {
            if (damaged(int(i)))
                m_damage.add(m_boxes[i]);
        }
    }
    m_planeTiles.clear();
    for (size_t i = 0; i < m_change.size(); ++i) {
        if (planeRedrawn(int(i)))
            m_planeTiles.push_back({tileRect(int(i)), m_all ? tileRect(int(i)) : m_boxes[i]});
    }
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const Pending& pending = m_pending[i];
        Record& record = *pending.record;
        const int tile = pending.state.tile;
        if (m_waiting[i] || (record.inPlane ? !planeRedrawn(tile) : !damaged(tile))) {
            record.settled = false;
            continue;
        }
        TileState shown = pending.state;
        if (pending.present && !m_all && !pending.extent.isEmpty() && !m_boxes[size_t(tile)].contains(pending.extent)) {
            // Drawn again only about its steps: the rest shows the old fade.
            shown.visibility = pending.shownVisibility;
            record.settled = false;
        }
        auto it = std::lower_bound(record.tiles.begin(), record.tiles.end(), tile,
            [](const TileState& state, int t) { return state.tile < t; });
        const bool found = it != record.tiles.end() && it->tile == tile;
        if (!pending.present) {
            if (found)
                record.tiles.erase(it);
        } else if (found) {
            *it = shown;
        } else {
            record.tiles.insert(it, shown);
        }
    }
    std::fill(m_change.begin(), m_change.end(), 0.0);
    std::fill(m_planeChange.begin(), m_planeChange.end(), 0.0);
    std::fill(m_fade.begin(), m_fade.end(), 0.0);
    std::fill(m_boxes.begin(), m_boxes.end(), QRect());
    m_pending.clear();
    m_all = false;
    return m_damage;
}
