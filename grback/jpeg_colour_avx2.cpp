// JFIF colour conversion of rows read straight through the buffer, four
// pixels per step with AVX2: the same double-precision expressions as the
// portable code, evaluated in the same order and truncated the same way.
#if defined(__GNUC__) && defined(__x86_64__)
#pragma GCC target("avx2")
#pragma GCC optimize("fp-contract=off")

#include <immintrin.h>

#include "jpeg_internal.h"

namespace {

// Four truncated results (0..255) to four bytes.
inline void StoreBytes(__m128i values, BYTE* out) {
    __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(values, values), values);
    int word = _mm_cvtsi128_si32(bytes);
    __builtin_memcpy(out, &word, 4);
}

inline __m256d Channel(__m128i window, __m128i order) {
    return _mm256_cvtepi32_pd(_mm_shuffle_epi8(window, order));
}

}  // namespace

DWORD JpegConvertRunAvx2(const BYTE* first, ptrdiff_t step, DWORD count, const BYTE* begin, const BYTE* end,
                         BYTE* y, BYTE* cb, BYTE* cr) {
    // The 16 bytes read for four pixels: from the first on when the row runs
    // forwards, from the fourth on when it runs backwards. Bytes that belong
    // to no pixel of the four are read but not used, so the window only has
    // to stay inside the buffer.
    bool forwards = step > 0;
    ptrdiff_t lead = forwards ? 0 : 9;
    const __m128i blue = forwards ? _mm_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1)
                                  : _mm_setr_epi8(9, -1, -1, -1, 6, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1);
    const __m128i one = _mm_setr_epi8(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0);
    const __m128i green = _mm_add_epi8(blue, one), red = _mm_add_epi8(green, one);
    const __m256d kYr = _mm256_set1_pd(0.299), kYg = _mm256_set1_pd(0.587), kYb = _mm256_set1_pd(0.114);
    const __m256d kCbR = _mm256_set1_pd(0.1687), kCbG = _mm256_set1_pd(0.3313), kHalf = _mm256_set1_pd(0.5);
    const __m256d kCrG = _mm256_set1_pd(0.4187), kCrB = _mm256_set1_pd(0.0813), k128 = _mm256_set1_pd(128);
    DWORD done = 0;
    for (const BYTE* p = first; done + 4 <= count; done += 4, p += 4 * step) {
        const BYTE* window = p - lead;
        if (window < begin || end - window < 16) break;
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
        __m256d b = Channel(bytes, blue), g = Channel(bytes, green), r = Channel(bytes, red);
        __m256d luma = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(kYr, r), _mm256_mul_pd(kYg, g)), _mm256_mul_pd(kYb, b));
        __m256d blueDiff = _mm256_add_pd(
            _mm256_sub_pd(_mm256_mul_pd(kHalf, b), _mm256_add_pd(_mm256_mul_pd(kCbR, r), _mm256_mul_pd(kCbG, g))), k128);
        __m256d redDiff = _mm256_add_pd(
            _mm256_sub_pd(_mm256_sub_pd(_mm256_mul_pd(kHalf, r), _mm256_mul_pd(kCrG, g)), _mm256_mul_pd(kCrB, b)), k128);
        StoreBytes(_mm256_cvttpd_epi32(luma), y + done);
        StoreBytes(_mm256_cvttpd_epi32(blueDiff), cb + done);
        StoreBytes(_mm256_cvttpd_epi32(redDiff), cr + done);
    }
    return done;
}

#endif
