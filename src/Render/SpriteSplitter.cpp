/*
 * Cuts a layer's path into its subpaths, groups those whose padded boxes overlap and builds one
 * ShapeLayer per group. A sweep over the boxes finds the overlaps, and a union-find array with one
 * parent index per subpath records them. The new layers take over the source's geometry and style,
 * so the subpaths keep their coordinates. An empty path gives an empty list.
 */
#include "Render/SpriteSplitter.h"

#include "Render/ShapeLayer.h"

#include <algorithm>
#include <numeric>

namespace SpriteSplitter {

namespace {

std::vector<QPainterPath> subpaths(const QPainterPath& path)
{
    std::vector<QPainterPath> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out.emplace_back();
            out.back().moveTo(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            if (out.empty())
                out.emplace_back();
            out.back().lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            // A cubic spans three elements: this one holds the first control point, the next two
            // the second control point and the end. One cut short is dropped.
            if (out.empty() || i + 2 >= path.elementCount())
                break;
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            out.back().cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return out;
}

int findRoot(std::vector<int>& parent, int i)
{
    while (parent[size_t(i)] != i) {
        // Pointing each visited entry at its grandparent shortens the chain for later lookups.
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

} // namespace

std::vector<std::shared_ptr<ShapeLayer>> split(const ShapeLayer& layer)
{
    const std::vector<QPainterPath> parts = subpaths(layer.path());
    const size_t n = parts.size();
    const bool stroked = layer.strokeColor().isValid() && layer.strokeColor().alpha() > 0 && layer.lineWidth() > 0;
    const double reach = stroked ? layer.lineWidth() : 0.0;
    std::vector<QRectF> boxes(n);
    // The padding also gives a perfectly flat line a box with area, without which it would
    // intersect nothing. With a line width of 2 each side grows by 3, so boxes less than 6 apart
    // are joined.
    for (size_t i = 0; i < n; ++i)
        boxes[i] = parts[i].controlPointRect().adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1);
    // Join figures whose boxes overlap: sweep in order of left edges.
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].left() < boxes[b].left(); });
    for (size_t a = 0; a < n; ++a) {
        const QRectF& box = boxes[order[a]];
        // Lefts only grow along the order, so the first box starting beyond this one's right edge
        // ends the scan.
        for (size_t b = a + 1; b < n && boxes[order[b]].left() <= box.right(); ++b) {
            if (box.intersects(boxes[order[b]])) {
                const int ra = findRoot(parent, int(order[a]));
                const int rb = findRoot(parent, int(order[b]));
                // The smaller index becomes the root, so a group's root is its first figure.
                // Overlaps chain: if A meets B and B meets C, all three share a root.
                parent[size_t(std::max(ra, rb))] = std::min(ra, rb);
            }
        }
    }
    // One shape per group, figures in their original order.
    std::vector<std::shared_ptr<ShapeLayer>> sprites;
    // Maps a root to its place in sprites, -1 until the group's layer exists; layers thus come out
    // in the order of their first figures.
    std::vector<int> index(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const int root = findRoot(parent, int(i));
        if (index[size_t(root)] < 0) {
            index[size_t(root)] = int(sprites.size());
            auto sprite = std::make_shared<ShapeLayer>();
            sprite->setAnchorPoint(layer.anchorPoint());
            sprite->setBounds(layer.bounds());
            sprite->setPosition(layer.position());
            sprite->setFillColor(layer.fillColor());
            sprite->setFillRule(layer.fillRule());
            sprite->setStrokeColor(layer.strokeColor());
            sprite->setLineWidth(layer.lineWidth());
            sprite->setLineCap(layer.lineCap());
            sprite->setLineJoin(layer.lineJoin());
            sprite->setLineDashPattern(layer.lineDashPattern());
            sprite->setLineDashPhase(layer.lineDashPhase());
            sprite->setContentsScale(layer.contentsScale());
            sprites.push_back(std::move(sprite));
        }
        ShapeLayer& sprite = *sprites[size_t(index[size_t(root)])];
        QPainterPath path = sprite.path();
        path.addPath(parts[i]);
        sprite.setPath(path);
    }
    return sprites;
}

} // namespace SpriteSplitter
