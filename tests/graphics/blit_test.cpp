// Bit-block transfers: clips, transfers within one bitmap, brushes, and
// the refusals of bad arguments.
#include "engine_fixture.h"

using namespace enginetest;

namespace {

// With 100 pixels the values run from 0 to 99, so each pixel has its own value and still fits in 8
// bits.
constexpr LONG kW = 10, kH = 10;

ULONG Value(LONG x, LONG y) { return static_cast<ULONG>(x + 10 * y); }

void FillValues(Bitmap& b) {
    for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x) b.Set(x, y, Value(x, y));
}

// Source and target areas overlap in each case, in directions that call for different copying
// orders. A copy running the wrong way would read pixels it had already written.
TEST(BlitTest, CopyWithinOneBitmapReadsTheOldPixels) {
    struct Case {
        RECTL dst;
        POINTL src;
    };
    const Case cases[] = {
        {{2, 1, 10, 10}, {0, 0}},  // down and right
        {{0, 0, 8, 9}, {2, 1}},    // up and left
        {{0, 3, 10, 10}, {0, 0}},  // down only
        {{3, 0, 10, 4}, {0, 0}},   // right only, within rows
    };
    for (const Case& c : cases) {
        Bitmap b(kW, kH, BMF_8BPP);
        FillValues(b);
        RECTL d = c.dst;
        POINTL p = c.src;
        ASSERT_TRUE(EngCopyBits(b.so(), b.so(), nullptr, nullptr, &d, &p));
        for (LONG y = 0; y < kH; ++y)
            for (LONG x = 0; x < kW; ++x) {
                bool in = x >= d.left && x < d.right && y >= d.top && y < d.bottom;
                // In the first case pixel (5, 4) must get the old value of (3, 3), which is 33. A
                // copy running from the top left would already have overwritten (3, 3) with 21.
                ULONG want = in ? Value(x - d.left + p.x, y - d.top + p.y) : Value(x, y);
                ASSERT_EQ(b.Get(x, y), want) << "x " << x << " y " << y;
            }
    }
}

// Paints the same rectangle through no limit, one rectangle and several, and expects colour only
// where the fill and the clip meet.
TEST(BlitTest, ClipOfEachComplexityBoundsTheFill) {
    struct Case {
        std::vector<RECTL> rects;
        bool trivial;
    };
    // In the last case the first two rectangles touch at x = 3 without sharing a pixel, and the
    // third reaches beyond both the fill and the bitmap.
    const Case cases[] = {
        {{}, true},
        {{{2, 2, 5, 7}}, false},
        {{{0, 0, 3, 3}, {3, 0, 4, 10}, {6, 6, 12, 12}}, false},
    };
    for (const Case& c : cases) {
        CLIPOBJ* pco = c.trivial ? winplat::MakeTrivialClip() : winplat::MakeClip(c.rects);
        ASSERT_NE(pco, nullptr);
        EXPECT_EQ(pco->iDComplexity, c.trivial             ? DC_TRIVIAL
                                     : c.rects.size() == 1 ? DC_RECT
                                                           : DC_COMPLEX);
        Bitmap b(kW, kH, BMF_8BPP);
        Brush brush(winplat::MakeSolidBrush(7));
        RECTL r = {1, 1, 9, 9};
        ASSERT_TRUE(EngBitBlt(b.so(), nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr,
                              brush.get(), nullptr, 0xF0F0));
        for (LONG y = 0; y < kH; ++y)
            for (LONG x = 0; x < kW; ++x) {
                bool in = x >= 1 && x < 9 && y >= 1 && y < 9;
                // In the last case (3, 5) lies in the second rectangle and is painted, while (5,
                // 5) is in none of the three and stays 0.
                if (!c.trivial) {
                    bool inClip = false;
                    for (const RECTL& k : c.rects)
                        inClip |= x >= k.left && x < k.right && y >= k.top && y < k.bottom;
                    in &= inClip;
                }
                ASSERT_EQ(b.Get(x, y), in ? 7u : 0u) << "x " << x << " y " << y;
            }
        winplat::DeleteClip(pco);
    }
}

TEST(BlitTest, OverlappingClipRectanglesAreRefused) {
    SetLastError(0xdeadbeef);
    // The two share just the pixel (3, 3), as right and bottom edges are exclusive, and that is
    // enough to be refused.
    EXPECT_EQ(winplat::MakeClip({{0, 0, 4, 4}, {3, 3, 6, 6}}), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(BlitTest, PatternBrushTilesFromItsOrigin) {
    const std::vector<ULONG> pat = {1, 2, 3, 4, 5, 6};  // 3 x 2
    Brush brush(winplat::MakePatternBrush(3, 2, pat));
    Bitmap b(kW, kH, BMF_8BPP);
    RECTL r = {0, 0, kW, kH};
    POINTL origin = {4, 1};
    ASSERT_TRUE(EngBitBlt(b.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr,
                          brush.get(), &origin, 0xF0F0));
    for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x) {
            // The remainder of a negative number is negative in C++, so the size is added and the
            // remainder taken again. Pixel (0, 0) lies left of and above the origin: px goes from
            // -1 to 2 and py from -1 to 1, which selects pat[5], the value 6.
            LONG px = ((x - 4) % 3 + 3) % 3, py = ((y - 1) % 2 + 2) % 2;
            ASSERT_EQ(b.Get(x, y), pat[py * 3 + px]) << "x " << x << " y " << y;
        }
}

TEST(BlitTest, HatchBrushesDrawTheirLinesInTheLineColour) {
    // Rows from the top, bit 7 leftmost.
    const BYTE kRows[6][8] = {
        {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
        {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    };
    // The hatch styles run from 0 to 5 and serve as the row index into kRows, so the table has to
    // keep their order.
    for (ULONG h = HS_HORIZONTAL; h <= HS_DIAGCROSS; ++h) {
        SCOPED_TRACE(h);
        Brush brush(winplat::MakeHatchBrush(h, 0x112233, 0xFFFFFF));
        // Twice the 8-pixel pattern in both directions, so that the repeat is checked as well.
        Bitmap b(16, 16, BMF_24BPP);
        RECTL r = {0, 0, 16, 16};
        ASSERT_TRUE(EngBitBlt(b.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr,
                              brush.get(), nullptr, 0xF0F0));
        for (LONG y = 0; y < 16; ++y)
            for (LONG x = 0; x < 16; ++x) {
                // Bit 7 is the leftmost pixel: the row 0x80 sets x = 0 and x = 8. No origin is
                // passed to the blit, and the pattern is expected to start at (0, 0).
                bool line = kRows[h][y % 8] >> (7 - x % 8) & 1;
                ASSERT_EQ(b.Get(x, y), line ? 0x112233u : 0xFFFFFFu) << "x " << x << " y " << y;
            }
    }
    // One past the last style.
    EXPECT_EQ(winplat::MakeHatchBrush(6, 0, 0), nullptr);
}

TEST(BlitTest, SourceBeyondItsBitmapDrawsOnlyWhatExists) {
    Bitmap src(4, 4, BMF_8BPP);
    src.Fill(5);
    Bitmap dst(kW, kH, BMF_8BPP);
    RECTL r = {0, 0, kW, kH};
    // Target pixel (x, y) reads source (x - 2, y - 1), which exists only for x from 2 to 5 and y
    // from 1 to 4. The rest of the target must keep its zeros.
    POINTL p = {-2, -1};
    ASSERT_TRUE(EngCopyBits(dst.so(), src.so(), nullptr, nullptr, &r, &p));
    for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x)
            ASSERT_EQ(dst.Get(x, y), x >= 2 && x < 6 && y >= 1 && y < 5 ? 5u : 0u);
}

TEST(BlitTest, EraseIsCutToTheBitmap) {
    Bitmap b(kW, kH, BMF_16BPP);
    // Overhangs the bitmap on the left and at the bottom, which leaves columns 0 to 2 of rows 7 to
    // 9.
    RECTL r = {-5, 7, 3, 40};
    ASSERT_TRUE(EngEraseSurface(b.so(), &r, 0x7C1F));
    for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x) ASSERT_EQ(b.Get(x, y), x < 3 && y >= 7 ? 0x7C1Fu : 0u);
}

TEST(BlitTest, BadArgumentsFailAndDrawNothing) {
    Bitmap dst(kW, kH, BMF_8BPP);
    Bitmap src(kW, kH, BMF_8BPP);
    Bitmap wideMask(kW, kH, BMF_8BPP);
    Brush solid(winplat::MakeSolidBrush(3));
    // These three objects are built by hand and not by the winplat Make functions. The engine must
    // tell them from its own and refuse them before drawing.
    BRUSHOBJ foreignBrush = {0xFFFFFFFF, nullptr, 0};
    CLIPOBJ foreignClip = {};
    foreignClip.iDComplexity = DC_COMPLEX;
    XLATEOBJ foreignXlate = {};
    RECTL r = {0, 0, kW, kH};
    POINTL p = {0, 0};
    struct Case {
        const char* name;
        SURFOBJ *dst, *src, *mask;
        CLIPOBJ* clip;
        XLATEOBJ* xlo;
        RECTL* rect;
        POINTL* point;
        BRUSHOBJ* brush;
        ROP4 rop;
    };
    // Each row carries a single fault, so that a refusal can be put down to it. A new row should
    // be valid in all its other arguments.
    const Case cases[] = {
        {"no target", nullptr, src.so(), nullptr, nullptr, nullptr, &r, &p, nullptr, 0xCCCC},
        {"no rectangle", dst.so(), src.so(), nullptr, nullptr, nullptr, nullptr, &p, nullptr,
         0xCCCC},
        {"no source", dst.so(), nullptr, nullptr, nullptr, nullptr, &r, &p, nullptr, 0xCCCC},
        {"no source point", dst.so(), src.so(), nullptr, nullptr, nullptr, &r, nullptr, nullptr,
         0xCCCC},
        {"no brush", dst.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, 0xF0F0},
        {"foreign brush", dst.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, &foreignBrush,
         0xF0F0},
        {"foreign clip", dst.so(), nullptr, nullptr, &foreignClip, nullptr, &r, nullptr,
         solid.get(), 0xF0F0},
        {"foreign translation", dst.so(), src.so(), nullptr, nullptr, &foreignXlate, &r, &p,
         nullptr, 0xCCCC},
        {"mask of 8 bits", dst.so(), src.so(), wideMask.so(), nullptr, nullptr, &r, &p, nullptr,
         0xAACC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, so that pixels drawn by one bad call cannot be blamed on the
        // next.
        dst.Fill(9);
        SetLastError(0xdeadbeef);
        // The mask point is given and the brush origin is null in every case; neither is the fault
        // under test, and the fills above succeed with a null origin.
        EXPECT_FALSE(EngBitBlt(c.dst, c.src, c.mask, c.clip, c.xlo, c.rect, c.point, &p, c.brush,
                               nullptr, c.rop));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        // Two opposite corners stand for the whole bitmap, since the rectangle passed covers all
        // of it.
        EXPECT_EQ(dst.Get(0, 0), 9u);
        EXPECT_EQ(dst.Get(kW - 1, kH - 1), 9u);
    }
}

}  // namespace
