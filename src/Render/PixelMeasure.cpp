#include "Render/PixelOps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// How rough an image's pixels are, for the change tracker: apart from the
// pixel loops, which it shares nothing with.
namespace PixelOps {

namespace {

#if defined(__x86_64__)
// The same measure for cells of 32 pixels, whose 4 x 4 squares are 8 pixels
// wide: one square of a row is one vector of 32 bytes. Each square gathers
// its largest values over its 8 rows in vectors and is folded once; the
// steps are taken in bytes, the curvature in 16 bits (it reaches 510).
__attribute__((target("avx2"))) int largestByte(__m256i v)
{
    __m128i m = _mm_max_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
    m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
    return _mm_cvtsi128_si32(m) & 0xff;
}

__attribute__((target("avx2"))) int largestWord(__m256i v)
{
    __m128i m = _mm_max_epu16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_max_epu16(m, _mm_srli_si128(m, 8));
    m = _mm_max_epu16(m, _mm_srli_si128(m, 4));
    m = _mm_max_epu16(m, _mm_srli_si128(m, 2));
    return _mm_cvtsi128_si32(m) & 0xffff;
}

__attribute__((target("avx2"))) inline __m256i difference(__m256i a, __m256i b)
{
    return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a));
}

// |a - 2v + b| of the low or high 16 bytes, as 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i bend(__m256i a, __m256i v, __m256i b, bool high)
{
    const __m256i zero = _mm256_setzero_si256();
    const auto wide = [&](__m256i x) __attribute__((target("avx2")))
    {
        return high ? _mm256_unpackhi_epi8(x, zero) : _mm256_unpacklo_epi8(x, zero);
    };
    const __m256i w = wide(v);
    return _mm256_abs_epi16(_mm256_sub_epi16(_mm256_add_epi16(wide(a), wide(b)), _mm256_add_epi16(w, w)));
}

__attribute__((target("avx2"))) std::vector<Roughness> measureCells32(const QImage& image)
{
    constexpr int side = 32;
    constexpr int square = 8;
    const int w = image.width();
    const int h = image.height();
    const int columns = (w + side - 1) / side;
    const int rows = (h + side - 1) / side;
    std::vector<Roughness> cells(size_t(columns) * size_t(rows));
    if (w <= 0 || h <= 0)
        return cells;
    // Rows copied between transparent margins, so the neighbours of the
    // outermost pixels read as transparent and the last square of a row may
    // read past its end.
    constexpr int margin = 32;
    const size_t length = size_t(margin) + size_t(w) * 4 + 96;
    std::vector<uchar> buffers(3 * length, 0);
    uchar* above = buffers.data();
    uchar* here = above + length;
    uchar* below = here + length;
    const auto load = [&](int y, uchar* out) {
        if (y < h)
            std::memcpy(out + margin, image.constScanLine(y), size_t(w) * 4);
        else
            std::memset(out + margin, 0, size_t(w) * 4);
    };
    load(0, here);
    const int squares = columns * 4;
    // Per square of the current row of squares, four vectors: largest
    // value, steps along a row and down a column, curvature (kept unaligned,
    // as plain bytes).
    constexpr size_t gatheredSize = 4 * 32;
    std::vector<uchar> gathered(size_t(squares) * gatheredSize, 0);
    const auto gatheredAt = [&](int s, int k) {
        return reinterpret_cast<__m256i*>(gathered.data() + size_t(s) * gatheredSize + size_t(k) * 32);
    };
    // The last square of a row with pixels, and the lanes of it that hold
    // them (in 16 bits, the low and high halves of each 16 bytes apart).
    const int lastSquare = (w - 1) / square;
    const int lastBytes = (w - lastSquare * square) * 4;
    const __m256i byteLanes = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
        21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i lowLanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
    const __m256i highLanes = _mm256_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i lastByteMask = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(lastBytes)), byteLanes);
    const __m256i lastLowMask = _mm256_cmpgt_epi16(_mm256_set1_epi16(short(lastBytes)), lowLanes);
    const __m256i lastHighMask = _mm256_cmpgt_epi16(_mm256_set1_epi16(short(lastBytes)), highLanes);
    for (int y = 0; y < h; ++y) {
        load(y + 1, below);
        for (int s = 0; s <= lastSquare; ++s) {
            const int at = margin + s * square * 4;
            const auto read = [&](const uchar* row, int offset) __attribute__((target("avx2")))
            {
                return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + at + offset));
            };
            const __m256i v = read(here, 0), left = read(here, -4), right = read(here, 4);
            const __m256i u = read(above, 0), d = read(below, 0);
            __m256i stepX = _mm256_max_epu8(difference(right, v), difference(v, left));
            __m256i stepY = _mm256_max_epu8(difference(d, v), difference(v, u));
            __m256i value = v;
            __m256i curveLow = _mm256_max_epu16(bend(left, v, right, false), bend(u, v, d, false));
            __m256i curveHigh = _mm256_max_epu16(bend(left, v, right, true), bend(u, v, d, true));
            if (s == lastSquare && lastBytes < 32) {
                // Past the row's end: no pixels, though their neighbours are.
                value = _mm256_and_si256(value, lastByteMask);
                stepX = _mm256_and_si256(stepX, lastByteMask);
                stepY = _mm256_and_si256(stepY, lastByteMask);
                curveLow = _mm256_and_si256(curveLow, lastLowMask);
                curveHigh = _mm256_and_si256(curveHigh, lastHighMask);
            }
            const __m256i curve = _mm256_max_epu16(curveLow, curveHigh);
            const auto gather = [&](int k, __m256i x, bool words) __attribute__((target("avx2")))
            {
                __m256i* slot = gatheredAt(s, k);
                const __m256i was = _mm256_loadu_si256(slot);
                _mm256_storeu_si256(slot, words ? _mm256_max_epu16(was, x) : _mm256_max_epu8(was, x));
            };
            gather(0, value, false);
            gather(1, stepX, false);
            gather(2, stepY, false);
            gather(3, curve, true);
        }
        if (y % square == square - 1 || y == h - 1) {
            Roughness* cellRow = &cells[size_t(y / side) * size_t(columns)];
            const int squareRow = (y % side) / square;
            for (int s = 0; s <= lastSquare; ++s) {
                const auto gatheredOf = [&](int k) __attribute__((target("avx2")))
                {
                    return _mm256_loadu_si256(gatheredAt(s, k));
                };
                Roughness& cell = cellRow[s / 4];
                const int stepX = largestByte(gatheredOf(1));
                const int stepY = largestByte(gatheredOf(2));
                const auto bit = quint16(1u << (4 * squareRow + s % 4));
                cell.maxValue = std::max(cell.maxValue, largestByte(gatheredOf(0)));
                cell.slopeX = std::max(cell.slopeX, stepX);
                cell.slopeY = std::max(cell.slopeY, stepY);
                cell.curvature = std::max(cell.curvature, largestWord(gatheredOf(3)));
                if (stepX > 0)
                    cell.stepsX |= bit;
                if (stepY > 0)
                    cell.stepsY |= bit;
            }
            std::fill(gathered.begin(), gathered.end(), uchar(0));
        }
        std::swap(above, here);
        std::swap(here, below);
    }
    return cells;
}
#endif

std::vector<Roughness> measureCellsScalar(const QImage& image, int cellSide)
{
    // Byte by byte over the rows (each channel against the same channel of
    // its neighbours), so the compiler can run it many bytes at a time.
    const int w = image.width();
    const int h = image.height();
    const int columns = (w + cellSide - 1) / cellSide;
    const int rows = (h + cellSide - 1) / cellSide;
    std::vector<Roughness> cells(size_t(columns) * size_t(rows));
    if (w <= 0 || h <= 0)
        return cells;
    const size_t stride = size_t(w) * 4 + 8;
    std::vector<int> above(stride, 0), here(stride, 0), below(stride, 0);
    // Rows as ints with a transparent pixel of margin at each end.
    const auto load = [&](int y, std::vector<int>& out) {
        if (y < 0 || y >= h) {
            std::fill(out.begin(), out.end(), 0);
            return;
        }
        const uchar* row = image.constScanLine(y);
        for (int i = 0; i < w * 4; ++i)
            out[size_t(i) + 4] = row[i];
    };
    load(0, here);
    // Each cell in 4 x 4 squares, to say where in it the steps lie.
    const int square = std::max(cellSide / 4, 1);
    for (int y = 0; y < h; ++y) {
        load(y + 1, below);
        Roughness* cellRow = &cells[size_t(y / cellSide) * size_t(columns)];
        const int squareRow = std::min((y % cellSide) / square, 3);
        for (int c = 0; c < columns; ++c) {
            Roughness& cell = cellRow[c];
            const int end = std::min((c + 1) * cellSide, w);
            for (int q = 0; q < 4; ++q) {
                const int from = 4 + (c * cellSide + q * square) * 4;
                const int to = q == 3 ? 4 + end * 4 : std::min(from + square * 4, 4 + end * 4);
                int maxValue = 0, slopeX = 0, slopeY = 0, curvature = 0;
                for (int i = from; i < to; ++i) {
                    const int v = here[size_t(i)];
                    const int left = here[size_t(i) - 4];
                    const int right = here[size_t(i) + 4];
                    const int up = above[size_t(i)];
                    const int down = below[size_t(i)];
                    maxValue = std::max(maxValue, v);
                    slopeX = std::max(slopeX, std::max(std::abs(right - v), std::abs(v - left)));
                    slopeY = std::max(slopeY, std::max(std::abs(down - v), std::abs(v - up)));
                    curvature
                        = std::max(curvature, std::max(std::abs(left - 2 * v + right), std::abs(up - 2 * v + down)));
                }
                const auto bit = quint16(1u << (4 * squareRow + q));
                cell.maxValue = std::max(cell.maxValue, maxValue);
                cell.slopeX = std::max(cell.slopeX, slopeX);
                cell.slopeY = std::max(cell.slopeY, slopeY);
                cell.curvature = std::max(cell.curvature, curvature);
                if (slopeX > 0)
                    cell.stepsX |= bit;
                if (slopeY > 0)
                    cell.stepsY |= bit;
            }
        }
        std::swap(above, here);
        std::swap(here, below);
    }
    return cells;
}

} // namespace

std::vector<Roughness> measureCells(const QImage& image, int cellSide, bool vectors)
{
#if defined(__x86_64__)
    if (vectors && cellSide == 32 && image.depth() == 32 && hasAvx2())
        return measureCells32(image);
#endif
    return measureCellsScalar(image, cellSide);
}

Roughness measure(const QImage& image)
{
    Roughness whole;
    for (const Roughness& cell : measureCells(image, std::max(image.width(), 1))) {
        whole.maxValue = std::max(whole.maxValue, cell.maxValue);
        whole.curvature = std::max(whole.curvature, cell.curvature);
        whole.slopeX = std::max(whole.slopeX, cell.slopeX);
        whole.slopeY = std::max(whole.slopeY, cell.slopeY);
    }
    return whole;
}

} // namespace PixelOps
