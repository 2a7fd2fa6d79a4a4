#pragma once

#include <QPointF>
#include <QTransform>
#include <vector>

class QPainter;
class QPainterPath;
class QPen;

// Strokes thin round-capped, round-joined solid lines straight into a
// premultiplied image, without the general stroker: the path is flattened
// in device space and each pixel takes its coverage from its distance to
// the nearest segment, which gives round caps and joins for free and
// overlaps (crossings, the strands of one path) as a union. Scenes restroke
// morphing outlines every frame, where QPainter's outline-then-fill costs
// far more than the few pixels it touches.
class StrokeRaster
{
public:
    // Draws path stroked with pen through painter straight into the
    // painter's image, when the case is one it handles; returns false (and
    // draws nothing) otherwise, for the caller to fall back.
    static bool draw(QPainter& painter, const QPainterPath& path, const QPen& pen);

    // How far a flattened curve may stray from the true one, in device
    // pixels: well under what the coverage of a pixel can show.
    static constexpr double flatness = 0.08;
    // A path as polylines, one per subpath: subpath i runs through
    // points[starts[i]] up to the point before starts[i + 1] (the last one
    // up to the end).
    struct Polylines {
        std::vector<QPointF> points;
        std::vector<size_t> starts;
        size_t end(size_t i) const { return i + 1 < starts.size() ? starts[i + 1] : points.size(); }
    };
    // The path mapped through m, its curves flattened to within tolerance
    // (in m's units): the lines draw() strokes, for flatness. Into lines,
    // whose buffers are used again.
    static void polylines(const QPainterPath& path, const QTransform& m, double tolerance, Polylines& lines);
};
