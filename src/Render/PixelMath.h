#pragma once

#include <QtGlobal>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The one rounding of a premultiplied pixel scaled by a byte, shared by the
// compositor's pixel loops and the direct stroke so both blend as the raster
// engine's own fills do.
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
#endif

} // namespace PixelMath
