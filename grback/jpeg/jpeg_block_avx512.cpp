// The block transform with AVX-512, eight doubles per register: one register
// per row or column of the block. Same operations and order as the portable
// code, multiplies and adds kept apart.
#if defined(__GNUC__) && defined(__x86_64__)
#include "jpeg_target_avx512.h"

#include "jpeg_dct.h"
#include "jpeg_tables.h"
#include "jpeg_block_simd.h"

namespace {

// Sixteen bytes (two columns of eight samples) to two vectors of doubles.
inline void Widen(__m128i bytes, __v8df* first, __v8df* second) {
    __m512i words = _mm512_cvtepi8_epi32(bytes);
    *first = __v8df(_mm512_cvtepi32_pd(_mm512_castsi512_si256(words)));
    *second = __v8df(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(words, 1)));
}

// column[c] holds column c of the block, each sample less 128.
inline void LoadColumns(const BYTE* plane, DWORD stride, __v8df column[8]) {
    ColumnBytes bytes = TransposeBytes(plane, stride);
    Widen(_mm_unpacklo_epi32(bytes.top0, bytes.bottom0), &column[0], &column[1]);
    Widen(_mm_unpackhi_epi32(bytes.top0, bytes.bottom0), &column[2], &column[3]);
    Widen(_mm_unpacklo_epi32(bytes.top4, bytes.bottom4), &column[4], &column[5]);
    Widen(_mm_unpackhi_epi32(bytes.top4, bytes.bottom4), &column[6], &column[7]);
}

// 8 x 8 transpose: pairs within 128-bit lanes, then lanes in two steps.
inline void Transpose8(__v8df v[8]) {
    __m512d t[8], u[8];
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = _mm512_unpacklo_pd(__m512d(v[2 * i]), __m512d(v[2 * i + 1]));
        t[2 * i + 1] = _mm512_unpackhi_pd(__m512d(v[2 * i]), __m512d(v[2 * i + 1]));
    }
    // u[0] = elements 0 and 4 of rows 0-3, u[1] = 2 and 6, u[2] = 1 and 5,
    // u[3] = 3 and 7; u[4..7] the same for rows 4-7.
    for (int h = 0; h < 2; ++h) {
        u[4 * h] = _mm512_shuffle_f64x2(t[4 * h], t[4 * h + 2], 0x88);
        u[4 * h + 1] = _mm512_shuffle_f64x2(t[4 * h], t[4 * h + 2], 0xDD);
        u[4 * h + 2] = _mm512_shuffle_f64x2(t[4 * h + 1], t[4 * h + 3], 0x88);
        u[4 * h + 3] = _mm512_shuffle_f64x2(t[4 * h + 1], t[4 * h + 3], 0xDD);
    }
    static const int kElements[4][2] = {{0, 4}, {2, 6}, {1, 5}, {3, 7}};
    for (int i = 0; i < 4; ++i) {
        v[kElements[i][0]] = __v8df(_mm512_shuffle_f64x2(u[i], u[4 + i], 0x88));
        v[kElements[i][1]] = __v8df(_mm512_shuffle_f64x2(u[i], u[4 + i], 0xDD));
    }
}

// As the AVX2 build: eight outputs already scaled by 1/4, rounded half away
// from zero by adding the double below 1/2 to the magnitude and truncating,
// then quantised through the lifted reciprocal.
inline __m256i RoundAndQuantise8(__m512d scaled, const double* half, const double* reciprocal) {
    const __m512d belowHalf = _mm512_set1_pd(0x1.fffffffffffffp-2), lift = _mm512_set1_pd(0x1p-20);
    const __m512d signBit = _mm512_set1_pd(-0.0);
    __m512d sign = _mm512_and_pd(scaled, signBit);
    __m512d absolute = _mm512_andnot_pd(signBit, scaled);
    __m512d nearest = _mm512_roundscale_pd(_mm512_add_pd(absolute, belowHalf),
                                           _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    __m512d magnitude = _mm512_add_pd(nearest, _mm512_loadu_pd(half));
    __m512d quotient = _mm512_add_pd(_mm512_mul_pd(magnitude, _mm512_loadu_pd(reciprocal)), lift);
    return _mm512_cvttpd_epi32(_mm512_or_pd(quotient, sign));
}

// Rows 4h to 4h + 3 of quantised values as 32 words.
inline __m512i PackRows(const __m256i rows[8], int h) {
    __m512i first = _mm512_inserti64x4(_mm512_castsi256_si512(rows[4 * h]), rows[4 * h + 1], 1);
    __m512i second =
        _mm512_inserti64x4(_mm512_castsi256_si512(rows[4 * h + 2]), rows[4 * h + 3], 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(first)),
                              _mm512_cvtepi32_epi16(second), 1);
}

}  // namespace

void JpegRoundAndQuantiseAvx512(const double values[64], const JPEG_QUANTISER* quantiser,
                                LONG out[64]) {
    const __m512d quarter = _mm512_set1_pd(0.25);
    for (int i = 0; i < 64; i += 8) {
        __m512d scaled = _mm512_mul_pd(_mm512_loadu_pd(values + i), quarter);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + i),
            RoundAndQuantise8(scaled, quantiser->half + i, quantiser->reciprocal + i));
    }
}

ULONGLONG JpegTransformBlockAvx512(const BYTE* plane, DWORD stride, const JPEG_QUANTISER* quantiser,
                                   LONG coefficients[64]) {
    static const DctConstants<__v8df> k = MakeDctConstants<__v8df>(g_jpegDct, 1);
    // Scaling the column pass's constants by 1/4 scales its outputs exactly.
    static const DctConstants<__v8df> quarter = MakeDctConstants<__v8df>(g_jpegDct, 0.25);
    __v8df v[8];
    LoadColumns(plane, stride, v);
    Transform(v, k);        // rows: v[u] = output u of each row
    Transpose8(v);          // v[r] = the outputs of row r
    Transform(v, quarter);  // columns: v[r] = coefficients of row r / 4
    __m256i rows[8];
    for (int r = 0; r < 8; ++r)
        rows[r] = RoundAndQuantise8(__m512d(v[r]), quantiser->half + 8 * r,
                                    quantiser->reciprocal + 8 * r);
    // The values fit in 16 bits (magnitude category 11 at most): two word
    // permutes over the 64 of them give the zig-zag order.
    __m512i natural0 = PackRows(rows, 0), natural1 = PackRows(rows, 1);
    auto* zigzag = reinterpret_cast<const __m256i*>(kJpegZigzag);
    ULONGLONG nonzero = 0;
    for (int h = 0; h < 2; ++h) {
        __m512i order = _mm512_cvtepu8_epi16(_mm256_loadu_si256(zigzag + h));
        __m512i words = _mm512_permutex2var_epi16(natural0, order, natural1);
        _mm512_storeu_si512(coefficients + 32 * h,
                            _mm512_cvtepi16_epi32(_mm512_castsi512_si256(words)));
        _mm512_storeu_si512(coefficients + 32 * h + 16,
                            _mm512_cvtepi16_epi32(_mm512_extracti64x4_epi64(words, 1)));
        nonzero |= static_cast<ULONGLONG>(_mm512_test_epi16_mask(words, words)) << (32 * h);
    }
    return nonzero;
}

#endif
