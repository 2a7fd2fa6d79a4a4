#pragma once

#include <QPainterPath>
#include <QRectF>

// The outline both notch surfaces fill in black, so they read as the notch
// itself growing: a rectangle whose top corners flare outwards into the top
// edge and whose bottom corners are rounded. The radii are interpolated by
// whoever animates them; the outline only clamps them to the rectangle.
struct NotchShape {
    double topRadius = 0;
    double bottomRadius = 0;

    // The radii actually drawn in a rectangle of that size.
    struct Radii {
        double top = 0;
        double bottom = 0;
    };
    Radii effectiveRadii(const QSizeF& size) const;

    // The outline in the rectangle's coordinates (y downwards); empty for a
    // rectangle without area.
    QPainterPath path(const QRectF& rect) const;
};
