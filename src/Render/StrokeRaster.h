#pragma once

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
};
