#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a layout puts each child (relative to its own origin) and how big
// the layout is. A child without a frame is not placed.
struct LayoutArrangement {
    QList<QRect> frames;
    QSize size {0, 0};
};
