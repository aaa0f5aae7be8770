// The 3-D frame and the slider thumb drawn into a canvas, judged pixel by
// pixel against the frame's rings.
#include "controls_fixture.h"
#include "frame/frame.h"
#include "glyph/glyph.h"
#include "screen_fixture.h"

namespace ctltest {
namespace {

using ctls::kStateFocus;
using screentest::Canvas;

// Paints frames and thumbs on a canvas cleared to this colour and compares the pixels with a small
// model of the two rings. The fixture gives the four system colours involved known values, so each
// pixel can be traced to the face, shadow, highlight or dark shadow. Around every test it also
// compares the number of live GDI objects, which fails a painter that leaves a brush or pen
// behind.
constexpr COLORREF kBack = RGB(1, 2, 3);

class PaintersTest : public ::testing::Test {
protected:
    void SetUp() override {
        winplat::ResetWindowSystem();
        const std::pair<int, COLORREF> colours[] = {{COLOR_BTNFACE, kFace},
                                                    {COLOR_BTNSHADOW, kShadow},
                                                    {COLOR_BTNHIGHLIGHT, kHighlight},
                                                    {COLOR_3DDKSHADOW, kDarkShadow}};
        for (const auto& [index, colour] : colours) winplat::SetSystemColor(index, colour);
        // Taken after the colours are set, so objects made by that step are not blamed on the
        // test.
        live_ = winplat::LiveGdiObjects(0);
    }
    void TearDown() override {
        EXPECT_EQ(winplat::LiveGdiObjects(0), live_);
        winplat::ResetWindowSystem();
    }
    size_t live_ = 0;
};

// The outer ring (ring 0) and the inner ring (ring 1) of a box: the top and
// left sides in one colour, the bottom and right ones, corners included, in
// the other; kBack elsewhere.
COLORREF FramePixel(const RECT& b, LONG x, LONG y, const COLORREF (&topLeft)[2],
                    const COLORREF (&bottomRight)[2]) {
    for (int ring = 0; ring < 2; ++ring) {
        // RECT's right and bottom are exclusive, hence the - 1. For {5, 4, 25, 20} ring 0 runs
        // from 5,4 to 24,19 and ring 1 from 6,5 to 23,18.
        LONG l = b.left + ring, t = b.top + ring, r = b.right - 1 - ring, bt = b.bottom - 1 - ring;
        if (x < l || x > r || y < t || y > bt) return kBack;
        // Tested before the top and left sides, which gives the shared corners, such as 24,4 and
        // 5,19, to the bottom-right colour.
        if (x == r || y == bt) return bottomRight[ring];
        if (x == l || y == t) return topLeft[ring];
    }
    return kBack;
}

TEST_F(PaintersTest, FrameIsRaisedOrSunkenInTwoRings) {
    const struct {
        BOOL sunken;
        COLORREF topLeft[2], bottomRight[2];
    } cases[] = {
        {FALSE, {kFace, kHighlight}, {kDarkShadow, kShadow}},
        {TRUE, {kShadow, kDarkShadow}, {kHighlight, kFace}},
    };
    for (const auto& c : cases) {
        Canvas canvas(30, 25);
        canvas.Clear(kBack);
        const RECT box{5, 4, 25, 20};
        ZmlDrawFrame3D(canvas.dc, &box, c.sunken);
        // The whole canvas is compared, so paint outside the box or in its interior fails too.
        for (LONG y = 0; y < canvas.cy; ++y)
            for (LONG x = 0; x < canvas.cx; ++x)
                ASSERT_EQ(canvas.At(x, y), FramePixel(box, x, y, c.topLeft, c.bottomRight))
                    << (c.sunken ? "sunken " : "raised ") << x << "," << y;
    }
}

TEST_F(PaintersTest, ThumbFillsOneRowBelowItsFrameAndInsetsTheFocus) {
    for (WORD state : {WORD(0), kStateFocus}) {
        Canvas canvas(40, 30);
        canvas.Clear(kBack);
        // Built anew in each pass because the painter shrinks it when the focus is drawn, from
        // {10, 10, 30, 20} to {12, 12, 28, 18}.
        RECT box{10, 10, 30, 20};
        ZmlPaintThumb(nullptr, canvas.dc, state, &box);
        const COLORREF topLeft[2] = {kFace, kHighlight}, bottomRight[2] = {kDarkShadow, kShadow};
        for (LONG x = 0; x < canvas.cx; ++x) {
            // Row 20 is the box's exclusive bottom, just outside the frame, yet it is filled from
            // x = 10 to 29.
            EXPECT_EQ(canvas.At(x, 20), x >= 10 && x < 30 ? kFace : kBack) << "row below, " << x;
            EXPECT_EQ(canvas.At(x, 10), FramePixel({10, 10, 30, 20}, x, 10, topLeft, bottomRight));
        }
        if (state & kStateFocus) {
            EXPECT_EQ(box.left, 12);
            EXPECT_EQ(box.top, 12);
            EXPECT_EQ(box.right, 28);
            EXPECT_EQ(box.bottom, 18);
            EXPECT_NE(canvas.At(12, 12), kFace) << "the focus rectangle's dots";
        } else {
            EXPECT_EQ(box.left, 10);
            EXPECT_EQ(box.bottom, 20);
            EXPECT_EQ(canvas.At(12, 12), kFace);
        }
        EXPECT_EQ(canvas.At(15, 15), kFace);
    }
}

}  // namespace
}  // namespace ctltest
