#include "Render/SoftPlane.h"

#include "Render/PixelOps.h"
#include "Render/RectMath.h"
#include "Render/TileDamage.h"

#include <algorithm>
#include <cmath>
#include <optional>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline quint32 lane(quint64 p, int c)
{
    return quint32((p >> (16 * c)) & 0xffff);
}

// x / 65535, rounded, for x up to 65535 * 65535.
inline quint32 div65535(quint64 x)
{
    return quint32((x + (x >> 16) + 0x8000) >> 16);
}

// A 16-bit value to 8 bits, rounded (x / 257).
inline quint32 to8(quint32 x)
{
    return (x - (x >> 8) + 128) >> 8;
}

} // namespace

void SoftPlane::resize(const QSize& size, int factor, const QSize& frame)
{
    m_width = std::max(size.width(), 0);
    m_height = std::max(size.height(), 0);
    m_factor = std::max(factor, 1);
    m_inWidth = std::clamp(frame.width() / m_factor, 1, std::max(m_width, 1));
    m_inHeight = std::clamp(frame.height() / m_factor, 1, std::max(m_height, 1));
    m_pixels.assign(size_t(m_width) * size_t(m_height), 0);
    m_frame = frame;
    keepPicture(false);
}

void SoftPlane::keepPicture(bool keep)
{
    if (!keep || m_frame.isEmpty()) {
        m_picture = QImage();
        m_tiles.clear();
        m_changedNow.clear();
        return;
    }
    if (m_picture.isNull()) {
        m_picture = QImage(m_frame, QImage::Format_ARGB32_Premultiplied);
        enlargePlane(m_picture, m_picture.rect(), QPoint(), true);
        const int side = TileDamage::tileSide;
        m_tileColumns = (m_frame.width() + side - 1) / side;
        m_tiles.assign(size_t(m_tileColumns) * size_t((m_frame.height() + side - 1) / side), Picture::current);
        m_changedNow.clear();
    }
}

void SoftPlane::beginFrame()
{
    for (const int tile : m_changedNow)
        m_tiles[size_t(tile)] = Picture::outOfDate;
    m_changedNow.clear();
}

void SoftPlane::invalidate(const QRect& rect)
{
    if (m_picture.isNull())
        return;
    const QRect area = RectMath::intersected(rect, m_picture.rect());
    const int side = TileDamage::tileSide;
    for (int row = area.top() / side; !area.isEmpty() && row <= area.bottom() / side; ++row) {
        for (int column = area.left() / side; column <= area.right() / side; ++column) {
            const int tile = row * m_tileColumns + column;
            if (m_tiles[size_t(tile)] != Picture::changedNow) {
                m_tiles[size_t(tile)] = Picture::changedNow;
                m_changedNow.push_back(tile);
            }
        }
    }
}

bool SoftPlane::picturePays(double share)
{
    // Kept, the enlargement is a copy where the band did not change, at
    // the price of an extra pass where it did; starting to keep it enlarges
    // it whole, so a scene that breathes in and out must not switch at
    // every breath.
    if (share >= 0)
        m_redrawnShare += (std::min(share, 1.0) - m_redrawnShare) / 64;
    return keepsPicture() ? m_redrawnShare < 0.7 : m_redrawnShare < 0.3;
}

void SoftPlane::enlarge(QImage& dst, const QRect& rect, const QPoint& origin, bool copy) const
{
    if (m_picture.isNull()) {
        enlargePlane(dst, rect, origin, copy);
        return;
    }
    const QRect local = RectMath::intersected(rect.translated(-origin), m_picture.rect());
    if (local.isEmpty())
        return;
    const auto fromPicture = [&](const QRect& part) {
        if (copy)
            PixelOps::copy(dst, part.translated(origin), m_picture, origin);
        else
            PixelOps::blend(dst, part.translated(origin), m_picture, origin, 256);
    };
    const int side = TileDamage::tileSide;
    const int firstRow = local.top() / side, lastRow = local.bottom() / side;
    const int firstColumn = local.left() / side, lastColumn = local.right() / side;
    bool current = true;
    for (int row = firstRow; row <= lastRow && current; ++row) {
        for (int column = firstColumn; column <= lastColumn && current; ++column)
            current = m_tiles[size_t(row * m_tileColumns + column)] == Picture::current;
    }
    if (current) {
        fromPicture(local);
        return;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRect tile(column * side, row * side, side, side);
            const QRect part = RectMath::intersected(local, tile);
            Picture& state = m_tiles[size_t(row * m_tileColumns + column)];
            if (state == Picture::changedNow) {
                enlargePlane(dst, part.translated(origin), origin, copy);
                continue;
            }
            if (state == Picture::outOfDate) {
                enlargePlane(m_picture, RectMath::intersected(tile, m_picture.rect()), QPoint(), true);
                state = Picture::current;
            }
            fromPicture(part);
        }
    }
}

void SoftPlane::clear(const QRect& rect)
{
    const QRect area = RectMath::intersected(rect, this->rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(m_pixels.begin() + std::ptrdiff_t(size_t(y) * size_t(m_width) + size_t(area.left())), area.width(),
            quint64(0));
}

quint32 SoftPlane::pixel(int x, int y) const
{
    const quint64 p = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
    return to8(lane(p, 0)) | to8(lane(p, 1)) << 8 | to8(lane(p, 2)) << 16 | to8(lane(p, 3)) << 24;
}

#if defined(__x86_64__)
namespace {

__attribute__((target("avx2"))) inline __m256i widen(const quint32* pixels)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)));
}

// Four plane pixels: src (weighted sum of 8-bit values, weights summing to
// 256) over d (16-bit), src faded by fade (of 65535) when faded.
__attribute__((target("avx2"))) void blendRow(
    quint64* out, int count, const quint32* top, const quint32* bottom, const int* weight, bool faded, quint16 fadeBy)
{
    const __m256i weights[4] = {_mm256_set1_epi16(short(weight[0])), _mm256_set1_epi16(short(weight[1])),
        _mm256_set1_epi16(short(weight[2])), _mm256_set1_epi16(short(weight[3]))};
    const __m256i fade = _mm256_set1_epi16(short(fadeBy));
    for (int i = 0; i + 4 <= count; i += 4) {
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(widen(top + i - 1), weights[0]),
                                                 _mm256_mullo_epi16(widen(top + i), weights[1])),
            _mm256_add_epi16(_mm256_mullo_epi16(widen(bottom + i - 1), weights[2]),
                _mm256_mullo_epi16(widen(bottom + i), weights[3])));
        // c * 256 to c * 257: the 16-bit value of c.
        __m256i s = _mm256_add_epi16(sum, _mm256_srli_epi16(sum, 8));
        if (faded)
            s = _mm256_mulhi_epu16(s, fade);
        const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
        auto* at = reinterpret_cast<__m256i*>(out + i);
        const __m256i d = _mm256_loadu_si256(at);
        const __m256i inverse = _mm256_xor_si256(alpha, _mm256_set1_epi16(-1));
        _mm256_storeu_si256(at, _mm256_adds_epu16(s, _mm256_mulhi_epu16(d, inverse)));
    }
}

// A plane row blended between rows a and b (b weighted wy of 256), and
// whether any of it is painted.
__attribute__((target("avx2"))) bool blendRows(quint64* out, int count, const quint64* a, const quint64* b, int wy)
{
    const __m256i wa = _mm256_set1_epi16(short((256 - wy) << 8));
    const __m256i wb = _mm256_set1_epi16(short(wy << 8));
    __m256i any = _mm256_setzero_si256();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i v = wy ? _mm256_add_epi16(_mm256_mulhi_epu16(p, wa), _mm256_mulhi_epu16(q, wb)) : p;
        any = _mm256_or_si256(any, v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
    bool painted = !_mm256_testz_si256(any, any);
    for (; i < count; ++i) {
        quint64 v = 0;
        for (int l = 0; l < 4; ++l)
            v |= quint64((lane(a[i], l) * quint32(256 - wy) + lane(b[i], l) * quint32(wy)) >> 8) << (16 * l);
        out[i] = v;
        painted |= v != 0;
    }
    return painted;
}

// Frame pixels from the horizontal blend of plane pixels (16-bit, weights
// of 65536 in lanes), over or instead of out, four at a time: group g
// reads the four plane pixels from row + bases[g] and picks each pixel's
// left and right neighbour among them (picks[16 g ...]: the 32-bit lanes
// of the left neighbours, then of the right ones).
__attribute__((target("avx2"))) void enlargeRow(quint32* out, int groups, const quint64* row, const int* bases,
    const int* picks, const quint64* leftWeights, const quint64* rightWeights, bool copy)
{
    const __m256i round = _mm256_set1_epi16(128);
    for (int g = 0; g < groups; ++g) {
        const int i = 4 * g;
        const __m256i four = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + bases[g]));
        const auto* pick = reinterpret_cast<const __m256i*>(picks + 16 * g);
        const __m256i l = _mm256_permutevar8x32_epi32(four, _mm256_loadu_si256(pick));
        const __m256i r = _mm256_permutevar8x32_epi32(four, _mm256_loadu_si256(pick + 1));
        const __m256i wl = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(leftWeights + i));
        const __m256i wr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rightWeights + i));
        const __m256i s16 = _mm256_add_epi16(_mm256_mulhi_epu16(l, wl), _mm256_mulhi_epu16(r, wr));
        // To 8 bits: x / 257, rounded.
        const __m256i s
            = _mm256_srli_epi16(_mm256_add_epi16(_mm256_sub_epi16(s16, _mm256_srli_epi16(s16, 8)), round), 8);
        __m256i result = s;
        if (!copy) {
            const __m256i d = widen(out + i);
            const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
            __m256i t = _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha));
            t = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), round), 8);
            result = _mm256_add_epi16(s, t);
        }
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(result, result), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
    }
}

} // namespace
#endif

void SoftPlane::blend(
    const QRect& rect, const QImage& src, const QPointF& at, double opacity, const Resampler::Blocks* blocks)
{
    if (src.isNull() || opacity <= 0 || isNull())
        return;
    const int px = int(std::floor(at.x()));
    const int py = int(std::floor(at.y()));
    const int wx = int(std::lround((at.x() - px) * 256));
    const int wy = int(std::lround((at.y() - py) * 256));
    // Plane pixel x takes src column x - px - 1 with weight wx and column
    // x - px with weight 256 - wx (rows likewise); 256 in all.
    const quint32 wTl = quint32(wx * wy);
    const quint32 wTr = quint32((256 - wx) * wy);
    const quint32 wBl = quint32(wx * (256 - wy));
    const quint32 wBr = quint32((256 - wx) * (256 - wy));
    const QRect covered = RectMath::intersected(
        RectMath::intersected(QRect(px, py, src.width() + 1, src.height() + 1), rect), this->rect());
    if (covered.isEmpty())
        return;
    const quint64 alpha = quint64(std::lround(std::clamp(opacity, 0.0, 1.0) * 65536));
    const int sw = src.width();
    const int sh = src.height();
#if defined(__x86_64__)
    if (PixelOps::hasAvx2()) {
        const int t8 = (wx * wy + 128) >> 8;
        const int r8 = ((256 - wx) * wy + 128) >> 8;
        const int b8 = (wx * (256 - wy) + 128) >> 8;
        const int weights[4] = {t8, r8, b8, 256 - t8 - r8 - b8};
        const auto fade = quint16(std::min<quint64>(alpha, 65535));
        // The source pixels the covered span reads (columns c0 ... c0 + n).
        const int c0 = covered.left() - px - 1;
        const int n = covered.width();
        // Span pixels inFrom ... inTo - 1 read two columns inside the
        // source. On a row whose two source rows are inside too they are
        // read in place; only the pixels on the source's edge, and the rows
        // above and below it, are read through padded copies.
        const int inFrom = std::clamp(-c0, 0, n);
        const int inTo = std::clamp(sw - 1 - c0, inFrom, n);
        const auto srcRows = PixelOps::readableRows(src);
        std::optional<PixelOps::SourceRows> padded;
        const bool painted = blocks && !blocks->full && blocks->fits(src);
        std::pair<int, int> blockRows(-2, -2);
        std::pair<int, int> paintedColumns;
        for (int y = covered.top(); y <= covered.bottom(); ++y) {
            const int sy = y - py;
            const quint32* top;
            const quint32* bottom;
            const bool inPlace = sy >= 1 && sy < sh;
            if (inPlace) {
                top = srcRows[sy - 1] + c0;
                bottom = srcRows[sy] + c0;
            } else {
                if (!padded)
                    padded.emplace(src, c0, n + 1);
                padded->load(sy);
                top = padded->top;
                bottom = padded->bottom;
            }
            // The span pixels whose texels can hold paint: lo ... hi - 1.
            int lo = 0;
            int hi = n;
            if (painted) {
                // The painted columns of the two source rows' rows of
                // blocks, worked out again only where those change.
                const int upper = sy >= 1 ? (sy - 1) / Resampler::blockSide : -1;
                const int lower = sy < sh ? sy / Resampler::blockSide : -1;
                if (upper != blockRows.first || lower != blockRows.second) {
                    blockRows = {upper, lower};
                    paintedColumns = {sw, -1};
                    for (const int r : {upper, lower}) {
                        if (r < 0)
                            continue;
                        for (int k = blocks->runStart[size_t(r)]; k < blocks->runStart[size_t(r) + 1]; ++k) {
                            const auto& [first, last] = blocks->runs[size_t(k)];
                            paintedColumns.first = std::min(paintedColumns.first, first * Resampler::blockSide);
                            paintedColumns.second = std::max(
                                paintedColumns.second, last * Resampler::blockSide + Resampler::blockSide - 1);
                        }
                    }
                }
                // Pixel i reads columns c0 + i and c0 + i + 1.
                lo = std::max(lo, paintedColumns.first - c0 - 1);
                hi = std::min(hi, paintedColumns.second - c0 + 1);
                if (lo >= hi)
                    continue;
            }
            // Groups of four run on past hi where they may (those pixels
            // read only transparent texels), so a row cut short by its
            // blocks takes no more single pixels than a whole one.
            const int limit = inPlace ? inTo : n;
            const int from = std::min(std::max(inPlace ? inFrom : 0, lo), hi);
            int to = from + (hi - from + 3) / 4 * 4;
            if (to > limit)
                to = from + std::max(limit - from, 0) / 4 * 4;
            quint64* out = m_pixels.data() + size_t(y) * size_t(m_width) + size_t(covered.left());
            // Plane pixel covered.left() + i reads span columns i and i + 1.
            blendRow(out + from, to - from, top + from + 1, bottom + from + 1, weights, alpha < 65536, fade);
            // The pixels left over, up to four at a time through copies:
            // the source's texels beyond its edge taken as transparent, and
            // the plane's pixels beyond the span left as they are.
            const auto few = [&](int i, int count) {
                quint32 upper[5] = {};
                quint32 lower[5] = {};
                quint64 pixels[4] = {};
                for (int k = 0; k <= count; ++k) {
                    const int column = c0 + i + k;
                    if (!inPlace || (column >= 0 && column < sw)) {
                        upper[k] = top[i + k];
                        lower[k] = bottom[i + k];
                    }
                }
                std::copy_n(out + i, count, pixels);
                blendRow(pixels, 4, upper + 1, lower + 1, weights, alpha < 65536, fade);
                std::copy_n(pixels, count, out + i);
            };
            for (int i = lo; i < from; i += 4)
                few(i, std::min(4, from - i));
            for (int i = to; i < hi; i += 4)
                few(i, std::min(4, hi - i));
        }
        return;
    }
#endif
#if defined(__SSE2__)
    // Weights in 1/256 (summing to 256), so each weighted sum of 8-bit
    // values fits 16 bits: c * 256, about the 16-bit value c * 257.
    const __m128i weightsTop = _mm_set_epi16(short(wTr >> 8), short(wTr >> 8), short(wTr >> 8), short(wTr >> 8),
        short(wTl >> 8), short(wTl >> 8), short(wTl >> 8), short(wTl >> 8));
    const int bl8 = int(wBl >> 8);
    const int br8 = 256 - int(wTl >> 8) - int(wTr >> 8) - bl8;
    const __m128i weightsBottom
        = _mm_set_epi16(short(br8), short(br8), short(br8), short(br8), short(bl8), short(bl8), short(bl8), short(bl8));
    const bool faded = alpha < 65536;
    const __m128i alpha16 = _mm_set1_epi16(short(quint16(std::min<quint64>(alpha, 65535))));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(-1);
#endif
    const auto srcRows = PixelOps::readableRows(src);
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        const int sy = y - py;
        const quint32* top = sy - 1 >= 0 && sy - 1 < sh ? srcRows[sy - 1] : nullptr;
        const quint32* bottom = sy < sh ? srcRows[sy] : nullptr;
        quint64* out = m_pixels.data() + size_t(y) * size_t(m_width);
        for (int x = covered.left(); x <= covered.right(); ++x) {
            const int sx = x - px;
            const bool hasLeft = sx - 1 >= 0;
            const bool hasRight = sx < sw;
            const quint32 tl = top && hasLeft && wTl ? top[sx - 1] : 0;
            const quint32 tr = top && hasRight && wTr ? top[sx] : 0;
            const quint32 bl = bottom && hasLeft && wBl ? bottom[sx - 1] : 0;
            const quint32 br = bottom && hasRight && wBr ? bottom[sx] : 0;
            if ((tl | tr | bl | br) == 0)
                continue;
#if defined(__SSE2__)
            // Lanes 0-3 the left neighbour's channels, 4-7 the right one's.
            const __m128i upper = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(tl)), zero);
            const __m128i upperPair = _mm_unpacklo_epi64(upper, _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(tr)), zero));
            const __m128i lowerPair = _mm_unpacklo_epi64(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(bl)), zero),
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(br)), zero));
            __m128i sum
                = _mm_add_epi16(_mm_mullo_epi16(upperPair, weightsTop), _mm_mullo_epi16(lowerPair, weightsBottom));
            sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
            // c * 256 to c * 257.
            __m128i s16 = _mm_add_epi16(sum, _mm_srli_epi16(sum, 8));
            if (faded)
                s16 = _mm_mulhi_epu16(s16, alpha16);
            const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + x));
            const __m128i sa = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i inverse = _mm_sub_epi16(ones, sa);
            const __m128i result = _mm_adds_epu16(s16, _mm_mulhi_epu16(d, inverse));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), result);
#else
            quint32 s[4];
            for (int c = 0; c < 4; ++c) {
                const int shift = 8 * c;
                // Up to 255 * 65536; to 16 bits (times 257 / 65536).
                const quint64 sum = quint64((tl >> shift) & 0xff) * wTl + quint64((tr >> shift) & 0xff) * wTr
                    + quint64((bl >> shift) & 0xff) * wBl + quint64((br >> shift) & 0xff) * wBr;
                const quint64 v16 = (sum * 257 + 32768) >> 16;
                s[c] = quint32((v16 * alpha + 32768) >> 16);
            }
            const quint64 d = out[x];
            const quint64 inverse = 65535 - s[3];
            quint64 result = 0;
            for (int c = 0; c < 4; ++c)
                result |= quint64(std::min<quint32>(s[c] + div65535(lane(d, c) * inverse), 65535)) << (16 * c);
            out[x] = result;
#endif
        }
    }
}

void SoftPlane::enlargePlane(QImage& dst, const QRect& rect, const QPoint& origin, bool copy) const
{
    const QRect area = RectMath::intersected(rect, dst.rect());
    if (area.isEmpty() || isNull())
        return;
    const auto dstRows = PixelOps::writableRows(dst);
    const int k = m_factor;
    // Plane coordinate of destination pixel X (relative to the origin), in
    // steps of 1/(2k): (2X + 1 - k) / (2k); index and 8-bit weight.
    const auto split = [k](int X, int limit, int& i0, int& i1, int& w) {
        const int num = 2 * X + 1 - k;
        const int den = 2 * k;
        const int i = num >= 0 ? num / den : -((-num + den - 1) / den);
        w = (num - i * den) * 256 / den;
        i0 = std::clamp(i, 0, limit - 1);
        i1 = std::clamp(i + 1, 0, limit - 1);
        if (i0 == i1)
            w = 0;
    };
    int c0, c1, unused0, unused1;
    split(area.left() - origin.x(), m_inWidth, c0, unused0, unused1);
    split(area.right() - origin.x(), m_inWidth, unused0, c1, unused1);
    const int columns = c1 - c0 + 1;
    // One vertically blended plane row: four 16-bit channels per pixel.
    // Scratch rows kept from call to call: a frame enlarges many small
    // rectangles.
    thread_local std::vector<quint64> row;
    thread_local std::vector<int> xi;
    thread_local std::vector<int> xw;
    // Room past the last column: four plane pixels are read at a time.
    row.resize(size_t(columns) + 4);
    xi.resize(size_t(area.width()));
    xw.resize(size_t(area.width()));
    // split() for X, X + 1, ...: the position steps by 2 of 2k each time,
    // so the pixels of a rectangle need no division each (a frame has
    // hundreds of rectangles, and this was a good part of their cost).
    thread_local std::vector<int> stepWeights;
    stepWeights.resize(size_t(2 * k));
    for (int r = 0; r < 2 * k; ++r)
        stepWeights[size_t(r)] = r * 256 / (2 * k);
    const auto walk = [k](int X, int count, int limit, auto&& each) {
        const int den = 2 * k;
        const int num = 2 * X + 1 - k;
        int i = num >= 0 ? num / den : -((-num + den - 1) / den);
        int rem = num - i * den;
        for (int n = 0; n < count; ++n) {
            const int i0 = std::clamp(i, 0, limit - 1);
            const int i1 = std::clamp(i + 1, 0, limit - 1);
            each(n, i0, i1, i0 == i1 ? 0 : stepWeights[size_t(rem)]);
            rem += 2;
            if (rem >= den) {
                rem -= den;
                ++i;
            }
        }
    };
    walk(area.left() - origin.x(), area.width(), m_inWidth, [&](int n, int i0, int, int w) {
        xi[size_t(n)] = i0 - c0;
        xw[size_t(n)] = w;
    });
    thread_local std::vector<int> yr0, yr1, yw;
    yr0.resize(size_t(area.height()));
    yr1.resize(yr0.size());
    yw.resize(yr0.size());
    walk(area.top() - origin.y(), area.height(), m_inHeight, [&](int n, int i0, int i1, int w) {
        yr0[size_t(n)] = i0;
        yr1[size_t(n)] = i1;
        yw[size_t(n)] = w;
    });
#if defined(__x86_64__)
    // Per frame pixel: its two plane neighbours and their weights, spread
    // over the four channels' lanes.
    const bool avx2 = PixelOps::hasAvx2();
    int groups = avx2 ? area.width() / 4 : 0;
    thread_local std::vector<quint64> leftWeights, rightWeights;
    thread_local std::vector<int> bases, picks;
    leftWeights.resize(size_t(groups) * 4);
    rightWeights.resize(leftWeights.size());
    bases.resize(size_t(groups));
    picks.resize(size_t(groups) * 16);
    for (int g = 0; g < groups; ++g) {
        // Four neighbouring frame pixels lie between at most three plane
        // pixels when the plane is at least half the frame's resolution.
        const int base = xi[size_t(4 * g)];
        bases[size_t(g)] = base;
        int* pick = picks.data() + 16 * g;
        for (int j = 0; j < 4; ++j) {
            const size_t n = size_t(4 * g + j);
            const int at = xi[n] - base;
            if (at < 0 || at > 2)
                groups = 0;
            const int next = xw[n] ? at + 1 : at;
            pick[2 * j] = 2 * at;
            pick[2 * j + 1] = 2 * at + 1;
            pick[8 + 2 * j] = 2 * next;
            pick[8 + 2 * j + 1] = 2 * next + 1;
            const quint64 r = quint64(xw[n]) << 8;
            const quint64 l = xw[n] ? 65536 - r : 65535;
            leftWeights[n] = l * 0x0001000100010001ULL;
            rightWeights[n] = r * 0x0001000100010001ULL;
        }
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
#endif
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const size_t ny = size_t(y - area.top());
        const int r0 = yr0[ny];
        const int r1 = yr1[ny];
        const int wy = yw[ny];
        const quint64* a = m_pixels.data() + size_t(r0) * size_t(m_width) + size_t(c0);
        const quint64* b = m_pixels.data() + size_t(r1) * size_t(m_width) + size_t(c0);
        bool any = false;
#if defined(__x86_64__)
        if (avx2) {
            any = blendRows(row.data(), columns, a, b, r0 == r1 ? 0 : wy);
        } else
#endif
        {
            for (int c = 0; c < columns; ++c) {
                const quint64 p = a[c];
                const quint64 q = b[c];
                any |= (p | q) != 0;
                quint64 v = 0;
                for (int l = 0; l < 4; ++l)
                    v |= quint64((lane(p, l) * quint32(256 - wy) + lane(q, l) * quint32(wy) + 128) >> 8) << (16 * l);
                row[size_t(c)] = v;
            }
        }
        std::fill(row.begin() + columns, row.end(), row[size_t(columns) - 1]);
        if (!any && !copy)
            continue; // nothing of the plane on this row
        quint32* out = dstRows[y];
        int start = area.left();
#if defined(__x86_64__)
        if (avx2) {
            enlargeRow(out + area.left(), groups, row.data(), bases.data(), picks.data(), leftWeights.data(),
                rightWeights.data(), copy);
            start = area.left() + 4 * groups;
        }
#endif
        for (int x = start; x <= area.right(); ++x) {
            const size_t n = size_t(x - area.left());
            const quint64 left = row[size_t(xi[n])];
            const quint32 w = quint32(xw[n]);
            const quint64 right = w ? row[size_t(xi[n]) + 1] : left;
#if defined(__SSE2__)
            __m128i s16 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&left));
            if (w) {
                // (l * (256 - w) + r * w) / 256 through the high halves of
                // 16-bit products with weights scaled to 16 bits.
                const __m128i r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&right));
                s16 = _mm_add_epi16(_mm_mulhi_epu16(s16, _mm_set1_epi16(short((256 - w) << 8))),
                    _mm_mulhi_epu16(r, _mm_set1_epi16(short(w << 8))));
            }
            // To 8 bits: x / 257, rounded.
            const __m128i s8 = _mm_srli_epi16(_mm_add_epi16(_mm_sub_epi16(s16, _mm_srli_epi16(s16, 8)), round), 8);
            if (copy) {
                out[x] = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(s8, zero)));
                continue;
            }
            if (_mm_cvtsi128_si64(s8) == 0)
                continue;
            const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(out[x])), zero);
            const __m128i inverse = _mm_sub_epi16(full, _mm_shufflelo_epi16(s8, _MM_SHUFFLE(3, 3, 3, 3)));
            __m128i t = _mm_mullo_epi16(d, inverse);
            t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), round), 8);
            out[x] = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(s8, t), zero)));
#else
            quint32 s[4];
            for (int c = 0; c < 4; ++c)
                s[c] = to8((lane(left, c) * (256 - w) + lane(right, c) * w + 128) >> 8);
            if (copy) {
                out[x] = s[0] | s[1] << 8 | s[2] << 16 | s[3] << 24;
                continue;
            }
            if (s[3] == 0 && (s[0] | s[1] | s[2]) == 0)
                continue;
            const quint32 d = out[x];
            const quint32 inverse = 255 - s[3];
            quint32 result = 0;
            for (int c = 0; c < 4; ++c) {
                const quint32 t = ((d >> (8 * c)) & 0xff) * inverse;
                result |= std::min<quint32>(s[c] + ((t + (t >> 8) + 0x80) >> 8), 255) << (8 * c);
            }
            out[x] = result;
#endif
        }
    }
}
