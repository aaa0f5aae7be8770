// The glyph button: its glyphs and their precedence, the pressed and
// disabled looks, and the repeat of its command on the virtual clock.
#include "controls_fixture.h"
#include "screen_fixture.h"

namespace ctltest {
namespace {

using screentest::PixelSet;

// A run of pixels, both ends included: a row (y fixed) or a column.
struct PenRun {
    // `at` is the fixed coordinate, y for a row and x for a column, while `from` and `to` run
    // along the other one. {true, 6, 4, 8} is the five pixels from (4, 6) to (8, 6).
    bool row;
    LONG at, from, to;
};

PixelSet PixelsOf(const std::vector<PenRun>& runs, LONG cx, LONG cy) {
    // A set counts crossing runs once: the plus is two runs of five that share (6, 6), so nine
    // pixels. Pixels outside cx by cy are dropped, as the client area clips them on screen.
    PixelSet s;
    for (const PenRun& r : runs)
        for (LONG v = r.from; v <= r.to; ++v) {
            LONG x = r.row ? v : r.at, y = r.row ? r.at : v;
            if (x >= 0 && y >= 0 && x < cx && y < cy) s.insert({x, y});
        }
    return s;
}

// Runs centred on c, first at `first`, with these half widths.
std::vector<PenRun> Triangle(bool rows, LONG first, LONG c, std::vector<LONG> halves) {
    // With rows, first 3, centre 6 and halves 0 to 5, row 3 has only x = 6 and row 8 runs from x =
    // 1 to 11. With rows false the same numbers describe columns.
    std::vector<PenRun> runs;
    for (size_t k = 0; k < halves.size(); ++k)
        runs.push_back({rows, first + LONG(k), c - halves[k], c + halves[k]});
    return runs;
}

class GlyphButtonTest : public ControlsTest {
protected:
    // Goes through the library's exported creator and not CreateWindowExW, so the styles and id
    // that it adjusts are tested too. Every button sits at the parent's (20, 20) unless it is
    // moved.
    HWND Button(DWORD style, LONG cx, LONG cy, int id = 7) {
        auto create = Fn<PFN_ZMLCREATEWINDOW>("ZmlCreateButtonWindow");
        const RECT box{20, 20, 20 + cx, 20 + cy};
        return create(Parent(), id, style, u"never shown", &box);
    }
    // Finding a glyph by colour alone works because the fixture gives each system colour a value
    // of its own.
    static PixelSet Coloured(const winplat::WindowPicture& p, COLORREF c) {
        PixelSet s;
        for (LONG y = 0; y < p.cy; ++y)
            for (LONG x = 0; x < p.cx; ++x)
                if (p.At(x, y) == c) s.insert({x, y});
        return s;
    }
    // The point is in the button's client coordinates. Running until idle delivers the input
    // before the test looks at its effects.
    static void Press(HWND b, winplat::MouseButton which = winplat::MouseButton::Left) {
        winplat::InjectMousePress(which, winplat::ScreenPoint(b, 5, 5));
        winplat::RunUntilIdle();
    }
    static void Release(HWND b) {
        winplat::InjectMouseRelease(winplat::MouseButton::Left, winplat::ScreenPoint(b, 5, 5));
        winplat::RunUntilIdle();
    }
    static void MoveTo(HWND b, int x, int y) {
        winplat::InjectMouseMove(winplat::ScreenPoint(b, x, y));
        winplat::RunUntilIdle();
    }
    // Moving the clock alone is not enough: the messages that have come due are handled by the run
    // that follows.
    static void Advance(DWORD ms) {
        winplat::AdvanceClock(ms);
        winplat::RunUntilIdle();
    }
};

TEST_F(GlyphButtonTest, GlyphsOfEveryDirectionAndTheirPrecedence) {
    const std::vector<PenRun> up = Triangle(true, 3, 6, {0, 1, 2, 3, 4, 5});
    const std::vector<PenRun> down = Triangle(true, 3, 6, {5, 4, 3, 2, 1, 0});
    const std::vector<PenRun> right = Triangle(false, 3, 6, {5, 4, 3, 2, 1, 0});
    const std::vector<PenRun> left = Triangle(false, 3, 6, {0, 1, 2, 3, 4, 5});
    const std::vector<PenRun> minus = {{true, 6, 4, 8}};
    const std::vector<PenRun> plus = {{true, 6, 4, 8}, {false, 6, 4, 8}};
    // Along its direction the arrow has the button's size less 6 steps: 12 gives six, 10 gives
    // four and 8 gives two, while 7 gives no glyph at all. The combined styles show the precedence
    // plus, minus, right, left, up, down.
    const struct {
        DWORD style;
        LONG cx, cy;
        std::vector<PenRun> glyph;
    } cases[] = {
        {ZBS_UP, 12, 12, up},
        {ZBS_DOWN, 12, 12, down},
        {ZBS_RIGHT, 12, 12, right},
        {ZBS_LEFT, 12, 12, left},
        {ZBS_PLUS, 12, 12, plus},
        {ZBS_MINUS, 12, 12, minus},
        {ZBS_UP, 12, 10, Triangle(true, 3, 6, {0, 1, 2, 3})},
        {ZBS_UP, 12, 8, Triangle(true, 3, 6, {0, 1})},
        {ZBS_UP, 12, 7, {}},
        {ZBS_DOWN, 12, 5, {}},
        {ZBS_RIGHT, 6, 12, {}},
        // Taller than the button: clipped to the client area.
        {ZBS_RIGHT, 12, 8, Triangle(false, 3, 4, {5, 4, 3, 2, 1, 0})},
        {ZBS_PLUS | ZBS_MINUS, 12, 12, plus},
        {ZBS_MINUS | ZBS_RIGHT, 12, 12, minus},
        {ZBS_RIGHT | ZBS_LEFT, 12, 12, right},
        {ZBS_LEFT | ZBS_UP | ZBS_DOWN, 12, 12, left},
        {ZBS_UP | ZBS_DOWN, 12, 12, up},
        {0, 12, 12, {}},
    };
    for (const auto& c : cases) {
        HWND b = Button(c.style, c.cx, c.cy);
        ASSERT_NE(b, nullptr);
        winplat::WindowPicture p = Picture(b);
        ASSERT_EQ(p.cx, c.cx);
        ASSERT_EQ(p.cy, c.cy);
        EXPECT_EQ(Coloured(p, kText), PixelsOf(c.glyph, c.cx, c.cy))
            << "style " << c.style << ", " << c.cx << " x " << c.cy;
        EXPECT_EQ(p.At(0, 0), kFace) << "raised: the outer top-left line";
        // The buttons share one position, so each goes before the next is made and no picture
        // shows two of them.
        DestroyWindow(b);
    }
}

TEST_F(GlyphButtonTest, CreationGivesATabStopChildWithoutBars) {
    HWND b = Button(ZBS_UP | WS_VSCROLL | WS_HSCROLL, 12, 12, 0xFFFF);
    ASSERT_NE(b, nullptr);
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r.right - r.left, 12);
    EXPECT_EQ(r.bottom - r.top, 12);
    // The id comes back as a signed 16-bit number, so 0xFFFF reads as -1.
    EXPECT_EQ(GetWindowLongPtrW(b, GWLP_ID), -1);
    EXPECT_TRUE(GetWindowLongW(b, GWL_STYLE) & WS_TABSTOP);
    for (int bar : {SB_VERT, SB_HORZ}) {
        // Both start at -1, so the zeros have to come from the call. The bar styles asked for at
        // creation must leave no scroll range behind.
        int lo = -1, hi = -1;
        GetScrollRange(b, bar, &lo, &hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 0);
    }
    WCHAR text[32];
    GetWindowTextW(b, text, 32);
    EXPECT_EQ(std::u16string(text), u"never shown");
}

TEST_F(GlyphButtonTest, PressedIsSunkenAndShiftedDisabledIsGrey) {
    HWND b = Button(ZBS_UP, 12, 12);
    winplat::RunUntilIdle();
    Press(b);
    EXPECT_EQ(winplat::ReadInputState().focus, b);
    EXPECT_EQ(winplat::ReadInputState().capture, b);
    winplat::WindowPicture p = Picture(b);
    EXPECT_EQ(p.At(0, 0), kShadow) << "sunken";
    // Pressing moves the glyph one pixel right and down, from first row 3 and centre 6 to 4 and 7.
    // Its widest row, y = 9, would reach x = 12 and loses that pixel to the client edge.
    EXPECT_EQ(Coloured(p, kText), PixelsOf(Triangle(true, 4, 7, {0, 1, 2, 3, 4, 5}), 12, 12));
    Release(b);
    EXPECT_EQ(winplat::ReadInputState().capture, nullptr);
    p = Picture(b);
    EXPECT_EQ(p.At(0, 0), kFace);
    EnableWindow(b, FALSE);
    p = Picture(b);
    EXPECT_TRUE(Coloured(p, kText).empty());
    EXPECT_EQ(Coloured(p, kGrayText), PixelsOf(Triangle(true, 3, 6, {0, 1, 2, 3, 4, 5}), 12, 12));
    EnableWindow(b, TRUE);
    // The whole arrow is back in the text colour: 1 + 3 + 5 + 7 + 9 + 11 = 36 pixels.
    EXPECT_EQ(Coloured(Picture(b), kText).size(), 36u);
}

TEST_F(GlyphButtonTest, HoldRepeatsAtOnceAfter300msThenEvery40ms) {
    HWND b = Button(ZBS_PLUS, 12, 12, 0x321);
    winplat::RunUntilIdle();
    winplat::RecordMessages(Parent());
    Press(b);
    ASSERT_EQ(Commands().size(), 1u) << "at once";
    const auto first = Commands()[0];
    EXPECT_TRUE(first.posted);
    EXPECT_EQ(first.wParam, 0x321u);
    // Only the low 16 bits of the window handle are passed. A receiver therefore cannot use lParam
    // as a full handle.
    EXPECT_EQ(first.lParam, static_cast<LPARAM>(LOWORD(reinterpret_cast<ULONG_PTR>(b))));
    Advance(299);
    EXPECT_EQ(Commands().size(), 1u);
    Advance(1);
    EXPECT_EQ(Commands().size(), 2u) << "after 300 ms";
    Advance(39);
    EXPECT_EQ(Commands().size(), 2u);
    for (size_t i = 1; i <= 5; ++i) {
        // The clock stands at 339 ms here, so the first step needs 1 ms to reach 340. The others
        // fall at 380, 420, 460 and 500 ms, which makes seven commands with the ones at 0 and 300.
        Advance(i == 1 ? 1 : 40);
        EXPECT_EQ(Commands().size(), 2 + i) << "every 40 ms";
    }
    Release(b);
    // Longer than the first delay and several repeats, so a timer that outlived the release would
    // show itself.
    Advance(400);
    EXPECT_EQ(Commands().size(), 7u) << "nothing after the release";
    for (const auto& m : Commands()) EXPECT_EQ(m.wParam, 0x321u);
}

TEST_F(GlyphButtonTest, NoCommandsWhileThePointerIsOutside) {
    HWND b = Button(ZBS_UP, 12, 12);
    winplat::RunUntilIdle();
    winplat::RecordMessages(Parent());
    Press(b);
    Advance(300);
    ASSERT_EQ(Commands().size(), 2u);
    // The right and bottom edges count as inside.
    MoveTo(b, 12, 12);
    EXPECT_EQ(Picture(b).At(0, 0), kShadow);
    MoveTo(b, 13, 5);
    EXPECT_EQ(Picture(b).At(0, 0), kFace) << "raised while outside";
    EXPECT_EQ(Coloured(Picture(b), kText),
              PixelsOf(Triangle(true, 3, 6, {0, 1, 2, 3, 4, 5}), 12, 12));
    MoveTo(b, -1, 5);
    // Two ticks pass without a command, yet the hold goes on: coming back in needs no new press,
    // and the next tick posts again.
    Advance(40);
    Advance(40);
    EXPECT_EQ(Commands().size(), 2u) << "held outside: no repeat";
    MoveTo(b, 6, 6);
    EXPECT_EQ(Picture(b).At(0, 0), kShadow);
    EXPECT_EQ(Commands().size(), 2u) << "moving back in posts nothing by itself";
    Advance(40);
    EXPECT_EQ(Commands().size(), 3u) << "resumes at the next tick";
    Release(b);
}

TEST_F(GlyphButtonTest, RightClickEndsTheHoldLikeARelease) {
    HWND b = Button(ZBS_MINUS, 12, 12);
    winplat::RunUntilIdle();
    winplat::RecordMessages(Parent());
    Press(b);
    // The left button is still down at this point. The right press gives up the capture and raises
    // the button, so the later ticks and both releases add nothing to the command posted at once.
    Press(b, winplat::MouseButton::Right);
    EXPECT_EQ(winplat::ReadInputState().capture, nullptr);
    EXPECT_EQ(Picture(b).At(0, 0), kFace);
    Advance(300);
    Advance(40);
    EXPECT_EQ(Commands().size(), 1u);
    winplat::InjectMouseRelease(winplat::MouseButton::Right, winplat::ScreenPoint(b, 5, 5));
    Release(b);
    EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(GlyphButtonTest, CreatingAButtonStopsTheTrackingOfAHeldOne) {
    HWND b = Button(ZBS_UP, 12, 12);
    winplat::RunUntilIdle();
    winplat::RecordMessages(Parent());
    Press(b);
    // Making a second button affects how the first is handled, so the tracking is state that the
    // buttons share and not kept per window.
    HWND other = Button(ZBS_DOWN, 12, 12, 8);
    ASSERT_NE(other, nullptr);
    // This point is well outside the button. Had the move been tracked, the tick at 300 ms would
    // have posted nothing and the count would have stayed at 1.
    MoveTo(b, 40, 40);
    Advance(300);
    EXPECT_EQ(Commands().size(), 2u) << "still pressed: the move was not tracked";
    Release(b);
}

}  // namespace
}  // namespace ctltest
