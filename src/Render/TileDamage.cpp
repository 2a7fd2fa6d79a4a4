/*
 * Gathers changed rectangles in a grid of tile boxes and turns them into short lists of
 * rectangles. add() spreads a rectangle over the tiles through forEachTile(), and rects() and
 * region() read the boxes back through joined(). regroup() sends an existing region through a
 * temporary grid of the same kind, while presentation() works on bands of rows without a grid.
 */
#include "Render/TileDamage.h"

#include <algorithm>
#include <climits>
#include <functional>

// The tile counts round up: a width of 130 gives (130 + 63) / 64 = 3 columns, the last only partly
// inside the bounds. Empty bounds give no tiles.
TileDamage::TileDamage(const QRect& bounds)
    : m_bounds(bounds)
    , m_columns(bounds.isEmpty() ? 0 : (bounds.width() + tileSide - 1) / tileSide)
    , m_rows(bounds.isEmpty() ? 0 : (bounds.height() + tileSide - 1) / tileSide)
    , m_tiles(size_t(m_columns) * size_t(m_rows))
{
}

void TileDamage::add(const QRect& rect)
{
    // Clipping keeps the tile indices valid; a rectangle wholly outside the bounds becomes empty,
    // reaches no tile and leaves m_empty as it was.
    forEachTile(rect & m_bounds, [this](size_t, const QRect& piece, QRect& box) {
        m_empty = false;
        box |= piece;
    });
}

void TileDamage::forEachTile(const QRect& r, const std::function<void(size_t, const QRect&, QRect&)>& each)
{
    if (r.isEmpty())
        return;
    // r must lie within m_bounds, or the indices would leave m_tiles. right() and bottom() are the
    // last pixels inside: with bounds from 0, pixels 70 to 130 reach columns 1 and 2.
    const int c0 = (r.left() - m_bounds.left()) / tileSide;
    const int c1 = (r.right() - m_bounds.left()) / tileSide;
    const int r0 = (r.top() - m_bounds.top()) / tileSide;
    const int r1 = (r.bottom() - m_bounds.top()) / tileSide;
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
            const size_t i = size_t(row) * size_t(m_columns) + size_t(column);
            const QRect tile(m_bounds.left() + column * tileSide, m_bounds.top() + row * tileSide, tileSide, tileSide);
            each(i, r & tile, m_tiles[i]);
        }
    }
}

std::vector<QRect> TileDamage::rects() const
{
    return joined(true);
}

std::vector<QRect> TileDamage::joined(bool nearHeights) const
{
    std::vector<QRect> out;
    if (m_empty)
        return out;
    for (int row = 0; row < m_rows; ++row) {
        // Where this row's rectangles begin, so that a box is not joined to one from the row
        // above.
        size_t rowStart = out.size();
        for (int column = 0; column < m_columns; ++column) {
            const QRect& box = m_tiles[size_t(row) * size_t(m_columns) + size_t(column)];
            if (box.isEmpty())
                continue;
            // Join a box that continues the previous one at the same height
            // (their joined box is exactly the two), or where allowed at
            // about the same height.
            if (out.size() > rowStart && out.back().right() + 1 == box.left()) {
                QRect& last = out.back();
                const QRect both = last | box;
                const qint64 apart = qint64(last.width()) * last.height() + qint64(box.width()) * box.height();
                const qint64 whole = qint64(both.width()) * both.height();
                // A 64x64 box beside a 64x48 one covers 7168 pixels apart and 8192 joined: 32768
                // <= 35840, so they may join. Beside a 64x32 one it is 32768 against 30720, and
                // they stay two.
                if (whole == apart || (nearHeights && whole * 4 <= apart * 5)) {
                    last = both;
                    continue;
                }
            }
            out.push_back(box);
        }
    }
    return out;
}

QRegion TileDamage::region() const
{
    return unite(rects());
}

QRegion TileDamage::unite(const std::vector<QRect>& rects)
{
    // Adding rectangles one by one rebuilds an ever larger region each
    // time, quadratic in their number (a busy frame has hundreds); halves
    // joined pairwise cost n log n.
    const auto join = [&rects](auto& self, size_t first, size_t last) -> QRegion {
        if (last - first == 1)
            return QRegion(rects[first]);
        const size_t middle = first + (last - first) / 2;
        return self(self, first, middle).united(self(self, middle, last));
    };
    return rects.empty() ? QRegion() : join(join, 0, rects.size());
}

std::vector<QRect> TileDamage::regroup(const QRegion& region, const QRect& bounds)
{
    TileDamage boxes(bounds);
    if (boxes.m_tiles.empty())
        return {};
    struct Piece {
        size_t tile;
        QRect rect;
    };
    std::vector<Piece> pieces;
    std::vector<qint64> filled(boxes.m_tiles.size(), 0);
    for (const QRect& rect : region) {
        boxes.forEachTile(rect & bounds, [&](size_t i, const QRect& piece, QRect& box) {
            boxes.m_empty = false;
            box |= piece;
            // A region's rectangles never overlap: their areas add up.
            filled[i] += qint64(piece.width()) * piece.height();
            pieces.push_back({i, piece});
        });
    }
    // Tiles the region fills unevenly keep their pieces; the rest are boxes.
    std::vector<QRect> uneven;
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.tile < b.tile; });
    for (const Piece& piece : pieces) {
        const QRect& box = boxes.m_tiles[piece.tile];
        // Equal areas mean the region covers the whole box. An L of 64x10 and 10x54 spans a box of
        // 4096 pixels but fills 1180, so its pieces are kept.
        if (qint64(box.width()) * box.height() == filled[piece.tile])
            continue;
        uneven.push_back(piece.rect);
    }
    for (size_t i = 0; i < boxes.m_tiles.size(); ++i) {
        const QRect& box = boxes.m_tiles[i];
        // An emptied box is skipped by joined(); its pixels are already in uneven and would
        // otherwise be covered twice.
        if (qint64(box.width()) * box.height() != filled[i])
            boxes.m_tiles[i] = QRect();
    }
    // Joining at near heights would add pixels that are not in the region.
    std::vector<QRect> out = boxes.joined(false);
    out.insert(out.end(), uneven.begin(), uneven.end());
    return out;
}

QRegion TileDamage::presentation(const QRegion& region, int band)
{
    if (region.isEmpty() || band <= 0)
        return region;
    // Changes closer than this along a band are shown as one rectangle: the
    // pixels between them cost less to copy than another rectangle costs
    // the X server.
    constexpr int joinGap = 4 * tileSide;
    // Rounds down for negative rows too: with a band of 64, row -1 falls in band -1 and row -65 in
    // band -2, where plain division would put row -1 in band 0.
    const auto bandOf = [band](int y) { return y >= 0 ? y / band : -((-y + band - 1) / band); };
    const QRect all = region.boundingRect();
    const int first = bandOf(all.top());
    std::vector<std::vector<QRect>> bands(size_t(bandOf(all.bottom()) - first + 1));
    for (const QRect& rect : region) {
        for (int b = bandOf(rect.top()); b <= bandOf(rect.bottom()); ++b)
            bands[size_t(b - first)].push_back(rect & QRect(all.left(), b * band, all.width(), band));
    }
    std::vector<QRect> rects;
    for (auto& pieces : bands) {
        std::sort(pieces.begin(), pieces.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        std::vector<QRect> joined;
        for (const QRect& piece : pieces) {
            // A left edge at 355 after a right edge at 99 still joins, with 255 unchanged pixels
            // between them.
            if (!joined.empty() && piece.left() - joined.back().right() <= joinGap)
                joined.back() |= piece;
            else
                joined.push_back(piece);
        }
        rects.insert(rects.end(), joined.begin(), joined.end());
    }
    return unite(rects);
}
