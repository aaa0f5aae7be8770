// Paths on memory DCs: what a path records, how it is used up or thrown
// away, SelectClipPath in every mode and both fill modes; and the argument
// checks of ExtCreatePen.
#include <functional>
#include <string>

#include "screen_fixture.h"

namespace screentest {
namespace {

using PathsTest = ScreenTest;

// A closed rectangle figure; its fill covers the pixels of [l, r) x [t, b).
void RectFigure(HDC dc, int l, int t, int r, int b) {
    MoveToEx(dc, l, t, nullptr);
    LineTo(dc, r, t);
    LineTo(dc, r, b);
    LineTo(dc, l, b);
    CloseFigure(dc);
}

PixelSet Union(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

PixelSet Intersection(const PixelSet& a, const PixelSet& b) {
    PixelSet s;
    for (const Pixel& p : a)
        if (b.count(p)) s.insert(p);
    return s;
}

void Blacken(const Canvas& c) { PatBlt(c.dc, 0, 0, c.cx, c.cy, BLACKNESS); }

// Figures drawn while a path is open go into it, not onto the surface;
// FillPath uses the path up.
TEST_F(PathsTest, APathRecordsFiguresAndIsUsedUpOnce) {
    Canvas c(12, 10);
    HGDIOBJ old = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(BeginPath(c.dc));
    RectFigure(c.dc, 2, 1, 7, 6);
    EXPECT_TRUE(Rectangle(c.dc, 8, 6, 11, 9));
    EXPECT_TRUE(c.Inked().empty()) << "recorded, not drawn";
    ASSERT_TRUE(EndPath(c.dc));
    ASSERT_TRUE(FillPath(c.dc));
    // A rectangle joins the path with its right and bottom edges one in.
    EXPECT_EQ(c.Inked(), Union(RectPixels(2, 1, 7, 6), RectPixels(8, 6, 10, 8)));
    SetLastError(kSentinel);
    EXPECT_FALSE(FillPath(c.dc)) << "used up";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CAN_NOT_COMPLETE));
    SelectObject(c.dc, old);
}

TEST_F(PathsTest, PathCallsOutOfOrderFail) {
    Canvas c(4, 4);
    const std::pair<const char*, std::function<BOOL(HDC)>> kCalls[] = {
        {"EndPath", EndPath},
        {"CloseFigure", CloseFigure},
        {"FillPath", FillPath},
        {"StrokePath", StrokePath},
        {"StrokeAndFillPath", StrokeAndFillPath},
        {"SelectClipPath", [](HDC dc) { return SelectClipPath(dc, RGN_COPY); }},
    };
    for (const auto& [name, call] : kCalls) {
        SetLastError(kSentinel);
        EXPECT_FALSE(call(c.dc)) << name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_CAN_NOT_COMPLETE)) << name;
    }
    // An open path is not yet a path to use.
    ASSERT_TRUE(BeginPath(c.dc));
    RectFigure(c.dc, 0, 0, 2, 2);
    EXPECT_FALSE(FillPath(c.dc));
    EXPECT_TRUE(AbortPath(c.dc));
    SetLastError(kSentinel);
    EXPECT_FALSE(BeginPath(reinterpret_cast<HDC>(0x1234)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// AbortPath throws away an open or a finished path, and is harmless
// without one; drawing draws again afterwards.
TEST_F(PathsTest, AbortPathThrowsAwayOpenAndFinishedPaths) {
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished);
        Canvas c(10, 10);
        EXPECT_TRUE(AbortPath(c.dc));
        ASSERT_TRUE(BeginPath(c.dc));
        RectFigure(c.dc, 1, 1, 5, 5);
        if (finished) {
            ASSERT_TRUE(EndPath(c.dc));
        }
        EXPECT_TRUE(AbortPath(c.dc));
        SetLastError(kSentinel);
        EXPECT_FALSE(FillPath(c.dc));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_CAN_NOT_COMPLETE));
        MoveToEx(c.dc, 0, 8, nullptr);
        EXPECT_TRUE(LineTo(c.dc, 4, 8));
        EXPECT_EQ(c.Inked(), RectPixels(0, 8, 4, 9)) << "drawn, not recorded";
    }
}

// The path's area combined with the clip in force (the whole surface when
// there is none) in each mode; a bad mode keeps the path.
TEST_F(PathsTest, SelectClipPathCombinesThePathWithTheClip) {
    const PixelSet clip = RectPixels(0, 0, 6, 6), path = RectPixels(3, 3, 10, 8);
    struct Case {
        int mode;
        bool clipped;
        PixelSet area;
    };
    const Case kCases[] = {
        {RGN_AND, true, Intersection(clip, path)},
        {RGN_OR, true, Union(clip, path)},
        {RGN_XOR, true, Minus(Union(clip, path), Intersection(clip, path))},
        {RGN_DIFF, true, Minus(clip, path)},
        {RGN_COPY, true, path},
        {RGN_AND, false, path},
        {RGN_DIFF, false, Minus(RectPixels(0, 0, 12, 10), path)},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(std::to_string(k.mode) + (k.clipped ? " clipped" : ""));
        Canvas c(12, 10);
        if (k.clipped) IntersectClipRect(c.dc, 0, 0, 6, 6);
        ASSERT_TRUE(BeginPath(c.dc));
        RectFigure(c.dc, 3, 3, 10, 8);
        ASSERT_TRUE(EndPath(c.dc));
        SetLastError(kSentinel);
        EXPECT_FALSE(SelectClipPath(c.dc, 0));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        ASSERT_TRUE(SelectClipPath(c.dc, k.mode)) << "the path outlives a bad mode";
        Blacken(c);
        EXPECT_EQ(c.Inked(), k.area);
    }
}

// Two overlapping figures: alternate mode leaves their overlap out,
// winding mode keeps it (both run the same way round).
TEST_F(PathsTest, SelectClipPathFillsInTheDcsFillMode) {
    for (int mode : {ALTERNATE, WINDING}) {
        SCOPED_TRACE(mode);
        Canvas c(12, 10);
        SetPolyFillMode(c.dc, mode);
        ASSERT_TRUE(BeginPath(c.dc));
        RectFigure(c.dc, 0, 0, 6, 6);
        RectFigure(c.dc, 3, 3, 10, 8);
        ASSERT_TRUE(EndPath(c.dc));
        ASSERT_TRUE(SelectClipPath(c.dc, RGN_COPY));
        Blacken(c);
        PixelSet a = RectPixels(0, 0, 6, 6), b = RectPixels(3, 3, 10, 8);
        PixelSet both = Union(a, b);
        EXPECT_EQ(c.Inked(), mode == WINDING ? both : Minus(both, Intersection(a, b)));
    }
}

TEST_F(PathsTest, ExtCreatePenChecksItsArguments) {
    const LOGBRUSH solid{BS_SOLID, RGB(1, 2, 3), 0}, none{BS_NULL, 0, 0};
    const LOGBRUSH hatch{BS_HATCHED, 0, HS_CROSS};
    const DWORD dashes[] = {3, 1}, zeros[] = {0, 0}, many[17] = {1};
    struct Case {
        const char* name;
        DWORD style, width;
        const LOGBRUSH* brush;
        DWORD count;
        const DWORD* lengths;
        bool made;
    };
    const DWORD geo = PS_GEOMETRIC, cos = PS_COSMETIC;
    const Case kCases[] = {
        {"cosmetic solid", cos | PS_SOLID, 1, &solid, 0, nullptr, true},
        {"cosmetic alternate", cos | PS_ALTERNATE, 1, &solid, 0, nullptr, true},
        {"cosmetic user style", cos | PS_USERSTYLE, 1, &solid, 2, dashes, true},
        {"geometric with caps and joins", geo | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 5,
         &solid, 0, nullptr, true},
        {"geometric user style", geo | PS_USERSTYLE, 4, &solid, 2, dashes, true},
        {"null brush", geo | PS_SOLID, 3, &none, 0, nullptr, true},
        {"no brush", cos | PS_SOLID, 1, nullptr, 0, nullptr, false},
        {"cosmetic wider than 1", cos | PS_SOLID, 3, &solid, 0, nullptr, false},
        {"unknown type", 0x00020000 | PS_SOLID, 1, &solid, 0, nullptr, false},
        {"unknown style", cos | 9, 1, &solid, 0, nullptr, false},
        {"geometric alternate", geo | PS_ALTERNATE, 3, &solid, 0, nullptr, false},
        {"user style without lengths", cos | PS_USERSTYLE, 1, &solid, 0, nullptr, false},
        {"user style of no array", cos | PS_USERSTYLE, 1, &solid, 2, nullptr, false},
        {"user style of zeros", cos | PS_USERSTYLE, 1, &solid, 2, zeros, false},
        {"user style of 17", cos | PS_USERSTYLE, 1, &solid, 17, many, false},
        {"lengths without a user style", cos | PS_SOLID, 1, &solid, 2, dashes, false},
        {"hatch brush", geo | PS_SOLID, 3, &hatch, 0, nullptr, false},
        {"unknown end cap", geo | PS_SOLID | 0x00000300, 3, &solid, 0, nullptr, false},
        {"unknown join", geo | PS_SOLID | 0x00003000, 3, &solid, 0, nullptr, false},
        {"stray bits", geo | PS_SOLID | 0x00800000, 3, &solid, 0, nullptr, false},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        SetLastError(kSentinel);
        HPEN pen = ExtCreatePen(k.style, k.width, k.brush, k.count, k.lengths);
        EXPECT_EQ(pen != nullptr, k.made);
        if (!k.made) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        }
        if (pen) {
            EXPECT_TRUE(DeleteObject(pen));
        }
    }
}

// A geometric pen draws its width; one of a null brush draws nothing.
TEST_F(PathsTest, ExtCreatePenWidthAndNullBrushShowWhenDrawn) {
    const LOGBRUSH solid{BS_SOLID, 0, 0}, none{BS_NULL, 0, 0};
    for (const LOGBRUSH* brush : {&solid, &none}) {
        Canvas c(12, 12);
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 4, brush, 0, nullptr);
        ASSERT_NE(pen, nullptr);
        HGDIOBJ old = SelectObject(c.dc, pen);
        MoveToEx(c.dc, 1, 6, nullptr);
        EXPECT_TRUE(LineTo(c.dc, 11, 6));
        SelectObject(c.dc, old);
        DeleteObject(pen);
        EXPECT_EQ(c.Inked(), brush == &solid ? RectPixels(1, 4, 11, 8) : PixelSet{});
    }
}

}  // namespace
}  // namespace screentest
