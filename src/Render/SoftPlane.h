#pragma once

#include "Render/Resampler.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <vector>

// Soft content of one depth band, composited at 1/k of the device's
// resolution (k is 2 or 4) and enlarged once into the frame. It keeps 16
// bits per channel, so however many glows pile up in it, the plane adds no
// rounding of its own beyond the one of the final enlargement.
//
// Its enlargement can be kept at the frame's resolution: most pixels
// redrawn over a band are redrawn for what lies above it (a mote, a
// jellyfish), and there the band is then a copy of what it showed, rather
// than its plane composited and enlarged again.
class SoftPlane
{
public:
    // A plane of size pixels for a reduction of factor, over a frame of
    // frame device pixels; cleared.
    void resize(const QSize& size, int factor, const QSize& frame);
    QSize size() const { return QSize(m_width, m_height); }
    QRect rect() const { return QRect(0, 0, m_width, m_height); }
    // The plane pixels the enlargement reads: those wholly inside the frame.
    QRect inner() const { return QRect(0, 0, m_inWidth, m_inHeight); }
    int factor() const { return m_factor; }
    bool isNull() const { return m_pixels.empty(); }
    qint64 bytes() const { return qint64(m_pixels.size() * sizeof(quint64)); }

    void clear(const QRect& rect);
    // Composites src (premultiplied ARGB32) over the plane inside rect, its
    // top-left pixel corner at `at` (plane pixels, fractions resampled
    // bilinearly), faded by opacity. blocks, when given, are src's
    // painted blocks: a row is composited only across the blocks that hold
    // paint (a glow's corners are empty).
    void blend(const QRect& rect, const QImage& src, const QPointF& at, double opacity,
        const Resampler::Blocks* blocks = nullptr);
    // Enlarges the plane by its factor with bilinear filtering (pixel
    // centres aligned, edges clamped) over dst inside rect (dst pixels);
    // plane pixel (0, 0)'s corner lands on dst pixel origin. With copy the
    // enlargement replaces dst (the plane is opaque there). While the
    // enlargement is kept, it is copied from there.
    void enlarge(QImage& dst, const QRect& rect, const QPoint& origin, bool copy) const;
    // Whether the enlargement is kept: from here on enlarge() copies from
    // it. Starting to keep it enlarges the whole plane once; a band that
    // changes nearly wherever it is redrawn is cheaper enlarged afresh.
    void keepPicture(bool keep);
    bool keepsPicture() const { return !m_picture.isNull(); }
    // A new frame: what the plane changed over on the last one is now
    // merely out of date in the kept enlargement.
    void beginFrame();
    // The plane changed over rect (frame pixels) this frame. The kept
    // enlargement is not made again there now: this frame draws that part
    // straight from the plane (one pass where making it again and copying
    // would be two), and much of it is not drawn at all this frame. A later
    // frame that draws there brings the enlargement up to date, tile by
    // tile, and copies from it.
    void invalidate(const QRect& rect);
    // Takes the share of the band's redrawn pixels that the plane was drawn
    // again for this frame (negative: none redrawn), and tells whether
    // keeping the enlargement pays, judged over the last seconds.
    bool picturePays(double share);
    // One pixel as premultiplied 8-bit ARGB (for tests).
    quint32 pixel(int x, int y) const;

private:
    void enlargePlane(QImage& dst, const QRect& rect, const QPoint& origin, bool copy) const;

    int m_width = 0;
    int m_height = 0;
    int m_factor = 1;
    // The plane pixels wholly inside the frame: the enlargement reads no
    // further, as a texture is clamped at its edge, so content that reaches
    // the frame's edge does not fade into the pixels beyond it.
    int m_inWidth = 0;
    int m_inHeight = 0;
    // Blue, green, red and alpha in 16-bit lanes, lowest first (the order
    // of an ARGB32 pixel's bytes).
    std::vector<quint64> m_pixels;
    QSize m_frame;
    // The kept enlargement (frame pixels), a cache of the plane: drawing
    // from it brings it up to date first, so it is kept in const calls.
    mutable QImage m_picture;
    // Per tile of TileDamage::tileSide frame pixels, row by row: whether
    // the kept enlargement shows the plane there, or the plane changed
    // there this frame or an earlier one.
    enum class Picture : quint8 { current, changedNow, outOfDate };
    mutable std::vector<Picture> m_tiles;
    int m_tileColumns = 0;
    std::vector<int> m_changedNow; // tiles marked changedNow
    double m_redrawnShare = 0; // a running mean of what picturePays() took
};
