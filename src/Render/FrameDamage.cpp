/*
 * Compares two lists of draw calls and returns the device area whose pixels may differ, rounded
 * out to grid cells. Calls are paired by raster and by their turn among the calls drawing that
 * raster, then tested for identical output. A pair that differs marks both its old and new place,
 * and a call without a partner marks its own. The marked cells are merged into banded rectangles
 * for a QRegion. A separate step reduces such a region to at most four boxes.
 */
#include "Render/FrameDamage.h"

#include <QHash>
#include <cmath>

namespace {

struct OpKey {
    const void* id;
    int occurrence; // a replicated raster is drawn once per instance
    bool operator==(const OpKey&) const = default;
};

size_t qHash(const OpKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.id, key.occurrence);
}

// Numbers repeats of an id in draw order, so three calls with one id get the keys (id, 0), (id, 1)
// and (id, 2). compare() counts the later frame the same way, which pairs the nth draw with the
// nth draw. If the later frame has two of them, (id, 2) stays unmatched and its place is damaged.
QHash<OpKey, size_t> index(const FrameDamage::Frame& frame)
{
    QHash<OpKey, size_t> keys;
    keys.reserve(qsizetype(frame.size()));
    QHash<const void*, int> seen;
    for (size_t i = 0; i < frame.size(); ++i) {
        int& count = seen[frame[i].id];
        keys.insert(OpKey {frame[i].id, count++}, i);
    }
    return keys;
}

// The tolerance is absolute and applies to all nine entries, so rounding noise from recomputing a
// placement does not count as a move.
bool sameTransform(const QTransform& a, const QTransform& b)
{
    constexpr double eps = 1e-9;
    return std::abs(a.m11() - b.m11()) < eps && std::abs(a.m12() - b.m12()) < eps && std::abs(a.m21() - b.m21()) < eps
        && std::abs(a.m22() - b.m22()) < eps && std::abs(a.dx() - b.dx()) < eps && std::abs(a.dy() - b.dy()) < eps
        && std::abs(a.m13() - b.m13()) < eps && std::abs(a.m23() - b.m23()) < eps && std::abs(a.m33() - b.m33()) < eps;
}

// Damaged cells of the grid over the bounds.
class CellGrid
{
public:
    // Rounds up, so a partial cell at the right or bottom edge still gets a slot: a width of 100
    // gives (100 + 31) / 32 = 4 columns, the last 4 pixels wide. Empty bounds give no cells.
    explicit CellGrid(const QRect& bounds)
        : m_bounds(bounds)
        , m_columns((bounds.width() + FrameDamage::cellSide - 1) / FrameDamage::cellSide)
        , m_rows((bounds.height() + FrameDamage::cellSide - 1) / FrameDamage::cellSide)
        , m_cells(size_t(std::max(m_columns, 0)) * size_t(std::max(m_rows, 0)), false)
    {
    }
    void mark(QRect rect)
    {
        // Clipping first keeps the indices below inside the grid, as nothing left of or above the
        // bounds can give a negative one.
        rect &= m_bounds;
        if (rect.isEmpty())
            return;
        const int c0 = (rect.left() - m_bounds.left()) / FrameDamage::cellSide;
        // right() and bottom() are the last pixels inside the rectangle, so c1 and r1 are
        // inclusive. Pixels 30 to 33 touch cells 0 and 1.
        const int c1 = (rect.right() - m_bounds.left()) / FrameDamage::cellSide;
        const int r0 = (rect.top() - m_bounds.top()) / FrameDamage::cellSide;
        const int r1 = (rect.bottom() - m_bounds.top()) / FrameDamage::cellSide;
        for (int r = r0; r <= r1; ++r)
            std::fill_n(
                m_cells.begin() + std::ptrdiff_t(size_t(r) * size_t(m_columns) + size_t(c0)), c1 - c0 + 1, true);
    }
    void mark(const FrameDamage::DrawOp& op)
    {
        if (!op.aligned || !op.painted) {
            mark(op.rect);
            return;
        }
        // The painted parts are relative to the origin and not yet clipped, hence the shift and
        // the cut to op.rect.
        for (const QRect& part : *op.painted)
            mark(part.translated(op.origin) & op.rect);
    }
    // Runs of damaged cells per row; rows with the same runs as the row
    // above extend its band, so the rectangles stay y-x banded.
    QRegion region() const
    {
        QList<QRect> rects;
        std::vector<std::pair<int, int>> previous;
        qsizetype bandStart = 0;
        for (int r = 0; r < m_rows; ++r) {
            std::vector<std::pair<int, int>> runs;
            for (int c = 0; c < m_columns;) {
                if (!m_cells[size_t(r) * size_t(m_columns) + size_t(c)]) {
                    ++c;
                    continue;
                }
                int end = c + 1;
                while (end < m_columns && m_cells[size_t(r) * size_t(m_columns) + size_t(end)])
                    ++end;
                runs.emplace_back(c, end);
                c = end;
            }
            // An undamaged row leaves previous empty, so equal runs below a gap open a new band
            // instead of stretching the old one across it.
            if (!runs.empty() && runs == previous) {
                for (qsizetype i = bandStart; i < rects.size(); ++i)
                    rects[i].setBottom(cellRect(r, 0, 1).bottom());
            } else {
                bandStart = rects.size();
                for (const auto& [from, to] : runs)
                    rects.append(cellRect(r, from, to));
            }
            previous = std::move(runs);
        }
        QRegion region;
        // setRects() takes the list as it is and needs it sorted by top, then left, without
        // overlaps, and with equal bottoms within a band. The loop above builds it in that form.
        region.setRects(rects.constData(), int(rects.size()));
        return region;
    }

private:
    QRect cellRect(int row, int from, int to) const
    {
        const QRect cells(m_bounds.left() + from * FrameDamage::cellSide, m_bounds.top() + row * FrameDamage::cellSide,
            (to - from) * FrameDamage::cellSide, FrameDamage::cellSide);
        return cells & m_bounds;
    }

    QRect m_bounds;
    int m_columns;
    int m_rows;
    std::vector<bool> m_cells;
};

} // namespace

// Opacities 0.5 and 0.501 both give 128, so a fade that small causes no damage. Full opacity gives
// 256, not 255.
int FrameDamage::quantisedAlpha(double opacity)
{
    // The raster engine truncates: levels change at multiples of 1/256.
    return int(std::clamp(opacity, 0.0, 1.0) * 256.0);
}

bool FrameDamage::samePixels(const DrawOp& a, const DrawOp& b)
{
    // Live content never compares equal, even to itself, because nothing here tells whether its
    // vectors changed.
    if (a.live || b.live || a.alpha != b.alpha || a.aligned != b.aligned || a.clip != b.clip || a.rect != b.rect)
        return false;
    return a.aligned ? a.origin == b.origin : sameTransform(a.transform, b.transform);
}

// Painted lists are read from both frames, so those the earlier frame points to must still exist
// when this runs.
QRegion FrameDamage::compare(const Frame& before, const Frame& after, const QRect& bounds)
{
    const QHash<OpKey, size_t> old = index(before);
    CellGrid damage(bounds);
    std::vector<bool> matched(before.size(), false);
    QHash<const void*, int> seen;
    for (const DrawOp& op : after) {
        const OpKey key {op.id, seen[op.id]++};
        const auto it = old.constFind(key);
        if (it == old.constEnd()) {
            damage.mark(op);
            continue;
        }
        const DrawOp& was = before[*it];
        matched[*it] = true;
        if (!samePixels(was, op)) {
            // The old place has to show what was beneath it and the new one has to receive the
            // draw, so both are marked.
            damage.mark(was);
            damage.mark(op);
        }
    }
    // What is left unmatched was drawn before and is gone now.
    for (size_t i = 0; i < before.size(); ++i) {
        if (!matched[i])
            damage.mark(before[i]);
    }
    return damage.region();
}

QList<QRect> FrameDamage::coarse(const QRegion& region)
{
    constexpr int strips = 4;
    const QRect bounds = region.boundingRect();
    QList<QRect> boxes;
    if (bounds.isEmpty())
        return boxes;
    // Rounded up so that four strips reach the bottom. A height of 5 gives strips of 2, and the
    // fourth falls outside and is skipped as empty.
    const int stripHeight = (bounds.height() + strips - 1) / strips;
    for (int i = 0; i < strips; ++i) {
        const QRect strip(bounds.left(), bounds.top() + i * stripHeight, bounds.width(), stripHeight);
        const QRect box = region.intersected(strip).boundingRect();
        if (box.isEmpty())
            continue;
        if (!boxes.isEmpty()) {
            // Join with the box above when together they cover little more.
            const QRect joined = boxes.last() | box;
            const qint64 apart
                = qint64(boxes.last().width()) * boxes.last().height() + qint64(box.width()) * box.height();
            // Allows a quarter more area than the two boxes have apart. Two boxes of 100 by 10
            // total 2000, so they join while the joined box is at most 2500, a gap of up to 5
            // rows.
            if (qint64(joined.width()) * joined.height() <= apart * 5 / 4) {
                boxes.last() = joined;
                continue;
            }
        }
        boxes.append(box);
    }
    return boxes;
}
