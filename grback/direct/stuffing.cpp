// Byte stuffing of the output: 01 and 04 go out as 01 followed by the byte
// ^ 0x40. Whole 64-byte blocks are copied and searched with the vector
// units and the stuffed bytes patched in afterwards, so that the common
// block, which holds none, takes no branch.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stuffing_blocks.h"

#if defined(__GNUC__) && defined(__x86_64__)
#define DL_STUFF_AVX2 1
#endif

namespace {

void StuffByte(BYTE b, BYTE* dst, DWORD* out) {
    if (b == DL_STUFF || b == DL_ENDOFJOB) {
        dst[(*out)++] = DL_STUFF;
        b ^= 0x40;
    }
    dst[(*out)++] = b;
}

// Copies the 64 bytes at p to d and finds the bytes to stuff among them.
DL_ALWAYS_INLINE BlockScan CopyBlockPortable(const BYTE* p, BYTE* d) {
#if defined(__SSE2__)
    const __m128i stuff = _mm_set1_epi8(DL_STUFF), end = _mm_set1_epi8(DL_ENDOFJOB);
    __m128i hits = _mm_setzero_si128();
    ULONGLONG mask = 0;
    for (int i = 0; i < 4; i++) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * i), v);
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, stuff), _mm_cmpeq_epi8(v, end));
        mask |= static_cast<ULONGLONG>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * i);
        hits = _mm_sub_epi8(hits, hit);  // a hit is -1
    }
    __m128i sums = _mm_sad_epu8(hits, _mm_setzero_si128());
    return {mask, static_cast<DWORD>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4))};
#else
    std::memcpy(d, p, kBlock);
    BlockScan scan = {0, 0};
    for (unsigned i = 0; i < kBlock; i++) {
        bool hit = p[i] == DL_STUFF || p[i] == DL_ENDOFJOB;
        scan.mask |= static_cast<ULONGLONG>(hit) << i;
        scan.count += hit;
    }
    return scan;
#endif
}

DL_ALWAYS_INLINE void CopyTailPortable(const BYTE* p, BYTE* d) { std::memcpy(d, p, kTail); }

void StuffBlocksPortable(const BYTE* src, DWORD cbSrc, BYTE* dst, DWORD* pIn, DWORD* pOut) {
    StuffBlocks<CopyBlockPortable, CopyTailPortable>(src, cbSrc, dst, pIn, pOut);
}

#if DL_STUFF_AVX2
bool HasAvx2(void) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("popcnt");
}
const bool g_stuffAvx2 = HasAvx2();
#endif
bool g_stuffVector = true;

}  // namespace

void StuffAllowVectorCode(BOOL allow) { g_stuffVector = allow != FALSE; }

DWORD StuffRound(const BYTE* src, DWORD cbSrc, BYTE* dst, DWORD* pcbTaken) {
    DWORD out = 0, in = 0;
#if DL_STUFF_AVX2
    if (g_stuffAvx2 && g_stuffVector)
        StuffBlocksAvx2(src, cbSrc, dst, &in, &out);
    else
#endif
        StuffBlocksPortable(src, cbSrc, dst, &in, &out);
    while (in < cbSrc && out < DL_ROUNDLIMIT) StuffByte(src[in++], dst, &out);
    *pcbTaken = in;
    return out;
}
