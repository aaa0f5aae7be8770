// The block road of byte stuffing with AVX2, 32 bytes per compare.
#if defined(__GNUC__) && defined(__x86_64__)
#pragma GCC target("avx2,bmi,popcnt")

#include <immintrin.h>

#include "stuffing_blocks.h"

namespace {

DL_ALWAYS_INLINE BlockScan CopyBlockAvx2(const BYTE* p, BYTE* d) {
    // A byte is 01 or 04 when the entry of its low four bits is the byte
    // itself: entries 1 and 4 hold 01 and 04, the others 0xFF, and bytes
    // with the top bit set look up 0.
    const __m256i entries = _mm256_setr_epi8(
        -1, DL_STUFF, -1, -1, DL_ENDOFJOB, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, DL_STUFF,
        -1, -1, DL_ENDOFJOB, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    ULONGLONG mask = 0;
    for (int i = 0; i < 2; i++) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * i), v);
        __m256i hit = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(entries, v), v);
        mask |= static_cast<ULONGLONG>(static_cast<unsigned>(_mm256_movemask_epi8(hit)))
                << (32 * i);
    }
    return {mask, static_cast<DWORD>(__builtin_popcountll(mask))};
}

DL_ALWAYS_INLINE void CopyTailAvx2(const BYTE* p, BYTE* d) {
    for (int i = 0; i < 2; i++)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i)));
}

}  // namespace

void StuffBlocksAvx2(const BYTE* src, DWORD cbSrc, BYTE* dst, DWORD* pIn, DWORD* pOut) {
    StuffBlocks<CopyBlockAvx2, CopyTailAvx2>(src, cbSrc, dst, pIn, pOut);
}

#endif
