// Text marks on memory DCs: sizes, placement and measurements against boxes
// computed here from the font's metrics, and the drawn pixels.
#include <cmath>

#include "wmark_fixture.h"

namespace wmtest {
namespace {

// Works out independently where a text mark should land and compares this with the size, the
// measurements and the pixels that Draw gives. Cell measures the text on the same DC, Line and
// kPad turn its height into frame room, and Start and Point place the box and its anchor. The
// tests then vary anchor, offset, angle, style, frame and scale, reselecting the record each time
// because Draw uses the kept one.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr WORD kPointScale = 72;  // a point is a pixel: sizes are heights in pixels
const std::u16string kText = u"WMARK";

// The text cell of the built-in font as the platform measures it.
SIZE Cell(const Canvas& c, const std::u16string& text, LONG height) {
    LOGFONTW lf{};
    // A negative height asks GDI for the character height; a positive one would mean the cell
    // height and give another size.
    lf.lfHeight = -height;
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(c.dc, f);
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32W(c.dc, text.data(), int(text.size()), &s));
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // DC.
    SelectObject(c.dc, old);
    DeleteObject(f);
    return s;
}

// A line is a thirty-second of the cell height, rounded to nearest and at least 1: a cell of 24
// gives 40 / 32 = 1, and one of 48 gives 64 / 32 = 2.
LONG Line(LONG cellHeight) { return std::max<LONG>(1, (cellHeight + 16) / 32); }

// Frame room in line widths: none, rectangle, double, rounded.
constexpr LONG kPad[] = {0, 2, 4, 3};

// Box origin of an anchor in a span, and the anchor point.
LONG Start(int anchor, bool vertical, LONG span, LONG size) {
    // The tables map an anchor to near (0), middle (1) or far (2) on each axis. Anchor 4 has x 0
    // and y 2, the bottom left corner; anchor 0 is the centre.
    static const int xs[] = {1, 0, 1, 2, 0, 1, 2}, ys[] = {1, 0, 0, 0, 2, 2, 2};
    int k = vertical ? ys[anchor] : xs[anchor];
    return k == 0 ? 0 : k == 1 ? (span - size) / 2 : span - size;
}
LONG Point(int anchor, bool vertical, LONG from, LONG to) {
    static const int xs[] = {1, 0, 1, 2, 0, 1, 2}, ys[] = {1, 0, 0, 0, 2, 2, 2};
    int k = vertical ? ys[anchor] : xs[anchor];
    // The anchor point lies on the rectangle and ignores the box size: between 20 and 400 it is
    // 20, 210 or 400.
    return k == 0 ? from : k == 1 ? from + (to - from) / 2 : to;
}

// Rectangles that do not meet give a result with left >= right or top >= bottom, not a zeroed one,
// so callers have to compare the edges.
RECT Intersect(RECT a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

TEST_F(WmarkTest, AnchorsOffsetsAndRightAnglesPlaceTheFramedBox) {
    Canvas c(420, 330);
    const RECT place{20, 30, 400, 300};
    SIZE cell = Cell(c, kText, 24);
    LONG pad = kPad[1] * Line(cell.cy);
    const POINT offsets[] = {{0, 0}, {15, -9}, {-40, 33}};
    for (int angle : {0, 90, 180, 270}) {
        bool upright = angle == 0 || angle == 180;
        // A quarter turn swaps the sides of the text, while the frame's room is the same all round
        // and is added after the swap.
        LONG w = (upright ? cell.cx : cell.cy) + 2 * pad,
             h = (upright ? cell.cy : cell.cx) + 2 * pad;
        for (int anchor = 0; anchor < WM_ANCHOR_COUNT; ++anchor) {
            for (POINT off : offsets) {
                SCOPED_TRACE(testing::Message() << "angle " << angle << " anchor " << anchor
                                                << " offset " << off.x << "," << off.y);
                WMDRAWREC r = TextRecord(kText);
                r.wAngle = WORD(angle), r.bPosition = BYTE(anchor), r.bOpt3 = 1;
                r.lX = off.x, r.lY = off.y;
                Select(&r, kPointScale);
                c.Clear(0xFFFFFF);
                LONG m[WM_MEASUREMENTS];
                ASSERT_EQ(Draw(c.dc, &place, m), DWORD(MAKELONG(w, h)));
                // 380 and 270 are the width and height of the rectangle, 400 - 20 and 300 - 30.
                // The offset moves the box after it has been anchored.
                LONG x = place.left + Start(anchor, false, 380, w) + off.x;
                LONG y = place.top + Start(anchor, true, 270, h) + off.y;
                // The order is fixed: box origin within the rectangle, box origin on the page, the
                // left, right, top and bottom edges inside the frame's room, the anchor point
                // moved by the offset, then the offset itself.
                const LONG want[WM_MEASUREMENTS] = {
                    x - place.left,
                    y - place.top,
                    x,
                    y,
                    x + pad,
                    x + w - pad,
                    y + pad,
                    y + h - pad,
                    Point(anchor, false, place.left, place.right) + off.x,
                    Point(anchor, true, place.top, place.bottom) + off.y,
                    off.x,
                    off.y};
                for (int i = 0; i < WM_MEASUREMENTS; ++i) EXPECT_EQ(m[i], want[i]) << i;
                // The frame reaches every edge of the box; the rectangle clips.
                PixelSet ink = c.Inked();
                RECT b = Bounds(ink), box = Intersect({x, y, x + w, y + h}, place);
                // An offset can push the mark right out. With a cell 24 high turned by 90 degrees
                // the box is 28 wide, and at the left anchor moved by -40 it spans -20 to 8, short
                // of the rectangle's 20.
                if (box.left >= box.right || box.top >= box.bottom) {
                    EXPECT_TRUE(ink.empty());
                    continue;
                }
                EXPECT_EQ(b.left, box.left);
                EXPECT_EQ(b.top, box.top);
                EXPECT_EQ(b.right, box.right);
                EXPECT_EQ(b.bottom, box.bottom);
                // Ink in any other colour would mean that a background was painted along with the
                // text and frame.
                for (const auto& [px, py] : ink) ASSERT_EQ(c.At(px, py), kBlue);
            }
        }
    }
}

TEST_F(WmarkTest, StylesAndFramesGrowTheBoxAsDocumented) {
    Canvas c(300, 300);
    const RECT place{0, 0, 300, 300};
    SIZE cell = Cell(c, kText, 30);
    // The shadow's shift is a sixteenth of the cell height, at least one pixel: a cell of 30 gives
    // 30 / 16 = 1.
    LONG line = Line(cell.cy), shadow = std::max<LONG>(1, cell.cy / 16);
    struct Case {
        int style, frame;
        LONG left, top, right, bottom;  // growth beyond the frame's room
    } cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 1, 1, 1, 1}, {2, 0, 0, 0, shadow, shadow}, {3, 0, 0, 0, 1, 0},
        {0, 2, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0}, {2, 1, 0, 0, shadow, shadow}, {1, 3, 1, 1, 1, 1},
    };
    for (int angle : {0, 90}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message()
                         << "angle " << angle << " style " << k.style << " frame " << k.frame);
            WMDRAWREC r = TextRecord(kText, 30);
            r.wAngle = WORD(angle), r.wStyle = WORD(k.style), r.bOpt3 = BYTE(k.frame);
            r.bPosition = WM_ANCHOR_TOP_LEFT, r.lX = 10, r.lY = 12;
            Select(&r, kPointScale);
            c.Clear(0xFFFFFF);
            LONG pad = kPad[k.frame] * line;
            // Growth is not turned with the text: at 90 degrees the cell's sides swap, but style 3
            // still adds its pixel to the width and the shadow still falls to the right and below.
            LONG w = (angle ? cell.cy : cell.cx) + 2 * pad + k.left + k.right;
            LONG h = (angle ? cell.cx : cell.cy) + 2 * pad + k.top + k.bottom;
            ASSERT_EQ(Draw(c.dc, &place, nullptr), DWORD(MAKELONG(w, h)));
            PixelSet ink = c.Inked();
            ASSERT_FALSE(ink.empty());
            EXPECT_TRUE(Inside(ink, {10, 12, 10 + w, 12 + h}));
            bool grey = false;
            for (const auto& [x, y] : ink) grey = grey || c.At(x, y) == RGB(160, 160, 160);
            // Grey pixels have to appear with style 2 and with no other style, so both a missing
            // and a stray shadow are caught.
            EXPECT_EQ(grey, k.style == 2) << "shadow";
            if (k.frame == 3) {
                EXPECT_EQ(c.At(10, 12), 0xFFFFFFu) << "rounded corner";
                // The growth lies outside the frame, so its top edge sits k.top pixels below the
                // top of the box.
                EXPECT_EQ(c.At(10 + w / 2, 12 + k.top), kBlue) << "top edge";
            }
        }
    }
}

// Between the right angles the box is the turned frame's bounds.
TEST_F(WmarkTest, OtherAnglesKeepTheInkInsideTheTurnedBounds) {
    Canvas c(360, 360);
    const RECT place{0, 0, 360, 360};
    SIZE cell = Cell(c, kText, 24);
    LONG pad = kPad[1] * Line(cell.cy);
    for (int angle : {30, 45, 135, 200, 315, 359}) {
        SCOPED_TRACE(angle);
        WMDRAWREC r = TextRecord(kText);
        r.wAngle = WORD(angle), r.bOpt3 = 1;
        Select(&r, kPointScale);
        c.Clear(0xFFFFFF);
        LONG m[WM_MEASUREMENTS];
        DWORD size = Draw(c.dc, &place, m);
        double a = angle * 3.14159265358979323846 / 180, cw = cell.cx + 2.0 * pad,
               ch = cell.cy + 2.0 * pad;
        // These are the bounds of a turned rectangle. A box of 64 by 28 at 45 degrees gives (64 +
        // 28) * 0.7071, about 65, both ways. The tolerance of 2 allows for rounding to whole
        // pixels.
        double w = std::abs(cw * std::cos(a)) + std::abs(ch * std::sin(a));
        double h = std::abs(cw * std::sin(a)) + std::abs(ch * std::cos(a));
        EXPECT_NEAR(LOWORD(size), w, 2.0);
        EXPECT_NEAR(HIWORD(size), h, 2.0);
        PixelSet ink = c.Inked();
        ASSERT_FALSE(ink.empty());
        EXPECT_TRUE(Inside(ink, {m[2], m[3], m[2] + LOWORD(size), m[3] + HIWORD(size)}));
    }
}

// The printed form: no rectangle, the box at the origin, neither anchored
// nor moved; the printing side places it by the settings' offsets.
TEST_F(WmarkTest, FormIsDrawnAtTheOriginAtTheDeviceResolution) {
    Canvas c(300, 200);
    WMDRAWREC r = TextRecord(kText, 18);
    // The anchor and the offsets are set so that they would show in the measurements if the form
    // applied them.
    r.bOpt3 = 1, r.bPosition = WM_ANCHOR_BOTTOM_RIGHT, r.lX = 2, r.lY = 1;
    Select(&r, 1);
    // Scale 1 stands for the device's own resolution, here 96 pixels per inch, so 18 points become
    // 18 * 96 / 72 = 24 pixels.
    LONG height = 18 * 96 / 72;
    SIZE cell = Cell(c, kText, height);
    LONG pad = kPad[1] * Line(cell.cy), w = cell.cx + 2 * pad, h = cell.cy + 2 * pad;
    LONG m[WM_MEASUREMENTS];
    ASSERT_EQ(Draw(c.dc, nullptr, m), DWORD(MAKELONG(w, h)));
    RECT b = Bounds(c.Inked());
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, w);
    EXPECT_EQ(b.bottom, h);
    for (int i : {0, 1, 2, 3, 8, 9, 10, 11}) EXPECT_EQ(m[i], 0) << i;
    EXPECT_EQ(m[4], pad);
    EXPECT_EQ(m[6], pad);
}

// A preview at s pixels per inch shows a mark 50 mm from its anchor at 50 mm
// scaled, to the tenth of an inch the record keeps.
TEST_F(WmarkTest, FiftyMillimetresLandAtTheScaledPlaceOnPreviews) {
    Canvas c(400, 400);
    const RECT place{5, 5, 395, 395};
    for (WORD scale : {9, 18, 40, 72}) {
        WMDRAWREC r = TextRecord(kText, 10);
        r.bPosition = WM_ANCHOR_TOP_LEFT;
        r.lX = WmPositionFromMm(50, scale), r.lY = WmPositionFromMm(-0, scale);
        Select(&r, scale);
        LONG m[WM_MEASUREMENTS];
        ASSERT_NE(Draw(c.dc, &place, m), 0u);
        double want = 50 / 25.4 * scale;
        // At scale 72 the exact place is 50 / 25.4 * 72, about 141.7. The drawn one may fall short
        // by a tenth of an inch, 7.2 pixels, and one more for rounding, but may not lie beyond it.
        EXPECT_LE(want - m[0], scale / 10.0 + 1) << scale;
        EXPECT_GE(want - m[0], 0) << scale;
        EXPECT_EQ(m[1], 0);
    }
}

}  // namespace
}  // namespace wmtest
