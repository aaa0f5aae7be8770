// JFIF colour conversion of rows read straight through the buffer, four
// pixels per step with AVX2: the same double-precision expressions as the
// portable code, evaluated in the same order and truncated the same way.
#if defined(__GNUC__) && defined(__x86_64__)
#pragma GCC target("avx2")
#pragma GCC optimize("fp-contract=off")

#include <immintrin.h>

#include "jpeg_colour_simd.h"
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

DWORD JpegConvertRunAvx2(const BYTE* first, ptrdiff_t step, DWORD count, const BYTE* begin,
                         const BYTE* end, BYTE* y, BYTE* cb, BYTE* cr) {
    // The 16 bytes read for four pixels: from the first on when the row runs
    // forwards, from the fourth on when it runs backwards. Bytes that belong
    // to no pixel of the four are read but not used, so the window only has
    // to stay inside the buffer.
    bool forwards = step > 0;
    ptrdiff_t lead = forwards ? 0 : 9;
    const __m128i blue =
        forwards ? _mm_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1)
                 : _mm_setr_epi8(9, -1, -1, -1, 6, -1, -1, -1, 3, -1, -1, -1, 0, -1, -1, -1);
    const __m128i one = _mm_setr_epi8(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0);
    const __m128i green = _mm_add_epi8(blue, one), red = _mm_add_epi8(green, one);
    DWORD done = 0;
    for (const BYTE* p = first; done + 4 <= count; done += 4, p += 4 * step) {
        const BYTE* window = p - lead;
        if (window < begin || end - window < 16) break;
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
        __m256d b = Channel(bytes, blue), g = Channel(bytes, green), r = Channel(bytes, red);
        Ycc<__v4df> ycc = ConvertJfif(__v4df(r), __v4df(g), __v4df(b));
        StoreBytes(_mm256_cvttpd_epi32(__m256d(ycc.y)), y + done);
        StoreBytes(_mm256_cvttpd_epi32(__m256d(ycc.cb)), cb + done);
        StoreBytes(_mm256_cvttpd_epi32(__m256d(ycc.cr)), cr + done);
    }
    return done;
}

#endif
