// The basic slider: the mapping between thumb and value, steps by its
// buttons and by ZCM_STEPVALUE, paging towards the pointer with repeats,
// dragging the thumb, and its painting.
#include <algorithm>
#include <climits>

#include "composite_fixture.h"

namespace ctltest {
namespace {

// The tests create a slider, drive it with messages and injected mouse input, and compare the
// stored value, the notifications recorded at the parent and the thumb's place in the painted
// picture. PosOf and ValueAt compute the expected mapping independently of the control. SetUpRange
// must run before notifications are checked, because it starts the recording. Input tests then act
// on the slider and read the results back through Value, Notified and ThumbAt.
constexpr int kSliderId = 60;
// 200 x 15: buttons of 15, a thumb of 10, a track of 200 - 30 - 10 = 160.
constexpr LONG kWidth = 200, kHeight = 15, kButton = 15, kThumb = 10, kTrack = 160;

// The mapping's reference formulas, truncating toward zero; values held
// within int, positions within 2^30 pixels either side.
int PosOf(int v, int lo, int hi) {
    // The span of INT_MIN to INT_MAX does not fit in an int, so the arithmetic is done in long
    // long. The span must not be zero here; empty ranges are tested with fixed expectations
    // instead.
    long long span = static_cast<long long>(hi) - lo;
    // Multiplying before dividing keeps the precision: 25 in -50..50 gives 160 * 75 / 100 + 15 =
    // 135.
    long long x = kTrack * (static_cast<long long>(v) - lo) / span + kButton;
    return static_cast<int>(std::clamp(x, -0x40000000ll, 0x40000000ll));
}
int ValueAt(int x, int lo, int hi) {
    long long span = static_cast<long long>(hi) - lo;
    // The offset from the minimum is truncated, not the final value: x = 90 in -50..50 gives 75 *
    // 100 / 160 = 46, so -4. Positions beyond the track give values outside the range, as x = 0
    // gives -59.
    long long v = lo + static_cast<long long>(x - kButton) * span / kTrack;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

class SliderTest : public CompositeTest {
protected:
    HWND Slider(LONG cx = kWidth, LONG cy = kHeight, DWORD style = 0) {
        auto create = Fn<PFN_ZMLCREATEWINDOW>("ZmlCreateScrollWindow");
        const RECT box{20, 60, 20 + cx, 60 + cy};
        return create(Parent(), kSliderId, style, u"TestBar", &box);
    }
    // The thumb's left edge, found as its raised frame's dark right column.
    static LONG ThumbAt(HWND s) {
        winplat::WindowPicture p = Picture(s);
        for (LONG x = 0; x + kThumb - 1 < p.cx; ++x)
            if (p.At(x + kThumb - 1, 5) == kDarkShadow && p.At(x + kThumb - 1, 1) == kDarkShadow &&
                p.At(x, 5) == kFace && x >= kButton)
                return x;
        return -1;
    }
    static int Value(HWND s) { return static_cast<int>(Send(s, ZCM_GETVALUE)); }
    // The maximum goes in the first parameter and the minimum in the second. Pending messages are
    // drained before recording starts, so the setup does not appear among the notifications. The
    // default value 0 puts the thumb at 95.
    void SetUpRange(HWND s, int value = 0) {
        Send(s, ZCM_SETRANGE, 50, Signed(-50));
        Send(s, ZCM_SETVALUE, Signed(value));
        winplat::RunUntilIdle();
        winplat::RecordMessages(Parent());
    }
};

TEST_F(SliderTest, CreationLaysOutButtonsAndCentresTheThumb) {
    HWND s = Slider(kWidth, kHeight, ZSS_FRAME);
    ASSERT_NE(s, nullptr);
    RECT r;
    GetWindowRect(s, &r);
    EXPECT_EQ(r.right - r.left, kWidth);
    EXPECT_EQ(r.bottom - r.top, kHeight);
    const struct {
        int id;
        LONG left;
        DWORD glyph;
    } buttons[] = {{1010, kWidth - kHeight, ZBS_PLUS}, {1011, 0, ZBS_MINUS}};
    for (const auto& b : buttons) {
        HWND button = GetDlgItem(s, b.id);
        ASSERT_NE(button, nullptr);
        GetWindowRect(button, &r);
        // Passing the rectangle as two points converts both corners from screen to slider
        // coordinates.
        MapWindowPoints(nullptr, s, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, b.left);
        EXPECT_EQ(r.right - r.left, kHeight);
        EXPECT_EQ(r.bottom - r.top, kHeight);
        // The low 16 bits hold the control's own styles: the slider's frame style must reach its
        // buttons along with the glyph.
        EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & 0xFFFF, LONG(b.glyph | ZSS_FRAME));
    }
    EXPECT_EQ(Value(s), 0) << "no range yet";
    // The thumb is two thirds of the height wide, so this is 15 + (200 - 30 - 10) / 2 = 95.
    EXPECT_EQ(ThumbAt(s), kButton + (kWidth - 2 * kHeight - 2 * kHeight / 3) / 2);
}

TEST_F(SliderTest, MappingFollowsTheFormulasAndKeepsEmptyRangesAndTracksSafe) {
    HWND s = Slider();
    auto toValue = Fn<int(WINAPI*)(HWND, int)>("ZmlScrollPosToValue");
    auto toPos = Fn<int(WINAPI*)(HWND, int)>("ZmlScrollValueToPos");
    const struct { int hi, lo; } ranges[] = {{50, -50}, {255, 0}, {1, 0}, {INT_MAX, INT_MIN}};
    for (const auto& r : ranges) {
        Send(s, ZCM_SETRANGE, Signed(r.hi), Signed(r.lo));
        // The positions straddle both ends of the track, 15 and 175, and include the window's
        // first and last columns.
        for (int x : {0, 14, 15, 16, 95, 174, 175, 199})
            EXPECT_EQ(toValue(s, x), ValueAt(x, r.lo, r.hi)) << x << " in " << r.lo << ".." << r.hi;
        // Halving each bound before adding avoids the overflow that adding INT_MIN- or
        // INT_MAX-sized bounds could cause.
        for (int v : {r.lo, r.hi, r.lo / 2 + r.hi / 2})
            EXPECT_EQ(toPos(s, v), PosOf(v, r.lo, r.hi)) << v << " in " << r.lo << ".." << r.hi;
    }
    Send(s, ZCM_SETRANGE, 50, Signed(-50));
    // 160 * 200 / 100 + 15 = 335: the position is not limited to the track or even to the window.
    EXPECT_EQ(toPos(s, 150), 335) << "a value outside the range";
    // An empty range: every position is the minimum, every value the track's start.
    Send(s, ZCM_SETRANGE, 7, 7);
    for (int x : {0, 15, 100, 199}) EXPECT_EQ(toValue(s, x), 7);
    for (int v : {INT_MIN, 7, INT_MAX}) EXPECT_EQ(toPos(s, v), kButton);
    Send(s, ZCM_SETVALUE, 9);
    EXPECT_EQ(ThumbAt(s), kButton);
    // Tracks of no width: 40 and 30 wide at a height of 15.
    for (LONG cx : {40, 30}) {
        // At 40 wide the buttons and thumb leave 0 pixels of track, at 30 they leave -10, so a
        // division by the track width needs a guard.
        HWND narrow = Slider(cx, kHeight);
        ASSERT_NE(narrow, nullptr);
        Send(narrow, ZCM_SETRANGE, 50, Signed(-50));
        EXPECT_EQ(toValue(narrow, 20), -50);
        EXPECT_EQ(toPos(narrow, 30), kButton);
        EXPECT_EQ(Send(narrow, ZCM_STEPVALUE, 3), 3);
        // Each column gets a press, a move of 3 pixels and a release, so whichever part is hit,
        // the value must stay within the range.
        for (LONG x = 0; x <= cx; ++x) {
            Send(narrow, WM_LBUTTONDOWN, 0, MAKELPARAM(x, 5));
            Send(narrow, WM_MOUSEMOVE, 0, MAKELPARAM(x + 3, 5));
            Send(narrow, WM_LBUTTONUP, 0, MAKELPARAM(x + 3, 5));
            int v = Value(narrow);
            EXPECT_TRUE(v >= -50 && v <= 50) << v;
        }
        DestroyWindow(narrow);
    }
}

TEST_F(SliderTest, RangeIsMaximumFirstAndStepsClampWithoutNotifying) {
    HWND s = Slider();
    // A step of 0 still clamps, taking 80 to 50, and a step from INT_MAX or INT_MIN must end at
    // the near limit and not wrap round to the other.
    const struct {
        int from, step, result;
    } cases[] = {{49, 3, 50},   {-49, -3, -50},   {0, 7, 7},         {80, 0, 50},
                 {-90, 5, -50}, {INT_MAX, 1, 50}, {INT_MIN, -1, -50}};
    SetUpRange(s);
    for (const auto& c : cases) {
        Send(s, ZCM_SETVALUE, Signed(c.from));
        EXPECT_EQ(Value(s), c.from) << "stored unchanged";
        EXPECT_EQ(static_cast<int>(Send(s, ZCM_STEPVALUE, Signed(c.step))), c.result);
        EXPECT_EQ(Value(s), c.result);
        EXPECT_EQ(ThumbAt(s), PosOf(c.result, -50, 50));
    }
    // Nothing cleared the recording since SetUpRange, so this covers all the cases at once.
    EXPECT_TRUE(Notified(kSliderId).empty());
}

TEST_F(SliderTest, ButtonsStepByOneAndNotifyEvenAtTheEnds) {
    HWND s = Slider();
    const struct {
        int from, button, value;
    } cases[] = {{0, 1010, 1}, {50, 1010, 50}, {0, 1011, -1}, {-50, 1011, -50}, {70, 1010, 50}};
    SetUpRange(s);
    for (const auto& c : cases) {
        Send(s, ZCM_SETVALUE, Signed(c.from));
        // Clearing after the value is set leaves only what the click itself causes, exactly one
        // notification even when the value stays at 50 or -50.
        winplat::ClearRecordedMessages();
        Click(GetDlgItem(s, c.button), 3, 3);
        EXPECT_EQ(Notified(kSliderId), std::vector<int>{c.value}) << c.from << " " << c.button;
        EXPECT_EQ(ThumbAt(s), PosOf(c.value, -50, 50));
    }
}

TEST_F(SliderTest, AClickOnTheTrackPagesTowardsThePointer) {
    HWND s = Slider();
    // The thumb of 0 covers 95 to 104.
    const struct {
        int from, x, value;
    } cases[] = {
        {0, 150, 10},                     // a page of ten
        {0, 106, ValueAt(106, -50, 50)},  // ten would pass the pointer
        {0, 50, -10},                     // left
        {0, 90, ValueAt(90, -50, 50)},
        {45, 180, 50},  // within the range
        {-45, 16, -50},
    };
    SetUpRange(s);
    for (const auto& c : cases) {
        Send(s, ZCM_SETVALUE, Signed(c.from));
        winplat::ClearRecordedMessages();
        Click(s, c.x, 7);
        EXPECT_EQ(Notified(kSliderId), std::vector<int>{c.value}) << c.from << " at " << c.x;
        EXPECT_EQ(Value(s), c.value);
        EXPECT_EQ(winplat::ReadInputState().capture, nullptr);
        EXPECT_EQ(winplat::ReadInputState().focus, s);
    }
}

TEST_F(SliderTest, HoldingRepeatsUntilTheThumbReachesThePointer) {
    HWND s = Slider();
    SetUpRange(s);
    Press(s, 156, 7);
    EXPECT_EQ(winplat::ReadInputState().capture, s);
    EXPECT_EQ(Notified(kSliderId), std::vector<int>{10});
    Advance(299);
    EXPECT_EQ(Notified(kSliderId).size(), 1u);
    // The first repeat comes after 300 in all, and the later ones every 40.
    Advance(1);
    EXPECT_EQ(Notified(kSliderId), (std::vector<int>{10, 20}));
    // Four intervals bring only two pages. 30 puts the thumb at 143; 40 would put it at 159, past
    // the pointer, so the value becomes 38 and the thumb at 155 covers 156.
    for (int i = 0; i < 4; ++i) Advance(40);
    // 30, then 40 would pass the pointer: the value at 156; then the thumb
    // lies under the pointer and no page follows.
    EXPECT_EQ(Notified(kSliderId), (std::vector<int>{10, 20, 30, ValueAt(156, -50, 50)}));
    Release(s, 156, 7);
    EXPECT_EQ(winplat::ReadInputState().capture, nullptr);
    Advance(400);
    EXPECT_EQ(Notified(kSliderId).size(), 4u);
}

TEST_F(SliderTest, ARightClickEndsPaging) {
    HWND s = Slider();
    SetUpRange(s);
    Press(s, 30, 7);
    winplat::InjectMousePress(winplat::MouseButton::Right, winplat::ScreenPoint(s, 30, 7));
    winplat::RunUntilIdle();
    EXPECT_EQ(winplat::ReadInputState().capture, nullptr);
    // Both waits would bring further pages if the repeat were still running, since the thumb of
    // -10 starts at 79, well right of the pointer.
    Advance(300);
    Advance(40);
    EXPECT_EQ(Notified(kSliderId), std::vector<int>{-10});
    winplat::InjectMouseRelease(winplat::MouseButton::Right, winplat::ScreenPoint(s, 30, 7));
    Release(s, 30, 7);
}

TEST_F(SliderTest, TheThumbsLeftEdgeColumnDoesNothing) {
    HWND s = Slider();
    SetUpRange(s);
    // The thumb of 0 starts at 95, and this column counts neither as track, which would page, nor
    // as thumb, which would start a drag.
    Click(s, 95, 7);
    EXPECT_TRUE(Notified(kSliderId).empty());
    Press(s, 95, 7);
    EXPECT_EQ(winplat::ReadInputState().capture, nullptr);
    MoveTo(s, 140, 7);
    EXPECT_EQ(Value(s), 0) << "no drag";
    Release(s, 140, 7);
}

TEST_F(SliderTest, DraggingFollowsThePointerInsideTheClientArea) {
    HWND s = Slider();
    SetUpRange(s);
    // The grip offset of 5 is kept during the drag, so a pointer at x asks for the value at x - 5:
    // 125 gives the value at 120, which is 15.
    Press(s, 100, 7);  // 5 right of the thumb's left edge
    EXPECT_EQ(winplat::ReadInputState().capture, s);
    EXPECT_TRUE(Notified(kSliderId).empty());
    const struct {
        int x, y;
        int value;  // after the move
    } moves[] = {
        {125, 7, ValueAt(120, -50, 50)},
        {124, 7, ValueAt(119, -50, 50)},  // the same value: no notification
        {60, 30, ValueAt(119, -50, 50)},  // below: nothing moves
        {300, 7, ValueAt(119, -50, 50)},  // right of it
        {60, 7, ValueAt(55, -50, 50)},
        {200, 15, 50},  // the right and bottom edges are inside
        {5, 0, -50},
    };
    std::vector<int> expected;
    for (const auto& m : moves) {
        MoveTo(s, m.x, m.y);
        EXPECT_EQ(Value(s), m.value) << m.x << ", " << m.y;
        // Only a changed value notifies. The recording is never cleared, so the whole history is
        // compared after each move.
        if (expected.empty() || expected.back() != m.value) expected.push_back(m.value);
        EXPECT_EQ(Notified(kSliderId), expected);
        // The thumb sits where its value maps to, not at the exact pointer position.
        EXPECT_EQ(ThumbAt(s), PosOf(m.value, -50, 50));
    }
    Release(s, 5, 0);
    EXPECT_EQ(winplat::ReadInputState().capture, nullptr);
    MoveTo(s, 150, 7);
    EXPECT_EQ(Value(s), -50) << "the release ends the drag";
}

TEST_F(SliderTest, PaintsTheTrackPictureAndTheThumb) {
    HWND s = Slider();
    SetUpRange(s, 25);
    winplat::WindowPicture p = Picture(s);
    const COLORREF bar = RGB(255, 128, 0);
    // Both sample points, 20 and 180, lie on the track clear of the thumb, which covers 135 to
    // 144.
    EXPECT_EQ(p.At(kButton + 5, 7), bar);
    EXPECT_EQ(p.At(kWidth - kButton - 5, 7), bar);
    EXPECT_EQ(ThumbAt(s), PosOf(25, -50, 50));
    LONG t = PosOf(25, -50, 50);
    EXPECT_EQ(p.At(t + 1, 5), kHighlight) << "raised";
    EXPECT_EQ(p.At(t + 4, 7), kFace);
    EXPECT_NE(p.At(t - 1, 7), kFace);
    // The focus adds a mark inside the thumb and nowhere else.
    SetFocus(s);
    winplat::WindowPicture focused = Picture(s);
    // Only the area two pixels inside the thumb's edges, columns 137 to 142 and rows 2 to 12, may
    // differ.
    for (LONG y = 0; y < p.cy; ++y)
        for (LONG x = 0; x < p.cx; ++x)
            if (x < t + 2 || x >= t + kThumb - 2 || y < 2 || y >= kHeight - 2) {
                EXPECT_EQ(focused.At(x, y), p.At(x, y)) << x << ", " << y;
            }
    // The loop above would also pass if the focus drew nothing, so some pixel must differ.
    EXPECT_NE(focused.pixels, p.pixels);
    SetFocus(nullptr);
    EXPECT_EQ(Picture(s).pixels, p.pixels);
}

}  // namespace
}  // namespace ctltest
