// The 8-point transform of the DCT written once for every vector width: the
// files that include this set the processor target. The operations and their
// order are those of the portable code, multiplies and adds kept apart.
#pragma once

namespace {

// cos(pi/4), cos(3pi/8), sin(3pi/8), cos(pi/16), sin(pi/16), cos(3pi/16),
// sin(3pi/16), each in every lane.
template <typename V>
struct DctConstants {
    V c4, c6, s6, c1, s1, c3, s3;
};

// V is a plain vector type (__v4df, __v8df), so that the arithmetic is
// written with operators.
// One transform along the index of 'v', every lane independent.
template <typename V>
inline void Transform(V v[8], const DctConstants<V>& k) {
    V s0 = v[0] + v[7], d0 = v[0] - v[7];
    V s1 = v[1] + v[6], d1 = v[1] - v[6];
    V s2 = v[2] + v[5], d2 = v[2] - v[5];
    V s3 = v[3] + v[4], d3 = v[3] - v[4];

    V e0 = s0 + s3, e1 = s1 + s2, e2 = s0 - s3, e3 = s1 - s2;
    v[0] = k.c4 * (e0 + e1);
    v[4] = k.c4 * (e0 - e1);
    v[2] = k.s6 * e2 + k.c6 * e3;
    v[6] = k.c6 * e2 - k.s6 * e3;

    v[1] = k.c1 * d0 + k.c3 * d1 + k.s3 * d2 + k.s1 * d3;
    v[3] = k.c3 * d0 - k.s1 * d1 - k.c1 * d2 - k.s3 * d3;
    v[5] = k.s3 * d0 - k.c1 * d1 + k.s1 * d2 + k.c3 * d3;
    v[7] = k.s1 * d0 - k.s3 * d1 + k.c3 * d2 - k.c1 * d3;
}

// The constants in every lane, scaled by 'scale' (a power of two, so that
// every product and sum of the transform scales exactly).
template <typename V>
inline DctConstants<V> MakeDctConstants(const JPEG_DCTCONSTANTS& d, double scale) {
    const V zero = {};
    return {zero + d.c4 * scale, zero + d.c6 * scale, zero + d.s6 * scale, zero + d.c1 * scale,
            zero + d.s1 * scale, zero + d.c3 * scale, zero + d.s3 * scale};
}

// The block's rows transposed into columns as signed bytes less 128: for
// columns 0-3 and 4-7, four bytes per column from rows 0-3 (top) and 4-7
// (bottom).
struct ColumnBytes {
    __m128i top0, top4, bottom0, bottom4;
};

inline ColumnBytes TransposeBytes(const BYTE* plane, DWORD stride) {
    __m128i row[8];
    for (int r = 0; r < 8; ++r)
        row[r] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(plane + r * stride));
    // Flipping the top bit turns v into the signed byte v - 128.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    __m128i pairs[4];
    for (int p = 0; p < 4; ++p) pairs[p] = _mm_unpacklo_epi8(row[2 * p], row[2 * p + 1]);
    return {_mm_xor_si128(_mm_unpacklo_epi16(pairs[0], pairs[1]), flip),
            _mm_xor_si128(_mm_unpackhi_epi16(pairs[0], pairs[1]), flip),
            _mm_xor_si128(_mm_unpacklo_epi16(pairs[2], pairs[3]), flip),
            _mm_xor_si128(_mm_unpackhi_epi16(pairs[2], pairs[3]), flip)};
}

}  // namespace
