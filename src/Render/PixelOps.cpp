#include "Render/PixelOps.h"

#include "Render/PixelMath.h"
#include "Render/RectMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace PixelOps {

namespace {

using PixelMath::byteMul;

// An opacity in 1/256 steps as the raster engine turns it into a constant
// alpha (0...255); every fade here goes through it, so a picture faded once
// blends as the same picture faded on the way.
inline quint32 constAlphaOf(int alpha)
{
    return alpha >= 256 ? 255 : quint32(std::max(alpha, 0) * 255) >> 8;
}

inline quint32 over(quint32 s, quint32 d)
{
    const quint32 inverse = 255 - (s >> 24);
    return inverse == 0 ? s : s + byteMul(d, inverse);
}

// Where a source resampled at `at` lands and with what weights: dst
// pixel x takes src column x - px - 1 with weight wx and column x - px with
// 256 - wx (rows likewise); covered is the part of area it reaches.
struct Placement {
    int px = 0;
    int py = 0;
    quint32 weights[4] {};
    QRect covered;
};

Placement placementOf(const QSize& src, const QPointF& at, const QRect& area)
{
    Placement p;
    p.px = int(std::floor(at.x()));
    p.py = int(std::floor(at.y()));
    const int wx = int(std::lround((at.x() - p.px) * 256));
    const int wy = int(std::lround((at.y() - p.py) * 256));
    // Rounded down, so the fourth weight (the rest) is never negative.
    p.weights[0] = quint32((wx * wy) >> 8);
    p.weights[1] = quint32(((256 - wx) * wy) >> 8);
    p.weights[2] = quint32((wx * (256 - wy)) >> 8);
    p.weights[3] = 256 - p.weights[0] - p.weights[1] - p.weights[2];
    p.covered
        = src.isEmpty() ? QRect() : RectMath::intersected(QRect(p.px, p.py, src.width() + 1, src.height() + 1), area);
    return p;
}

// A mask pixel as premultiplied black with its alpha: colour pixels as
// they are, alpha-only ones widened.
inline quint32 maskPixel(const quint32* p, int i)
{
    return p[i];
}

inline quint32 maskPixel(const uchar* p, int i)
{
    return quint32(p[i]) << 24;
}

} // namespace

#if defined(__x86_64__)
bool hasAvx2()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

namespace {

using PixelMath::byteMul8;
using PixelMath::sample8;

// Each pixel's alpha in both 16-bit lanes of it.
__attribute__((target("avx2"))) inline __m256i alpha8(__m256i x)
{
    const __m256i a = _mm256_srli_epi32(x, 24);
    return _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
}

// A row's last few pixels (n of them, fewer than eight) go through the
// same eight-lane steps as the rest, so they are worked out to the same
// roundings, with less work than one at a time. The lanes beyond n are
// never read from the row (they load as transparent) nor written back.
__attribute__((target("avx2"))) inline __m256i firstLanes(int n)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

__attribute__((target("avx2"))) inline __m256i loadFirst(const quint32* p, int n)
{
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), firstLanes(n));
}

// Written through a buffer: a masked store is slow on some processors.
__attribute__((target("avx2"))) inline void storeFirst(quint32* p, int n, __m256i v)
{
    alignas(32) quint32 lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    std::copy_n(lanes, n, p);
}

// Premultiplied v over out's pixels 0 ... count - 1 (all eight with Whole),
// rounded as the raster engine rounds; an opaque v replaces them. Never
// carries out of a channel: each channel of v is at most its alpha, and the
// rest is scaled by 1 - alpha.
template <bool Whole> __attribute__((target("avx2"))) inline void over8(quint32* out, int count, __m256i v)
{
    auto* at = reinterpret_cast<__m256i*>(out);
    if (Whole && _mm256_testc_si256(v, _mm256_set1_epi32(int(0xff000000)))) {
        _mm256_storeu_si256(at, v);
        return;
    }
    const __m256i d = Whole ? _mm256_loadu_si256(at) : loadFirst(out, count);
    v = _mm256_add_epi8(v, byteMul8(d, _mm256_sub_epi16(_mm256_set1_epi32(0xff00ff), alpha8(v))));
    if (Whole)
        _mm256_storeu_si256(at, v);
    else
        storeFirst(out, count, v);
}

__attribute__((target("avx2"))) void blendRowAvx2(quint32* out, const quint32* in, int n, quint32 constAlpha)
{
    const __m256i fade = _mm256_set1_epi16(short(constAlpha));
    // Pixels i ... i + count - 1; all eight with Whole.
    const auto step = [&](int i, int count, auto whole) __attribute__((target("avx2")))
    {
        constexpr bool Whole = decltype(whole)::value;
        __m256i s = Whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)) : loadFirst(in + i, count);
        if (_mm256_testz_si256(s, s))
            return; // transparent: nothing to add
        if (constAlpha != 255)
            s = byteMul8(s, fade);
        over8<Whole>(out + i, count, s);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
        step(i, 8, std::true_type());
    if (i < n)
        step(i, n - i, std::false_type());
}

__attribute__((target("avx2"))) void keepRowAvx2(quint32* out, const quint32* mask, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(out + i);
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i));
        _mm256_storeu_si256(at, byteMul8(_mm256_loadu_si256(at), alpha8(m)));
    }
    for (; i < n; ++i)
        out[i] = byteMul(out[i], mask[i] >> 24);
}

__attribute__((target("avx2"))) inline __m256i load8(const quint32* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// n bilinear samples at full opacity: pixel i from span columns i and
// i + 1 of the two rows.
__attribute__((target("avx2"))) void sampleRowAvx2(
    quint32* out, const quint32* top, const quint32* bottom, int n, const quint32 (&w)[4])
{
    const __m256i wTl = _mm256_set1_epi16(short(w[0]));
    const __m256i wTr = _mm256_set1_epi16(short(w[1]));
    const __m256i wBl = _mm256_set1_epi16(short(w[2]));
    const __m256i wBr = _mm256_set1_epi16(short(w[3]));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
            sample8(load8(top + i), load8(top + i + 1), load8(bottom + i), load8(bottom + i + 1), wTl, wTr, wBl, wBr));
    }
    for (; i < n; ++i)
        out[i] = weigh(top[i], top[i + 1], bottom[i], bottom[i + 1], w[0], w[1], w[2], w[3]);
}

// Eight mask pixels as premultiplied black with their alpha: colour
// pixels as they are, alpha-only ones widened.
__attribute__((target("avx2"))) inline __m256i maskPixels8(const quint32* p)
{
    return load8(p);
}

__attribute__((target("avx2"))) inline __m256i maskPixels8(const uchar* p)
{
    return _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))), 24);
}

// One row of blendCut: n pixels of the fill's samples cut by the mask's
// and composited over out. Where the four mask pixels a sample reads are
// all clear nothing is drawn, and where they are all opaque the cut keeps
// the fill as it is, so most of a shape costs one sample, not two. With
// Uniform, every sample of the fill is *top, worked out once for the row.
template <typename Mask, bool Uniform = false>
__attribute__((target("avx2"))) void cutRowAvx2(quint32* out, const quint32* top, const quint32* bottom,
    const Mask* maskTop, const Mask* maskBottom, int n, const quint32 (&w)[4], const quint32 (&mw)[4],
    quint32 constAlpha)
{
    const __m256i wTl = _mm256_set1_epi16(short(w[0]));
    const __m256i wTr = _mm256_set1_epi16(short(w[1]));
    const __m256i wBl = _mm256_set1_epi16(short(w[2]));
    const __m256i wBr = _mm256_set1_epi16(short(w[3]));
    const __m256i mTl = _mm256_set1_epi32(int(mw[0]));
    const __m256i mTr = _mm256_set1_epi32(int(mw[1]));
    const __m256i mBl = _mm256_set1_epi32(int(mw[2]));
    const __m256i mBr = _mm256_set1_epi32(int(mw[3]));
    const __m256i fade = _mm256_set1_epi16(short(constAlpha));
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i ma = maskPixels8(maskTop + i), mb = maskPixels8(maskTop + i + 1);
        const __m256i mc = maskPixels8(maskBottom + i), md = maskPixels8(maskBottom + i + 1);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(ma, mb), _mm256_or_si256(mc, md));
        if (_mm256_testz_si256(any, opaque))
            continue; // cut away
        __m256i v = Uniform
            ? _mm256_set1_epi32(int(*top))
            : sample8(load8(top + i), load8(top + i + 1), load8(bottom + i), load8(bottom + i + 1), wTl, wTr, wBl, wBr);
        const __m256i all = _mm256_and_si256(_mm256_and_si256(ma, mb), _mm256_and_si256(mc, md));
        if (!_mm256_testc_si256(all, opaque)) {
            // The mask's sampled alpha, in both 16-bit lanes of each pixel.
            __m256i coverage = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(ma, 24), mTl),
                                                    _mm256_mullo_epi32(_mm256_srli_epi32(mb, 24), mTr)),
                _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(mc, 24), mBl),
                    _mm256_mullo_epi32(_mm256_srli_epi32(md, 24), mBr)));
            coverage = _mm256_srli_epi32(coverage, 8);
            v = byteMul8(v, _mm256_or_si256(coverage, _mm256_slli_epi32(coverage, 16)));
        }
        if (_mm256_testz_si256(v, v))
            continue;
        if (constAlpha != 255)
            v = byteMul8(v, fade);
        over8<true>(out + i, 8, v);
    }
    for (; i < n; ++i) {
        const quint32 m = weigh(maskPixel(maskTop, i), maskPixel(maskTop, i + 1), maskPixel(maskBottom, i),
            maskPixel(maskBottom, i + 1), mw[0], mw[1], mw[2], mw[3]);
        if ((m >> 24) == 0)
            continue;
        const quint32 sample
            = Uniform ? *top : weigh(top[i], top[i + 1], bottom[i], bottom[i + 1], w[0], w[1], w[2], w[3]);
        quint32 v = byteMul(sample, m >> 24);
        if (constAlpha != 255)
            v = byteMul(v, constAlpha);
        if (v)
            out[i] = over(v, out[i]);
    }
}

} // namespace

__attribute__((target("avx2"))) void blendShiftedAvx2(
    QImage& dst, const QRect& rect, const QImage& src, const QPointF& at, int alpha)
{
    if (src.isNull() || alpha <= 0)
        return;
    const Placement place = placementOf(src.size(), at, RectMath::intersected(rect, dst.rect()));
    const QRect& covered = place.covered;
    if (covered.isEmpty())
        return;
    const int px = place.px;
    const int py = place.py;
    const quint32 tl = place.weights[0], tr = place.weights[1], bl = place.weights[2], br = place.weights[3];
    const __m256i wTl = _mm256_set1_epi16(short(tl));
    const __m256i wTr = _mm256_set1_epi16(short(tr));
    const __m256i wBl = _mm256_set1_epi16(short(bl));
    const __m256i wBr = _mm256_set1_epi16(short(br));
    const __m256i fade = _mm256_set1_epi16(short(std::min(alpha, 256)));
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    // The source pixels the covered span reads (columns c0 ... c0 + n).
    const int c0 = covered.left() - px - 1;
    SourceRows rows(src, c0, covered.width() + 1);
    const auto outRows = writableRows(dst);
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        const int sy = y - py;
        rows.load(sy);
        const quint32* top = rows.top;
        const quint32* bottom = rows.bottom;
        quint32* out = outRows[y] + covered.left();
        // Pixel covered.left() + i reads span columns i (weight wx) and
        // i + 1; pixels i ... i + count - 1, all eight with Whole. Red/blue
        // and alpha/green are summed in separate 16-bit lanes.
        const auto step = [&](int i, int count, auto whole) __attribute__((target("avx2")))
        {
            constexpr bool Whole = decltype(whole)::value;
            const auto pixels = [&](const quint32* p) __attribute__((target("avx2")))
            {
                return Whole ? load8(p) : loadFirst(p, count);
            };
            const __m256i a = pixels(top + i);
            const __m256i b = pixels(top + i + 1);
            const __m256i c = pixels(bottom + i);
            const __m256i d = pixels(bottom + i + 1);
            const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
            if (_mm256_testz_si256(any, any))
                return; // transparent: nothing to add
            const __m256i rb = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, low), wTl),
                                                    _mm256_mullo_epi16(_mm256_and_si256(b, low), wTr)),
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(c, low), wBl),
                    _mm256_mullo_epi16(_mm256_and_si256(d, low), wBr)));
            const __m256i ag = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(a, 8), low), wTl),
                    _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(b, 8), low), wTr)),
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(c, 8), low), wBl),
                    _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(d, 8), low), wBr)));
            __m256i v;
            if (alpha < 256) {
                const __m256i r = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(rb, 8), fade), 8);
                const __m256i g = _mm256_mullo_epi16(_mm256_srli_epi16(ag, 8), fade);
                v = _mm256_or_si256(r, _mm256_andnot_si256(low, g));
            } else {
                v = _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(low, ag));
            }
            over8<Whole>(out + i, count, v);
        };
        int i = 0;
        for (; i + 8 <= covered.width(); i += 8)
            step(i, 8, std::true_type());
        if (i < covered.width())
            step(i, covered.width() - i, std::false_type());
    }
}
#endif

void blendShifted(QImage& dst, const QRect& rect, const QImage& src, const QPointF& at, int alpha)
{
#if defined(__x86_64__)
    if (hasAvx2()) {
        blendShiftedAvx2(dst, rect, src, at, alpha);
        return;
    }
#endif
    if (src.isNull() || alpha <= 0)
        return;
    const Placement place = placementOf(src.size(), at, RectMath::intersected(rect, dst.rect()));
    const QRect& covered = place.covered;
    if (covered.isEmpty())
        return;
    const int px = place.px;
    const int py = place.py;
    const quint32 wTl = place.weights[0], wTr = place.weights[1], wBl = place.weights[2], wBr = place.weights[3];
    const quint32 constAlpha = constAlphaOf(alpha);
    const int sw = src.width();
    const int sh = src.height();
    const auto outRows = writableRows(dst);
    const auto inRows = readableRows(src);
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        const int sy = y - py;
        const quint32* top = sy - 1 >= 0 && sy - 1 < sh ? inRows[sy - 1] : nullptr;
        const quint32* bottom = sy < sh ? inRows[sy] : nullptr;
        quint32* out = outRows[y];
        for (int x = covered.left(); x <= covered.right(); ++x) {
            const int sx = x - px;
            const bool hasLeft = sx - 1 >= 0;
            const bool hasRight = sx < sw;
            const quint32 tl = top && hasLeft ? top[sx - 1] : 0;
            const quint32 tr = top && hasRight ? top[sx] : 0;
            const quint32 bl = bottom && hasLeft ? bottom[sx - 1] : 0;
            const quint32 br = bottom && hasRight ? bottom[sx] : 0;
            if ((tl | tr | bl | br) == 0)
                continue;
            quint32 s = weigh(tl, tr, bl, br, wTl, wTr, wBl, wBr);
            if (constAlpha != 255)
                s = byteMul(s, constAlpha);
            out[x] = over(s, out[x]);
        }
    }
}

namespace {

// The part of rect (in dst) that src, placed at `at`, reaches.
QRect reach(const QImage& dst, const QRect& rect, const QImage& src, const QPoint& at)
{
    return RectMath::intersected(RectMath::intersected(rect, dst.rect()), QRect(at, src.size()));
}

void blendRow(quint32* out, const quint32* in, int n, quint32 constAlpha)
{
#if defined(__x86_64__)
    if (hasAvx2()) {
        blendRowAvx2(out, in, n, constAlpha);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) {
        const quint32 s = constAlpha == 255 ? in[i] : byteMul(in[i], constAlpha);
        if (s)
            out[i] = over(s, out[i]);
    }
}

void keepRow(quint32* out, const quint32* mask, int n)
{
#if defined(__x86_64__)
    if (hasAvx2()) {
        keepRowAvx2(out, mask, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        out[i] = byteMul(out[i], mask[i] >> 24);
}

} // namespace

void blend(QImage& dst, const QRect& rect, const QImage& src, const QPoint& at, int alpha)
{
    if (src.isNull() || alpha <= 0)
        return;
    const QRect area = reach(dst, rect, src, at);
    const quint32 constAlpha = constAlphaOf(alpha);
    if (area.isEmpty())
        return;
    const auto outRows = writableRows(dst);
    const auto inRows = readableRows(src);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        quint32* out = outRows[y] + area.left();
        const quint32* in = inRows[y - at.y()] + (area.left() - at.x());
        blendRow(out, in, area.width(), constAlpha);
    }
}

void blendPixels(quint32* out, const quint32* in, int n, int alpha)
{
    if (alpha > 0 && n > 0)
        blendRow(out, in, n, constAlphaOf(alpha));
}

QImage faded(const QImage& src, int alpha)
{
    QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
    const quint32 constAlpha = constAlphaOf(alpha);
    const auto inRows = readableRows(src);
    const auto outRows = writableRows(out);
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x)
            outRows[y][x] = byteMul(inRows[y][x], constAlpha);
    }
    return out;
}

void copy(QImage& dst, const QRect& rect, const QImage& src, const QPoint& at)
{
    if (src.isNull())
        return;
    const QRect area = reach(dst, rect, src, at);
    if (area.isEmpty())
        return;
    const auto outRows = writableRows(dst);
    const auto inRows = readableRows(src);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        quint32* out = outRows[y] + area.left();
        const quint32* in = inRows[y - at.y()] + (area.left() - at.x());
        std::copy_n(in, area.width(), out);
    }
}

void keepWithin(QImage& dst, const QRect& rect, const QImage& mask, const QPoint& at)
{
    const QRect area = RectMath::intersected(rect, dst.rect());
    const QRect inside = mask.isNull() ? QRect() : reach(dst, area, mask, at);
    if (area.isEmpty())
        return;
    const auto outRows = writableRows(dst);
    const auto maskRows = readableRows(mask);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        quint32* out = outRows[y];
        if (y < inside.top() || y > inside.bottom()) {
            std::fill_n(out + area.left(), area.width(), 0u);
            continue;
        }
        std::fill(out + area.left(), out + inside.left(), 0u);
        std::fill(out + inside.right() + 1, out + area.right() + 1, 0u);
        const quint32* in = maskRows[y - at.y()] + (inside.left() - at.x());
        keepRow(out + inside.left(), in, inside.width());
    }
}

namespace {

void sampleRow(quint32* out, const quint32* top, const quint32* bottom, int n, const quint32 (&w)[4])
{
#if defined(__x86_64__)
    if (hasAvx2()) {
        sampleRowAvx2(out, top, bottom, n, w);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        out[i] = weigh(top[i], top[i + 1], bottom[i], bottom[i + 1], w[0], w[1], w[2], w[3]);
}

// The two rows of an alpha-only mask a row of samples reads: columns first
// ... first + count - 1, transparent beyond the image (padded in a buffer
// there, the image's own rows elsewhere).
class AlphaRows
{
public:
    AlphaRows(const QImage& mask, int first, int count)
        : m_rows(readableRows<uchar>(mask))
        , m_width(mask.width())
        , m_height(mask.height())
        , m_first(first)
        , m_count(count)
        , m_inside(first >= 0 && first + count <= mask.width())
    {
        thread_local std::vector<uchar> buffer;
        buffer.assign(size_t(count + 16) * 2, 0);
        m_topBuffer = buffer.data();
        m_bottomBuffer = buffer.data() + count + 16;
    }

    void load(int row)
    {
        top = rowAt(row - 1, m_topBuffer);
        bottom = rowAt(row, m_bottomBuffer);
    }

    const uchar* top = nullptr;
    const uchar* bottom = nullptr;

private:
    const uchar* rowAt(int row, uchar* buffer) const
    {
        const bool inImage = row >= 0 && row < m_height;
        if (inImage && m_inside)
            return m_rows[row] + m_first;
        std::fill_n(buffer, m_count, uchar(0));
        const int from = std::max(m_first, 0);
        const int to = std::min(m_first + m_count, m_width);
        if (inImage && to > from)
            std::copy_n(m_rows[row] + from, to - from, buffer + (from - m_first));
        return buffer;
    }

    ImageRows<const uchar> m_rows;
    int m_width;
    int m_height;
    int m_first;
    int m_count;
    bool m_inside;
    uchar* m_topBuffer = nullptr;
    uchar* m_bottomBuffer = nullptr;
};

// The two rows of a narrow source (UniformRows) a row of samples reads,
// widened into buffers: columns first ... first + count - 1, transparent
// beyond the image. Only the columns asked for are widened.
class WidenedRows
{
public:
    WidenedRows(const QImage& source, const UniformRows& columns, int first, int count)
        : m_rows(readableRows(source))
        , m_height(source.height())
        , m_columns(columns)
        , m_first(first)
    {
        thread_local std::vector<quint32> buffer;
        buffer.assign(size_t(count + 8) * 2, 0);
        top = buffer.data();
        bottom = buffer.data() + count + 8;
    }

    // Columns from ... to - 1 of rows row - 1 (into top) and row (bottom).
    void load(int row, int from, int to)
    {
        widen(row - 1, from, to, top);
        widen(row, from, to, bottom);
    }

    // The sample every middle column of rows row - 1 and row gives.
    quint32 middle(int row, const quint32 (&w)[4]) const
    {
        const quint32 a = pixel(row - 1, m_columns.left);
        const quint32 c = pixel(row, m_columns.left);
        return weigh(a, a, c, c, w[0], w[1], w[2], w[3]);
    }

    quint32* top = nullptr;
    quint32* bottom = nullptr;

private:
    quint32 pixel(int row, int stored) const
    {
        if (row < 0 || row >= m_height)
            return 0;
        return m_rows[row][stored];
    }

    void widen(int row, int from, int to, quint32* out) const
    {
        const quint32* line = row >= 0 && row < m_height ? m_rows[row] : nullptr;
        for (int i = from; i < to; ++i) {
            const int x = m_first + i;
            out[i] = line && x >= 0 && x < m_columns.width ? line[m_columns.storedColumn(x)] : 0;
        }
    }

    ImageRows<const quint32> m_rows;
    int m_height;
    UniformRows m_columns;
    int m_first;
};

} // namespace

void blendCut(QImage& dst, const QPoint& dstAt, const QSize& size, const QImage& src, const QPointF& srcAt,
    const QRect& srcArea, const QImage& mask, const QPointF& maskAt, const QRect& maskArea, int alpha,
    const UniformRows& srcColumns)
{
    if (alpha <= 0)
        return;
    const QRect frame = RectMath::intersected(QRect(QPoint(0, 0), size), dst.rect().translated(-dstAt));
    const bool narrow = srcColumns.isNarrow();
    const QSize srcSize = narrow ? QSize(srcColumns.width, src.height()) : src.size();
    const Placement s = placementOf(srcSize, srcAt, RectMath::intersected(srcArea, frame));
    const Placement m = placementOf(mask.size(), maskAt, RectMath::intersected(maskArea, frame));
    // Only where both reach is anything left after the cut.
    const QRect span = RectMath::intersected(s.covered, m.covered);
    if (span.isEmpty())
        return;
    const int n = span.width();
    const int first = span.left() - s.px - 1;
    std::optional<SourceRows> srcRows;
    std::optional<WidenedRows> widened;
    // Samples middleFrom ... middleTo - 1 of a narrow source read its middle
    // column alone: one colour per row.
    int middleFrom = n, middleTo = n;
    if (narrow) {
        widened.emplace(src, srcColumns, first, n + 1);
        middleFrom = std::clamp(srcColumns.left - first, 0, n);
        middleTo = std::clamp(srcColumns.width - srcColumns.right - 1 - first, middleFrom, n);
    } else {
        srcRows.emplace(src, first, n + 1, 0);
    }
    // A mask is read for its alpha alone, which may be all it keeps.
    const bool alphaOnly = mask.format() == QImage::Format_Alpha8;
    std::optional<SourceRows> maskRows;
    std::optional<AlphaRows> alphaRows;
    if (alphaOnly)
        alphaRows.emplace(mask, span.left() - m.px - 1, n + 1);
    else
        maskRows.emplace(mask, span.left() - m.px - 1, n + 1, 1);
    thread_local std::vector<quint32> picture;
    thread_local std::vector<quint32> coverage;
    thread_local std::vector<quint32> coverageTop;
    thread_local std::vector<quint32> coverageBottom;
    picture.resize(size_t(n));
    coverage.resize(size_t(n));
    const quint32 constAlpha = constAlphaOf(alpha);
    const auto outRows = writableRows(dst);
    [[maybe_unused]] const bool avx2 = hasAvx2();
    for (int y = span.top(); y <= span.bottom(); ++y) {
        const int fillRow = y - s.py;
        quint32* out = outRows[y + dstAt.y()] + span.left() + dstAt.x();
        if (alphaOnly)
            alphaRows->load(y - m.py);
        else
            maskRows->load(y - m.py);
#if defined(__x86_64__)
        if (avx2) {
            // Samples from ... to - 1; a uniform fill's is *top.
            const auto cut = [&](const quint32* top, const quint32* bottom, int from, int to, auto uniform) {
                constexpr bool isUniform = decltype(uniform)::value;
                if (to <= from)
                    return;
                const int at = isUniform ? 0 : from;
                if (alphaOnly)
                    cutRowAvx2<uchar, isUniform>(out + from, top + at, bottom + at, alphaRows->top + from,
                        alphaRows->bottom + from, to - from, s.weights, m.weights, constAlpha);
                else
                    cutRowAvx2<quint32, isUniform>(out + from, top + at, bottom + at, maskRows->top + from,
                        maskRows->bottom + from, to - from, s.weights, m.weights, constAlpha);
            };
            if (!narrow) {
                srcRows->load(fillRow);
                cut(srcRows->top, srcRows->bottom, 0, n, std::false_type());
                continue;
            }
            // Each side's samples read its columns and the next.
            if (middleFrom > 0)
                widened->load(fillRow, 0, middleFrom + 1);
            if (middleTo < n)
                widened->load(fillRow, middleTo, n + 1);
            const quint32 middle = widened->middle(fillRow, s.weights);
            cut(widened->top, widened->bottom, 0, middleFrom, std::false_type());
            cut(&middle, &middle, middleFrom, middleTo, std::true_type());
            cut(widened->top, widened->bottom, middleTo, n, std::false_type());
            continue;
        }
#endif
        const quint32* fillTop = nullptr;
        const quint32* fillBottom = nullptr;
        if (narrow) {
            widened->load(fillRow, 0, n + 1);
            fillTop = widened->top;
            fillBottom = widened->bottom;
        } else {
            srcRows->load(fillRow);
            fillTop = srcRows->top;
            fillBottom = srcRows->bottom;
        }
        const quint32* maskTop = maskRows ? maskRows->top : nullptr;
        const quint32* maskBottom = maskRows ? maskRows->bottom : nullptr;
        if (alphaOnly) {
            // Widened for the plain loops, which take colour pixels.
            coverageTop.resize(size_t(n) + 1);
            coverageBottom.resize(size_t(n) + 1);
            for (int i = 0; i <= n; ++i) {
                coverageTop[size_t(i)] = maskPixel(alphaRows->top, i);
                coverageBottom[size_t(i)] = maskPixel(alphaRows->bottom, i);
            }
            maskTop = coverageTop.data();
            maskBottom = coverageBottom.data();
        }
        sampleRow(picture.data(), fillTop, fillBottom, n, s.weights);
        sampleRow(coverage.data(), maskTop, maskBottom, n, m.weights);
        keepRow(picture.data(), coverage.data(), n);
        blendRow(out, picture.data(), n, constAlpha);
    }
}

void fill(QImage& image, const QRect& rect, quint32 premultiplied)
{
    const QRect area = RectMath::intersected(rect, image.rect());
    if (area.isEmpty())
        return;
    const auto rows = writableRows(image);
    // A loop of pixel stores is slow beside the library's byte fill and
    // copy, which store many bytes at a time: a clear (every raster before
    // it is painted) is a byte fill, any other colour one row filled and
    // copied down.
    const size_t bytes = size_t(area.width()) * 4;
    const bool uniform = premultiplied == (premultiplied & 0xffu) * 0x01010101u;
    const quint32* first = rows[area.top()] + area.left();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        quint32* row = rows[y] + area.left();
        if (uniform)
            std::memset(row, int(premultiplied & 0xffu), bytes);
        else if (y == area.top())
            std::fill_n(row, area.width(), premultiplied);
        else
            std::memcpy(row, first, bytes);
    }
}

SourceRows::SourceRows(const QImage& source, int first, int count, int slot)
    : m_rows(readableRows(source))
    , m_height(source.height())
    , m_first(first)
    , m_count(count)
    , m_from(std::max(first, 0))
    , m_to(std::min(first + count, source.width()))
    , m_inside(first >= 0 && first + count <= source.width())
{
    thread_local std::vector<quint32> buffers[2];
    std::vector<quint32>& buffer = buffers[slot & 1];
    buffer.assign(size_t(count + 8) * 2, 0);
    m_topBuffer = buffer.data();
    m_bottomBuffer = buffer.data() + count + 8;
}

void SourceRows::load(int row)
{
    top = rowAt(row - 1, m_topBuffer);
    bottom = rowAt(row, m_bottomBuffer);
}

const quint32* SourceRows::rowAt(int row, quint32* buffer) const
{
    const bool inImage = row >= 0 && row < m_height;
    if (inImage && m_inside)
        return m_rows[row] + m_first;
    std::fill_n(buffer, m_count, 0u);
    if (inImage && m_to > m_from)
        std::copy_n(m_rows[row] + m_from, m_to - m_from, buffer + (m_from - m_first));
    return buffer;
}

} // namespace PixelOps
