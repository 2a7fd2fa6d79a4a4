#pragma once

#include "Render/PixelOps.h"
#include "Render/Resampler.h"

#include <QImage>
#include <QRect>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// A piece of a scene rasterised once in the space it is shown in (device
// pixels, or a soft plane's pixels), with its transform baked in: drawn
// again at the same transform it is a straight copy, moved by whole pixels
// a copy elsewhere. It keeps which 32-pixel cells hold paint and which are
// opaque (to skip empty cells and to stop drawing below opaque ones), and
// how rough its pixels are (to tell what a fractional move or a small fade
// does to them).
class BakedRaster
{
public:
    using Paint = std::function<void(QPainter&)>;

    // Rasterises paint (in content coordinates) through toSpace, over the
    // pixels the content rectangle covers there with a pixel of margin (or
    // over extent, when given), within limit.
    static std::shared_ptr<BakedRaster> bake(const QRectF& contentRect, const QTransform& toSpace, const QRect& limit,
        const Paint& paint, const std::optional<QRect>& extent = std::nullopt);

    // Paints again only within areas (space pixels), through the same
    // transform, where nothing outside them has changed (an outline whose
    // other sides stand still); false, with nothing done, where the raster
    // cannot take it (another transform, pixels no longer whole, or whole,
    // the content's new extent, reaching beyond what it covers) or where
    // the areas come to over half of whole.
    bool patch(const std::vector<QRect>& areas, const QTransform& toSpace, const QRect& whole, const Paint& paint);

    ~BakedRaster();

    bool isEmpty() const { return m_empty; }
    // Distinct for every raster made: what was measured of one is never
    // taken for another that came to lie at its address.
    quint64 serial() const { return m_serial; }
    // The painted part, and where its top-left pixel lies in the space.
    const QImage& image() const { return m_image; }
    QPoint origin() const { return m_origin; }
    QRect rect() const { return QRect(m_origin, size()); }
    // The size it stands for (its image may be kept narrower).
    QSize size() const { return m_columns.isNarrow() ? QSize(m_columns.width, m_image.height()) : m_image.size(); }
    const QTransform& transform() const { return m_transform; }
    // The part of the space the bake was asked to cover (content outside
    // it was left out and would need a new bake to show).
    const QRect& covered() const { return m_covered; }
    // Whether all of the content was baked (none lay beyond the limit).
    bool isComplete() const { return m_complete; }
    // Rows of cells with paint, in image pixels; the opaque ones apart.
    // They come in the order of their first rows: drawing stops at the
    // first run that starts below the rectangle it draws.
    struct Run {
        QRect rect;
        bool opaque;
    };
    const std::vector<Run>& runs() const { return m_runs; }
    // Whether every pixel of rect (space pixels, the bake moved by offset)
    // is opaque.
    bool opaqueOver(const QRect& rect, const QPoint& offset) const;
    const PixelOps::Roughness& roughness() const;
    // The largest value and steps among the pixels of rect (space pixels,
    // the bake moved by offset), cell by cell, and the boxes (space pixels,
    // within rect) of the squares there that hold a step along a row and
    // down a column.
    struct Stats {
        int maxValue = 0;
        int slopeX = 0;
        int slopeY = 0;
        QRect stepsX;
        QRect stepsY;
    };
    Stats statsOver(const QRect& rect, const QPoint& offset) const;
    // Only the largest value there.
    int maxValueOver(const QRect& rect, const QPoint& offset) const;
    qint64 bytes() const { return m_image.sizeInBytes(); }
    // Keeps the alpha of each pixel alone (a quarter of the memory), for a
    // raster used only for its coverage (a mask). What is known of its
    // pixels (cells, roughness) stays as measured in colour.
    void keepAlphaOnly();
    bool isAlphaOnly() const { return m_alphaOnly; }
    // Keeps one column for the middle of each row, where every row is one
    // colour there (a vertical gradient): all but a few pixels of memory,
    // for a raster only ever cut row by row. What is known of its pixels
    // stays as measured in full. Rasters with other rows stay as they are.
    void keepUniformRows();
    const PixelOps::UniformRows& uniformRows() const { return m_columns; }
    // Back to whole colour pixels, for a raster kept alpha-only or narrow
    // that now has to be drawn the long way (its group turned), so it is
    // not widened again at every draw.
    void keepWhole();
    // The pixels in premultiplied colour, whole: the image itself, or for an
    // alpha-only raster a black copy with its alpha, for a narrow one its
    // middle column widened again.
    QImage colourImage() const;
    // The same for one draw that reads only the pixels within needed (of
    // the raster's own): a raster kept whole gives its image itself, and
    // corner (0, 0); one kept alpha-only or narrow widens only that part,
    // whose top-left pixel is corner. Widening all of a shaft's long
    // gradient for each small rectangle drawn of it would cost more than
    // drawing the rectangle.
    QImage colourImage(const QRect& needed, QPoint& corner) const
    {
        corner = QPoint();
        return isWhole() ? m_image : widened(needed, corner);
    }
    // Whether its image holds every pixel in colour (neither alpha-only nor
    // narrow).
    bool isWhole() const { return !isAlphaOnly() && !m_columns.isNarrow(); }

    // Keeps a copy of its pixels faded by alpha (1/256 steps): a tiling
    // drawn at one opacity frame after frame (the film grain) blends that
    // at full opacity, a multiply per pixel fewer. Null unless kept for
    // that alpha.
    void keepFaded(int alpha);
    const QImage* fadedImage(int alpha) const { return m_fadedAlpha == alpha ? &m_faded : nullptr; }

    // Which small squares of its pixels hold paint (measured once, when
    // first asked), for drawing it turned; null for a raster kept
    // alpha-only or narrow.
    const Resampler::Blocks* paintedBlocks() const;

    static constexpr int cellSide = 32;

private:
    QImage widened(const QRect& needed, QPoint& corner) const;
    static quint64 nextSerial();
    // Of the whole backing (in m_image), or where given only within those
    // areas of it, the rest as last classified.
    void classify(const std::vector<QRect>* within = nullptr);
    // Replaces m_image, keeping what is known of it.
    void setImage(const QImage& image);

    quint64 m_serial = nextSerial();
    QImage m_backing;
    QImage m_image;
    // Of m_image, asked for every piece of every rectangle drawn: kept, not
    // asked of the image (a call into the library each time).
    bool m_empty = true;
    bool m_alphaOnly = false;
    QPoint m_origin;
    QTransform m_transform;
    QRect m_covered;
    bool m_complete = true;
    std::vector<Run> m_runs;
    // Per cell: 0 empty, 1 partial, 2 opaque; cells of m_image.
    std::vector<quint8> m_cells;
    std::vector<quint8> m_backingCells; // the same, of the whole backing
    int m_cellColumns = 0;
    int m_rows = 0;
    PixelOps::UniformRows m_columns;
    bool m_rowsChecked = false;
    void measure() const;

    mutable std::optional<PixelOps::Roughness> m_roughness;
    mutable std::vector<PixelOps::Roughness> m_cellStats;
    // Per cell, the boxes of its steps along a row and down a column, in
    // its own pixels (left, top, right, bottom, the last two exclusive).
    struct StepBoxes {
        quint8 x[4];
        quint8 y[4];
    };
    mutable std::vector<StepBoxes> m_cellSteps;
    mutable std::optional<Resampler::Blocks> m_blocks;
    QImage m_faded;
    int m_fadedAlpha = -1;
};
