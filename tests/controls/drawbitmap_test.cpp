// DrawBitmap: copies, stretches, the frame, the key colour, and failures
// that leave nothing behind. The pictures are those of pictures.txt; their
// pixels are known from the description's formulas.
#include "controls_fixture.h"
#include "screen_fixture.h"

namespace ctltest {
namespace {

using screentest::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Tile i of TestTiles (10 x 10 pixels each, 10 tiles a row).
COLORREF TileColour(int i) { return RGB(5 * i + 5, 200 - 4 * i, (i * 40) % 256); }
// The picture is 100 x 50, so x is 0 to 99 and y 0 to 49. Pixel (25, 13) lies in tile 2 + 10 * 1 =
// 12, whose colour is RGB(65, 152, 224), as 12 * 40 = 480 leaves 224 modulo 256.
COLORREF TilesAt(int x, int y) { return TileColour(x / 10 + 10 * (y / 10)); }

// The function pointer is looked up again for each test, since each loads the library anew and an
// address from an earlier load would be stale.
class DrawBitmapTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        draw_ = Fn<PFN_DRAWBITMAP>("DrawBitmap");
    }
    int Draw(Canvas& c, DWORD flags, LPCWSTR name, RECT* r) { return draw_(c.dc, flags, name, r); }
    PFN_DRAWBITMAP draw_ = nullptr;
};

TEST_F(DrawBitmapTest, SameSizeCopiesPixelForPixel) {
    Canvas c(120, 70);
    // The rectangle is exactly the picture's 100 x 50. Its right and bottom edges are exclusive,
    // so column 110 and row 60 stay white.
    RECT r{10, 10, 110, 60};
    EXPECT_EQ(Draw(c, 0, u"TestTiles", &r), 0);
    for (LONG y = 0; y < c.cy; ++y)
        for (LONG x = 0; x < c.cx; ++x) {
            bool inside = x >= 10 && x < 110 && y >= 10 && y < 60;
            ASSERT_EQ(c.At(x, y), inside ? TilesAt(x - 10, y - 10) : kWhite) << x << "," << y;
        }
}

// A destination pixel shows a source pixel that its span covers.
bool FromSpan(COLORREF got, LONG X, LONG Y, LONG dstW, LONG dstH) {
    // The two values are the first and last source pixel under the destination pixel. Stretched
    // from 100 to 199 columns, X = 1 gives 100 / 199 = 0 and 199 / 199 = 1, so either source
    // column is accepted. When enlarging, a span touches at most two source pixels per axis, so
    // testing the ends is enough.
    for (LONG sx : {X * 100 / dstW, ((X + 1) * 100 - 1) / dstW})
        for (LONG sy : {Y * 50 / dstH, ((Y + 1) * 50 - 1) / dstH})
            if (got == TilesAt(sx, sy)) return true;
    return false;
}

TEST_F(DrawBitmapTest, StretchFillsOnePixelLessThanTheRectangle) {
    Canvas c(210, 110);
    RECT r{0, 0, 200, 100};
    Draw(c, 0, u"TestTiles", &r);
    for (LONG y = 0; y < c.cy; ++y)
        for (LONG x = 0; x < c.cx; ++x) {
            // The 200 x 100 rectangle is filled as 199 x 99, which leaves column 199 and row 99
            // white inside it.
            if (x < 199 && y < 99)
                ASSERT_TRUE(FromSpan(c.At(x, y), x, y, 199, 99)) << x << "," << y;
            else
                ASSERT_EQ(c.At(x, y), kWhite) << x << "," << y;
        }
    EXPECT_EQ(c.At(0, 0), TileColour(0));
    // The last filled pixel maps to source column 19800 / 199 = 99 and row 4900 / 99 = 49, which
    // is tile 9 + 10 * 4 = 49.
    EXPECT_EQ(c.At(198, 98), TileColour(49));
}

TEST_F(DrawBitmapTest, NoStretchPutsThePictureUnscaledAtTheTopLeft) {
    Canvas c(210, 110);
    RECT r{0, 0, 200, 100};
    // The lower-case spelling also checks that the name is matched without regard to case.
    Draw(c, ZSS_NOSTRETCH, u"testtiles", &r);
    for (LONG y = 0; y < c.cy; ++y)
        for (LONG x = 0; x < c.cx; ++x)
            ASSERT_EQ(c.At(x, y), x < 100 && y < 50 ? TilesAt(x, y) : kWhite) << x << "," << y;
}

TEST_F(DrawBitmapTest, FrameInsetsTheRectangleAndWritesItBack) {
    Canvas c(110, 60);
    RECT r{0, 0, 100, 50};
    Draw(c, ZSS_FRAME, u"TestTiles", &r);
    // The top left moves in by 2 and the bottom right by only 1. Callers get these changed values
    // back in their own RECT, so a rectangle used for a second framed draw must be set again.
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 99);
    EXPECT_EQ(r.bottom, 49);
    EXPECT_EQ(c.At(0, 0), kShadow) << "sunken frame";
    EXPECT_EQ(c.At(99, 49), kHighlight);
    EXPECT_EQ(c.At(2, 2), TileColour(0));
    // The inset rectangle is 97 x 47: the picture is stretched to 96 x 46.
    EXPECT_EQ(c.At(97, 47), TileColour(49));
    EXPECT_EQ(c.At(98, 47), kFace) << "the frame's inner line, beside the picture";
    EXPECT_EQ(c.At(97, 48), kFace);
}

// The first row has two pixels of the key colour from separate colour table entries, and only the
// first turns into the face. TestKey24 keeps its key pixel even with the flag set.
TEST_F(DrawBitmapTest, KeyColourTakesTheFaceInTheFirstEntryOnly) {
    const COLORREF key = ZML_KEYCOLOR;
    const struct {
        LPCWSTR name;
        DWORD flags;
        COLORREF face;
        std::vector<COLORREF> pixels;
    } cases[] = {
        {u"TestKeyTwice", ZSS_KEYCOLOR, kFace, {kFace, key, kWhite, RGB(0, 0, 0)}},
        {u"TestKeyTwice", 0, kFace, {key, key, kWhite, RGB(0, 0, 0)}},
        {u"TestKeyTwice", ZSS_KEYCOLOR, key, {key, key, kWhite, RGB(0, 0, 0)}},
        {u"TestKey24", ZSS_KEYCOLOR, kFace, {key, RGB(0, 255, 0)}},
        {u"TestMono", ZSS_KEYCOLOR, kFace, {kWhite, kWhite, kWhite, kWhite, 0, 0, 0, 0}},
        // The resource itself is untouched by the earlier draws.
        {u"TestKeyTwice", 0, kFace, {key, key, kWhite, RGB(0, 0, 0)}},
    };
    for (const auto& k : cases) {
        // The third case passes only if the face colour is read after loading, since the library
        // was loaded with kFace in place.
        winplat::SetSystemColor(COLOR_BTNFACE, k.face);
        // The pictures are one row high but for TestMono's two.
        LONG rows = k.pixels.size() == 8 ? 2 : 1;
        Canvas c(8, rows);
        // A background used by no expected pixel makes sure that white and black ones were really
        // drawn.
        c.Clear(RGB(9, 9, 9));
        RECT r{0, 0, static_cast<LONG>(k.pixels.size()), rows};
        Draw(c, k.flags, k.name, &r);
        for (LONG x = 0; x < r.right; ++x)
            EXPECT_EQ(c.At(x, 0), k.pixels[x])
                << winplat::ToUtf8(k.name) << " flags " << k.flags << " pixel " << x;
    }
}

TEST_F(DrawBitmapTest, UnknownNamesDrawNothingButTheFrame) {
    Canvas c(40, 40);
    for (LPCWSTR name : {u"NoSuchPicture", u"", static_cast<LPCWSTR>(nullptr)}) {
        RECT r{0, 0, 40, 40};
        EXPECT_EQ(Draw(c, 0, name, &r), 0);
        EXPECT_EQ(c.Inked().size(), 0u);
    }
    RECT r{0, 0, 40, 40};
    EXPECT_EQ(Draw(c, ZSS_FRAME, u"NoSuchPicture", &r), 0);
    // The frame is a ring two pixels wide, and everything within it stays untouched.
    EXPECT_EQ(c.Inked(), screentest::Minus(screentest::RectPixels(0, 0, 40, 40),
                                           screentest::RectPixels(2, 2, 38, 38)));
    EXPECT_EQ(Draw(c, ZSS_FRAME, u"TestTiles", nullptr), 0);
}

TEST_F(DrawBitmapTest, FailedCreationsDrawNothingAndLeaveNothingLive) {
    // 1: the compatible bitmap, 2: the memory DC, 3: none (the picture shows).
    for (unsigned long nth = 1; nth <= 3; ++nth) {
        Canvas c(100, 50);
        // The canvas is made before the count is taken and the failure armed, so only what the
        // draw creates is counted or made to fail.
        size_t live = winplat::LiveGdiObjects(0);
        RECT r{0, 0, 100, 50};
        winplat::FailGdiCreationAt(nth);
        Draw(c, ZSS_KEYCOLOR, u"TestTiles", &r);
        winplat::FailGdiCreationAt(0);
        EXPECT_EQ(winplat::LiveGdiObjects(0), live) << "failure " << nth;
        EXPECT_EQ(c.At(0, 0), nth < 3 ? kWhite : TileColour(0)) << "failure " << nth;
    }
    // The key colour's copy of the colour table.
    Canvas c(4, 1);
    RECT r{0, 0, 4, 1};
    size_t blocks = winplat::LiveHeapBlocks();
    winplat::FailHeapAt(1);
    Draw(c, ZSS_KEYCOLOR, u"TestKeyTwice", &r);
    winplat::FailHeapAt(0);
    // Without memory for the changed table the picture is left out altogether, not drawn with its
    // key colour showing.
    EXPECT_EQ(c.At(0, 0), kWhite);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

TEST_F(DrawBitmapTest, FramePensThatCannotBeMadeLeaveTheirLinesOut) {
    for (unsigned long nth = 1; nth <= 4; ++nth) {
        Canvas c(20, 20);
        size_t live = winplat::LiveGdiObjects(0);
        RECT r{0, 0, 20, 20};
        winplat::FailGdiCreationAt(nth);
        Draw(c, ZSS_FRAME, u"NoSuchPicture", &r);
        winplat::FailGdiCreationAt(0);
        EXPECT_EQ(winplat::LiveGdiObjects(0), live);
        // A whole frame on 20 x 20 has an outer ring of 4 * 20 - 4 = 76 pixels and an inner one of
        // 4 * 18 - 4 = 68, together 144. Any missing line must bring the count below that, while
        // the other lines are still drawn.
        EXPECT_LT(c.Inked().size(), 4u * 20 + 4 * 18 - 8) << "one line fewer, failure " << nth;
    }
}

}  // namespace
}  // namespace ctltest
