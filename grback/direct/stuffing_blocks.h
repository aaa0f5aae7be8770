// The block road of byte stuffing, shared by the builds for each processor
// target: the files that include this set the target and pass the function
// that copies and searches one block.
#pragma once

#include <bit>
#include <cstring>

#include "channel.h"

#if defined(__GNUC__)
#define DL_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define DL_ALWAYS_INLINE inline
#endif

namespace {

// Source bytes per pass of the block copy; the positions of their stuffed
// bytes are gathered on the way.
const DWORD kStuffChunk = 1024;
const DWORD kBlock = 64;
// A stuffed byte's fix-up copies this many source bytes behind it: at least
// to the end of its block.
const DWORD kTail = kBlock;

struct BlockScan {
    ULONGLONG mask;  // bit i set when byte i is 01 or 04
    DWORD count;     // bits set
};

// The lowest set bit of mask; 63 for none.
DL_ALWAYS_INLINE DWORD LowestBit(ULONGLONG mask) {
    return static_cast<DWORD>(std::countr_zero(mask | (1ull << 63)));
}

// Appends the positions (base + bit) of the scan's bits at list + n; answers
// the new count. The first is written whether or not it exists, so that the
// common blocks, with one stuffed byte or none, take no branch.
DL_ALWAYS_INLINE DWORD GatherHits(BlockScan scan, DWORD base, DWORD* list, DWORD n) {
    ULONGLONG mask = scan.mask;
    list[n] = base + LowestBit(mask);
    if (scan.count > 1)
        for (DWORD i = n + 1; i < n + scan.count; i++) {
            mask &= mask - 1;
            list[i] = base + LowestBit(mask);
        }
    return n + scan.count;
}

// Stuffs whole chunks of blocks while the source holds the fix-ups' reads
// behind them and the round their writes. Each block is first copied to
// where its bytes go if it holds no stuffed byte; then each stuffed byte, in
// order, is written as its pair followed by the kTail source bytes behind it
// at their place. A later write overwrites what an earlier one put past the
// next stuffed byte, so every byte ends right.
template <BlockScan (*CopyBlock)(const BYTE*, BYTE*), void (*CopyTail)(const BYTE*, BYTE*)>
DL_ALWAYS_INLINE void StuffChunks(const BYTE* src, DWORD cbSrc, BYTE* dst, DWORD* pIn,
                                  DWORD* pOut) {
    DWORD hits[kStuffChunk + 1];
    DWORD in = *pIn, out = *pOut;
    for (;;) {
        // As many blocks as the source and the round (every byte possibly
        // doubled) still hold.
        DWORD chunk = kStuffChunk;
        if (cbSrc - in < chunk + kTail) chunk = cbSrc - in < kTail ? 0 : cbSrc - in - kTail;
        DWORD room = DL_ROUNDLIMIT - out < kTail + 2 ? 0 : (DL_ROUNDLIMIT - out - kTail - 2) / 2;
        if (room < chunk) chunk = room;
        chunk &= ~(kBlock - 1);
        if (!chunk) break;
        DWORD n = 0, shift = out - in;
        for (DWORD at = in; at < in + chunk; at += kBlock)
            n = GatherHits(CopyBlock(src + at, dst + at + shift + n), at, hits, n);
        for (DWORD i = 0; i < n; i++) {
            BYTE* d = dst + hits[i] + shift + i;
            d[0] = DL_STUFF;
            d[1] = static_cast<BYTE>(src[hits[i]] ^ 0x40);
            CopyTail(src + hits[i] + 1, d + 2);
        }
        in += chunk;
        out += chunk + n;
    }
    *pIn = in;
    *pOut = out;
}

// The blocks that still fit the round whole, one at a time; each stuffed
// byte's fix-up reaches only to the end of its block.
template <BlockScan (*CopyBlock)(const BYTE*, BYTE*)>
DL_ALWAYS_INLINE void StuffLastBlocks(const BYTE* src, DWORD cbSrc, BYTE* dst, DWORD* pIn,
                                      DWORD* pOut) {
    DWORD in = *pIn, out = *pOut;
    while (cbSrc - in >= kBlock && out + kBlock <= DL_ROUNDLIMIT) {
        BlockScan scan = CopyBlock(src + in, dst + out);
        if (out + kBlock + scan.count > DL_ROUNDLIMIT) break;
        for (DWORD i = 0; scan.mask; i++, scan.mask &= scan.mask - 1) {
            auto bit = static_cast<DWORD>(std::countr_zero(scan.mask));
            BYTE* d = dst + out + bit + i;
            d[0] = DL_STUFF;
            d[1] = static_cast<BYTE>(src[in + bit] ^ 0x40);
            std::memcpy(d + 2, src + in + bit + 1, kBlock - 1 - bit);
        }
        in += kBlock;
        out += kBlock + scan.count;
    }
    *pIn = in;
    *pOut = out;
}

template <BlockScan (*CopyBlock)(const BYTE*, BYTE*), void (*CopyTail)(const BYTE*, BYTE*)>
DL_ALWAYS_INLINE void StuffBlocks(const BYTE* src, DWORD cbSrc, BYTE* dst, DWORD* pIn,
                                  DWORD* pOut) {
    StuffChunks<CopyBlock, CopyTail>(src, cbSrc, dst, pIn, pOut);
    StuffLastBlocks<CopyBlock>(src, cbSrc, dst, pIn, pOut);
}

}  // namespace

// Stuffs whole blocks from src + *pIn to dst + *pOut on, as far as the round
// and the source allow, and moves both positions on.
void StuffBlocksAvx2(const BYTE* src, DWORD cbSrc, BYTE* dst, DWORD* pIn, DWORD* pOut);
