/*
 * Checks how windows are painted, measured, moved and stacked, by building small window trees and
 * comparing what comes back. The painting tests go through KeepPaint, which logs into the globals
 * g_painted and g_paint. All painter windows share that log, so a test first drains pending
 * messages with RunUntilIdle, clears the list, makes its change and then drains again. An
 * invalidation just marks an area, which is why nothing can be read before that second drain or an
 * UpdateWindow. The geometry tests read rectangles, sibling order and recorded messages instead.
 */
#include "window_fixture.h"

namespace wintest {
namespace {

using PaintTest = WindowTest;

// Overwritten by each WM_PAINT that KeepPaint handles, so it describes the latest paint alone. It
// is read after EndPaint, when its hdc may be compared with null but no longer drawn on.
PAINTSTRUCT g_paint;
// One entry per WM_PAINT in the order handled, so a window painted twice appears twice.
std::vector<HWND> g_painted;

LRESULT CALLBACK KeepPaint(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        g_painted.push_back(hwnd);
        // BeginPaint validates the update region. Without it the system would keep producing
        // WM_PAINT for the window and the queue would not run dry.
        BeginPaint(hwnd, &g_paint);
        EndPaint(hwnd, &g_paint);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class PaintFixture : public WindowTest {
protected:
    // The base SetUp resets the window system, so it has to run before the two painter classes are
    // registered.
    void SetUp() override {
        WindowTest::SetUp();
        Register(u"Painter", KeepPaint, 0, 0);
        // A class brush may be given as a system colour index plus one; the one keeps colour 0
        // distinct from a null brush.
        Register(u"BrushedPainter", KeepPaint, 0, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        g_painted.clear();
    }
    // Drains first so that paints left from creating w are not counted, then returns a copy of the
    // log. The callback is a plain function pointer, so a lambda passed here cannot capture and
    // must work on the window it is handed.
    static std::vector<HWND> PaintedAfter(void (*change)(HWND), HWND w) {
        winplat::RunUntilIdle();
        g_painted.clear();
        change(w);
        winplat::RunUntilIdle();
        return g_painted;
    }
};

TEST_F(PaintFixture, ChildrenRepaintUnlessClipped) {
    struct Case {
        DWORD parentStyle;
        bool childPainted;
    } cases[] = {{WS_POPUP | WS_VISIBLE, true}, {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, false}};
    for (const Case& c : cases) {
        HWND top = Top({0, 0, 200, 200}, c.parentStyle, u"Painter");
        HWND a = Child(top, {0, 0, 100, 100}, 1, u"Painter");
        HWND b = Child(top, {50, 50, 150, 150}, 2, u"Painter");  // overlaps a
        winplat::RunUntilIdle();
        g_painted.clear();
        // Ends at 40, short of the 50 where b begins, so b must stay out of the log in both cases.
        RECT r{0, 0, 40, 40};  // over a only
        InvalidateRect(top, &r, TRUE);
        winplat::RunUntilIdle();
        // The parent is expected first, and a follows when the parent paints over it. With
        // WS_CLIPCHILDREN the area of a is left out of the parent's update, so top stands alone.
        std::vector<HWND> want{top};
        if (c.childPainted) want.push_back(a);
        EXPECT_EQ(g_painted, want);
        // One sibling's repaint never invalidates the other.
        g_painted.clear();
        // Covers all of a, including the square from 50 to 100 that it shares with b.
        InvalidateRect(a, nullptr, TRUE);
        winplat::RunUntilIdle();
        EXPECT_EQ(g_painted, std::vector<HWND>{a});
        (void)b;
        DestroyWindow(top);
    }
}

// The parent paints first; a child under what it paints is painted after
// it unless the parent clips its children, also when the child was painted
// in between or lies only inside the bounding box of the parent's update.
TEST_F(PaintFixture, ParentsPaintBeforeTheChildrenTheyCover) {
    // One way of making areas invalid, with the outcome for each parent style. The callback runs
    // on windows that have nothing left to paint.
    struct Step {
        const char* name;
        void (*change)(HWND top, HWND child);
        bool childAfterPlain;    // the child paints after a parent without WS_CLIPCHILDREN
        bool childAfterClipped;  // and after one with it
    } steps[] = {
        {"child invalidated first",
         [](HWND top, HWND child) {
             // The child gets an update region of its own, so it paints even under a clipping
             // parent. Invalidating it first shows that the order of the calls does not decide the
             // order of painting.
             InvalidateRect(child, nullptr, TRUE);
             InvalidateRect(top, nullptr, TRUE);
         },
         true, true},
        {"child painted before its parent",
         [](HWND top, HWND child) {
             InvalidateRect(top, nullptr, TRUE);
             // A paint sent here happens before recording starts, so a child seen later has been
             // painted again because of its parent.
             UpdateWindow(child);
         },
         true, false},
        {"update box spans the child",
         [](HWND top, HWND) {
             // The strips cover 0 to 40 and 160 to 200 while the child lies at 80 to 120. Neither
             // touches it, but their bounding box, 0 to 200, does.
             RECT left{0, 0, 40, 100}, right{160, 0, 200, 100};
             InvalidateRect(top, &left, FALSE);
             InvalidateRect(top, &right, FALSE);
         },
         true, false},
        {"away from the child",
         [](HWND top, HWND) {
             // Stops at 40, well short of the child's left edge at 80, so even the bounding box
             // misses it.
             RECT r{0, 0, 40, 100};
             InvalidateRect(top, &r, TRUE);
         },
         false, false},
    };
    // The casts give both elements one type, which the braced list needs for its type to be
    // deduced.
    for (DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
        for (const Step& k : steps) {
            HWND top = Top({0, 0, 200, 100}, WS_POPUP | WS_VISIBLE | clip, u"Painter");
            HWND child = Child(top, {80, 20, 120, 60}, 1, u"Painter");
            // Both passes use the same two windows, so the drain at the top of each pass also
            // clears what creation or the previous pass left.
            for (bool now : {false, true}) {
                winplat::RunUntilIdle();
                k.change(top, child);
                // Recording begins after the change, which keeps messages sent inside the callback
                // out of the comparison.
                Record({top, child});
                winplat::ClearRecordedMessages();
                if (now)
                    EXPECT_TRUE(UpdateWindow(top));
                else
                    winplat::RunUntilIdle();
                // Retrieved from the queue, or sent by UpdateWindow.
                std::vector<Seen> want{{top, WM_PAINT, !now}};
                // A nonzero clip picks the clipped column. For the spanning update box, clip 0
                // expects top then child, and WS_CLIPCHILDREN expects top alone.
                if (clip ? k.childAfterClipped : k.childAfterPlain)
                    want.push_back({child, WM_PAINT, !now});
                // The filter drops other traffic, such as WM_ERASEBKGND, that arrives around the
                // paints.
                EXPECT_EQ(Seq({WM_PAINT}), want)
                    << k.name << (clip ? ", clipping" : "") << (now ? ", UpdateWindow" : "");
                winplat::StopRecordingMessages();
            }
            DestroyWindow(top);
        }
    }
}

// Two separate invalidations must merge into one WM_PAINT whose rectangle is their union, and the
// erase request must survive until BeginPaint.
TEST_F(PaintFixture, PaintStructCarriesTheUpdateBoxAndErase) {
    struct Case {
        LPCWSTR cls;
        BOOL erase;
        // What BeginPaint reports: TRUE when an erase was asked for but WM_ERASEBKGND did not do
        // it, as DefWindowProcW cannot without a class brush.
        BOOL fErase;
    } cases[] = {
        {u"Painter", TRUE, TRUE},          // no class brush: the painter must erase
        {u"BrushedPainter", TRUE, FALSE},  // erased with the class brush
        {u"Painter", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        HWND w = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, c.cls);
        winplat::RunUntilIdle();
        Record({w});
        winplat::ClearRecordedMessages();
        RECT r1{10, 10, 20, 20}, r2{30, 5, 40, 15};
        InvalidateRect(w, &r1, c.erase);
        // Passing FALSE adds an area without cancelling an erase already requested, so the first
        // call decides whether WM_ERASEBKGND is sent.
        InvalidateRect(w, &r2, FALSE);
        RECT update;
        // FALSE asks for the rectangle without erasing; TRUE could send WM_ERASEBKGND here and
        // upset the count below.
        EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
        winplat::RunUntilIdle();
        // The union of r1 and r2: left min(10, 30), top min(10, 5), right max(20, 40), bottom
        // max(20, 15).
        RECT box{10, 5, 40, 20};
        EXPECT_TRUE(EqualRect(&g_paint.rcPaint, &box));
        EXPECT_EQ(g_paint.fErase, c.fErase);
        EXPECT_NE(g_paint.hdc, nullptr) << "a paint DC";
        EXPECT_EQ(Of(WM_ERASEBKGND).size(), c.erase ? 1u : 0u);
        EXPECT_EQ(Of(WM_PAINT).size(), 1u);
        // BeginPaint has validated the window, so no update area remains.
        EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
        winplat::StopRecordingMessages();
        DestroyWindow(w);
    }
}

TEST_F(PaintFixture, ValidateAndUpdateWindow) {
    HWND w = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, u"Painter");
    HWND c = Child(w, {0, 0, 50, 50}, 1, u"Painter");
    // WM_PAINT is produced from the update region when the queue is read, so an invalidation
    // undone before that leaves nothing to deliver.
    EXPECT_EQ(
        PaintedAfter([](HWND h) { InvalidateRect(h, nullptr, TRUE), ValidateRect(h, nullptr); }, w),
        std::vector<HWND>{})
        << "validation takes the children's parts too";
    winplat::RunUntilIdle();
    g_painted.clear();
    Record({w, c});
    // The parent does not clip its children, so this reaches c as well.
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_TRUE(UpdateWindow(w));
    EXPECT_EQ(g_painted, (std::vector<HWND>{w, c})) << "painted at once, parent first";
    // Seen.posted defaults to false, so these entries require that the messages were sent, not
    // taken from the queue.
    EXPECT_EQ(Seq({WM_PAINT}), (std::vector<Seen>{{w, WM_PAINT}, {c, WM_PAINT}})) << "sent";
    g_painted.clear();
    // UpdateWindow has used up the update regions, so the queue has no second paint to hand out.
    EXPECT_EQ(winplat::RunUntilIdle(), 0u);
    // Hidden windows keep no paint; showing repaints them.
    ShowWindow(c, SW_HIDE);
    // Hiding c uncovers part of w; draining here keeps any repaint of w out of the next check.
    winplat::RunUntilIdle();
    g_painted.clear();
    InvalidateRect(c, nullptr, TRUE);
    winplat::RunUntilIdle();
    EXPECT_TRUE(g_painted.empty());
    ShowWindow(c, SW_SHOW);
    winplat::RunUntilIdle();
    EXPECT_EQ(g_painted, std::vector<HWND>{c});
}

TEST_F(PaintFixture, RedrawWindowFlags) {
    // WS_CLIPCHILDREN matters here: plain RDW_INVALIDATE follows that style, so the child is
    // reached just when RDW_ALLCHILDREN asks for it.
    HWND w = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, u"Painter");
    HWND c = Child(w, {0, 0, 50, 50}, 1, u"Painter");
    struct Case {
        UINT flags;
        std::vector<HWND> painted;
    } cases[] = {
        {RDW_INVALIDATE, {w}},
        {RDW_INVALIDATE | RDW_ALLCHILDREN, {w, c}},
        {RDW_INVALIDATE | RDW_NOCHILDREN, {w}},
    };
    for (const Case& k : cases) {
        winplat::RunUntilIdle();
        g_painted.clear();
        // With both the rectangle and the region null, the whole client area is meant.
        EXPECT_TRUE(RedrawWindow(w, nullptr, nullptr, k.flags));
        winplat::RunUntilIdle();
        EXPECT_EQ(g_painted, k.painted) << std::hex << k.flags;
    }
    g_painted.clear();
    // The log is read with no drain in between, so the paints must have happened inside the call.
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(g_painted, (std::vector<HWND>{w, c})) << "painted before returning";
}

using GeometryTest = WindowTest;

TEST_F(GeometryTest, ClientAreasAndMapping) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        // What remains after the frame. A border takes 1 per side, giving 198 x 98. A caption
        // style takes 3 per side plus 19 for the title, so 100 - 6 - 19 = 75. The overlapped frame
        // takes 4 per side: 100 - 8 - 19 = 73. Scroll bars take 16 each.
        RECT client;  // of a 200 x 100 window
    } cases[] = {
        {WS_POPUP, 0, {0, 0, 200, 100}},
        {WS_POPUP | WS_BORDER, 0, {0, 0, 198, 98}},
        {WS_POPUP | WS_CAPTION, 0, {0, 0, 194, 75}},
        {WS_OVERLAPPEDWINDOW, 0, {0, 0, 192, 73}},
        {WS_POPUP, WS_EX_CLIENTEDGE, {0, 0, 196, 96}},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 184, 84}},
    };
    for (const Case& c : cases) {
        HWND w = CreateWindowExW(c.exStyle, u"Plain", nullptr, c.style, 10, 20, 200, 100, nullptr,
                                 nullptr, kInstance, nullptr);
        RECT client, window;
        // Both calls succeed, and success must leave the last error as it was.
        SetLastError(kSentinel);
        EXPECT_TRUE(GetClientRect(w, &client));
        EXPECT_TRUE(GetWindowRect(w, &window));
        EXPECT_EQ(GetLastError(), kSentinel);
        EXPECT_TRUE(EqualRect(&client, &c.client)) << std::hex << c.style;
        // The outer rectangle comes from position and size, 10 + 200 and 20 + 100, whatever the
        // frame style.
        RECT expectWindow{10, 20, 210, 120};
        EXPECT_TRUE(EqualRect(&window, &expectWindow));
        DestroyWindow(w);
    }
    // The border moves the client origin to (101, 51), so a child at (10, 20) starts at (111, 71)
    // on the screen.
    HWND top = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP | WS_BORDER, 100, 50, 300, 200,
                               nullptr, nullptr, kInstance, nullptr);
    HWND child = Child(top, {10, 20, 60, 40}, 1);
    POINT pt{0, 0};
    ClientToScreen(child, &pt);
    EXPECT_EQ(pt.x, 111);
    EXPECT_EQ(pt.y, 71);
    ScreenToClient(top, &pt);
    EXPECT_EQ(pt.x, 10);
    EXPECT_EQ(pt.y, 20);
    POINT pts[2] = {{0, 0}, {5, 5}};
    SetLastError(kSentinel);
    // The return value packs the shift, x in the low word and y in the high word. The second point
    // becomes 5 + 111 = 116.
    int offset = MapWindowPoints(child, nullptr, pts, 2);
    EXPECT_EQ(LOWORD(offset), 111);
    EXPECT_EQ(HIWORD(offset), 71);
    EXPECT_EQ(pts[1].x, 116);
    // Mapping back gives negative shifts, which wrap within their words, hence the WORD casts. A
    // count of 1 leaves pts[1] alone.
    EXPECT_EQ(MapWindowPoints(nullptr, child, pts, 1),
              MAKELONG(static_cast<WORD>(-111), static_cast<WORD>(-71)));
    EXPECT_EQ(pts[0].x, 0);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.bottom, 91);
}

TEST_F(GeometryTest, MovingSendsPositionMessages) {
    HWND top = Top({0, 0, 300, 300});
    HWND w = Child(top, {0, 0, 50, 50}, 1);
    Record({w});
    // Changes both the position and the width, so a move and a size message are both due.
    EXPECT_TRUE(MoveWindow(w, 10, 10, 60, 50, TRUE));
    // DefWindowProcW sends WM_MOVE and WM_SIZE while handling WM_WINDOWPOSCHANGED, so they come
    // after it and depend on the procedure passing it on.
    EXPECT_EQ(
        Seq({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
        (std::vector<Seen>{
            {w, WM_WINDOWPOSCHANGING}, {w, WM_WINDOWPOSCHANGED}, {w, WM_MOVE}, {w, WM_SIZE}}));
    auto sizes = Of(WM_SIZE);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(60, 50));
    winplat::ClearRecordedMessages();
    // The flags make the zero size and the null insert-after window ignored, so the width stays
    // 60.
    SetWindowPos(w, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Of(WM_MOVE).size(), 1u);
    EXPECT_TRUE(Of(WM_SIZE).empty());
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 60);
}

TEST_F(GeometryTest, ZOrderAndWindowWalks) {
    HWND top = Top({0, 0, 300, 300});
    HWND a = Child(top, {0, 0, 50, 50}, 1);
    HWND b = Child(top, {0, 0, 50, 50}, 2);
    HWND c = Child(top, {0, 0, 50, 50}, 3);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a) << "children in creation order";
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    // The three children share one rectangle, and top has its client origin at the screen's
    // corner, so the answer depends on sibling order alone.
    EXPECT_EQ(WindowFromPoint({10, 10}), a);
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), c);
    EXPECT_EQ(WindowFromPoint({10, 10}), c);
    EXPECT_TRUE(IsChild(top, b));
    EXPECT_FALSE(IsChild(b, top));
}

TEST_F(GeometryTest, ScreenMetricsAndColours) {
    struct Case {
        int index;
        int value;
    } metrics[] = {{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CYCAPTION, 19},
                   {SM_CXBORDER, 1},    {SM_CXVSCROLL, 16}, {-1, 0},
                   {SM_CMETRICS, 0}};
    for (const Case& m : metrics) EXPECT_EQ(GetSystemMetrics(m.index), m.value) << m.index;
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    winplat::SetSystemColor(COLOR_BTNFACE, RGB(1, 2, 3));
    winplat::SetSystemMetric(SM_CYCAPTION, 30);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 30);
    // The reset restores the built-in values. The fixture relies on this to keep one test's
    // overrides out of the next.
    winplat::ResetWindowSystem();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
}

}  // namespace
}  // namespace wintest
