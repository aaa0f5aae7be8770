/*
 * Checks how injected mouse and keyboard input turns into window messages, and how focus,
 * activation, capture, cursor and pointer position follow from it. A test builds its windows,
 * names those to be logged with Record, injects input and calls RunUntilIdle to have it delivered.
 * It then reads the log, through Seq for the order of window and message pairs and through Of for
 * the parameters of one message. The log keeps growing until it is cleared, so tests clear it
 * between steps. The windows must exist before Record, since it works on their handles.
 */
#include "window_fixture.h"
#include "windowsx.h"

namespace wintest {
namespace {

using InputTest = WindowTest;

TEST_F(InputTest, FocusMovesWithKillFocusFirst) {
    HWND top = Top({0, 0, 200, 200});
    HWND a = Child(top, {0, 0, 50, 50}, 1);
    HWND b = Child(top, {60, 0, 110, 50}, 2);
    EXPECT_EQ(GetFocus(), top) << "the shown top-level window took the focus";
    SetFocus(a);
    // Recording starts after the first SetFocus, so the log holds only the move from a to b.
    Record({top, a, b});
    // With a known value in place beforehand, the later check can tell that a successful SetFocus
    // leaves the last error untouched.
    SetLastError(kSentinel);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetLastError(), kSentinel);
    auto seen = winplat::RecordedMessages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(Seq(), (std::vector<Seen>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    // Each message names the other party: the loser is told who gains the focus, the gainer who
    // lost it.
    EXPECT_EQ(seen[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(seen[1].wParam, reinterpret_cast<WPARAM>(a));
    winplat::ClearRecordedMessages();
    EXPECT_EQ(SetFocus(b), b);
    EXPECT_TRUE(Seq().empty()) << "no messages when the focus stays";
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), top) << "a destroyed child hands the focus to its parent";
}

TEST_F(InputTest, ActivationByShowAndByClick) {
    HWND first = Top({0, 0, 100, 100});
    HWND second = Top({200, 0, 300, 100});
    EXPECT_EQ(GetActiveWindow(), second);
    Record({first, second});
    // The point lies in first, while second is active because it was shown last. The click
    // therefore has to change the activation.
    winplat::InjectMousePress(winplat::MouseButton::Left, {50, 50});
    winplat::RunUntilIdle();
    auto acts = Of(WM_ACTIVATE);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].hwnd, second);
    EXPECT_EQ(LOWORD(acts[0].wParam), WA_INACTIVE);
    EXPECT_EQ(acts[1].hwnd, first);
    EXPECT_EQ(LOWORD(acts[1].wParam), WA_CLICKACTIVE);
    // For the window being activated, lParam is the one that loses the activation.
    EXPECT_EQ(acts[1].lParam, reinterpret_cast<LPARAM>(second));
    // The order matters to window code: the window is asked by WM_MOUSEACTIVATE before any
    // activation, and the button message comes only after the activation is complete. The true in
    // a Seen stands on the button messages, which Win32 posts to the queue instead of sending.
    EXPECT_EQ(Seq({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}),
              (std::vector<Seen>{{first, WM_SETCURSOR},  // the move to the press point
                                 {first, WM_MOUSEACTIVATE},
                                 {second, WM_ACTIVATE},
                                 {first, WM_ACTIVATE},
                                 {first, WM_SETCURSOR},
                                 {first, WM_LBUTTONDOWN, true}}));
    winplat::InputState st = winplat::ReadInputState();
    EXPECT_EQ(st.active, first);
    EXPECT_EQ(st.focus, first);
}

TEST_F(InputTest, CaptureLossAndSignedCoordinates) {
    HWND top = Top({100, 100, 300, 300});
    HWND a = Child(top, {0, 0, 50, 50}, 1);
    HWND b = Child(top, {60, 0, 110, 50}, 2);
    Record({a, b});
    EXPECT_EQ(SetCapture(a), nullptr);
    // SetCapture returns the previous holder, hence null for the first call and a for this one.
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    auto lost = Of(WM_CAPTURECHANGED);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].hwnd, a);
    EXPECT_EQ(lost[0].lParam, reinterpret_cast<LPARAM>(b));

    // Under capture every mouse message goes to b in its client coordinates,
    // negative ones as signed 16-bit values.
    winplat::ClearRecordedMessages();
    winplat::InjectMouseMove({105, 102});
    winplat::RunUntilIdle();
    auto moves = Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, b);
    // The client area of b starts at screen x = 100 + 60 = 160, so the result is -55. GET_X_LPARAM
    // keeps the sign; LOWORD would read the same bits as 65,481.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 105 - 160);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 2);
    EXPECT_TRUE(Of(WM_SETCURSOR).empty()) << "no cursor queries under capture";

    winplat::ClearRecordedMessages();
    EXPECT_TRUE(ReleaseCapture());
    lost = Of(WM_CAPTURECHANGED);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].hwnd, b);
    // Nobody takes over after a plain release, so the window named in lParam is null.
    EXPECT_EQ(lost[0].lParam, 0);
    SetCapture(a);
    winplat::ClearRecordedMessages();
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
    // A destroyed holder learns of the lost capture while it is still intact, before its
    // WM_DESTROY.
    EXPECT_EQ(Seq({WM_CAPTURECHANGED, WM_DESTROY}),
              (std::vector<Seen>{{a, WM_CAPTURECHANGED}, {a, WM_DESTROY}}));
}

// Over a parent: a disabled, a hidden and a transparent child, each on top
// of a plain child (earlier children are on top of later ones).
TEST_F(InputTest, HitTestingSkipsDisabledHiddenAndTransparentWindows) {
    HWND top = Top({0, 0, 300, 100});
    // The first two children differ from a plain one just in their style: one has WS_DISABLED, the
    // other lacks WS_VISIBLE. Only glass has a sibling beneath it, and that sibling is 10 larger
    // to the right and below, so one point can hit both and another only the lower one.
    HWND disabled = Child(top, {0, 0, 50, 50}, 1, u"Plain", WS_CHILD | WS_VISIBLE | WS_DISABLED);
    HWND hidden = Child(top, {100, 0, 150, 50}, 2, u"Plain", WS_CHILD);
    HWND glass = Child(top, {200, 0, 250, 50}, 3, u"Transparent");
    HWND under = Child(top, {200, 0, 260, 60}, 4);
    HWND plain = Child(top, {0, 60, 50, 90}, 5);
    (void)disabled;
    (void)hidden;
    (void)glass;
    // Right and bottom edges are exclusive, so {299, 99} is the last point inside the 300 x 100
    // parent.
    struct Case {
        POINT pt;
        HWND target;
    } cases[] = {
        {{10, 10}, top},     // the disabled child lets the parent take it
        {{110, 10}, top},    // hidden
        {{210, 10}, under},  // transparent: the sibling below
        {{255, 55}, under},  // outside the transparent child
        {{10, 70}, plain},  {{299, 99}, top}, {{400, 50}, nullptr},  // no window there
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowFromPoint(c.pt), c.target) << c.pt.x << "," << c.pt.y;
        // Recording is stopped at the end of each row and has to be started again here. The
        // disabled, hidden and transparent children aren't logged, so a press that went to one of
        // them shows up as a missing button message.
        Record({top, under, plain});
        winplat::ClearRecordedMessages();
        winplat::InjectMousePress(winplat::MouseButton::Left, c.pt);
        winplat::InjectMouseRelease(winplat::MouseButton::Left, c.pt);
        winplat::RunUntilIdle();
        auto downs = Of(WM_LBUTTONDOWN);
        // This must be an ASSERT, because downs[0] is read next. The point outside the window
        // expects no message at all.
        ASSERT_EQ(downs.size(), c.target ? 1u : 0u);
        if (c.target) {
            EXPECT_EQ(downs[0].hwnd, c.target);
        }
        winplat::StopRecordingMessages();
    }
}

// DefWindowProcW is what hands WM_HELP and WM_CONTEXTMENU up to the parent. Answering both here
// ends the climb at the window of this class.
LRESULT CALLBACK CountHelp(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_HELP || msg == WM_CONTEXTMENU) return TRUE;  // handled, not passed on
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(InputTest, HelpAndContextMenuReachTheParentOnce) {
    Register(u"Helpful", CountHelp, 0, 0);
    HWND dlg = Top({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE, u"Helpful");
    HWND group = Child(dlg, {10, 10, 190, 190}, 5);
    HWND ctl = Child(group, {10, 10, 60, 40}, 7);
    SetFocus(ctl);
    Record({dlg, group, ctl});
    winplat::InjectKeyPress(VK_F1);
    winplat::RunUntilIdle();
    EXPECT_EQ(Seq({WM_HELP}),
              (std::vector<Seen>{{ctl, WM_HELP}, {group, WM_HELP}, {dlg, WM_HELP}}));
    auto help = Of(WM_HELP);
    ASSERT_EQ(help.size(), 3u);
    // The record arrives as sent; it is only valid during the call, so the
    // pointer is the same all the way up.
    EXPECT_EQ(help[0].lParam, help[2].lParam);

    winplat::ClearRecordedMessages();
    // The point is computed in screen coordinates because WM_CONTEXTMENU carries those, unlike the
    // button messages, which use client coordinates.
    POINT at = winplat::ScreenPoint(ctl, 5, 5);
    winplat::InjectMousePress(winplat::MouseButton::Right, at);
    winplat::InjectMouseRelease(winplat::MouseButton::Right, at);
    winplat::RunUntilIdle();
    EXPECT_EQ(Seq({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}),
              (std::vector<Seen>{{ctl, WM_RBUTTONDOWN, true},
                                 {ctl, WM_RBUTTONUP, true},
                                 {ctl, WM_CONTEXTMENU},
                                 {group, WM_CONTEXTMENU},
                                 {dlg, WM_CONTEXTMENU}}));
    auto menus = Of(WM_CONTEXTMENU);
    // wParam still names the control that was clicked when the message reaches the dialog, so a
    // parent can tell where it began.
    EXPECT_EQ(menus[2].wParam, reinterpret_cast<WPARAM>(ctl));
    EXPECT_EQ(GET_X_LPARAM(menus[2].lParam), at.x);
    EXPECT_EQ(GET_Y_LPARAM(menus[2].lParam), at.y);
}

// Holds a copy of the whole record, since the pointer in lParam is no longer valid once the
// message has been handled.
HELPINFO g_helpSeen;

LRESULT CALLBACK KeepHelp(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_HELP) {
        g_helpSeen = *reinterpret_cast<LPHELPINFO>(lp);
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(InputTest, HelpInfoNamesTheFocusWindow) {
    Register(u"KeepHelp", KeepHelp, 0, 0);
    HWND dlg = Top({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE, u"KeepHelp");
    HWND ctl = Child(dlg, {10, 10, 60, 40}, 1101);
    SetFocus(ctl);
    // The pointer is placed first so that MousePos has known values to compare with.
    winplat::InjectMouseMove({30, 20});
    winplat::InjectKeyPress(VK_F1);
    winplat::RunUntilIdle();
    EXPECT_EQ(g_helpSeen.cbSize, sizeof(HELPINFO));
    EXPECT_EQ(g_helpSeen.iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(g_helpSeen.iCtrlId, 1101);
    EXPECT_EQ(g_helpSeen.hItemHandle, ctl);
    EXPECT_EQ(g_helpSeen.MousePos.x, 30);
    EXPECT_EQ(g_helpSeen.MousePos.y, 20);
}

TEST_F(InputTest, SetCursorAsksTheParentFirst) {
    HWND top = Top({0, 0, 200, 200});
    HWND ctl = Child(top, {0, 0, 50, 50}, 1);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR mine = LoadCursorW(nullptr, IDC_CROSS);
    // If the two cursors were the same handle, the rows below couldn't tell a cursor that was kept
    // from one that was set.
    ASSERT_TRUE(arrow && mine && arrow != mine);
    Record({top, ctl});
    struct Case {
        LRESULT parentAnswer;
        HCURSOR expected;
    } cases[] = {{TRUE, mine}, {FALSE, arrow}};
    for (const Case& c : cases) {
        // A nonzero answer from the parent ends the processing, so the cursor stays at mine. With
        // FALSE the child goes on and sets the arrow. The child is logged first in both rows
        // because it receives the message and then asks its parent.
        Answers()[top][WM_SETCURSOR] = c.parentAnswer;
        SetCursor(mine);
        winplat::ClearRecordedMessages();
        // The x is 11 in the first row and 10 in the second, so the pointer really moves each
        // time.
        winplat::InjectMouseMove({10 + static_cast<int>(c.parentAnswer), 10});
        winplat::RunUntilIdle();
        EXPECT_EQ(Seq({WM_SETCURSOR}),
                  (std::vector<Seen>{{ctl, WM_SETCURSOR}, {top, WM_SETCURSOR}}));
        auto asks = Of(WM_SETCURSOR);
        EXPECT_EQ(asks[1].wParam, reinterpret_cast<WPARAM>(ctl));
        EXPECT_EQ(asks[1].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(winplat::ReadInputState().cursor, c.expected);
    }
}

TEST_F(InputTest, DoubleClicksOnlyForDblClkClasses) {
    HWND top = Top({0, 0, 300, 100});
    HWND dbl = Child(top, {0, 0, 100, 100}, 1, u"Dbl");
    HWND plain = Child(top, {100, 0, 200, 100}, 2);
    Record({dbl, plain});
    const std::set<UINT> buttons{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
    struct Case {
        HWND target;
        POINT pt;
        // Time in milliseconds between the two clicks. 600 is long enough for the second press to
        // count as a new single click.
        DWORD gap;
        std::vector<Seen> seen;
    } cases[] = {
        {dbl, {50, 50}, 0, {{dbl, WM_LBUTTONDOWN, true}, {dbl, WM_LBUTTONDBLCLK, true}}},
        {plain, {150, 50}, 0, {{plain, WM_LBUTTONDOWN, true}, {plain, WM_LBUTTONDOWN, true}}},
        {dbl, {50, 50}, 600, {{dbl, WM_LBUTTONDOWN, true}, {dbl, WM_LBUTTONDOWN, true}}},
    };
    for (const Case& c : cases) {
        // Keeps the first press of a row from pairing with the last press of the row before it.
        winplat::AdvanceClock(1000);
        winplat::ClearRecordedMessages();
        winplat::InjectMousePress(winplat::MouseButton::Left, c.pt);
        winplat::InjectMouseRelease(winplat::MouseButton::Left, c.pt);
        winplat::RunUntilIdle();
        winplat::AdvanceClock(c.gap);
        winplat::InjectMousePress(winplat::MouseButton::Left, c.pt);
        winplat::InjectMouseRelease(winplat::MouseButton::Left, c.pt);
        winplat::RunUntilIdle();
        EXPECT_EQ(Seq(buttons), c.seen);
    }
    winplat::ClearRecordedMessages();
    winplat::InjectDoubleClick(winplat::MouseButton::Right, winplat::ScreenPoint(dbl, 3, 3));
    winplat::RunUntilIdle();
    EXPECT_EQ(Of(WM_RBUTTONDBLCLK).size(), 1u);
}

TEST_F(InputTest, KeysGoToTheFocusWindow) {
    HWND top = Top({0, 0, 100, 100});
    HWND edit = Child(top, {0, 0, 50, 50}, 1);
    SetFocus(edit);
    Record({top, edit});
    winplat::InjectKeyDown(VK_SHIFT);
    winplat::InjectKeyPress('A');
    winplat::InjectKeyUp(VK_SHIFT);
    winplat::InjectKeyPress('B');
    // Text goes in as characters alone: the expected list has WM_CHAR for both of them and no
    // WM_KEYDOWN, not even for the digit.
    winplat::InjectText(u"日1");
    winplat::RunUntilIdle();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const auto& m : winplat::RecordedMessages())
        if (m.message == WM_CHAR || m.message == WM_KEYDOWN) got.push_back({m.message, m.wParam});
    // A key-down carries the key code, which is 'B' with or without Shift. Only WM_CHAR shows the
    // case, 'A' under Shift and 'b' after its release.
    EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_SHIFT},
                                                         {WM_KEYDOWN, 'A'},
                                                         {WM_CHAR, u'A'},
                                                         {WM_KEYDOWN, 'B'},
                                                         {WM_CHAR, u'b'},
                                                         {WM_CHAR, u'日'},
                                                         {WM_CHAR, u'1'}}));
    for (const auto& m : winplat::RecordedMessages())
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
            EXPECT_EQ(m.hwnd, edit);
        }
    // The high bit of the key state means that the key is down.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(InputTest, CursorClipConfinesThePointer) {
    RECT clip{100, 100, 200, 150};
    EXPECT_TRUE(ClipCursor(&clip));
    winplat::InjectMouseMove({500, 20});
    POINT pt;
    EXPECT_TRUE(GetCursorPos(&pt));
    // The clip's right edge is exclusive, so x = 500 becomes 200 - 1 = 199, while y = 20 is raised
    // to the top edge, 100. The position is already updated without a RunUntilIdle.
    EXPECT_EQ(pt.x, 199);
    EXPECT_EQ(pt.y, 100);
    winplat::InputState st = winplat::ReadInputState();
    EXPECT_TRUE(st.clipped);
    EXPECT_TRUE(EqualRect(&st.clip, &clip));
    EXPECT_TRUE(ClipCursor(nullptr));
    winplat::InjectMouseMove({500, 20});
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, 500);
    RECT whole;
    GetClipCursor(&whole);
    RECT screen{0, 0, 1024, 768};
    EXPECT_TRUE(EqualRect(&whole, &screen));
    // A position off the screen still succeeds and is moved to the nearest point of the 1024 x 768
    // screen, here 1023 and 0.
    EXPECT_TRUE(SetCursorPos(2000, -5));
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, 1023);
    EXPECT_EQ(pt.y, 0);
}

}  // namespace
}  // namespace wintest
