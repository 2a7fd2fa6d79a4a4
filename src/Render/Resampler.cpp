#include "Render/Resampler.h"

#include "Render/PixelMath.h"
#include "Render/PixelOps.h"
#include "Render/RectMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr qint64 one = 65536;
// Rows sampled before they are composited together: the samples stay in
// the cache on their way into the blend.
constexpr int bandRows = 16;

// Where destination pixel x of a row samples: texel coordinates (the
// first pixel's centre at 0) in 16.16 fixed point, u = base + x * step.
struct RowMap {
    qint64 uBase = 0;
    qint64 vBase = 0;
    qint64 uStep = 0;
    qint64 vStep = 0;
    qint64 u(int x) const { return uBase + qint64(x) * uStep; }
    qint64 v(int x) const { return vBase + qint64(x) * vStep; }
};

struct Source {
    const uchar* bits;
    qsizetype stride; // bytes per line
    int width;
    int height;
    const Resampler::Blocks* blocks = nullptr;
    // Whether every pixel of columns [x0, x1] and rows [y0, y1] (inside the
    // image) lies in an empty block; false when that is not known cheaply.
    bool emptyOver(int x0, int x1, int y0, int y1) const
    {
        if (!blocks)
            return false;
        const int c0 = x0 / Resampler::blockSide, c1 = x1 / Resampler::blockSide;
        const int r0 = y0 / Resampler::blockSide, r1 = y1 / Resampler::blockSide;
        if (c1 - c0 > 2 || r1 - r0 > 2)
            return false;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                if (blocks->painted[size_t(r) * size_t(blocks->columns) + size_t(c)])
                    return false;
            }
        }
        return true;
    }
    quint32 at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height ? reinterpret_cast<const quint32*>(bits + y * stride)[x] : 0;
    }
};

// A sample with the texels beyond the edge taken from the edge itself
// (the image's outline is drawn by its coverage, not by fading into
// transparent texels).
quint32 sample(const Source& src, qint64 u, qint64 v)
{
    const int x = int(u >> 16);
    const int y = int(v >> 16);
    const quint32 fx = quint32(u >> 8) & 0xff;
    const quint32 fy = quint32(v >> 8) & 0xff;
    // Three weights rounded down and the fourth the rest, so none is
    // negative.
    const quint32 br = (fx * fy) >> 8;
    const quint32 bl = ((256 - fx) * fy) >> 8;
    const quint32 tr = (fx * (256 - fy)) >> 8;
    const quint32 tl = 256 - br - bl - tr;
    const int x0 = std::clamp(x, 0, src.width - 1);
    const int x1 = std::clamp(x + 1, 0, src.width - 1);
    const int y0 = std::clamp(y, 0, src.height - 1);
    const int y1 = std::clamp(y + 1, 0, src.height - 1);
    return PixelOps::weigh(src.at(x0, y0), src.at(x1, y0), src.at(x0, y1), src.at(x1, y1), tl, tr, bl, br);
}

// How much of a pixel lies inside a straight edge whose unit normal has
// components a >= b >= 0 (absolute values), its centre at distance d inside
// (negative: outside): the exact area, as an antialiased fill takes it.
double edgeCoverage(double d, double a, double b)
{
    const double t = d + 0.5 * (a + b);
    if (t <= 0)
        return 0;
    if (t >= a + b)
        return 1;
    if (b < 1e-6)
        return std::clamp(d + 0.5, 0.0, 1.0);
    if (t < b)
        return t * t / (2 * a * b);
    if (t <= a)
        return (t - 0.5 * b) / a;
    const double r = a + b - t;
    return 1 - r * r / (2 * a * b);
}

// One pair of opposite edges of the image as they lie on the destination:
// the source coordinate along them changes by `gradient` per destination
// pixel, and their normal has the components a >= b.
struct Edges {
    double gradient = 1;
    double a = 1;
    double b = 0;
    // Distance (destination pixels) inside the pixel's centre must lie
    // for the pixel to be wholly inside.
    double inset() const { return 0.5 * (a + b); }
    static Edges of(double gx, double gy)
    {
        Edges e;
        e.gradient = std::hypot(gx, gy);
        e.a = std::max(std::abs(gx), std::abs(gy)) / e.gradient;
        e.b = std::min(std::abs(gx), std::abs(gy)) / e.gradient;
        return e;
    }
    // Coverage of a pixel whose centre is at source coordinate s, between
    // 0 and extent.
    double coverage(double s, int extent) const
    {
        return edgeCoverage(s / gradient, a, b) * edgeCoverage((extent - s) / gradient, a, b);
    }
};

quint32 scaled(quint32 pixel, double coverage)
{
    const quint32 f = quint32(std::lround(coverage * 256));
    if (f >= 256)
        return pixel;
    const quint32 rb = (((pixel & 0xff00ff) * f + 0x800080) >> 8) & 0xff00ff;
    const quint32 ag = ((((pixel >> 8) & 0xff00ff) * f + 0x800080) >> 8) & 0xff00ff;
    return rb | (ag << 8);
}

// The columns [first, last] of a row where lo <= base + x * step < hi
// holds, within [from, to]; empty (first > last) when none.
std::pair<int, int> solve(qint64 base, qint64 step, qint64 lo, qint64 hi, int from, int to)
{
    if (from > to)
        return {from, to};
    if (step == 0)
        return base >= lo && base < hi ? std::pair(from, to) : std::pair(from, from - 1);
    // Rounded outwards, then tightened on the exact values.
    double a = double(lo - base) / double(step);
    double b = double(hi - base) / double(step);
    if (a > b)
        std::swap(a, b);
    int first = int(std::clamp(std::floor(a) - 1, double(from), double(to) + 1));
    int last = int(std::clamp(std::ceil(b) + 1, double(from) - 1, double(to)));
    const auto inside = [&](int x) {
        const qint64 value = base + qint64(x) * step;
        return value >= lo && value < hi;
    };
    while (first <= last && !inside(first))
        ++first;
    while (last >= first && !inside(last))
        --last;
    return {first, last};
}

#if defined(__x86_64__)
// Each weight in both 16-bit halves of its pixel's lane.
__attribute__((target("avx2"))) inline __m256i both(__m256i w)
{
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}

// Eight bilinear samples from their four neighbours and fractions.
__attribute__((target("avx2"))) inline __m256i interpolate(
    __m256i tl, __m256i tr, __m256i bl, __m256i br, __m256i fx, __m256i fy)
{
    const __m256i full = _mm256_set1_epi32(256);
    const __m256i ifx = _mm256_sub_epi32(full, fx);
    const __m256i ify = _mm256_sub_epi32(full, fy);
    const __m256i wBr = _mm256_srli_epi32(_mm256_mullo_epi32(fx, fy), 8);
    const __m256i wBl = _mm256_srli_epi32(_mm256_mullo_epi32(ifx, fy), 8);
    const __m256i wTr = _mm256_srli_epi32(_mm256_mullo_epi32(fx, ify), 8);
    const __m256i wTl = _mm256_sub_epi32(_mm256_sub_epi32(full, wBr), _mm256_add_epi32(wBl, wTr));
    return PixelMath::sample8(tl, tr, bl, br, both(wTl), both(wTr), both(wBl), both(wBr));
}

// Eight pixels of a row from column x on, picked lane by lane.
__attribute__((target("avx2"))) inline __m256i run(const Source& src, int row, int x, __m256i pick)
{
    const auto* at = reinterpret_cast<const __m256i*>(
        reinterpret_cast<const quint32*>(src.bits + qsizetype(row) * src.stride) + x);
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(at), pick);
}

// The four neighbours of eight samples inside the source whose columns
// lie within eight of each other and rows within two (a piece turned a
// little, at about its own size): read as runs of pixels and picked lane
// by lane, a fraction of the cost of gathering them one by one. False,
// with nothing read, where they do not lie so close, or where a run would
// pass the end of its row.
__attribute__((target("avx2"))) inline bool nearby(
    const Source& src, __m256i x0, __m256i y0, __m256i& tl, __m256i& tr, __m256i& bl, __m256i& br)
{
    const int xFirst = _mm256_extract_epi32(x0, 0), xLast = _mm256_extract_epi32(x0, 7);
    const int yFirst = _mm256_extract_epi32(y0, 0), yLast = _mm256_extract_epi32(y0, 7);
    const int xa = std::min(xFirst, xLast);
    const int ya = std::min(yFirst, yLast);
    const int rows = std::max(yFirst, yLast) - ya;
    if (std::max(xFirst, xLast) - xa > 7 || rows > 1 || xa < 0 || ya < 0 || xa + 9 > src.width
        || ya + rows + 1 >= src.height)
        return false;
    const __m256i pick = _mm256_sub_epi32(x0, _mm256_set1_epi32(xa));
    const __m256i a0 = run(src, ya, xa, pick), a1 = run(src, ya, xa + 1, pick);
    const __m256i b0 = run(src, ya + 1, xa, pick), b1 = run(src, ya + 1, xa + 1, pick);
    if (rows == 0) {
        tl = a0, tr = a1, bl = b0, br = b1;
        return true;
    }
    // Lanes on the upper row take rows ya and ya + 1, the others the next two.
    const __m256i c0 = run(src, ya + 2, xa, pick), c1 = run(src, ya + 2, xa + 1, pick);
    const __m256i upper = _mm256_cmpeq_epi32(y0, _mm256_set1_epi32(ya));
    tl = _mm256_blendv_epi8(b0, a0, upper);
    tr = _mm256_blendv_epi8(b1, a1, upper);
    bl = _mm256_blendv_epi8(c0, b0, upper);
    br = _mm256_blendv_epi8(c1, b1, upper);
    return true;
}

// Eight samples from inside the source (all four neighbours of each
// exist): columns x ... x + 7 of the row.
__attribute__((target("avx2"))) void sampleInside(quint32* out, const Source& src, const RowMap& map, int x, int n)
{
    const int stride = int(src.stride / 4);
    const auto* base = reinterpret_cast<const int*>(src.bits);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i uStep = _mm256_set1_epi32(int(map.uStep));
    const __m256i vStep = _mm256_set1_epi32(int(map.vStep));
    const __m256i uStep8 = _mm256_set1_epi32(int(map.uStep * 8));
    const __m256i vStep8 = _mm256_set1_epi32(int(map.vStep * 8));
    const __m256i byte = _mm256_set1_epi32(0xff);
    const __m256i rows = _mm256_set1_epi32(stride);
    // Inside the source every texel coordinate is at most its size in
    // 16.16, so it fits 32 bits.
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(int(map.u(x))), _mm256_mullo_epi32(lanes, uStep));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(int(map.v(x))), _mm256_mullo_epi32(lanes, vStep));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        if (src.blocks) {
            // The texels the group reads lie between those of its first and
            // last sample (the map is straight).
            const qint64 ua = map.u(x + i), ub = map.u(x + i + 7);
            const qint64 va = map.v(x + i), vb = map.v(x + i + 7);
            if (src.emptyOver(int(std::min(ua, ub) >> 16), int(std::max(ua, ub) >> 16) + 1, int(std::min(va, vb) >> 16),
                    int(std::max(va, vb) >> 16) + 1)) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_setzero_si256());
                u = _mm256_add_epi32(u, uStep8);
                v = _mm256_add_epi32(v, vStep8);
                continue;
            }
        }
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 8), byte);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(v, 8), byte);
        const __m256i x0 = _mm256_srai_epi32(u, 16);
        const __m256i y0 = _mm256_srai_epi32(v, 16);
        __m256i tl, tr, bl, br;
        if (!nearby(src, x0, y0, tl, tr, bl, br)) {
            const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(y0, rows), x0);
            tl = _mm256_i32gather_epi32(base, index, 4);
            tr = _mm256_i32gather_epi32(base + 1, index, 4);
            bl = _mm256_i32gather_epi32(base + stride, index, 4);
            br = _mm256_i32gather_epi32(base + stride + 1, index, 4);
        }
        u = _mm256_add_epi32(u, uStep8);
        v = _mm256_add_epi32(v, vStep8);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(tl, tr), _mm256_or_si256(bl, br));
        auto* at = reinterpret_cast<__m256i*>(out + i);
        if (_mm256_testz_si256(any, any)) {
            _mm256_storeu_si256(at, _mm256_setzero_si256());
            continue;
        }
        _mm256_storeu_si256(at, interpolate(tl, tr, bl, br, fx, fy));
    }
    for (; i < n; ++i)
        out[i] = sample(src, map.u(x + i), map.v(x + i));
}

// Columns [x, x + n) of a row of a source whose outermost pixels are all
// transparent: there, taking what lies beyond the edge as transparent is
// the edge itself (its coverage no longer matters), so each group of
// eight reads only the neighbours inside and needs no span of its own.
__attribute__((target("avx2"))) void sampleClear(quint32* out, const Source& src, const RowMap& map, int x, int n)
{
    const int stride = int(src.stride / 4);
    const auto* base = reinterpret_cast<const int*>(src.bits);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i uStep8 = _mm256_set1_epi32(int(map.uStep * 8));
    const __m256i vStep8 = _mm256_set1_epi32(int(map.vStep * 8));
    const __m256i byte = _mm256_set1_epi32(0xff);
    const __m256i rows = _mm256_set1_epi32(stride);
    const __m256i none = _mm256_set1_epi32(-1);
    const __m256i width = _mm256_set1_epi32(src.width);
    const __m256i height = _mm256_set1_epi32(src.height);
    const __m256i one32 = _mm256_set1_epi32(1);
    const __m256i zero = _mm256_setzero_si256();
    // Within the frame the piece is drawn in, every coordinate is a few
    // pixels from the source at most, so it fits 32 bits.
    __m256i u = _mm256_add_epi32(
        _mm256_set1_epi32(int(map.u(x))), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(map.uStep))));
    __m256i v = _mm256_add_epi32(
        _mm256_set1_epi32(int(map.v(x))), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(map.vStep))));
    // Pixels i ... i + count - 1, all eight with Whole. A row's last few
    // take the same lanes with the rest left out: boxes of redrawn damage
    // are narrow, and one at a time those pixels cost as much as the rest.
    const auto step = [&](int i, int count, auto whole) __attribute__((target("avx2")))
    {
        constexpr bool Whole = decltype(whole)::value;
        const __m256i x0 = _mm256_srai_epi32(u, 16);
        const __m256i y0 = _mm256_srai_epi32(v, 16);
        const __m256i x1 = _mm256_add_epi32(x0, one32);
        const __m256i y1 = _mm256_add_epi32(y0, one32);
        const __m256i inX0 = _mm256_and_si256(_mm256_cmpgt_epi32(x0, none), _mm256_cmpgt_epi32(width, x0));
        const __m256i inX1 = _mm256_and_si256(_mm256_cmpgt_epi32(x1, none), _mm256_cmpgt_epi32(width, x1));
        __m256i inY0 = _mm256_and_si256(_mm256_cmpgt_epi32(y0, none), _mm256_cmpgt_epi32(height, y0));
        __m256i inY1 = _mm256_and_si256(_mm256_cmpgt_epi32(y1, none), _mm256_cmpgt_epi32(height, y1));
        if (!Whole) {
            const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lanes);
            inY0 = _mm256_and_si256(inY0, live);
            inY1 = _mm256_and_si256(inY1, live);
        }
        const __m256i mTl = _mm256_and_si256(inX0, inY0);
        const __m256i mTr = _mm256_and_si256(inX1, inY0);
        const __m256i mBl = _mm256_and_si256(inX0, inY1);
        const __m256i mBr = _mm256_and_si256(inX1, inY1);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 8), byte);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(v, 8), byte);
        u = _mm256_add_epi32(u, uStep8);
        v = _mm256_add_epi32(v, vStep8);
        const auto store = [&](__m256i pixels) __attribute__((target("avx2")))
        {
            if (Whole) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
                return;
            }
            alignas(32) quint32 lanesOut[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanesOut), pixels);
            std::copy_n(lanesOut, count, out + i);
        };
        const __m256i anyIn = _mm256_or_si256(_mm256_or_si256(mTl, mTr), _mm256_or_si256(mBl, mBr));
        if (_mm256_testz_si256(anyIn, anyIn))
            return store(zero);
        if (src.blocks) {
            const qint64 ua = map.u(x + i), ub = map.u(x + i + count - 1);
            const qint64 va = map.v(x + i), vb = map.v(x + i + count - 1);
            const int c0 = std::max(0, int(std::min(ua, ub) >> 16));
            const int c1 = std::min(src.width - 1, int(std::max(ua, ub) >> 16) + 1);
            const int r0 = std::max(0, int(std::min(va, vb) >> 16));
            const int r1 = std::min(src.height - 1, int(std::max(va, vb) >> 16) + 1);
            if (c0 <= c1 && r0 <= r1 && src.emptyOver(c0, c1, r0, r1))
                return store(zero);
        }
        __m256i tl, tr, bl, br;
        const __m256i allIn = _mm256_and_si256(mTl, mBr);
        if (!_mm256_testc_si256(allIn, none) || !nearby(src, x0, y0, tl, tr, bl, br)) {
            const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(y0, rows), x0);
            tl = _mm256_mask_i32gather_epi32(zero, base, index, mTl, 4);
            tr = _mm256_mask_i32gather_epi32(zero, base + 1, index, mTr, 4);
            bl = _mm256_mask_i32gather_epi32(zero, base + stride, index, mBl, 4);
            br = _mm256_mask_i32gather_epi32(zero, base + stride + 1, index, mBr, 4);
        }
        const __m256i any = _mm256_or_si256(_mm256_or_si256(tl, tr), _mm256_or_si256(bl, br));
        if (_mm256_testz_si256(any, any))
            return store(zero);
        store(interpolate(tl, tr, bl, br, fx, fy));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
        step(i, 8, std::true_type());
    if (i < n)
        step(i, n - i, std::false_type());
}

// Columns [x, x + n) of a row through an upright piece (every pixel of the
// row on the same source row, columns increasing) whose outermost pixels
// are all transparent: what sampleClear() gives, bit for bit, with the
// row's fraction and source rows worked out once, and no sample taken
// where all it reads is the transparent border or beyond.
__attribute__((target("avx2"))) void sampleUpright(quint32* out, const Source& src, const RowMap& map, int x, int n)
{
    const int y0 = int(map.vBase >> 16);
    const auto fill = [out](int from, int to) {
        if (to > from)
            std::fill(out + from, out + to, 0u);
    };
    if (y0 < 0 || y0 + 1 >= src.height) {
        fill(0, n);
        return;
    }
    // Samples whose left texel lies in columns 0 ... width - 2.
    const auto [first, last] = solve(map.uBase, map.uStep, 0, qint64(src.width - 1) * one, x, x + n - 1);
    if (first > last) {
        fill(0, n);
        return;
    }
    fill(0, first - x);
    fill(last + 1 - x, n);
    const auto* top = reinterpret_cast<const quint32*>(src.bits + qsizetype(y0) * src.stride);
    const auto* bottom = reinterpret_cast<const quint32*>(src.bits + qsizetype(y0 + 1) * src.stride);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i uStep8 = _mm256_set1_epi32(int(map.uStep * 8));
    const __m256i byte = _mm256_set1_epi32(0xff);
    const __m256i fy = _mm256_set1_epi32(int((map.vBase >> 8) & 0xff));
    const __m256i lastColumn = _mm256_set1_epi32(src.width - 2);
    const __m256i zero = _mm256_setzero_si256();
    __m256i u = _mm256_add_epi32(
        _mm256_set1_epi32(int(map.u(first))), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(map.uStep))));
    for (int c = first; c <= last; c += 8) {
        const int count = std::min(8, last - c + 1);
        // Lanes past the last sample read the last column; they are not kept.
        const __m256i x0 = _mm256_max_epi32(_mm256_min_epi32(_mm256_srai_epi32(u, 16), lastColumn), zero);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 8), byte);
        u = _mm256_add_epi32(u, uStep8);
        const int xa = _mm256_extract_epi32(x0, 0);
        const int xb = _mm256_extract_epi32(x0, 7);
        __m256i tl, tr, bl, br;
        if (xb - xa <= 7 && xa + 9 <= src.width) {
            const __m256i pick = _mm256_sub_epi32(x0, _mm256_set1_epi32(xa));
            tl = run(src, y0, xa, pick);
            tr = run(src, y0, xa + 1, pick);
            bl = run(src, y0 + 1, xa, pick);
            br = run(src, y0 + 1, xa + 1, pick);
        } else {
            const auto* t = reinterpret_cast<const int*>(top);
            const auto* b = reinterpret_cast<const int*>(bottom);
            tl = _mm256_i32gather_epi32(t, x0, 4);
            tr = _mm256_i32gather_epi32(t + 1, x0, 4);
            bl = _mm256_i32gather_epi32(b, x0, 4);
            br = _mm256_i32gather_epi32(b + 1, x0, 4);
        }
        const __m256i any = _mm256_or_si256(_mm256_or_si256(tl, tr), _mm256_or_si256(bl, br));
        const __m256i pixels = _mm256_testz_si256(any, any) ? zero : interpolate(tl, tr, bl, br, fx, fy);
        quint32* at = out + (c - x);
        if (count == 8) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), pixels);
        } else {
            alignas(32) quint32 kept[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(kept), pixels);
            std::copy_n(kept, count, at);
        }
    }
}
#endif

// Where a destination row reads the source: the texel coordinates of its
// pixels (RowMap), and the source coordinates of their centres for the
// coverage of the image's outline.
struct Row {
    RowMap map;
    double sx0 = 0; // source coordinates of the centre of column 0
    double sy0 = 0;
    double sxStep = 0;
    double syStep = 0;
};

// Samples columns [left, right] of one destination row into out.
void sampleRow(
    quint32* out, const Source& src, const Row& row, const Edges& across, const Edges& down, int left, int right)
{
    const RowMap& map = row.map;
    const int width = right - left + 1;
    // Where the pixel can be covered at all: its centre at most the inset
    // outside the outline.
    const auto bound = [](double value) { return qint64(std::floor(value * double(one))); };
    const double ox = across.inset() * across.gradient;
    const double oy = down.inset() * down.gradient;
    const auto [first, last] = [&] {
        const auto [u0, u1]
            = solve(map.uBase, map.uStep, bound(-ox - 0.5), bound(src.width - 0.5 + ox) + 1, left, right);
        return solve(map.vBase, map.vStep, bound(-oy - 0.5), bound(src.height - 0.5 + oy) + 1, u0, u1);
    }();
    if (first > last) {
        std::fill_n(out, width, 0u);
        return;
    }
    std::fill_n(out, first - left, 0u);
    std::fill_n(out + (last - left + 1), right - last, 0u);
    // Wholly inside the outline with all four texels inside the image:
    // sampled without edges or coverage.
    const auto inner = [&](const Edges& e, int extent) {
        const double margin = e.inset() * e.gradient;
        return std::pair(std::max<qint64>(0, bound(margin - 0.5) + 1),
            std::min<qint64>(qint64(extent - 1) * one, bound(extent - 0.5 - margin)));
    };
    const auto [uLo, uHi] = inner(across, src.width);
    const auto [vLo, vHi] = inner(down, src.height);
    const auto [i0, i1] = solve(map.uBase, map.uStep, uLo, uHi, first, last);
    const auto [inFirst, inLast] = solve(map.vBase, map.vStep, vLo, vHi, i0, i1);
    if (inFirst <= inLast) {
#if defined(__x86_64__)
        if (PixelOps::hasAvx2())
            sampleInside(out + (inFirst - left), src, map, inFirst, inLast - inFirst + 1);
        else
#endif
            for (int x = inFirst; x <= inLast; ++x)
                out[x - left] = sample(src, map.u(x), map.v(x));
    }
    for (int x = first; x <= last; ++x) {
        if (x == inFirst && inFirst <= inLast) {
            x = inLast;
            continue;
        }
        const double sx = row.sx0 + x * row.sxStep;
        const double sy = row.sy0 + x * row.syStep;
        const double coverage = across.coverage(sx, src.width) * down.coverage(sy, src.height);
        out[x - left] = coverage <= 0 ? 0 : scaled(sample(src, map.u(x), map.v(x)), coverage);
    }
}

} // namespace

namespace {

// Whether the outermost rows and columns of an image are all transparent.
bool clearBorder(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    for (const int y : {0, h - 1}) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        if (std::any_of(line, line + w, [](quint32 p) { return p != 0; }))
            return false;
    }
    for (int y = 1; y < h - 1; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        if (line[0] || line[w - 1])
            return false;
    }
    return true;
}

// The columns of [left, right] of a row whose samples may read paint: those
// whose texels (the edge's own beyond the edge, as `sample` takes them)
// reach a run of painted blocks; in order, joined where they touch. A row
// crossing a thin outline samples a few short spans, not its whole width.
void paintedSpans(const Source& src, const RowMap& map, int left, int right, std::vector<std::pair<int, int>>& spans)
{
    spans.clear();
    const Resampler::Blocks& blocks = *src.blocks;
    constexpr int side = Resampler::blockSide;
    // Beyond every coordinate a row can reach, and still exact in a double.
    constexpr qint64 far = qint64(1) << 44;
    const qint64 vFirst = map.v(left), vLast = map.v(right);
    const int rowFirst = std::clamp(int(std::min(vFirst, vLast) >> 16), 0, src.height - 1) / side;
    const int rowLast = std::clamp(int(std::max(vFirst, vLast) >> 16) + 1, 0, src.height - 1) / side;
    // A row turned across many rows of blocks, or crossing many runs, would
    // cost more to cut up than to sample whole.
    constexpr int mostRows = 3;
    constexpr int mostRuns = 12;
    if (rowLast - rowFirst >= mostRows
        || blocks.runStart[size_t(rowLast) + 1] - blocks.runStart[size_t(rowFirst)] > mostRuns) {
        spans.emplace_back(left, right);
        return;
    }
    for (int r = rowFirst; r <= rowLast; ++r) {
        const int runFirst = blocks.runStart[size_t(r)], runEnd = blocks.runStart[size_t(r) + 1];
        if (runFirst == runEnd)
            continue;
        // A sample whose upper texel lies one row above the block row, or in
        // it, reads it; the outermost block rows also take what lies beyond.
        const qint64 vLo = r == 0 ? -far : qint64(r * side - 1) << 16;
        const qint64 vHi = r == blocks.rows - 1 ? far : qint64(r * side + side) << 16;
        const auto [x0, x1] = solve(map.vBase, map.vStep, vLo, vHi, left, right);
        if (x0 > x1)
            continue;
        for (int k = runFirst; k < runEnd; ++k) {
            const auto [c0, c1] = blocks.runs[size_t(k)];
            const qint64 uLo = c0 == 0 ? -far : qint64(c0 * side - 1) << 16;
            const qint64 uHi = c1 == blocks.columns - 1 ? far : qint64(c1 * side + side) << 16;
            const auto span = solve(map.uBase, map.uStep, uLo, uHi, x0, x1);
            if (span.first <= span.second)
                spans.push_back(span);
        }
    }
    if (spans.size() < 2)
        return;
    std::sort(spans.begin(), spans.end());
    size_t kept = 0;
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first <= spans[kept].second + 1)
            spans[kept].second = std::max(spans[kept].second, spans[i].second);
        else
            spans[++kept] = spans[i];
    }
    spans.resize(kept + 1);
}

} // namespace

Resampler::Blocks Resampler::paintedBlocks(const QImage& image)
{
    Blocks blocks;
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return blocks;
    blocks.columns = (image.width() + blockSide - 1) / blockSide;
    blocks.rows = (image.height() + blockSide - 1) / blockSide;
    blocks.painted.assign(size_t(blocks.columns) * size_t(blocks.rows), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint8* row = blocks.painted.data() + size_t(y / blockSide) * size_t(blocks.columns);
        for (int c = 0; c < blocks.columns; ++c) {
            if (row[c])
                continue;
            const int end = std::min(image.width(), (c + 1) * blockSide);
            quint32 any = 0;
            for (int x = c * blockSide; x < end; ++x)
                any |= line[x];
            row[c] = any != 0;
        }
    }
    blocks.runStart.reserve(size_t(blocks.rows) + 1);
    for (int r = 0; r < blocks.rows; ++r) {
        blocks.runStart.push_back(int(blocks.runs.size()));
        const quint8* row = blocks.painted.data() + size_t(r) * size_t(blocks.columns);
        for (int c = 0; c < blocks.columns; ++c) {
            if (!row[c])
                continue;
            const int first = c;
            while (c + 1 < blocks.columns && row[c + 1])
                ++c;
            blocks.runs.emplace_back(first, c);
        }
    }
    blocks.runStart.push_back(int(blocks.runs.size()));
    const auto paintedCount = std::count(blocks.painted.begin(), blocks.painted.end(), quint8(1));
    blocks.sparse = 2 * paintedCount <= qsizetype(blocks.painted.size());
    blocks.full = paintedCount == qsizetype(blocks.painted.size());
    blocks.clearBorder = clearBorder(image);
    return blocks;
}

void Resampler::blend(
    QImage& dst, const QRect& rect, const QImage& src, const QTransform& toDst, int alpha, const Blocks* blocks)
{
    if (src.isNull() || alpha <= 0 || src.format() != QImage::Format_ARGB32_Premultiplied
        || toDst.type() == QTransform::TxProject)
        return;
    bool invertible = false;
    const QTransform back = toDst.inverted(&invertible);
    if (!invertible)
        return;
    const QRect area = RectMath::intersected(RectMath::intersected(rect, dst.rect()),
        toDst.mapRect(QRectF(src.rect())).toAlignedRect().adjusted(-1, -1, 1, 1));
    if (area.isEmpty())
        return;
    // Texel coordinates of a pixel's centre: mapped back, less half a pixel.
    const auto fixed = [](double value) { return qint64(std::llround(value * double(one))); };
    const bool fits = blocks && blocks->fits(src);
    const Source source {src.constBits(), src.bytesPerLine(), src.width(), src.height(), fits ? blocks : nullptr};
    const Edges across = Edges::of(back.m11(), back.m21());
    const Edges down = Edges::of(back.m12(), back.m22());
#if defined(__x86_64__)
    // With a transparent border, only samples at least half a source pixel
    // inside the outline read any paint; the outline's coverage takes off
    // only up to about 0.7 destination pixels inside. Unless the source is
    // shrunk (its pixels smaller than the destination's), the two do not
    // meet and the coverage can be left out.
    constexpr double sharpest = 1.05;
    const bool clear = PixelOps::hasAvx2() && across.gradient <= sharpest && down.gradient <= sharpest
        && (source.blocks ? source.blocks->clearBorder : clearBorder(src));
#endif
    static thread_local std::vector<quint32> band;
    band.resize(size_t(area.width()) * bandRows);
    // The columns of each row of a band that are sampled and blended: all
    // of it, unless the painted blocks say where paint can be.
    struct Span {
        int row;
        int left;
        int right;
    };
    static thread_local std::vector<Span> spans;
    static thread_local std::vector<std::pair<int, int>> rowSpans;
    const int width = area.width();
    const qint64 uStep = fixed(back.m11());
    const qint64 vStep = fixed(back.m12());
#if defined(__x86_64__)
    const bool upright = vStep == 0 && uStep > 0;
#endif
    const auto dstRows = PixelOps::writableRows(dst);
    // Rows are cut up only where they are a few blocks wide, and through a
    // piece turned only where it is mostly empty: upright, a row crosses one
    // or two rows of blocks and cutting it up costs little.
    const bool cut = source.blocks && (source.blocks->sparse || vStep == 0) && area.width() >= 4 * blockSide;
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, area.bottom() - top + 1);
        spans.clear();
        for (int r = 0; r < rows; ++r) {
            const double cy = top + r + 0.5;
            Row row;
            row.sxStep = back.m11();
            row.syStep = back.m12();
            row.sx0 = back.m21() * cy + back.dx() + 0.5 * back.m11();
            row.sy0 = back.m22() * cy + back.dy() + 0.5 * back.m12();
            row.map.uStep = uStep;
            row.map.vStep = vStep;
            row.map.uBase = fixed(row.sx0 - 0.5);
            row.map.vBase = fixed(row.sy0 - 0.5);
            if (cut)
                paintedSpans(source, row.map, area.left(), area.right(), rowSpans);
            else
                rowSpans.assign(1, {area.left(), area.right()});
            quint32* out = band.data() + size_t(r) * size_t(width);
            for (const auto& [left, right] : rowSpans) {
                spans.push_back({r, left, right});
                quint32* at = out + (left - area.left());
#if defined(__x86_64__)
                if (clear) {
                    if (upright)
                        sampleUpright(at, source, row.map, left, right - left + 1);
                    else
                        sampleClear(at, source, row.map, left, right - left + 1);
                    continue;
                }
#endif
                sampleRow(at, source, row, across, down, left, right);
            }
        }
        for (const Span& span : spans) {
            PixelOps::blendPixels(dstRows[top + span.row] + span.left,
                band.data() + size_t(span.row) * size_t(width) + (span.left - area.left()), span.right - span.left + 1,
                alpha);
        }
    }
}
