// The DCT of T.81 A.3.3, separable: a one-dimensional 8-point transform over
// the rows, then over the columns, each output scaled by 1/4. The 1-D
// transform is X(u) = C(u) * sum x(n) cos((2n + 1) u pi / 16), C(0) = cos(pi/4)
// and C(u) = 1 otherwise, split into its even and odd halves.
#include "jpeg_dct.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#endif

#include "jpeg_tables.h"

// Small pieces, built into the functions that use them.
#if defined(__GNUC__)
#define JPEG_INLINE inline __attribute__((always_inline))
#else
#define JPEG_INLINE inline
#endif

const JPEG_DCTCONSTANTS g_jpegDct = {
    std::cos(M_PI / 4),  std::cos(3 * M_PI / 8),  std::sin(3 * M_PI / 8), std::cos(M_PI / 16),
    std::sin(M_PI / 16), std::cos(3 * M_PI / 16), std::sin(3 * M_PI / 16)};

namespace {

const double& kC4 = g_jpegDct.c4;
const double& kC6 = g_jpegDct.c6;
const double& kS6 = g_jpegDct.s6;
const double& kC1 = g_jpegDct.c1;
const double& kS1 = g_jpegDct.s1;
const double& kC3 = g_jpegDct.c3;
const double& kS3 = g_jpegDct.s3;

// Transforms along the first index, eight independent lanes at a time, so
// that the compiler can keep each step in vector registers.
JPEG_INLINE void TransformLanes(double v[8][8]) {
    for (int lane = 0; lane < 8; ++lane) {
        double s0 = v[0][lane] + v[7][lane], d0 = v[0][lane] - v[7][lane];
        double s1 = v[1][lane] + v[6][lane], d1 = v[1][lane] - v[6][lane];
        double s2 = v[2][lane] + v[5][lane], d2 = v[2][lane] - v[5][lane];
        double s3 = v[3][lane] + v[4][lane], d3 = v[3][lane] - v[4][lane];

        double e0 = s0 + s3, e1 = s1 + s2, e2 = s0 - s3, e3 = s1 - s2;
        v[0][lane] = kC4 * (e0 + e1);
        v[4][lane] = kC4 * (e0 - e1);
        v[2][lane] = kS6 * e2 + kC6 * e3;
        v[6][lane] = kC6 * e2 - kS6 * e3;

        // cos(5 pi / 16) = sin(3 pi / 16), cos(7 pi / 16) = sin(pi / 16).
        v[1][lane] = kC1 * d0 + kC3 * d1 + kS3 * d2 + kS1 * d3;
        v[3][lane] = kC3 * d0 - kS1 * d1 - kC1 * d2 - kS3 * d3;
        v[5][lane] = kS3 * d0 - kC1 * d1 + kS1 * d2 + kC3 * d3;
        v[7][lane] = kS1 * d0 - kS3 * d1 + kC3 * d2 - kC1 * d3;
    }
}

void Transpose(const double in[8][8], double out[8][8]) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) out[c][r] = in[r][c];
}

// Each output scaled by 1/4 and rounded half away from zero, then
// c := (|c| + q/2) / q with the sign of c. The quotient comes from the
// reciprocal: |c| + q/2 stays below 2^12, so the product lies within 2^-40
// of the true quotient, and 2^-20 more lifts exact quotients over any
// rounding without reaching the next integer.
#if defined(__SSE2__) || defined(_M_X64)
// Adding and taking away 2^52 rounds to the nearest integer, ties to even;
// a tie left below is moved up, which rounds ties away from zero. The
// floor of the lifted product y is the nearest integer to y - 1/2 (its
// fraction is never 0), and adding 1.5 * 2^52 leaves that integer, signed,
// in the low 32 bits.
JPEG_INLINE void RoundAndQuantise(const double in[64], const JPEG_QUANTISER* quantiser,
                                  LONG out[64]) {
    const __m128d quarter = _mm_set1_pd(0.25), half = _mm_set1_pd(0.5), one = _mm_set1_pd(1.0);
    const __m128d round = _mm_set1_pd(0x1p52), toInteger = _mm_set1_pd(0x1.8p52);
    const __m128d liftLessHalf = _mm_set1_pd(0x1p-20 - 0.5), signBit = _mm_set1_pd(-0.0);
    for (int i = 0; i < 64; i += 4) {
        __m128i pair[2];
        for (int h = 0; h < 2; ++h) {
            __m128d scaled = _mm_mul_pd(_mm_loadu_pd(in + i + 2 * h), quarter);
            __m128d sign = _mm_and_pd(scaled, signBit);
            __m128d absolute = _mm_andnot_pd(signBit, scaled);
            __m128d nearest = _mm_sub_pd(_mm_add_pd(absolute, round), round);
            __m128d tie = _mm_cmpeq_pd(_mm_sub_pd(absolute, nearest), half);
            __m128d magnitude = _mm_add_pd(_mm_add_pd(nearest, _mm_and_pd(tie, one)),
                                           _mm_loadu_pd(quantiser->half + i + 2 * h));
            __m128d floorLessHalf =
                _mm_add_pd(_mm_mul_pd(magnitude, _mm_loadu_pd(quantiser->reciprocal + i + 2 * h)),
                           liftLessHalf);
            pair[h] = _mm_castpd_si128(_mm_add_pd(_mm_or_pd(floorLessHalf, sign), toInteger));
        }
        // Low 32 bits of the four doubles.
        __m128 packed = _mm_shuffle_ps(_mm_castsi128_ps(pair[0]), _mm_castsi128_ps(pair[1]),
                                       _MM_SHUFFLE(2, 0, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_castps_si128(packed));
    }
}

#else
JPEG_INLINE void RoundAndQuantise(const double in[64], const JPEG_QUANTISER* quantiser,
                                  LONG out[64]) {
    for (int i = 0; i < 64; ++i) {
        double scaled = in[i] * 0.25;
        double whole = static_cast<double>(static_cast<LONG>(scaled));
        double fraction = scaled - whole;
        double c = whole + (fraction >= 0.5) - (fraction <= -0.5);
        double magnitude = std::fabs(c) + quantiser->half[i];
        double q =
            static_cast<double>(static_cast<LONG>(magnitude * quantiser->reciprocal[i] + 0x1p-20));
        out[i] = static_cast<LONG>(std::copysign(q, c));
    }
}
#endif

}  // namespace

#if defined(__GNUC__) && defined(__x86_64__)
#define JPEG_AVX2 1
namespace {
// These run from static constructors, which may come before the compiler's
// own processor detection: it is asked to run first.
bool HasAvx2(void) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
bool HasAvx512(void) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
}
bool g_useAvx2 = HasAvx2();
bool g_useAvx512 = HasAvx512();
}  // namespace

BOOL JpegUseAvx2(void) { return g_useAvx2; }
BOOL JpegUseAvx512(void) { return g_useAvx512; }
#else
BOOL JpegUseAvx2(void) { return FALSE; }
BOOL JpegUseAvx512(void) { return FALSE; }
// Never chosen here; they stand in for the vector builds.
void JpegRoundAndQuantiseAvx2(const double values[64], const JPEG_QUANTISER* quantiser,
                              LONG out[64]) {
    RoundAndQuantise(values, quantiser, out);
}
void JpegRoundAndQuantiseAvx512(const double values[64], const JPEG_QUANTISER* quantiser,
                                LONG out[64]) {
    RoundAndQuantise(values, quantiser, out);
}
#endif

void JpegAllowVectorCode(BOOL allow) {
#if JPEG_AVX2
    g_useAvx2 = allow && HasAvx2();
    g_useAvx512 = allow && HasAvx512();
#endif
}

void JpegRoundAndQuantise(const double values[64], const JPEG_QUANTISER* quantiser, LONG out[64]) {
#if JPEG_AVX2
    if (g_useAvx512) return JpegRoundAndQuantiseAvx512(values, quantiser, out);
    if (g_useAvx2) return JpegRoundAndQuantiseAvx2(values, quantiser, out);
#endif
    RoundAndQuantise(values, quantiser, out);
}

void JpegPrepareQuantiser(const WORD table[64], JPEG_QUANTISER* quantiser) {
    for (int k = 0; k < 64; ++k) {
        DWORD divisor = table[k] ? table[k] : 1;
        int natural = kJpegZigzag[k];
        quantiser->half[natural] = divisor / 2;
        quantiser->reciprocal[natural] = 1.0 / divisor;
    }
}

namespace {

JPEG_INLINE void TransformBlock(double samples[8][8], double columns[8][8]) {
    TransformLanes(samples);  // rows: samples[u][row]
    Transpose(samples, columns);
    TransformLanes(columns);  // columns: columns[v][u]
}

JPEG_INLINE void Zigzag(const LONG natural[64], LONG coefficients[64]) {
    for (int k = 0; k < 64; ++k) coefficients[k] = natural[kJpegZigzag[k]];
}

// Transposed 8 x 8 block of one plane, each sample less 128.
JPEG_INLINE void LoadSamples(const BYTE* plane, DWORD stride, double samples[8][8]) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) samples[c][r] = plane[r * stride + c] - 128.0;
}

}  // namespace

ULONGLONG JpegNonzeroMask(const LONG coefficients[64]) {
    ULONGLONG mask = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Saturating packs keep every value that is not 0 apart from 0.
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 64; k += 16) {
        auto* p = reinterpret_cast<const __m128i*>(coefficients + k);
        __m128i low = _mm_packs_epi32(_mm_loadu_si128(p), _mm_loadu_si128(p + 1));
        __m128i high = _mm_packs_epi32(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3));
        __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
        mask |= static_cast<ULONGLONG>(~_mm_movemask_epi8(zeros) & 0xFFFF) << k;
    }
#else
    for (int k = 0; k < 64; ++k) mask |= static_cast<ULONGLONG>(coefficients[k] != 0) << k;
#endif
    return mask;
}

ULONGLONG JpegTransformBlock(const BYTE* plane, DWORD stride, const JPEG_QUANTISER* quantiser,
                             double work[8][8], LONG coefficients[64]) {
#if JPEG_AVX2
    if (g_useAvx512) return JpegTransformBlockAvx512(plane, stride, quantiser, coefficients);
    if (g_useAvx2) return JpegTransformBlockAvx2(plane, stride, quantiser, coefficients);
#endif
    double columns[8][8];
    LONG natural[64];
    LoadSamples(plane, stride, work);
    TransformBlock(work, columns);
    RoundAndQuantise(&columns[0][0], quantiser, natural);
    Zigzag(natural, coefficients);
    return JpegNonzeroMask(coefficients);
}
