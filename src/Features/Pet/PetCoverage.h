#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QTransform>
#include <cstdint>
#include <vector>

class QPainterPath;

// How much of each pixel a filled outline covers (by the path's own fill
// rule), as an antialiased fill works it out: the area of the pixel inside
// the outline. The outline is flattened once, as the painter flattens it,
// and can then be laid down again moved by any fraction of a pixel, each
// time for far less than a fill or a clip through the painter: the line
// style needs nine such shapes per body group on every frame, and the
// painter's rasteriser looks its cells up in lists, which made those shapes
// most of the frame.
//
// Each laid-down outline leaves, per pixel its edges cross, what it adds to
// the running winding area along the row, and marks those pixels; a row's
// coverage is then constant between marked pixels, so a reader walks only
// the marks, not every pixel.
class PetCoverage
{
public:
    // `toPixels` maps the path into a grid of `width` x `height` pixels;
    // pixel (x, y) spans [x, x + 1) x [y, y + 1). Whatever falls outside the
    // grid is cut off.
    PetCoverage(const QPainterPath& path, const QTransform& toPixels, int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int wordsPerRow() const { return m_words; }

    // Lays the outline, moved by `shift` pixels, into layer `layer` (of
    // `layers` kept side by side per pixel; see `reset`).
    void lay(QPointF shift, int layer);

    // Makes room for `layers` outlines at once, all empty (one to begin with).
    void reset(int layers);
    int layers() const { return m_layers; }

    // Row `y`'s marks: bit x of the row's words is set where any layer's
    // edges cross pixel x.
    const uint64_t* marks(int y) const { return m_marks + size_t(y) * size_t(m_words); }
    // What pixel (x, y) adds to each layer's running area. A reader sets
    // every marked cell back to 0 and clears the row's marks, so the buffers
    // are empty again for the next outline.
    float* cell(int x, int y) { return m_cells + (size_t(y) * size_t(m_width) + size_t(x)) * size_t(m_layers); }
    void clearMarks(int y);

    // The coverage a running winding area gives under the path's fill rule.
    float coverage(float area) const
    {
        const float magnitude = area < 0 ? -area : area;
        if (!m_oddEven)
            return magnitude < 1 ? magnitude : 1;
        // Every second winding counts as outside: the coverage folds.
        const float folded = magnitude - 2 * float(int(magnitude / 2));
        return folded > 1 ? 2 - folded : folded;
    }

private:
    static void addCurve(QPolygonF& polygon, QPointF p1, QPointF p2, QPointF p3, QPointF p4, double tolerance);
    void addLine(QPointF from, QPointF to, int layer);

    std::vector<QPolygonF> m_polygons;
    bool m_oddEven;
    int m_width;
    int m_height;
    int m_words;
    int m_layers = 0;
    // The calling thread's buffers, sized by `reset`.
    float* m_cells = nullptr;
    uint64_t* m_marks = nullptr;
};
