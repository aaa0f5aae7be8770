// The block transform with AVX2, four doubles per register: the same
// operations in the same order as the portable code, with separate multiplies
// and adds (a fused multiply-add would round differently).
#if defined(__GNUC__) && defined(__x86_64__)
#pragma GCC target("avx2")
#pragma GCC optimize("fp-contract=off")

#include <immintrin.h>

#include "jpeg_dct.h"
#include "jpeg_tables.h"
#include "jpeg_block_simd.h"

namespace {

using Constants = DctConstants<__v4df>;

// Eight bytes (two columns of four samples, each byte already less 128 as a
// signed value) to two vectors of doubles.
inline void Widen(__m128i bytes, __m256d* first, __m256d* second) {
    __m256i words = _mm256_cvtepi8_epi32(bytes);
    *first = _mm256_cvtepi32_pd(_mm256_castsi256_si128(words));
    *second = _mm256_cvtepi32_pd(_mm256_extracti128_si256(words, 1));
}

// The block transposed while it is read: low[c] holds column c of rows 0-3,
// high[c] of rows 4-7, each sample less 128.
inline void LoadColumns(const BYTE* plane, DWORD stride, __m256d low[8], __m256d high[8]) {
    ColumnBytes bytes = TransposeBytes(plane, stride);
    Widen(bytes.top0, &low[0], &low[1]);
    Widen(_mm_unpackhi_epi64(bytes.top0, bytes.top0), &low[2], &low[3]);
    Widen(bytes.top4, &low[4], &low[5]);
    Widen(_mm_unpackhi_epi64(bytes.top4, bytes.top4), &low[6], &low[7]);
    Widen(bytes.bottom0, &high[0], &high[1]);
    Widen(_mm_unpackhi_epi64(bytes.bottom0, bytes.bottom0), &high[2], &high[3]);
    Widen(bytes.bottom4, &high[4], &high[5]);
    Widen(_mm_unpackhi_epi64(bytes.bottom4, bytes.bottom4), &high[6], &high[7]);
}

// Transposes the 4 x 4 block held in a..d.
inline void Transpose4(__m256d a, __m256d b, __m256d c, __m256d d, __m256d out[4]) {
    __m256d ab0 = _mm256_unpacklo_pd(a, b), ab1 = _mm256_unpackhi_pd(a, b);
    __m256d cd0 = _mm256_unpacklo_pd(c, d), cd1 = _mm256_unpackhi_pd(c, d);
    out[0] = _mm256_permute2f128_pd(ab0, cd0, 0x20);
    out[1] = _mm256_permute2f128_pd(ab1, cd1, 0x20);
    out[2] = _mm256_permute2f128_pd(ab0, cd0, 0x31);
    out[3] = _mm256_permute2f128_pd(ab1, cd1, 0x31);
}

// (low, high)[i] holds element (i, 0-3) and (i, 4-7); afterwards element
// (0-3, i) and (4-7, i).
inline void Transpose8(__m256d low[8], __m256d high[8]) {
    __m256d t[4][4];
    Transpose4(low[0], low[1], low[2], low[3], t[0]);
    Transpose4(high[0], high[1], high[2], high[3], t[1]);
    Transpose4(low[4], low[5], low[6], low[7], t[2]);
    Transpose4(high[4], high[5], high[6], high[7], t[3]);
    for (int i = 0; i < 4; ++i) {
        low[i] = t[0][i];
        high[i] = t[2][i];
        low[4 + i] = t[1][i];
        high[4 + i] = t[3][i];
    }
}

// Four outputs, already scaled by 1/4, rounded half away from zero and
// quantised; see the portable code for why the quotient is exact. Adding the
// double just below 1/2 to the magnitude and truncating rounds ties away from
// zero and nothing else: the sum never rounds up to the next integer unless
// the magnitude reaches its half. The lifted quotient is positive, so its
// truncation is its floor; the sign goes back on before the conversion.
inline __m128i RoundAndQuantise4(__m256d scaled, const double* half, const double* reciprocal) {
    const __m256d belowHalf = _mm256_set1_pd(0x1.fffffffffffffp-2), lift = _mm256_set1_pd(0x1p-20);
    const __m256d signBit = _mm256_set1_pd(-0.0);
    __m256d sign = _mm256_and_pd(scaled, signBit);
    __m256d absolute = _mm256_andnot_pd(signBit, scaled);
    __m256d nearest =
        _mm256_round_pd(_mm256_add_pd(absolute, belowHalf), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    __m256d magnitude = _mm256_add_pd(nearest, _mm256_loadu_pd(half));
    __m256d quotient = _mm256_add_pd(_mm256_mul_pd(magnitude, _mm256_loadu_pd(reciprocal)), lift);
    return _mm256_cvttpd_epi32(_mm256_or_pd(quotient, sign));
}

}  // namespace

void JpegRoundAndQuantiseAvx2(const double values[64], const JPEG_QUANTISER* quantiser,
                              LONG out[64]) {
    const __m256d quarter = _mm256_set1_pd(0.25);
    for (int i = 0; i < 64; i += 4) {
        __m256d scaled = _mm256_mul_pd(_mm256_loadu_pd(values + i), quarter);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         RoundAndQuantise4(scaled, quantiser->half + i, quantiser->reciprocal + i));
    }
}

ULONGLONG JpegTransformBlockAvx2(const BYTE* plane, DWORD stride, const JPEG_QUANTISER* quantiser,
                                 LONG coefficients[64]) {
    static const Constants k = MakeDctConstants<__v4df>(g_jpegDct, 1);
    // Every output of the column pass is a sum of products with one constant
    // each: scaling the constants by 1/4 scales it exactly, as multiplying the
    // outputs by 1/4 would.
    static const Constants quarter = MakeDctConstants<__v4df>(g_jpegDct, 0.25);
    __v4df low[8], high[8];
    LoadColumns(plane, stride, reinterpret_cast<__m256d*>(low), reinterpret_cast<__m256d*>(high));
    Transform(low, k);  // rows 0-3: low[u] = output u of each row
    Transform(high, k);
    // low[r] = outputs 0-3 of row r, high[r] outputs 4-7
    Transpose8(reinterpret_cast<__m256d*>(low), reinterpret_cast<__m256d*>(high));
    Transform(low, quarter);  // columns: low[v] = coefficients (v, 0-3) / 4
    Transform(high, quarter);
    alignas(32) LONG natural[64];
    for (int v = 0; v < 8; ++v) {
        _mm_store_si128(reinterpret_cast<__m128i*>(natural + 8 * v),
                        RoundAndQuantise4(__m256d(low[v]), quantiser->half + 8 * v,
                                          quantiser->reciprocal + 8 * v));
        _mm_store_si128(reinterpret_cast<__m128i*>(natural + 8 * v + 4),
                        RoundAndQuantise4(__m256d(high[v]), quantiser->half + 8 * v + 4,
                                          quantiser->reciprocal + 8 * v + 4));
    }
    for (int z = 0; z < 64; ++z) coefficients[z] = natural[kJpegZigzag[z]];
    return JpegNonzeroMask(coefficients);
}

#endif
