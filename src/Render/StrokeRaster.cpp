#include "Render/StrokeRaster.h"

#include "Render/PixelMath.h"
#include "Render/PixelOps.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Larger boxes get a buffer of their own rather than one kept per thread.
constexpr size_t maxKeptMaskPixels = size_t(1) << 22;

// A segment from a to a + d, relative to the mask's top-left corner.
struct Segment {
    float ax;
    float ay;
    float dx;
    float dy;
};

// The pen's coverage of each pixel (0...255) over the path's box, the most
// any segment gave it. Each row keeps the span of columns a segment came
// near, and only that span is ever cleared or composited, so the cost
// follows the pixels the stroke touches rather than its box.
class CoverageMask
{
public:
    void reset(const QRect& box)
    {
        m_box = box;
        const size_t size = size_t(box.width()) * size_t(box.height());
        if (m_coverage.size() < size || m_coverage.size() > maxKeptMaskPixels)
            m_coverage.resize(size);
        m_from.assign(size_t(box.height()), INT_MAX);
        m_to.assign(size_t(box.height()), INT_MIN);
    }

    const QRect& box() const { return m_box; }
    int from(int y) const { return m_from[size_t(y)]; }
    int to(int y) const { return m_to[size_t(y)]; }
    const quint8* row(int y) const { return m_coverage.data() + size_t(y) * size_t(m_box.width()); }

    // Row y made ready to take coverage in columns [x0, x1).
    quint8* span(int y, int x0, int x1)
    {
        quint8* row = m_coverage.data() + size_t(y) * size_t(m_box.width());
        int& from = m_from[size_t(y)];
        int& to = m_to[size_t(y)];
        if (from >= to) {
            std::fill(row + x0, row + x1, 0);
            from = x0;
            to = x1;
            return row;
        }
        if (x0 < from) {
            std::fill(row + x0, row + from, 0);
            from = x0;
        }
        if (x1 > to) {
            std::fill(row + to, row + x1, 0);
            to = x1;
        }
        return row;
    }

private:
    QRect m_box;
    std::vector<quint8> m_coverage;
    std::vector<int> m_from;
    std::vector<int> m_to;
};

using PixelMath::byteMul;

QImage* targetImage(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    if (!painter.isActive() || !device || !engine || device->devType() != QInternal::Image
        || engine->type() != QPaintEngine::Raster)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    return image->format() == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

// Rotation, uniform scale, translation and perhaps a mirror: the maps under
// which a round pen stays round, so distances scale by one factor.
bool isSimilarity(const QTransform& m)
{
    if (!m.isAffine())
        return false;
    const double size = std::abs(m.m11()) + std::abs(m.m12()) + std::abs(m.m21()) + std::abs(m.m22());
    const double slack = 1e-6 * size;
    const bool turned = std::abs(m.m11() - m.m22()) <= slack && std::abs(m.m12() + m.m21()) <= slack;
    const bool mirrored = std::abs(m.m11() + m.m22()) <= slack && std::abs(m.m12() - m.m21()) <= slack;
    return size > 0 && std::isfinite(size) && (turned || mirrored);
}

bool handlesPen(const QPen& pen)
{
    return pen.style() == Qt::SolidLine && pen.capStyle() == Qt::RoundCap && pen.joinStyle() == Qt::RoundJoin
        && !pen.isCosmetic() && pen.widthF() > 0 && pen.brush().style() == Qt::SolidPattern;
}

// The pen's colour premultiplied, its alpha scaled by the painter's
// opacity in 1/256 steps as the raster engine scales a solid brush.
quint32 sourcePixel(const QColor& color, double opacity)
{
    const QRgb rgba = color.rgba();
    const int alpha = (qAlpha(rgba) * int(std::lround(std::clamp(opacity, 0.0, 1.0) * 256))) >> 8;
    return qPremultiply(qRgba(qRed(rgba), qGreen(rgba), qBlue(rgba), alpha));
}

// p0 by value: it is usually the last of points, which this appends to.
void addCubic(
    std::vector<QPointF>& points, QPointF p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, double flatness)
{
    const QPointF a = p0 - 2 * p1 + p2;
    const QPointF b = p1 - 2 * p2 + p3;
    const double bend = std::sqrt(std::max(QPointF::dotProduct(a, a), QPointF::dotProduct(b, b)));
    // n even steps stray at most |B''| / (8 n^2) from the curve, and |B''|
    // is at most 6 times the larger second difference of the controls.
    const double steps = std::ceil(std::sqrt(6 * bend / (8 * flatness)));
    const int n = std::isfinite(steps) ? std::clamp(int(steps), 1, 1000) : 1;
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double s = 1 - t;
        points.push_back(s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3);
    }
}

// Coverage of a pixel centred at squared distance d2 from the pen's centre
// line: the overlap of the pen's cross-section [d - r, d + r] with the
// pixel's [-1/2, 1/2], in 0...255.
inline quint8 coverage(float d2, float r)
{
    const float d = std::sqrt(d2);
    const float c = std::min(d + r, 0.5f) - std::max(d - r, -0.5f);
    return c > 0 ? quint8(c * 255.0f + 0.5f) : 0;
}

// What the segment covers along one row, for columns [x0, x1) (pixel centres
// at x + 0.5, the row's centre ey below the segment's start); inv is 1/|d|^2.
// Columns the pen does not reach come out 0 and change nothing.
struct RowStamp {
    float ey;
    float inv;
    float r;
};

void stampRow(quint8* row, int x0, int x1, const Segment& s, const RowStamp& k)
{
    const float along = k.ey * s.dy;
    for (int x = x0; x < x1; ++x) {
        const float ex = float(x) + 0.5f - s.ax;
        const float t = std::clamp((ex * s.dx + along) * k.inv, 0.0f, 1.0f);
        const float qx = ex - t * s.dx;
        const float qy = k.ey - t * s.dy;
        row[x] = std::max(row[x], coverage(qx * qx + qy * qy, k.r));
    }
}

#if defined(__x86_64__)
// Eight columns at a time; x1 - x0 a multiple of 8. Rounds as coverage().
__attribute__((target("avx2"))) void stampRowAvx2(quint8* row, int x0, int x1, const Segment& s, const RowStamp& k)
{
    const __m256 dx = _mm256_set1_ps(s.dx);
    const __m256 dy = _mm256_set1_ps(s.dy);
    const __m256 ey = _mm256_set1_ps(k.ey);
    const __m256 along = _mm256_set1_ps(k.ey * s.dy);
    const __m256 inv = _mm256_set1_ps(k.inv);
    const __m256 r = _mm256_set1_ps(k.r);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 full = _mm256_set1_ps(255.0f);
    // The low byte of each 32-bit lane, gathered to the front of its half.
    const __m256i lowBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    __m256 ex = _mm256_add_ps(_mm256_set1_ps(float(x0) + 0.5f - s.ax), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256 eight = _mm256_set1_ps(8.0f);
    for (int x = x0; x < x1; x += 8, ex = _mm256_add_ps(ex, eight)) {
        __m256 t = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(ex, dx), along), inv);
        t = _mm256_min_ps(_mm256_max_ps(t, zero), one);
        const __m256 qx = _mm256_sub_ps(ex, _mm256_mul_ps(t, dx));
        const __m256 qy = _mm256_sub_ps(ey, _mm256_mul_ps(t, dy));
        const __m256 d = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(qx, qx), _mm256_mul_ps(qy, qy)));
        __m256 c = _mm256_sub_ps(
            _mm256_min_ps(_mm256_add_ps(d, r), half), _mm256_max_ps(_mm256_sub_ps(d, r), _mm256_sub_ps(zero, half)));
        c = _mm256_add_ps(_mm256_mul_ps(_mm256_max_ps(c, zero), full), half);
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_cvttps_epi32(c), lowBytes);
        const __m128i packed = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
        auto* at = reinterpret_cast<__m128i*>(row + x);
        _mm_storel_epi64(at, _mm_max_epu8(_mm_loadl_epi64(at), packed));
    }
}

#endif

// Whole pixels, for values already cut to a range an int holds: std::floor
// and std::ceil are calls on the baseline instruction set.
inline int floorInt(float v)
{
    const int i = int(v);
    return i - (float(i) > v ? 1 : 0);
}

// The pixels within reach (r + 1/2) of segment s, row by row: the strip of
// width 2 * reach around its line, cut to its box widened by reach, and to
// the mask.
class RowWalk
{
public:
    RowWalk(const Segment& s, float r, int width, int height)
        : m_s(s)
        , m_width(width)
    {
        const float reach = r + 0.5f;
        const float len2 = s.dx * s.dx + s.dy * s.dy;
        const float limit = float(std::max(width, height)) + 2;
        const auto cut = [limit](float v) { return std::clamp(v, -2.0f, limit); };
        m_left = cut(std::min(s.ax, s.ax + s.dx) - reach);
        m_right = cut(std::max(s.ax, s.ax + s.dx) + reach);
        m_y = std::max(0, -floorInt(-(cut(std::min(s.ay, s.ay + s.dy) - reach) - 0.5f)));
        m_last = std::min(height - 1, floorInt(cut(std::max(s.ay, s.ay + s.dy) + reach) - 0.5f));
        // Rows of a near-flat segment take its box alone.
        m_steep = std::abs(s.dy) * 64 > std::sqrt(len2);
        m_halfRow = m_steep ? reach * std::sqrt(len2) / std::abs(s.dy) : 0;
        m_slope = m_steep ? s.dx / s.dy : 0;
        m_inv = len2 > 0 ? 1.0f / len2 : 0;
        if (!(len2 > 0))
            m_y = m_last + 1;
    }

    float inverseLength2() const { return m_inv; }

    // The next row with columns in reach: y, its centre ey below the
    // segment's start and columns [x0, x1); false when there are no more.
    __attribute__((always_inline)) bool next(int& y, float& ey, int& x0, int& x1)
    {
        for (; m_y <= m_last; ++m_y) {
            ey = float(m_y) + 0.5f - m_s.ay;
            float lo = m_left;
            float hi = m_right;
            if (m_steep) {
                const float centre = m_s.ax + ey * m_slope;
                lo = std::max(lo, centre - m_halfRow);
                hi = std::min(hi, centre + m_halfRow);
            }
            x0 = std::max(0, -floorInt(-(lo - 0.5f)));
            x1 = std::min(m_width, floorInt(hi - 0.5f) + 1);
            if (x0 < x1) {
                y = m_y++;
                return true;
            }
        }
        return false;
    }

private:
    Segment m_s;
    int m_width;
    float m_left = 0;
    float m_right = 0;
    int m_y = 0;
    int m_last = -1;
    bool m_steep = false;
    float m_halfRow = 0;
    float m_slope = 0;
    float m_inv = 0;
};

void stampSegment(CoverageMask& mask, const Segment& s, float r)
{
    RowWalk rows(s, r, mask.box().width(), mask.box().height());
    RowStamp k {0, rows.inverseLength2(), r};
    int y = 0;
    int x0 = 0;
    int x1 = 0;
    while (rows.next(y, k.ey, x0, x1))
        stampRow(mask.span(y, x0, x1), x0, x1, s, k);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void stampSegmentAvx2(CoverageMask& mask, const Segment& s, float r)
{
    const int width = mask.box().width();
    RowWalk rows(s, r, width, mask.box().height());
    RowStamp k {0, rows.inverseLength2(), r};
    int y = 0;
    int x0 = 0;
    int x1 = 0;
    while (rows.next(y, k.ey, x0, x1)) {
        // Whole groups of eight: the extra columns lie out of reach, and one
        // pass over them costs less than a scalar pass over the few.
        x1 = x0 + (x1 - x0 + 7) / 8 * 8;
        if (x1 > width) {
            x0 -= x1 - width;
            x1 = width;
        }
        if (x0 >= 0)
            stampRowAvx2(mask.span(y, x0, x1), x0, x1, s, k);
        else
            stampRow(mask.span(y, 0, x1), 0, x1, s, k);
    }
}

using PixelMath::byteMul8;

// The source times each pixel's coverage, over the row; as compositeRow.
__attribute__((target("avx2"))) void compositeRowAvx2(
    quint32* out, const quint8* cover, int from, int to, quint32 source)
{
    const __m256i colour = _mm256_set1_epi32(int(source));
    const __m256i full = _mm256_set1_epi32(0x00ff00ff);
    int x = from;
    for (; x + 8 <= to; x += 8) {
        const __m128i c8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cover + x));
        if (_mm_testz_si128(c8, c8))
            continue;
        __m256i c = _mm256_cvtepu8_epi32(c8);
        c = _mm256_or_si256(c, _mm256_slli_epi32(c, 16));
        const __m256i s = byteMul8(colour, c);
        __m256i alpha = _mm256_srli_epi32(s, 24);
        alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
        auto* at = reinterpret_cast<__m256i*>(out + x);
        const __m256i d = byteMul8(_mm256_loadu_si256(at), _mm256_sub_epi16(full, alpha));
        // No carries between channels: s is premultiplied and d scaled by
        // 1 - alpha of s.
        _mm256_storeu_si256(at, _mm256_add_epi32(s, d));
    }
    for (; x < to; ++x) {
        if (const quint32 c = cover[x]) {
            const quint32 s = byteMul(source, c);
            out[x] = s + byteMul(out[x], 255 - (s >> 24));
        }
    }
}
#endif

void compositeRow(quint32* out, const quint8* cover, int from, int to, quint32 source)
{
    for (int x = from; x < to; ++x) {
        // Rows of several strands are mostly gaps: skip them eight at a time.
        if (cover[x] == 0 && x + 8 <= to) {
            quint64 block;
            std::memcpy(&block, cover + x, 8);
            if (block == 0) {
                x += 7;
                continue;
            }
        }
        if (const quint32 c = cover[x]) {
            const quint32 s = byteMul(source, c);
            out[x] = s + byteMul(out[x], 255 - (s >> 24));
        }
    }
}

void composite(QImage& image, const CoverageMask& mask, quint32 source, bool avx2)
{
    const QRect& box = mask.box();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < box.height(); ++y) {
        const int from = mask.from(y);
        const int to = mask.to(y);
        if (from >= to)
            continue;
        auto* out = reinterpret_cast<quint32*>(bits + (box.top() + y) * stride) + box.left();
#if defined(__x86_64__)
        if (avx2) {
            compositeRowAvx2(out, mask.row(y), from, to, source);
            continue;
        }
#endif
        compositeRow(out, mask.row(y), from, to, source);
    }
}

// Cuts segment a-b to area (Liang-Barsky); false when none of it is inside.
// Pixels of the mask lie deeper inside than the pen reaches, so the cut
// changes none of their distances, and the rest fits a float exactly enough.
bool clipTo(const QRectF& area, QPointF& a, QPointF& b)
{
    const QPointF d = b - a;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[4] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(), area.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    const QPointF start = a;
    a = start + t0 * d;
    b = start + t1 * d;
    return true;
}

} // namespace

void StrokeRaster::polylines(const QPainterPath& path, const QTransform& m, double tolerance, Polylines& lines)
{
    // A closed subpath already ends on a line back to its start, so it
    // needs nothing more.
    lines.points.clear();
    lines.starts.clear();
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = m.map(QPointF(e.x, e.y));
        if (e.type == QPainterPath::MoveToElement || lines.starts.empty()) {
            lines.starts.push_back(lines.points.size());
            lines.points.push_back(p);
        } else if (e.type == QPainterPath::LineToElement) {
            lines.points.push_back(p);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
            const QPointF c = m.map(QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y));
            const QPointF end = m.map(QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y));
            addCubic(lines.points, lines.points.back(), p, c, end, tolerance);
            i += 2;
        }
    }
}

bool StrokeRaster::draw(QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    QImage* image = targetImage(painter);
    if (!image || painter.hasClipping() || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || !painter.testRenderHint(QPainter::Antialiasing) || !handlesPen(pen))
        return false;
    const QTransform m = painter.deviceTransform();
    if (!isSimilarity(m) || !painter.paintEngine()->systemClip().isEmpty())
        return false;
    const double r = pen.widthF() * std::sqrt(std::abs(m.determinant())) / 2;
    if (!std::isfinite(r))
        return false;

    thread_local Polylines lines;
    polylines(path, m, flatness, lines);
    double left = INFINITY;
    double top = INFINITY;
    double right = -INFINITY;
    double bottom = -INFINITY;
    for (const QPointF& p : lines.points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    }
    const quint32 source = sourcePixel(pen.color(), painter.opacity());
    if (lines.points.empty() || source == 0)
        return true;
    const double reach = r + 0.5;
    const QRectF bounds(QPointF(left - reach - 1, top - reach - 1), QPointF(right + reach + 1, bottom + reach + 1));
    const QRect limit = image->rect();
    // Cut in floating point first: a path far off the image must not
    // overflow the integer rectangle.
    const QRectF cut = bounds & QRectF(limit);
    const QRect box = cut.toAlignedRect() & limit;
    if (cut.isEmpty() || box.isEmpty())
        return true;

    thread_local CoverageMask kept;
    CoverageMask own;
    CoverageMask& mask = size_t(box.width()) * size_t(box.height()) > maxKeptMaskPixels ? own : kept;
    mask.reset(box);
#if defined(__x86_64__)
    const bool avx2 = box.width() >= 8 && PixelOps::hasAvx2();
#else
    const bool avx2 = false;
#endif
    const QPointF origin = box.topLeft();
    const QRectF near = QRectF(box).adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1).translated(-origin);
    for (size_t k = 0; k < lines.starts.size(); ++k) {
        for (size_t i = lines.starts[k] + 1; i < lines.end(k); ++i) {
            QPointF a = lines.points[i - 1] - origin;
            QPointF b = lines.points[i] - origin;
            if (!clipTo(near, a, b))
                continue;
            const Segment segment {float(a.x()), float(a.y()), float(b.x() - a.x()), float(b.y() - a.y())};
#if defined(__x86_64__)
            if (avx2) {
                stampSegmentAvx2(mask, segment, float(r));
                continue;
            }
#endif
            stampSegment(mask, segment, float(r));
        }
    }
    composite(*image, mask, source, avx2);
    return true;
}
