// Lines, rectangles, ellipses, polygons, focus rectangles and clips,
// pixel for pixel against expectations worked out by hand or by the small
// reference formulas below.
#include <cstdint>

#include "screen_fixture.h"

namespace screentest {
namespace {

using ShapesTest = ScreenTest;

// Draws basic shapes on a Canvas and compares the result with the exact pixels expected.
// Expectations are listed by hand, built from RectPixels and Minus, or computed per pixel, as
// InEllipse does for ellipses. Tests that run several cases reuse one canvas, so they clear it
// before a case and put the old pen, brush or clip back afterwards; a selected pen or brush has to
// leave the DC before it is deleted. Colours are chosen so that outline, fill, gap and untouched
// background can be told apart.
PixelSet Pixels(std::initializer_list<Pixel> ps) { return PixelSet(ps); }

// The end point stays undrawn, so a line from a point to itself inks nothing. For (0, 0) to (4, 2)
// the exact heights at x = 1, 2, 3 are 0.5, 1 and 1.5, which become rows 1, 1 and 2.
TEST_F(ShapesTest, LinesLeaveOutTheirLastPixel) {
    struct Case {
        POINT from, to;
        PixelSet want;
    } cases[] = {
        {{1, 1}, {5, 1}, Pixels({{1, 1}, {2, 1}, {3, 1}, {4, 1}})},
        {{5, 1}, {1, 1}, Pixels({{5, 1}, {4, 1}, {3, 1}, {2, 1}})},
        {{2, 0}, {2, 3}, Pixels({{2, 0}, {2, 1}, {2, 2}})},
        {{0, 0}, {4, 4}, Pixels({{0, 0}, {1, 1}, {2, 2}, {3, 3}})},
        // Half way between rows goes to the lower row.
        {{0, 0}, {4, 2}, Pixels({{0, 0}, {1, 1}, {2, 1}, {3, 2}})},
        {{3, 3}, {3, 3}, Pixels({})},
    };
    Canvas c(8, 8);
    for (const Case& k : cases) {
        c.Clear(0xFFFFFF);
        MoveToEx(c.dc, k.from.x, k.from.y, nullptr);
        ASSERT_TRUE(LineTo(c.dc, k.to.x, k.to.y));
        EXPECT_EQ(c.Inked(), k.want)
            << k.from.x << "," << k.from.y << " to " << k.to.x << "," << k.to.y;
        POINT pos;
        GetCurrentPositionEx(c.dc, &pos);
        // The position moves to the end point even though that pixel is not drawn.
        EXPECT_EQ(pos.x, k.to.x);
    }
}

TEST_F(ShapesTest, PolylineLightsJoinsOnceAndDottedPensSkip) {
    Canvas c(12, 4);
    HPEN xorPen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(c.dc, xorPen);
    SetROP2(c.dc, R2_XORPEN);
    // XOR with white turns black to white and a second pass turns it back, so the surface must
    // start black and Inked takes black as its background.
    c.Clear(0);
    POINT pts[] = {{0, 1}, {4, 1}, {8, 1}};
    ASSERT_TRUE(Polyline(c.dc, pts, 3));
    // The first segment covers x = 0 to 3 and the second 4 to 7, so the joint at 4 is lit once and
    // the end point 8 stays dark.
    EXPECT_EQ(c.Inked(0), RectPixels(0, 1, 8, 2)) << "XOR twice would clear a shared pixel";
    SetROP2(c.dc, R2_COPYPEN);
    SelectObject(c.dc, old);
    DeleteObject(xorPen);

    // Dots: three on, three off, in the pen colour; gaps in the background
    // colour when the mode is OPAQUE, left alone when TRANSPARENT.
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    old = SelectObject(c.dc, dot);
    for (int mode : {TRANSPARENT, OPAQUE}) {
        c.Clear(RGB(0, 255, 0));
        SetBkMode(c.dc, mode);
        SetBkColor(c.dc, RGB(0, 0, 255));
        MoveToEx(c.dc, 0, 0, nullptr);
        LineTo(c.dc, 12, 0);
        for (LONG x = 0; x < 12; ++x) {
            COLORREF gap = mode == OPAQUE ? RGB(0, 0, 255) : RGB(0, 255, 0);
            // x / 3 numbers the runs of three: 0 to 2 and 6 to 8 are dots, 3 to 5 and 9 to 11 are
            // gaps.
            EXPECT_EQ(c.At(x, 0), (x / 3) % 2 == 0 ? RGB(0, 0, 0) : gap) << x;
        }
    }
    SelectObject(c.dc, old);
    DeleteObject(dot);
}

// Reversed corners give the same rectangle. A null pen draws no frame and the fill stops one pixel
// short at right and bottom: {1, 1, 6, 5} fills x 1 to 4 and y 1 to 3. A 2 x 2 box is all frame,
// with no room for a fill.
TEST_F(ShapesTest, RectanglesFrameTheOuterPixelsAndFillInside) {
    struct Case {
        int penStyle, penWidth;
        RECT r;
        PixelSet frame, fill;
    } cases[] = {
        {PS_SOLID,
         1,
         {1, 1, 6, 5},
         Minus(RectPixels(1, 1, 6, 5), RectPixels(2, 2, 5, 4)),
         RectPixels(2, 2, 5, 4)},
        {PS_SOLID,
         1,
         {6, 5, 1, 1},
         Minus(RectPixels(1, 1, 6, 5), RectPixels(2, 2, 5, 4)),
         RectPixels(2, 2, 5, 4)},
        {PS_INSIDEFRAME,
         2,
         {0, 0, 8, 7},
         Minus(RectPixels(0, 0, 8, 7), RectPixels(2, 2, 6, 5)),
         RectPixels(2, 2, 6, 5)},
        {PS_NULL, 1, {1, 1, 6, 5}, {}, RectPixels(1, 1, 5, 4)},
        {PS_SOLID, 1, {2, 2, 4, 4}, RectPixels(2, 2, 4, 4), {}},
    };
    Canvas c(10, 10);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ oldBrush = SelectObject(c.dc, green);
    for (const Case& k : cases) {
        c.Clear(0xFFFFFF);
        HPEN pen = CreatePen(k.penStyle, k.penWidth, RGB(255, 0, 0));
        HGDIOBJ oldPen = SelectObject(c.dc, pen);
        ASSERT_TRUE(Rectangle(c.dc, k.r.left, k.r.top, k.r.right, k.r.bottom));
        for (LONG y = 0; y < 10; ++y)
            for (LONG x = 0; x < 10; ++x) {
                COLORREF want = k.frame.count({x, y})  ? RGB(255, 0, 0)
                                : k.fill.count({x, y}) ? RGB(0, 255, 0)
                                                       : RGB(255, 255, 255);
                ASSERT_EQ(c.At(x, y), want) << "style " << k.penStyle << " at " << x << "," << y;
            }
        SelectObject(c.dc, oldPen);
        DeleteObject(pen);
    }
    SelectObject(c.dc, oldBrush);
    DeleteObject(green);
}

// A pixel is in the ellipse of box [l, r) x [t, b) when its centre is
// inside or on the ellipse touching the box's outer edges.
bool InEllipse(LONG x, LONG y, LONG l, LONG t, LONG r, LONG b) {
    // Shrinking the 1 x 1 box by one on each side turns it inside out; returning false makes its
    // single pixel outline only and keeps zero or negative axes out of the divisions below.
    if (r <= l || b <= t) return false;
    // The 0.5 shifts from box edges to pixel indexes: a box from 0 to 20 has its centre at 9.5 and
    // a half-width of 10, so pixel 0 lies at dx = -0.95.
    double cx = (l + r) / 2.0 - 0.5, cy = (t + b) / 2.0 - 0.5, a = (r - l) / 2.0, h = (b - t) / 2.0;
    double dx = (x - cx) / a, dy = (y - cy) / h;
    // The small allowance keeps pixels that lie exactly on the curve from being lost to rounding.
    return dx * dx + dy * dy <= 1.0 + 1e-9;
}

TEST_F(ShapesTest, EllipsesFollowTheEllipseEquation) {
    RECT boxes[] = {{0, 0, 20, 12}, {3, 2, 10, 17}, {1, 1, 2, 2}, {4, 4, 9, 9}};
    Canvas c(24, 20);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(c.dc, blue);
    for (const RECT& r : boxes) {
        c.Clear(0xFFFFFF);
        ASSERT_TRUE(Ellipse(c.dc, r.left, r.top, r.right, r.bottom));
        for (LONG y = 0; y < 20; ++y)
            for (LONG x = 0; x < 24; ++x) {
                bool outer = InEllipse(x, y, r.left, r.top, r.right, r.bottom);
                // The outline is the DC's default black pen, one pixel wide, so the fill is the
                // ellipse of the box drawn in by one on each side.
                bool inner = InEllipse(x, y, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
                COLORREF want = inner ? RGB(0, 0, 255) : outer ? RGB(0, 0, 0) : RGB(255, 255, 255);
                ASSERT_EQ(c.At(x, y), want) << r.left << "," << r.top << " at " << x << "," << y;
            }
    }
    SelectObject(c.dc, oldBrush);
    DeleteObject(blue);
}

TEST_F(ShapesTest, PolygonsFillPixelCentresInsideAndOutlineTheEdges) {
    Canvas c(12, 12);
    // Without a pen only the fill shows, so its edge rules can be checked alone.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(c.dc, red);
    // A right triangle: centres on its left edge count, those on its bottom
    // and slanted (right) edges do not.
    POINT tri[] = {{1, 1}, {9, 9}, {1, 9}};
    ASSERT_TRUE(Polygon(c.dc, tri, 3));
    PixelSet want;
    // Row y holds x = 1 to y - 1: row 1 is empty, row 2 has one pixel and row 8 has seven. The
    // slanted edge at x = y and the bottom row 9 stay out.
    for (LONG y = 1; y < 9; ++y)
        for (LONG x = 1; x < y; ++x) want.insert({x, y});
    EXPECT_EQ(c.Inked(), want);
    // A self-crossing star: the middle is empty in alternate mode, full in winding.
    POINT star[] = {{1, 5}, {11, 5}, {3, 11}, {6, 0}, {9, 11}};
    c.Clear(0xFFFFFF);
    Polygon(c.dc, star, 5);
    // Going right from (6, 6), two edges are crossed, both running downwards. Two is even, so
    // alternate mode leaves the point out; the winding number is 2, not zero, so winding mode
    // fills it.
    EXPECT_EQ(c.At(6, 6), RGB(255, 255, 255));
    SetPolyFillMode(c.dc, WINDING);
    Polygon(c.dc, star, 5);
    EXPECT_EQ(c.At(6, 6), RGB(255, 0, 0));
    SelectObject(c.dc, oldBrush);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
}

TEST_F(ShapesTest, FocusRectanglesInvertEveryOtherBorderPixelAndUndoThemselves) {
    Canvas c(10, 8);
    RECT r{1, 1, 9, 7};
    ASSERT_TRUE(DrawFocusRect(c.dc, &r));
    PixelSet want;
    // The border is one pixel wide, and of it the pixels with an even x + y are inverted: (1, 1)
    // is, (2, 1) is not.
    for (const Pixel& p : Minus(RectPixels(1, 1, 9, 7), RectPixels(2, 2, 8, 6)))
        if ((p.first + p.second) % 2 == 0) want.insert(p);
    EXPECT_EQ(c.Inked(), want);
    for (const Pixel& p : want) EXPECT_EQ(c.At(p.first, p.second), RGB(0, 0, 0));
    // Inverting the same pixels again brings the white back, which is how a focus rectangle is
    // erased.
    ASSERT_TRUE(DrawFocusRect(c.dc, &r));
    EXPECT_TRUE(c.Inked().empty());
}

// The clip functions capture nothing, so they fit a plain function pointer. Clipping twice
// intersects: x 2 to 5 with x 4 to 9 leaves 4 and 5, while y stays 2 to 4. A box of no width
// leaves nothing to draw on and reports NULLREGION.
TEST_F(ShapesTest, ClipsCutEveryDrawing) {
    struct Case {
        const char* name;
        void (*clip)(HDC);
        int kind;
        PixelSet area;
    } cases[] = {
        {"intersect", [](HDC dc) { IntersectClipRect(dc, 2, 2, 6, 5); }, SIMPLEREGION,
         RectPixels(2, 2, 6, 5)},
        {"intersect twice",
         [](HDC dc) { IntersectClipRect(dc, 2, 2, 6, 5), IntersectClipRect(dc, 4, 0, 10, 10); },
         SIMPLEREGION, RectPixels(4, 2, 6, 5)},
        {"region",
         [](HDC dc) {
             HRGN a = CreateRectRgn(0, 0, 3, 3), b = CreateRectRgn(5, 5, 8, 7);
             CombineRgn(a, a, b, RGN_OR);
             SelectClipRgn(dc, a);
             // SelectClipRgn gives the DC a copy, so both regions can be deleted at once.
             DeleteObject(a), DeleteObject(b);
         },
         COMPLEXREGION,
         [] {
             PixelSet s = RectPixels(0, 0, 3, 3), t = RectPixels(5, 5, 8, 7);
             s.insert(t.begin(), t.end());
             return s;
         }()},
        {"empty", [](HDC dc) { IntersectClipRect(dc, 3, 3, 3, 8); }, NULLREGION, {}},
    };
    Canvas c(10, 8);
    for (const Case& k : cases) {
        c.Clear(0xFFFFFF);
        // IntersectClipRect can only narrow a clip, so the state is saved here and restored below;
        // otherwise one case's clip would carry over into the next.
        SaveDC(c.dc);
        k.clip(c.dc);
        RECT box;
        EXPECT_EQ(GetClipBox(c.dc, &box), k.kind) << k.name;
        // The fill covers the whole canvas, so the black pixels left are exactly the clip's area.
        PatBlt(c.dc, 0, 0, 10, 8, BLACKNESS);
        EXPECT_EQ(c.Inked(), k.area) << k.name;
        RestoreDC(c.dc, -1);
        EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION) << k.name << ": restored";
        RECT all{0, 0, 10, 8};
        EXPECT_TRUE(EqualRect(&box, &all));
    }
}

TEST_F(ShapesTest, HatchBrushesPaintTheirLinesAndTheBackgroundWhenOpaque) {
    Canvas c(16, 16);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 255, 0));
    RECT r{0, 0, 16, 16};
    for (int mode : {OPAQUE, TRANSPARENT}) {
        // Blue is neither the hatch nor the background colour, so it shows where transparent mode
        // left the surface alone.
        c.Clear(RGB(0, 0, 255));
        SetBkMode(c.dc, mode);
        FillRect(c.dc, &r, hatch);
        for (LONG y = 0; y < 16; ++y)
            for (LONG x = 0; x < 16; ++x) {
                // Sixteen pixels span two repeats, so lines are expected at 4 and 12 both ways.
                bool line = x % 8 == 4 || y % 8 == 4;  // HS_CROSS lines at 4 in each 8
                COLORREF back = mode == OPAQUE ? RGB(0, 255, 0) : RGB(0, 0, 255);
                ASSERT_EQ(c.At(x, y), line ? RGB(255, 0, 0) : back) << x << "," << y;
            }
    }
    DeleteObject(hatch);
}

}  // namespace
}  // namespace screentest
