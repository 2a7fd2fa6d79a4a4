#pragma once

#include <QRect>
#include <QRegion>
#include <functional>
#include <vector>

// The pixels of a frame to draw again, binned into square tiles: each tile
// keeps the box of what changed inside it, so a few small changes far
// apart cost a few small boxes and a large change costs whole tiles, never
// one box spanning both. Neighbouring whole tiles of a row are joined into
// one rectangle, since each rectangle is drawn under its own clip, and so
// are neighbouring boxes whose joined box is at most a quarter larger: a
// pass over every piece a rectangle reaches costs more than those pixels.
class TileDamage
{
public:
    static constexpr int tileSide = 64;

    explicit TileDamage(const QRect& bounds = QRect());

    const QRect& bounds() const { return m_bounds; }
    void add(const QRect& rect);
    void addAll() { add(m_bounds); }
    bool isEmpty() const { return m_empty; }

    // The rectangles to draw, row by row; they do not overlap, and take in
    // a few pixels more than the boxes where that saves a rectangle.
    std::vector<QRect> rects() const;
    QRegion region() const;
    // The union of any rectangles, overlapping or not.
    static QRegion unite(const std::vector<QRect>& rects);
    // The same pixels as region (within bounds), in rectangles drawn well
    // tile by tile. A region's own rectangles are cut into thin bands
    // wherever a neighbour's edge lies (a row of partly changed tiles makes
    // dozens), and each costs a pass over every piece it reaches; here each
    // tile the region fills a box of is that box, whole boxes of a row at
    // one height are joined, and only a tile the region fills unevenly
    // keeps its own pieces.
    static std::vector<QRect> regroup(const QRegion& region, const QRect& bounds);
    // What to hand the window system to show a region: in each band of
    // `band` rows, one rectangle around each run of changes that lie close
    // together along the band. Each rectangle shown costs the X server a
    // put and a share of region arithmetic; a few large ones cost far less
    // than hundreds of small ones, and drawing the pixels between close
    // changes costs less than another rectangle.
    static QRegion presentation(const QRegion& region, int band = tileSide);

private:
    // The boxes row by row, neighbours joined at one height, and with
    // nearHeights also at about one height (covering a few more pixels).
    std::vector<QRect> joined(bool nearHeights) const;
    // Each tile r reaches: its index, the part of r inside it, its box.
    void forEachTile(const QRect& r, const std::function<void(size_t, const QRect&, QRect&)>& each);

    QRect m_bounds;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<QRect> m_tiles;
    bool m_empty = true;
};
