// JFIF colour conversion of rows read straight through the buffer, eight
// pixels per step with AVX-512: the expressions of the portable code, in its
// order, truncated the same way.
#if defined(__GNUC__) && defined(__x86_64__)
#include "jpeg_target_avx512.h"

#include "jpeg_colour_simd.h"
#include "jpeg_internal.h"

namespace {

inline __m512d Channel(__m256i windows, __m256i order) {
    return _mm512_cvtepi32_pd(_mm256_shuffle_epi8(windows, order));
}

inline void StoreBytes(__m512d value, BYTE* out) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm256_cvtepi32_epi8(_mm512_cvttpd_epi32(value)));
}

inline bool Inside(const BYTE* window, const BYTE* begin, const BYTE* end) {
    return window >= begin && end - window >= 16;
}

}  // namespace

DWORD JpegConvertRunAvx512(const BYTE* first, ptrdiff_t step, DWORD count, const BYTE* begin,
                           const BYTE* end, BYTE* y, BYTE* cb, BYTE* cr) {
    // Two windows of 16 bytes, one for each four pixels, laid out as in the
    // AVX2 code; bytes of no pixel are read but not used.
    bool forwards = step > 0;
    ptrdiff_t lead = forwards ? 0 : 9;
    const __m256i blue =
        forwards ? _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1, 0,
                                    -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1)
                 : _mm256_setr_epi8(9, -1, -1, -1, 6, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1, 9,
                                    -1, -1, -1, 6, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i green = _mm256_add_epi8(blue, one), red = _mm256_add_epi8(green, one);
    DWORD done = 0;
    for (const BYTE* p = first; done + 8 <= count; done += 8, p += 8 * step) {
        const BYTE* low = p - lead;
        const BYTE* high = low + 4 * step;
        if (!Inside(low, begin, end) || !Inside(high, begin, end)) break;
        __m256i windows = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
        __m512d b = Channel(windows, blue), g = Channel(windows, green), r = Channel(windows, red);
        Ycc<__v8df> ycc = ConvertJfif(__v8df(r), __v8df(g), __v8df(b));
        StoreBytes(__m512d(ycc.y), y + done);
        StoreBytes(__m512d(ycc.cb), cb + done);
        StoreBytes(__m512d(ycc.cr), cr + done);
    }
    return done;
}

#endif
