#pragma once

#include <QtGlobal>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The roundings of a premultiplied pixel scaled by a byte and of a
// bilinear sample, shared by the compositor's pixel loops, the resampler
// and the direct stroke, so all of them blend and filter alike.
namespace PixelMath {

// x * a / 255 on all four channels at once (a in 0...255), rounded the way
// the raster engine rounds, so our blends match its own.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

#if defined(__x86_64__)
// Eight pixels times a per-channel factor (0...255 in both 16-bit lanes
// of each pixel), as byteMul: red/blue and alpha/green in separate lanes.
__attribute__((target("avx2"))) inline __m256i byteMul8(__m256i x, __m256i factor)
{
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(x, low), factor);
    __m256i ag = _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(x, 8), low), factor);
    rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
    ag = _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half);
    return _mm256_or_si256(rb, _mm256_andnot_si256(low, ag));
}

// Eight bilinear samples at full opacity: red/blue and alpha/green in
// separate 16-bit lanes, the same sums and roundings as the blends take.
__attribute__((target("avx2"))) inline __m256i sample8(
    __m256i a, __m256i b, __m256i c, __m256i d, __m256i wTl, __m256i wTr, __m256i wBl, __m256i wBr)
{
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i rb = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, low), wTl),
                                            _mm256_mullo_epi16(_mm256_and_si256(b, low), wTr)),
        _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_and_si256(c, low), wBl), _mm256_mullo_epi16(_mm256_and_si256(d, low), wBr)));
    const __m256i ag
        = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(a, 8), low), wTl),
                               _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(b, 8), low), wTr)),
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(c, 8), low), wBl),
                _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(d, 8), low), wBr)));
    return _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(low, ag));
}
#endif

} // namespace PixelMath
