#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>
#include <utility>
#include <vector>

// Composites a premultiplied image through a turn or a scale onto another,
// filtered bilinearly. Every destination pixel is worked out from its own
// position alone (fixed point, a 256th of a pixel), never stepped along a
// row from where drawing started, so a piece drawn tile by tile comes out
// the same as drawn whole.
class Resampler
{
public:
    // Which squares of blockSide pixels of an image hold any paint, row by
    // row: where all the pixels a group of samples reads lie in empty
    // squares, the group is not read at all (most of a thin outline's
    // raster is empty).
    static constexpr int blockSide = 8;
    struct Blocks {
        std::vector<quint8> painted;
        int columns = 0;
        int rows = 0;
        // Whether the outermost rows and columns are all transparent.
        bool clearBorder = false;
        // Each row's runs of painted blocks (first and last column): those
        // of row r from runs[runStart[r]] up to runs[runStart[r + 1]]. A
        // row drawn through the piece samples only where it crosses them.
        std::vector<std::pair<int, int>> runs;
        std::vector<int> runStart;
        // Whether at most half the blocks hold paint: where more do, cutting
        // rows up saves less than it costs.
        bool sparse = false;
        // Whether every block holds paint: then no row is cut short.
        bool full = false;
        // Whether these are the blocks of an image of image's size.
        bool fits(const QImage& image) const
        {
            return columns == (image.width() + blockSide - 1) / blockSide
                && rows == (image.height() + blockSide - 1) / blockSide && runStart.size() == size_t(rows) + 1;
        }
    };
    static Blocks paintedBlocks(const QImage& image);

    // Composites src over dst where toDst maps src pixel coordinates (an
    // affine map) to dst pixel coordinates, within rect of dst; alpha is the
    // opacity in 1/256 steps (256 = opaque). Pixels outside src count as
    // transparent, so its edge fades over one pixel as an antialiased edge
    // does. Rounds as the raster engine's image blend does.
    // blocks, when given, are src's paintedBlocks().
    static void blend(QImage& dst, const QRect& rect, const QImage& src, const QTransform& toDst, int alpha,
        const Blocks* blocks = nullptr);
};
