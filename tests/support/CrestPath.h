#pragma once

#include <QPainterPath>

// A hill `width` wide standing on `base`: straight flanks up to `side`,
// then a curved crest between them pulled up towards `crest`.
inline QPainterPath crestPath(double width, double base, double side, double crest)
{
    QPainterPath path;
    path.moveTo(0, base);
    path.lineTo(0, side);
    path.cubicTo(0.3 * width, crest, 0.7 * width, crest, width, side);
    path.lineTo(width, base);
    path.closeSubpath();
    return path;
}
