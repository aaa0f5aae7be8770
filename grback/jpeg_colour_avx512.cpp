// JFIF colour conversion of rows read straight through the buffer, eight
// pixels per step with AVX-512: the expressions of the portable code, in its
// order, truncated the same way.
#if defined(__GNUC__) && defined(__x86_64__)
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl")
#pragma GCC optimize("fp-contract=off")
// The compiler's own AVX-512 header leaves its "undefined" vectors
// uninitialised on purpose, which this warning reports in every intrinsic.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include "jpeg_internal.h"

namespace {

inline __m512d Channel(__m256i windows, __m256i order) {
    return _mm512_cvtepi32_pd(_mm256_shuffle_epi8(windows, order));
}

inline void StoreBytes(__m512d value, BYTE* out) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_cvtepi32_epi8(_mm512_cvttpd_epi32(value)));
}

inline bool Inside(const BYTE* window, const BYTE* begin, const BYTE* end) {
    return window >= begin && end - window >= 16;
}

}  // namespace

DWORD JpegConvertRunAvx512(const BYTE* first, ptrdiff_t step, DWORD count, const BYTE* begin, const BYTE* end,
                           BYTE* y, BYTE* cb, BYTE* cr) {
    // Two windows of 16 bytes, one for each four pixels, laid out as in the
    // AVX2 code; bytes of no pixel are read but not used.
    bool forwards = step > 0;
    ptrdiff_t lead = forwards ? 0 : 9;
    const __m256i blue = forwards ? _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1, 0, -1,
                                                     -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1)
                                  : _mm256_setr_epi8(9, -1, -1, -1, 6, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1, 9, -1,
                                                     -1, -1, 6, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i green = _mm256_add_epi8(blue, one), red = _mm256_add_epi8(green, one);
    const __m512d kYr = _mm512_set1_pd(0.299), kYg = _mm512_set1_pd(0.587), kYb = _mm512_set1_pd(0.114);
    const __m512d kCbR = _mm512_set1_pd(0.1687), kCbG = _mm512_set1_pd(0.3313), kHalf = _mm512_set1_pd(0.5);
    const __m512d kCrG = _mm512_set1_pd(0.4187), kCrB = _mm512_set1_pd(0.0813), k128 = _mm512_set1_pd(128);
    DWORD done = 0;
    for (const BYTE* p = first; done + 8 <= count; done += 8, p += 8 * step) {
        const BYTE* low = p - lead;
        const BYTE* high = low + 4 * step;
        if (!Inside(low, begin, end) || !Inside(high, begin, end)) break;
        __m256i windows = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
        __m512d b = Channel(windows, blue), g = Channel(windows, green), r = Channel(windows, red);
        __m512d luma = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(kYr, r), _mm512_mul_pd(kYg, g)), _mm512_mul_pd(kYb, b));
        __m512d blueDiff = _mm512_add_pd(
            _mm512_sub_pd(_mm512_mul_pd(kHalf, b), _mm512_add_pd(_mm512_mul_pd(kCbR, r), _mm512_mul_pd(kCbG, g))), k128);
        __m512d redDiff = _mm512_add_pd(
            _mm512_sub_pd(_mm512_sub_pd(_mm512_mul_pd(kHalf, r), _mm512_mul_pd(kCrG, g)), _mm512_mul_pd(kCrB, b)), k128);
        StoreBytes(luma, y + done);
        StoreBytes(blueDiff, cb + done);
        StoreBytes(redDiff, cr + done);
    }
    return done;
}

#endif
