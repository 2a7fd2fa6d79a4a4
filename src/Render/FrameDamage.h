#pragma once

#include <QRect>
#include <QRegion>
#include <QTransform>
#include <vector>

// What a frame of a layer tree puts on the device, reduced to the draw
// calls that decide its pixels, and the comparison of two such frames.
// Two calls that draw the same cached raster with the same alpha, pixel
// placement and clip give the same pixels, so only calls that differ (or
// appear, vanish, or draw live vectors) leave damage behind.
class FrameDamage
{
public:
    struct DrawOp {
        const void* id = nullptr; // the raster or layer drawn
        bool live = false; // vector content drawn afresh: always damage
        int alpha = 256; // the painter's opacity as the rasteriser quantises it
        bool aligned = false; // copied one pixel per pixel at origin
        QPoint origin;
        QTransform transform; // placement of a filtered (non-aligned) draw
        QRect clip; // device clip; null when unclipped
        QRect rect; // device pixels the call can touch (already clipped)
        // For an aligned draw of a sparse raster: the parts with paint,
        // relative to origin; the call touches nothing else.
        const std::vector<QRect>* painted = nullptr;
    };
    using Frame = std::vector<DrawOp>;

    // The alpha the rasteriser uses for an opacity.
    static int quantisedAlpha(double opacity);

    // The device pixels that can differ between a frame drawn from `before`
    // and one drawn from `after`, within bounds, in whole cells of a grid
    // (cellSide pixels from bounds' corner): a little overdraw buys a region
    // of few rectangles however many small things moved.
    static QRegion compare(const Frame& before, const Frame& after, const QRect& bounds);

    static constexpr int cellSide = 32;

    // At most a few rectangles covering region: the bounding boxes of its
    // parts in horizontal strips, neighbours joined when that wastes little.
    static QList<QRect> coarse(const QRegion& region);

private:
    static bool samePixels(const DrawOp& a, const DrawOp& b);
};
