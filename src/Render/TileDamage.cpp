#include "Render/TileDamage.h"

#include <algorithm>

TileDamage::TileDamage(const QRect& bounds)
    : m_bounds(bounds)
    , m_columns(bounds.isEmpty() ? 0 : (bounds.width() + tileSide - 1) / tileSide)
    , m_rows(bounds.isEmpty() ? 0 : (bounds.height() + tileSide - 1) / tileSide)
    , m_tiles(size_t(m_columns) * size_t(m_rows))
{
}

void TileDamage::add(const QRect& rect)
{
    const QRect r = rect & m_bounds;
    if (r.isEmpty())
        return;
    m_empty = false;
    const int c0 = (r.left() - m_bounds.left()) / tileSide;
    const int c1 = (r.right() - m_bounds.left()) / tileSide;
    const int r0 = (r.top() - m_bounds.top()) / tileSide;
    const int r1 = (r.bottom() - m_bounds.top()) / tileSide;
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
            const QRect tile(m_bounds.left() + column * tileSide, m_bounds.top() + row * tileSide, tileSide, tileSide);
            QRect& box = m_tiles[size_t(row) * size_t(m_columns) + size_t(column)];
            box |= r & tile & m_bounds;
        }
    }
}

std::vector<QRect> TileDamage::rects() const
{
    std::vector<QRect> out;
    if (m_empty)
        return out;
    for (int row = 0; row < m_rows; ++row) {
        size_t rowStart = out.size();
        for (int column = 0; column < m_columns; ++column) {
            const QRect& box = m_tiles[size_t(row) * size_t(m_columns) + size_t(column)];
            if (box.isEmpty())
                continue;
            // Join a box that continues the previous one at the same height.
            if (out.size() > rowStart) {
                QRect& last = out.back();
                if (last.right() + 1 == box.left() && last.top() == box.top() && last.bottom() == box.bottom()) {
                    last.setRight(box.right());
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
