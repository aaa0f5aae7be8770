// The ROP3 truth table: every code on a small fixture whose pattern,
// source and destination differ in every bit combination, with and
// without a mask.
#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Runs raster operations on one row of four pixels and compares each result with a truth table
// worked out bit by bit. The fixture owns the bitmaps, mask and brush, and rewrites the
// destination before each call, so results do not build up. The tests cover the same code in both
// bytes of the ROP4 without a mask, two different codes chosen by the mask, and the refusal of two
// codes when no mask is given.
constexpr LONG kWidth = 4;
// In pixel 0 the top eight bits of pattern, source and destination run through the indexes 7 down
// to 0, so the expected result there is the code itself repeated four times.
const ULONG kPat[kWidth] = {0xF0F0F0F0, 0x12345678, 0xFFFF0000, 0x00000000};
const ULONG kSrc[kWidth] = {0xCCCCCCCC, 0x9ABCDEF0, 0xFF00FF00, 0xFFFFFFFF};
const ULONG kDst[kWidth] = {0xAAAAAAAA, 0x0F1E2D3C, 0xF0F0F0F0, 0x55555555};
const BYTE kMaskBits = 0xA0;  // pixels 0 and 2 set

// Bit by bit: bit (p << 2 | s << 1 | d) of the code.
ULONG Reference(BYTE rop, ULONG p, ULONG s, ULONG d) {
    ULONG r = 0;
    for (int bit = 0; bit < 32; ++bit) {
        // Pattern 1, source 0 and destination 1 give index 5, so bit 5 of the code is the result.
        // Code 0xCC has bits 2, 3, 6 and 7 set, the indexes where the source is 1, and therefore
        // copies the source.
        int index = (p >> bit & 1) << 2 | (s >> bit & 1) << 1 | (d >> bit & 1);
        r |= static_cast<ULONG>(rop >> index & 1) << bit;
    }
    return r;
}

struct Fixture {
    Bitmap src{kWidth, 1, BMF_32BPP};
    Bitmap dst{kWidth, 1, BMF_32BPP};
    Bitmap mask{kWidth, 1, BMF_1BPP};
    Brush brush{winplat::MakePatternBrush(kWidth, 1, std::vector<ULONG>(kPat, kPat + kWidth))};

    Fixture() {
        for (LONG x = 0; x < kWidth; ++x) src.Set(x, 0, kSrc[x]);
        // The one-bit row of four pixels fits in the first byte, with the leftmost pixel in the
        // highest bit.
        static_cast<BYTE*>(mask.so()->pvScan0)[0] = kMaskBits;
    }
    bool Blt(ROP4 rop4, bool masked) {
        for (LONG x = 0; x < kWidth; ++x) dst.Set(x, 0, kDst[x]);
        RECTL r = {0, 0, kWidth, 1};
        POINTL origin = {0, 0};
        return EngBitBlt(dst.so(), src.so(), masked ? mask.so() : nullptr, nullptr, nullptr, &r,
                         &origin, &origin, brush.get(), &origin, rop4);
    }
};

TEST(RopTest, EveryRop3MatchesItsTruthTable) {
    Fixture f;
    for (int rop = 0; rop < 256; ++rop) {
        // With equal foreground and background codes the mask would make no difference, so none is
        // needed.
        ASSERT_TRUE(f.Blt(static_cast<ROP4>(rop | rop << 8), false)) << "rop " << rop;
        for (LONG x = 0; x < kWidth; ++x)
            EXPECT_EQ(f.dst.Get(x, 0), Reference(static_cast<BYTE>(rop), kPat[x], kSrc[x], kDst[x]))
                << "rop " << rop << " pixel " << x;
    }
}

TEST(RopTest, Rop4TakesForegroundWhereMaskIsSetAndBackgroundElsewhere) {
    Fixture f;
    for (int fg = 0; fg < 256; ++fg) {
        // Derives a background code that differs from the foreground, wrapping at 256: foreground
        // 10 gives 381, stored as 125.
        BYTE bg = static_cast<BYTE>(fg * 37 + 11);
        if (bg == fg) bg = static_cast<BYTE>(~fg);
        ASSERT_TRUE(f.Blt(static_cast<ROP4>(fg | bg << 8), true)) << "rop " << fg;
        for (LONG x = 0; x < kWidth; ++x) {
            // Reads the mask from its high bit: pixels 0 and 2 take the foreground code, 1 and 3
            // the background.
            bool set = kMaskBits >> (7 - x) & 1;
            BYTE rop = set ? static_cast<BYTE>(fg) : bg;
            EXPECT_EQ(f.dst.Get(x, 0), Reference(rop, kPat[x], kSrc[x], kDst[x]))
                << "fg " << fg << " bg " << int(bg) << " pixel " << x;
        }
    }
}

TEST(RopTest, Rop4WithoutMaskFails) {
    Fixture f;
    SetLastError(0xdeadbeef);
    // The two bytes differ, foreground 0xCC and background 0xAA, so the call cannot choose between
    // them without a mask.
    EXPECT_FALSE(f.Blt(0xAACC, false));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    for (LONG x = 0; x < kWidth; ++x) EXPECT_EQ(f.dst.Get(x, 0), kDst[x]) << "nothing drawn";
}

}  // namespace
