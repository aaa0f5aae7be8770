// Window and paint DCs: where they draw, what clips them, the default
// erase and control colours.
#include "screen_fixture.h"

namespace screentest {
namespace {

using WindowDcTest = ScreenTest;

// Leaves every message to the default procedure, so a window of this class shows only what the
// default erase or a test's own drawing puts there.
LRESULT CALLBACK Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Fills far past the client area through the paint DC.
void PaintSolid(HWND h, COLORREF colour) {
    PAINTSTRUCT ps;
    // BeginPaint also marks the update region as valid; without it the system would go on asking
    // for WM_PAINT. EndPaint must follow with the same structure.
    HDC dc = BeginPaint(h, &ps);
    HBRUSH brush = CreateSolidBrush(colour);
    // Reaches past the window on every side, so the clipping of the DC alone decides which pixels
    // change.
    RECT all{-1000, -1000, 1000, 1000};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    EndPaint(h, &ps);
}

// Paints whatever the paint DC lets through and returns 0 without the default procedure, which
// would otherwise begin a second paint.
LRESULT CALLBACK RedPainter(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    PaintSolid(h, RGB(255, 0, 0));
    return 0;
}

constexpr COLORREF kChildColour = RGB(0, 0, 255);
// Read at each WM_PAINT of ParentPainter, so a test can change it between two paints and tell new
// pixels from old ones. It must be set before the window first paints.
COLORREF g_parentColour;

LRESULT CALLBACK ParentPainter(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    PaintSolid(h, g_parentColour);
    return 0;
}

LRESULT CALLBACK ChildPainter(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    PaintSolid(h, kChildColour);
    return 0;
}

// Takes edges and passes on a size: {60, 40, 160, 140} becomes 100 x 100 at (60, 40). For a child
// the edges are in the parent's client coordinates, otherwise on the screen. They bound the whole
// window, so a border makes the client area smaller. The class must be registered first.
HWND Make(LPCWSTR cls, DWORD style, RECT r, HWND parent = nullptr) {
    return CreateWindowExW(0, cls, u"Sample", style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, nullptr, kInstance, nullptr);
}

TEST_F(WindowDcTest, DrawsAtTheClientOriginClippedByParentsNotSiblings) {
    Register(u"Plain", Plain);
    HWND top = Make(u"Plain", WS_POPUP | WS_VISIBLE | WS_BORDER, {10, 10, 110, 90});
    // Reaches beyond the parent's client area to the right and below, so the parent has to cut it.
    HWND child = Make(u"Plain", WS_CHILD | WS_VISIBLE, {60, 40, 160, 140}, top);
    // Overlaps the child in columns 60 to 79 and rows 40 to 59. Neither has WS_CLIPSIBLINGS, so
    // this overlap must not reduce the child's clip box.
    HWND sibling = Make(u"Plain", WS_CHILD | WS_VISIBLE, {0, 0, 80, 60}, top);
    ASSERT_TRUE(child && sibling);
    winplat::RunUntilIdle();

    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // The top level's client is 98 x 78 (a one-pixel border): the child
    // shows from (60, 40) to (98, 78) of it.
    RECT want{0, 0, 38, 38};
    EXPECT_TRUE(EqualRect(&box, &want))
        << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{-500, -500, 500, 500};
    EXPECT_TRUE(FillRect(dc, &all, blue));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    // Column 38 is the first one past the clip box, and GetPixel answers CLR_INVALID for a point
    // outside the clipping.
    EXPECT_EQ(GetPixel(dc, 38, 0), CLR_INVALID) << "outside the parent's client area";
    ReleaseDC(child, dc);
    DeleteObject(blue);

    winplat::WindowPicture pic;
    ASSERT_TRUE(winplat::TakeWindowPicture(top, false, &pic));
    // The picture holds the client area without the border, so the child's corner is at (60, 40)
    // in it with no offset.
    ASSERT_EQ(pic.cx, 98);
    ASSERT_EQ(pic.cy, 78);
    for (LONG y = 0; y < pic.cy; ++y)
        for (LONG x = 0; x < pic.cx; ++x) {
            bool inChild = x >= 60 && y >= 40;  // drawn over the sibling's corner too
            ASSERT_EQ(pic.At(x, y) == RGB(0, 0, 255), inChild) << x << "," << y;
        }
    // Destroying the top level takes its children with it.
    DestroyWindow(top);
}

// A lower child repainted alone covers the child above it unless it has
// WS_CLIPSIBLINGS (as a property sheet's tab control under its page).
TEST_F(WindowDcTest, ClipSiblingsKeepsAChildOffTheSiblingsAboveIt) {
    Register(u"Plain", Plain);
    Register(u"Red", RedPainter);
    Register(u"Blue", ChildPainter);
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip);
        HWND top = Make(u"Plain", WS_POPUP | WS_VISIBLE, {0, 0, 100, 80});
        HWND lower =
            Make(u"Red", WS_CHILD | WS_VISIBLE | (clip ? WS_CLIPSIBLINGS : 0), {0, 0, 80, 60}, top);
        HWND upper = Make(u"Blue", WS_CHILD | WS_VISIBLE, {20, 20, 60, 50}, top);
        ASSERT_TRUE(lower && upper);
        // Puts the upper child on top explicitly, so the result does not hang on the order of
        // creation. The flags keep its place and size, and the zeros are ignored.
        SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        UpdateWindow(top);
        // Only the lower child is invalidated, and UpdateWindow sends its WM_PAINT at once. The
        // case without clipping needs this order: the lower child must draw after the upper one to
        // cover it.
        InvalidateRect(lower, nullptr, FALSE);
        UpdateWindow(lower);
        winplat::WindowPicture pic;
        ASSERT_TRUE(winplat::TakeWindowPicture(top, false, &pic));
        for (LONG y = 0; y < 60; ++y)
            for (LONG x = 0; x < 80; ++x) {
                bool underUpper = x >= 20 && x < 60 && y >= 20 && y < 50;
                // The loop covers just the lower child's 80 x 60. At (20, 20) the pixel stays blue
                // with clipping and turns red without it; at (19, 20) it is red both ways.
                COLORREF want = clip && underUpper ? kChildColour : RGB(255, 0, 0);
                ASSERT_EQ(pic.At(x, y), want) << x << "," << y;
            }
        DestroyWindow(top);
    }
}

TEST_F(WindowDcTest, PaintDcIsClippedToTheUpdateBoxAndEraseUsesTheClassBrush) {
    Register(u"Red", RedPainter);
    // A class brush may be a system colour index plus one, cast to a handle; the one keeps index 0
    // from looking like no brush.
    Register(u"Face", Plain, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    winplat::SetSystemColor(COLOR_BTNFACE, RGB(10, 20, 30));
    HWND face = Make(u"Face", WS_POPUP | WS_VISIBLE, {0, 0, 40, 30});
    HWND red = Make(u"Red", WS_POPUP | WS_VISIBLE, {100, 0, 140, 30});
    winplat::WindowPicture pic;
    // No message loop has run since the windows were made, so the picture must already include the
    // erase and paint that were still due.
    ASSERT_TRUE(winplat::TakeWindowPicture(face, false, &pic));
    for (COLORREF c : pic.pixels) ASSERT_EQ(c, RGB(10, 20, 30));
    ASSERT_TRUE(winplat::TakeWindowPicture(red, false, &pic));
    for (COLORREF c : pic.pixels) ASSERT_EQ(c, RGB(255, 0, 0));

    // Repaint a part after clearing the window by hand: only the box changes.
    HDC dc = GetDC(red);
    // Drawing through a GetDC handle leaves the update region alone, so the window stays white
    // until part of it is invalidated.
    PatBlt(dc, 0, 0, 40, 30, WHITENESS);
    ReleaseDC(red, dc);
    // RedPainter still fills its huge rectangle; the paint DC lets through only this 10 x 14 box.
    // Right and bottom are exclusive, so columns 5 to 14 and rows 6 to 19 turn red.
    RECT part{5, 6, 15, 20};
    InvalidateRect(red, &part, FALSE);
    ASSERT_TRUE(winplat::TakeWindowPicture(red, false, &pic));
    for (LONG y = 0; y < pic.cy; ++y)
        for (LONG x = 0; x < pic.cx; ++x) {
            bool in = x >= 5 && x < 15 && y >= 6 && y < 20;
            ASSERT_EQ(pic.At(x, y), in ? RGB(255, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
        }
    DestroyWindow(face);
    DestroyWindow(red);
}

// The parent fills its whole client area in a new colour; the child keeps
// its own pixels, repainted after the parent or clipped out of its DC.
TEST_F(WindowDcTest, ChildPixelsSurviveTheParentsRepaint) {
    Register(u"Parent", ParentPainter);
    Register(u"Child", ChildPainter);
    struct Case {
        const char* name;
        DWORD clip;
        // A plain function pointer, so the lambdas below cannot capture anything; they reach the
        // new colour through g_parentColour.
        void (*repaint)(HWND top, HWND child);
    } cases[] = {
        {"child painted first", 0,
         [](HWND top, HWND child) {
             InvalidateRect(top, nullptr, TRUE);
             // Brings the child's paint forward, ahead of the parent's. Without WS_CLIPCHILDREN
             // the parent may then fill over it, so the child has to end up painted again.
             UpdateWindow(child);
         }},
        {"update box spans the child", 0,  // its bounding box is the whole client area
         [](HWND top, HWND) {
             // Neither strip touches the child, which spans columns 30 to 69, but their bounding
             // box does. The pixels between the strips are expected in the new colour too, so the
             // parent really does paint across the child.
             RECT left{0, 0, 10, 80}, right{90, 0, 100, 80};
             InvalidateRect(top, &left, TRUE);
             InvalidateRect(top, &right, TRUE);
         }},
        {"parent alone", WS_CLIPCHILDREN,
         [](HWND top, HWND) { InvalidateRect(top, nullptr, TRUE); }},
        {"child painted first", WS_CLIPCHILDREN,
         [](HWND top, HWND child) {
             InvalidateRect(top, nullptr, TRUE);
             UpdateWindow(child);
         }},
        {"parent's own DC", WS_CLIPCHILDREN,
         [](HWND top, HWND) {
             // No paint message follows for the child here, so its pixels survive only if the
             // parent's DC leaves its area out.
             HDC dc = GetDC(top);
             HBRUSH brush = CreateSolidBrush(g_parentColour);
             RECT all{0, 0, 100, 80};
             FillRect(dc, &all, brush);
             DeleteObject(brush);
             ReleaseDC(top, dc);
         }},
    };
    for (const Case& c : cases) {
        g_parentColour = RGB(255, 0, 0);
        HWND top = Make(u"Parent", WS_POPUP | WS_VISIBLE | c.clip, {0, 0, 100, 80});
        HWND child = Make(u"Child", WS_CHILD | WS_VISIBLE, {30, 20, 70, 60}, top);
        ASSERT_TRUE(top && child);
        // Finishes the first paints in red, so that afterwards only what the case itself
        // invalidates is waiting.
        winplat::RunUntilIdle();
        // Any red left outside the child now shows a part of the parent that was not repainted.
        g_parentColour = RGB(0, 255, 0);
        c.repaint(top, child);
        winplat::RunUntilIdle();
        winplat::WindowPicture pic;
        ASSERT_TRUE(winplat::TakeWindowPicture(top, false, &pic));
        for (LONG y = 0; y < pic.cy; ++y)
            for (LONG x = 0; x < pic.cx; ++x) {
                bool inChild = x >= 30 && x < 70 && y >= 20 && y < 60;
                ASSERT_EQ(pic.At(x, y), inChild ? kChildColour : RGB(0, 255, 0))
                    << c.name << " at " << x << "," << y;
            }
        DestroyWindow(top);
    }
}

TEST_F(WindowDcTest, DefaultControlColours) {
    Register(u"Plain", Plain);
    // Three different values, so that a mix-up between window, face and text colour cannot go
    // unnoticed.
    winplat::SetSystemColor(COLOR_WINDOW, RGB(1, 2, 3));
    winplat::SetSystemColor(COLOR_BTNFACE, RGB(4, 5, 6));
    winplat::SetSystemColor(COLOR_WINDOWTEXT, RGB(7, 8, 9));
    HWND w = Make(u"Plain", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    struct Case {
        UINT message;
        int colour;
    } cases[] = {{WM_CTLCOLOREDIT, COLOR_WINDOW},
                 {WM_CTLCOLORLISTBOX, COLOR_WINDOW},
                 {WM_CTLCOLORSTATIC, COLOR_BTNFACE},
                 {WM_CTLCOLORBTN, COLOR_BTNFACE},
                 {WM_CTLCOLORDLG, COLOR_BTNFACE}};
    for (const Case& c : cases) {
        HDC dc = GetDC(w);
        // The message carries the DC in WPARAM. The default procedure answers in two ways: it
        // returns the background brush and also sets the text and background colours on that DC,
        // so both are checked.
        LRESULT r = DefWindowProcW(w, c.message, reinterpret_cast<WPARAM>(dc), 0);
        // Compares handles, not colours: the answer must be the shared system brush, which nobody
        // here deletes.
        EXPECT_EQ(reinterpret_cast<HBRUSH>(r), GetSysColorBrush(c.colour)) << c.message;
        EXPECT_EQ(GetBkColor(dc), GetSysColor(c.colour));
        EXPECT_EQ(GetTextColor(dc), RGB(7, 8, 9));
        ReleaseDC(w, dc);
    }
    DestroyWindow(w);
}

}  // namespace
}  // namespace screentest
