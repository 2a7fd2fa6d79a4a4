#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <type_traits>
#include <vector>

// The few pixel loops the compositor runs itself, on premultiplied ARGB32
// images, because QPainter only offers them through its general (and
// several times slower) transformed-image path. Each writes only inside the
// given rectangle of the destination.
namespace PixelOps {

// An image's rows by address. QImage's own row accessors are calls into the
// library (the writable one checks each time whether to detach), which over
// rows of a few dozen pixels cost about as much as the pixels do.
template <typename Pixel> struct ImageRows {
    std::conditional_t<std::is_const_v<Pixel>, const uchar*, uchar*> bits = nullptr;
    qsizetype stride = 0;
    Pixel* operator[](int y) const { return reinterpret_cast<Pixel*>(bits + qsizetype(y) * stride); }
};
// Detaches once, for a whole loop of writes.
inline ImageRows<quint32> writableRows(QImage& image)
{
    return {image.bits(), image.bytesPerLine()};
}
template <typename Pixel = quint32> ImageRows<const Pixel> readableRows(const QImage& image)
{
    return {image.constBits(), image.bytesPerLine()};
}

// Composites src over dst with src's top-left pixel corner at `at` (device
// pixels, fractional), resampled bilinearly as a translation alone does it;
// alpha is the opacity in 1/256 steps (256 = opaque). Pixels outside src
// count as transparent.
void blendShifted(QImage& dst, const QRect& rect, const QImage& src, const QPointF& at, int alpha);

// Composites src over dst where dst pixel p takes src pixel p - at (whole
// pixels, no resampling); alpha as above. Rounds as the raster engine's own
// image blend does. Pixels outside src are left alone.
void blend(QImage& dst, const QRect& rect, const QImage& src, const QPoint& at, int alpha);
// The same for n pixels of one row.
void blendPixels(quint32* out, const quint32* in, int n, int alpha);
// The same, replacing dst (an opaque copy).
void copy(QImage& dst, const QRect& rect, const QImage& src, const QPoint& at);
// src with every pixel faded by alpha as blend fades it: blended at full
// opacity it gives, to the last rounding, what src blended at alpha gives.
QImage faded(const QImage& src, int alpha);
// Keeps dst only where mask has coverage: each dst pixel times the alpha of
// mask pixel p - at (transparent outside mask), as destination-in does.
void keepWithin(QImage& dst, const QRect& rect, const QImage& mask, const QPoint& at);

// An image whose rows are each one colour but for a few columns at either
// edge (a vertical gradient with antialiased sides), stored narrow: its
// `left` first columns, one column standing for all the middle ones, then
// its `right` last columns. width is the width it stands for; 0 means the
// image is stored whole.
struct UniformRows {
    int left = 0;
    int right = 0;
    int width = 0;
    bool isNarrow() const { return width > 0; }
    // The stored column that column x of the whole image is.
    int storedColumn(int x) const { return x < left ? x : (x >= width - right ? x - width + left + 1 + right : left); }
};

// Composites src cut by mask over dst. The pixels are worked out in a
// frame of the given size whose top-left pixel is dst pixel dstAt: there,
// src is resampled with its top-left corner at srcAt and mask at maskAt,
// each as blendShifted samples it at full opacity and only over its area
// (transparent elsewhere); src is then kept where mask has coverage, faded
// by alpha and composited. These are the very pixels, to the last rounding,
// that resampling each into a cleared picture, cutting one by the other
// with keepWithin and blending the result would give, without the
// pictures. The mask may keep its alpha alone (Format_Alpha8), and src
// may keep one column for the middle of its rows (srcColumns).
void blendCut(QImage& dst, const QPoint& dstAt, const QSize& size, const QImage& src, const QPointF& srcAt,
    const QRect& srcArea, const QImage& mask, const QPointF& maskAt, const QRect& maskArea, int alpha,
    const UniformRows& srcColumns = {});

// Four pixels weighed in 1/256 steps (the weights sum to 256, so no
// channel carries into the next): one bilinear sample.
inline quint32 weigh(quint32 a, quint32 b, quint32 c, quint32 d, quint32 wa, quint32 wb, quint32 wc, quint32 wd)
{
    const quint32 rb = ((a & 0xff00ff) * wa + (b & 0xff00ff) * wb + (c & 0xff00ff) * wc + (d & 0xff00ff) * wd) >> 8;
    const quint32 ag = (((a >> 8) & 0xff00ff) * wa + ((b >> 8) & 0xff00ff) * wb + ((c >> 8) & 0xff00ff) * wc
                           + ((d >> 8) & 0xff00ff) * wd)
        & 0xff00ff00;
    return (rb & 0xff00ff) | ag;
}
// Whether the processor runs the 256-bit integer instructions the pixel
// loops use where they can (checked once).
bool hasAvx2();

// Fills rect with one premultiplied colour (0 clears).
void fill(QImage& image, const QRect& rect, quint32 premultiplied);

// How much an image's pixels can move a neighbour's value: the largest
// channel value, the largest step between neighbouring pixels (along a row
// and down a column), and the largest second difference (how far a
// bilinear half-pixel shift can stray from the exact picture is about an
// eighth of it, per axis).
struct Roughness {
    int maxValue = 0;
    int curvature = 0;
    // The largest step along a row and down a column: a move sideways
    // changes nothing where rows are flat (a vertical gradient).
    int slopeX = 0;
    int slopeY = 0;
    // Of a cell, which of its 4 x 4 squares (bit 4 * row + column) hold a
    // step along a row, and which one down a column: a move changes no pixel
    // outside them, so a tile that an edge crosses need not be drawn whole.
    quint16 stepsX = 0;
    quint16 stepsY = 0;
};
Roughness measure(const QImage& image);
// The same for each square cell of the image, row by row (neighbours
// across cell borders count; beyond the image's edges all is transparent).
// Without vectors, pixel by pixel, as the vector path must come out.
std::vector<Roughness> measureCells(const QImage& image, int cellSide, bool vectors = true);

// The two source rows a row of bilinear samples reads: columns first ...
// first + count - 1, transparent beyond the image. Where the span lies
// inside the image they are its own rows; otherwise they are copied into
// one buffer per thread, padded with transparent pixels, so the vector
// loops load without checks.
struct SourceRows {
    // slot: which of two buffers per thread it pads into (two in use at
    // once need different slots).
    SourceRows(const QImage& source, int first, int count, int slot = 0);
    // Rows row - 1 into top and row into bottom.
    void load(int row);

    const quint32* top = nullptr;
    const quint32* bottom = nullptr;

private:
    const quint32* rowAt(int row, quint32* buffer) const;

    ImageRows<const quint32> m_rows;
    int m_height;
    int m_first;
    int m_count;
    int m_from;
    int m_to;
    bool m_inside;
    quint32* m_topBuffer = nullptr;
    quint32* m_bottomBuffer = nullptr;
};

} // namespace PixelOps
