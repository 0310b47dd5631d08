// Finding the first and last texels of a row that are not 0, four at a time: how the cut and
// the texture measure find a piece's content without testing every texel.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace texel_scan {

// The first texel of row[from .. to) that is not 0, or `to`.
inline int FirstNonZero(const uint32_t* row, int from, int to) {
    int x = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= to; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) != 0xFFFF) break;
    }
#endif
    while (x < to && row[x] == 0) ++x;
    return x;
}

// The last texel of row[from .. to) that is not 0, or from - 1.
inline int LastNonZero(const uint32_t* row, int from, int to) {
    int x = to;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x - 4 >= from; x -= 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 4));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) != 0xFFFF) break;
    }
#endif
    while (x > from && row[x - 1] == 0) --x;
    return x - 1;
}

}  // namespace texel_scan
