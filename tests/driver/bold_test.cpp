// Simulated bold: stroke widths by size band, resolution and mode, the
// version test, and thickened glyphs judged pixel by pixel against the OR
// of the shifted source.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "arena.h"
#include "bold.h"
#include "pdev.h"
#include "winplat_test.h"

namespace {

// Rows are packed with the leftmost pixel in the top bit: x = 10 reads byte 1 shifted right by 5,
// mask 0x20. Nothing is range-checked, so callers must keep x and y inside the bitmap.
bool Pixel(const BYTE* bits, ULONG rowBytes, LONG x, LONG y) {
    return (bits[SIZE_T(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

class BoldTest : public ::testing::Test {
protected:
    // The starting state is one in which a glyph does get thickened: mode 2 needs no substitution
    // table and version 5.0 allows it. Each test then changes only what it is about.
    void SetUp() override {
        ASSERT_EQ(ArenaInit(), 0);
        winplat::SetVersion(5, 0, 2195, 0, 1);
        dev_.dvDpi = 600;
        SetBold(2, 3, 12, 1, 2, 3);
    }
    void TearDown() override {
        // Clears the forced failure first, so it cannot reach the next test, then counts blocks
        // before the arena goes. A glyph that a test forgot to free fails here.
        SetDrvAllocFailure(0);
        EXPECT_EQ(DrvAllocLiveBlocks(), 0);
        ArenaRelease();
    }
    void SetBold(LONG mode, LONG limit1, LONG limit2, LONG w1, LONG w2, LONG w3) {
        const LONG v[DV_BOLD_VALUES] = {mode, limit1, limit2, w1, w2, w3};
        std::memcpy(dev_.dvBold, v, sizeof v);
    }
    PDEV dev_{};
};

TEST_F(BoldTest, StrokeWidthBySizeBand) {
    // The limits 3 and 12 act as points: at 600 dpi, 24 rows are 2.88 points and get width 1,
    // while 25 rows are exactly 3 and get width 2. Widths scale by dpi / 600 and round down, so
    // 300 dpi turns 1 into 0 and 3 into 1.
    const struct {
        SHORT dpi;
        ULONG height, width;
    } cases[] = {
        {600, 24, 1}, {600, 25, 2}, {600, 99, 2},  {600, 100, 3}, {600, 1000, 3}, {300, 12, 0},
        {300, 13, 1}, {300, 50, 1}, {1200, 49, 2}, {1200, 50, 4}, {1200, 200, 6}, {0, 100, 0},
    };
    for (const auto& c : cases) {
        dev_.dvDpi = c.dpi;
        EXPECT_EQ(GetBoldWidth(&dev_, c.height), c.width) << c.dpi << " " << c.height;
    }
}

TEST_F(BoldTest, ModeAndSubstitutionTable) {
    const struct {
        LONG mode;
        DWORD substCount;
        bool bold;
    } cases[] = {{0, 0, false}, {0, 3, false}, {1, 0, false},
                 {1, 1, true},  {2, 0, true},  {-1, 0, true}};
    const BYTE glyph[2] = {0x80, 0x01};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SetBold(c.mode, 3, 12, 1, 2, 3);
        dev_.dvSubstCount = c.substCount;
        EXPECT_EQ(GetBoldWidth(&dev_, 50) != 0, c.bold);
        ULONG w = 8, h = 2;
        // An arbitrary value that shows a refused glyph leaves the caller's shift alone, as well
        // as its width and height.
        LONG shift = 7;
        BYTE* out = EmboldenGlyph(&dev_, 0, glyph, &w, &h, &shift);
        EXPECT_EQ(out != nullptr, c.bold);
        if (!out) {
            EXPECT_TRUE(w == 8 && h == 2 && shift == 7);
        }
        FreeBoldGlyph(&dev_, out);
    }
}

TEST_F(BoldTest, VersionsThatThickenGlyphs) {
    const struct {
        DWORD major, minor;
        bool thicken;
    } cases[] = {{4, 0, true},  {5, 0, true}, {5, 1, false},
                 {5, 2, false}, {6, 0, true}, {6, 1, false}};
    const BYTE glyph[1] = {0xF0};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        winplat::SetVersion(c.major, c.minor, 1, 0, 1);
        ULONG w = 8, h = 1;
        LONG shift = 0;
        BYTE* out = EmboldenGlyph(&dev_, 0, glyph, &w, &h, &shift);
        EXPECT_EQ(out != nullptr, c.thicken);
        // The stroke width does not depend on the version; only the thickening of the bitmap does.
        EXPECT_EQ(GetBoldWidth(&dev_, 1), 1u);
        FreeBoldGlyph(&dev_, out);
    }
}

// Every escapement, stroke width and glyph width against the OR of the
// source shifted by 0 to c pixels along the writing direction.
TEST_F(BoldTest, SmearMatchesShiftedOr) {
    const ULONG kRows = 5;
    unsigned seed = 7;
    // The widths run from 8 to 17 one by one, then 25 and 33, so most rows end partway through a
    // byte.
    for (LONG esc : {0, 90, 180, 270})
        for (ULONG c = 0; c <= 12; c++)
            for (ULONG w = 8; w <= 40; w += (w < 17 ? 1 : 8)) {
                SCOPED_TRACE(testing::Message() << esc << " c " << c << " w " << w);
                // Limits of 100 and 200 points keep these small glyphs in the first band, which
                // makes c the stroke width.
                SetBold(2, 100, 200, LONG(c), 0, 0);
                ULONG rb = (w + 7) / 8;
                std::vector<BYTE> src(rb * kRows, 0);
                for (ULONG y = 0; y < kRows; y++)
                    for (ULONG x = 0; x < w; x++) {
                        // The fixed seed repeats the same pixels on each run; about one in three
                        // is set.
                        seed = seed * 1103515245 + 12345;
                        if ((seed >> 16) % 3 == 0) src[y * rb + x / 8] |= BYTE(0x80 >> (x % 8));
                    }
                ULONG cx = w, cy = kRows;
                LONG shift = 99;
                BYTE* out = EmboldenGlyph(&dev_, esc, src.data(), &cx, &cy, &shift);
                if (c == 0) {
                    EXPECT_EQ(out, nullptr);
                    continue;
                }
                ASSERT_NE(out, nullptr);
                bool vertical = esc == 90 || esc == 270;
                if (vertical) {
                    // For vertical writing the sizes come back swapped: cx is the number of rows,
                    // grown by c, and cy the width in pixels. The row stride stays rb.
                    ASSERT_EQ(cx, kRows + c);
                    ASSERT_EQ(cy, w);
                    EXPECT_EQ(shift, esc == 90 ? -LONG(c) : 0);
                    for (ULONG y = 0; y < kRows + c; y++)
                        for (ULONG x = 0; x < w; x++) {
                            bool want = false;
                            // The test y >= k must come first, since y - k is unsigned and would
                            // wrap to a huge row.
                            for (ULONG k = 0; k <= c; k++)
                                want |= y >= k && y - k < kRows && Pixel(src.data(), rb, x, y - k);
                            ASSERT_EQ(Pixel(out, rb, x, y), want) << x << "," << y;
                        }
                } else {
                    // The width is rounded up to whole bytes: w = 9 and c = 3 need 12 pixels and
                    // give 16, so at 180 degrees the shift is the 4 spare pixels. The loop runs to
                    // outW, which also requires the spare columns to be blank.
                    ULONG outW = (w + c + 7) / 8 * 8;
                    ASSERT_EQ(cx, outW);
                    ASSERT_EQ(cy, kRows);
                    EXPECT_EQ(shift, esc == 180 ? LONG(outW - w - c) : 0);
                    for (ULONG y = 0; y < kRows; y++)
                        for (ULONG x = 0; x < outW; x++) {
                            bool want = false;
                            for (ULONG s = 0; s <= c; s++)
                                want |= x >= s && x - s < w && Pixel(src.data(), rb, x - s, y);
                            ASSERT_EQ(Pixel(out, outW / 8, x, y), want) << x << "," << y;
                        }
                }
                FreeBoldGlyph(&dev_, out);
            }
}

TEST_F(BoldTest, NoMemoryLeavesTheGlyphAsItWas) {
    const BYTE glyph[2] = {0xFF, 0xFF};
    ULONG w = 8, h = 2;
    LONG shift = 4;
    // Mode and version would both allow thickening here, so the null result can only come from the
    // failed allocation.
    SetDrvAllocFailure(1);
    EXPECT_EQ(EmboldenGlyph(&dev_, 0, glyph, &w, &h, &shift), nullptr);
    EXPECT_TRUE(w == 8 && h == 2 && shift == 4);
    EXPECT_EQ(FreeBoldGlyph(&dev_, nullptr), 0);
}

}  // namespace
