/*
 * Drives edits, buttons, scroll bars and icon statics inside small dialogs and checks what each
 * control then holds and what it tells its parent. A test builds its dialog through Make, prepares
 * it with messages, then injects keys, text or mouse input and lets winplat::RunUntilIdle deliver
 * it before looking. The fixture's Proc() state gathers the messages the dialog hears, and
 * Commands() gives them as pairs of id and notification code. Several tests clear the heard
 * messages right before the step they judge, so that earlier traffic does not count. The bars of a
 * window itself are tested on a plain top-level window.
 */
#include "dialog_fixture.h"

namespace dlgtest {
namespace {

constexpr DWORD kDlgStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

class ControlsTest : public DialogTest {
protected:
    // Uses EXPECT because ASSERT cannot leave a function that returns a value; after a failure the
    // caller goes on with a null handle.
    HWND Make(const Tpl& t) {
        HWND dlg = Modeless(t);
        EXPECT_NE(dlg, nullptr);
        return dlg;
    }
};

// One typed text with the outcome it must have; changes and maxtext count EN_CHANGE and
// EN_MAXTEXT. A limit of 0 means that none is set.
struct TypingCase {
    DWORD style;
    UINT limit;
    const char16_t* typed;
    const char16_t* result;
    int changes;
    int maxtext;
};

TEST_F(ControlsTest, TypingKeepsToTheLimitAndToDigitsOnly) {
    // With a limit of 3, "hello" gives three changes and then one EN_MAXTEXT each for the refused
    // l and o. Characters that ES_NUMBER rejects raise no EN_MAXTEXT. In "ab\bc" the backspace is
    // a change too, which makes four.
    const TypingCase cases[] = {
        {0, 0, u"hello", u"hello", 5, 0},       {0, 3, u"hello", u"hel", 3, 2},
        {ES_NUMBER, 0, u"1a2-3", u"123", 3, 0}, {ES_UPPERCASE, 0, u"aB", u"AB", 2, 0},
        {ES_READONLY, 0, u"abc", u"", 0, 0},    {0, 0, u"ab\bc", u"ac", 4, 0},
    };
    for (const TypingCase& c : cases) {
        // Starts every case with empty records, as the counts below are meant for one dialog.
        Proc() = ProcState{};
        Tpl t(kDlgStyle, 100, 40);
        t.Item(kEdit, 10, kTab | c.style, {4, 4, 90, 16});
        HWND dlg = Make(t);
        HWND e = GetDlgItem(dlg, 10);
        if (c.limit) SendMessageW(e, EM_LIMITTEXT, c.limit, 0);
        SetFocus(e);
        winplat::InjectText(c.typed);
        winplat::RunUntilIdle();
        WCHAR buf[32];
        GetWindowTextW(e, buf, 32);
        std::string name = winplat::ToUtf8(c.typed);
        EXPECT_EQ(std::u16string(buf), c.result) << name;
        auto cmds = Commands();
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), std::make_pair(10, EN_CHANGE)), c.changes)
            << name;
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), std::make_pair(10, EN_MAXTEXT)), c.maxtext)
            << name;
        DestroyWindow(dlg);
    }
}

TEST_F(ControlsTest, SetTextPassesTheLimitAndSingleLineEditsReportIt) {
    Tpl t(kDlgStyle, 100, 60);
    t.Item(kEdit, 10, kTab, {4, 4, 90, 16}).Item(kEdit, 11, kTab | ES_MULTILINE, {4, 20, 90, 50});
    HWND dlg = Make(t);
    // The limit of 2 binds typing and replacing, but not text set by the program: "longer" goes in
    // with all 6 characters.
    SendDlgItemMessageW(dlg, 10, EM_LIMITTEXT, 2, 0);
    Proc().heard.clear();
    SetDlgItemTextW(dlg, 10, u"longer");
    SetDlgItemTextW(dlg, 11, u"a\r\nb");
    // Both edits get a new text, but only the single-line one, 10, reports it; the multi-line edit
    // 11 stays silent.
    std::vector<std::pair<int, int>> want = {{10, EN_UPDATE}, {10, EN_CHANGE}};
    EXPECT_EQ(Commands(), want);
    EXPECT_EQ(SendDlgItemMessageW(dlg, 10, WM_GETTEXTLENGTH, 0, 0), 6);
    EXPECT_EQ(SendDlgItemMessageW(dlg, 11, EM_GETLINECOUNT, 0, 0), 2);
    DWORD s = 0, e = 0;
    // An end of -1 means the end of the text, so the selection is read back as 1 to 6.
    SendDlgItemMessageW(dlg, 10, EM_SETSEL, 1, -1);
    SendDlgItemMessageW(dlg, 10, EM_GETSEL, reinterpret_cast<WPARAM>(&s),
                        reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 1u);
    EXPECT_EQ(e, 6u);
    // Removing characters 1 to 6 leaves "l". With a limit of 2 there is room for one more
    // character, so only the x of "xyz" goes in.
    SendDlgItemMessageW(dlg, 10, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"xyz"));
    WCHAR buf[16];
    GetDlgItemTextW(dlg, 10, buf, 16);
    EXPECT_EQ(std::u16string(buf), u"lx") << "the replacement keeps to the limit";
}

TEST_F(ControlsTest, SingleLineEditsTakeUpAndDownAsLeftAndRight) {
    Tpl t(kDlgStyle, 100, 60);
    t.Item(kEdit, 10, kTab, {4, 4, 90, 16});
    HWND dlg = Make(t);
    SetDlgItemTextW(dlg, 10, u"abc");
    SetFocus(GetDlgItem(dlg, 10));
    // Starting at 2, Up steps left to 1 and 0 and then stays, and Down steps right again to 1 and
    // 2.
    const struct {
        UINT key;
        DWORD caret;
    } steps[] = {{VK_UP, 1}, {VK_UP, 0}, {VK_UP, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}};
    SendDlgItemMessageW(dlg, 10, EM_SETSEL, 2, 2);
    for (const auto& step : steps) {
        winplat::InjectKeyPress(step.key);
        winplat::RunUntilIdle();
        DWORD s = 0, e = 0;
        SendDlgItemMessageW(dlg, 10, EM_GETSEL, reinterpret_cast<WPARAM>(&s),
                            reinterpret_cast<LPARAM>(&e));
        // Start and end must both equal the caret, which shows that the keys move it without
        // selecting anything.
        EXPECT_EQ(e, step.caret);
        EXPECT_EQ(s, step.caret);
    }
}

TEST_F(ControlsTest, ReadOnlyAndDisabledEditsPaintAsStatics) {
    Tpl t(kDlgStyle, 100, 80);
    t.Item(kEdit, 10, kTab, {4, 4, 90, 16})
        .Item(kEdit, 11, kTab | ES_READONLY, {4, 20, 90, 32})
        .Item(kEdit, 12, kTab | WS_DISABLED, {4, 36, 90, 48})
        .Item(kStatic, 13, WS_VISIBLE, {4, 52, 90, 64});
    HWND dlg = Make(t);
    winplat::RunUntilIdle();
    // Repaints one control at once and returns the first WM_CTLCOLOR message sent for it, told
    // from the others by the control's handle in lParam, or 0 if there was none. Clearing the
    // records first keeps out earlier paintings.
    auto colourOf = [&](int id) {
        Proc().heard.clear();
        InvalidateRect(GetDlgItem(dlg, id), nullptr, TRUE);
        UpdateWindow(GetDlgItem(dlg, id));
        for (const Heard& h : Proc().heard)
            if (h.message >= WM_CTLCOLORMSGBOX && h.message <= WM_CTLCOLORSTATIC &&
                reinterpret_cast<HWND>(h.lParam) == GetDlgItem(dlg, id))
                return h.message;
        return 0u;
    };
    EXPECT_EQ(colourOf(10), static_cast<UINT>(WM_CTLCOLOREDIT));
    EXPECT_EQ(colourOf(11), static_cast<UINT>(WM_CTLCOLORSTATIC));
    EXPECT_EQ(colourOf(12), static_cast<UINT>(WM_CTLCOLORSTATIC));
    EXPECT_EQ(colourOf(13), static_cast<UINT>(WM_CTLCOLORSTATIC));
    // Taking the read-only state away at run time brings back the edit colour, so the message
    // depends on the current state and not on the one at creation.
    SendDlgItemMessageW(dlg, 11, EM_SETREADONLY, FALSE, 0);
    EXPECT_EQ(colourOf(11), static_cast<UINT>(WM_CTLCOLOREDIT));
}

TEST_F(ControlsTest, ButtonsClickCheckDrawAndLetGroupBoxesThrough) {
    Tpl t(kDlgStyle, 160, 100);
    t.Item(kButton, 30, WS_VISIBLE | BS_GROUPBOX, {2, 2, 150, 90})
        .Item(kButton, 31, kTab | BS_AUTOCHECKBOX, {10, 10, 80, 22})
        .Item(kButton, 32, kTab | BS_CHECKBOX, {10, 26, 80, 38})
        .Item(kButton, 33, kTab | BS_OWNERDRAW, {10, 42, 80, 54})
        .Item(kButton, 34, kTab | BS_AUTO3STATE, {10, 58, 80, 70});
    HWND dlg = Make(t);
    winplat::RunUntilIdle();
    HWND check = GetDlgItem(dlg, 31);
    RECT r;
    GetWindowRect(check, &r);
    // The point lies inside both the group box and the check box, so finding the check box shows
    // that the group box does not take the mouse.
    EXPECT_EQ(WindowFromPoint({r.left + 2, r.top + 2}), check) << "the group box lets it through";
    SendMessageW(check, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 31), BST_CHECKED);
    SendDlgItemMessageW(dlg, 32, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 32), BST_UNCHECKED)
        << "a plain check box waits for its owner";
    // The clicks lead from unchecked over checked and indeterminate back to unchecked.
    for (int i = 0; i < 3; ++i) SendDlgItemMessageW(dlg, 34, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 34), BST_UNCHECKED) << "three states, then round";
    auto cmds = Commands();
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), std::make_pair(31, BN_CLICKED)), 1);
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), std::make_pair(32, BN_CLICKED)), 1);
    Proc().heard.clear();
    SendDlgItemMessageW(dlg, 33, BM_SETSTATE, TRUE, 0);
    winplat::RunUntilIdle();
    // Static, so that the lambda below can write to it without a capture.
    static UINT drawn;
    drawn = 0;
    Proc().extra = [](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
        if (msg == WM_DRAWITEM) drawn = reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->itemState;
        return FALSE;
    };
    // The button is already pushed from the call above, so it is released first; pushing it again
    // is then a real change that needs a new drawing. The last WM_DRAWITEM decides what drawn
    // holds.
    SendDlgItemMessageW(dlg, 33, BM_SETSTATE, FALSE, 0);
    SendDlgItemMessageW(dlg, 33, BM_SETSTATE, TRUE, 0);
    winplat::RunUntilIdle();
    EXPECT_EQ(drawn & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED)) << "drawn pushed";
    EXPECT_EQ(SendDlgItemMessageW(dlg, 33, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
}

TEST_F(ControlsTest, ScrollBarsReportArrowsPagesAndTheThumbToTheirParent) {
    Tpl t(kDlgStyle, 200, 60);
    t.Item(kScrollBar, 40, WS_VISIBLE | SBS_HORZ, {0, 0, 200, 10});
    HWND dlg = Make(t);
    HWND bar = GetDlgItem(dlg, 40);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
    // The last position is 99 - 10 + 1 = 90, so the wanted 500 is cut to that.
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, FALSE), 90) << "the position stops a page short";
    // Returns the position before the call, 90, and moves the thumb to 0 for the clicks that
    // follow.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 0, FALSE), 90);
    RECT rc;
    GetClientRect(bar, &rc);
    winplat::RunUntilIdle();
    Proc().heard.clear();
    auto click = [&](int x) {
        winplat::InjectMousePress(winplat::MouseButton::Left, winplat::ScreenPoint(bar, x, 2));
        winplat::InjectMouseRelease(winplat::MouseButton::Left, winplat::ScreenPoint(bar, x, 2));
        winplat::RunUntilIdle();
    };
    click(2);
    click(rc.right - 2);
    // The bar only reports and the parent never sets a new position, so the thumb is still at the
    // left end and the middle counts as the page area to its right.
    click(rc.right / 2);
    std::vector<int> codes;
    for (const Heard& h : Proc().heard)
        if (h.message == WM_HSCROLL) {
            EXPECT_EQ(reinterpret_cast<HWND>(h.lParam), bar);
            codes.push_back(LOWORD(h.wParam));
        }
    std::vector<int> want = {SB_LINELEFT,  SB_ENDSCROLL, SB_LINERIGHT,
                             SB_ENDSCROLL, SB_PAGERIGHT, SB_ENDSCROLL};
    EXPECT_EQ(codes, want);
    Proc().heard.clear();
    // Takes the arrow button to be as wide as the bar is high, so arrow + 2 lands just inside the
    // thumb at position 0.
    int arrow = rc.bottom;
    winplat::InjectMousePress(winplat::MouseButton::Left, winplat::ScreenPoint(bar, arrow + 2, 2));
    winplat::InjectMouseMove(winplat::ScreenPoint(bar, rc.right - arrow - 2, 2));
    winplat::InjectMouseRelease(winplat::MouseButton::Left,
                                winplat::ScreenPoint(bar, rc.right - arrow - 2, 2));
    winplat::RunUntilIdle();
    std::vector<std::pair<int, int>> drag;
    for (const Heard& h : Proc().heard)
        if (h.message == WM_HSCROLL) drag.push_back({LOWORD(h.wParam), HIWORD(h.wParam)});
    ASSERT_EQ(drag.size(), 3u);
    // Dragged to the far end of its track, the thumb reports the greatest position, 90, in the
    // high word, first while tracking and again on release.
    EXPECT_EQ(drag[0], std::make_pair(SB_THUMBTRACK, 90));
    EXPECT_EQ(drag[1], std::make_pair(SB_THUMBPOSITION, 90));
    EXPECT_EQ(drag[2].first, SB_ENDSCROLL);
}

TEST_F(ControlsTest, WindowBarsHideOnAnEmptyRangeAndKeepTheirValues) {
    HWND w = Top({0, 0, 200, 100}, WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    RECT before, after;
    GetClientRect(w, &before);
    // A range with equal ends has nothing to scroll: the bar goes away with its style bit, and the
    // client area gains its width.
    EXPECT_TRUE(SetScrollRange(w, SB_VERT, 0, 0, FALSE));
    GetClientRect(w, &after);
    EXPECT_FALSE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(after.right, before.right + GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_TRUE(SetScrollRange(w, SB_VERT, 0, 50, FALSE));
    EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VSCROLL);
    // Position 70 is beyond the range of 0 to 50 and is cut to 50.
    SetScrollPos(w, SB_VERT, 70, FALSE);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 50);
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(w, SB_VERT, &lo, &hi));
    EXPECT_EQ(hi, 50);
    SetLastError(wintest::kSentinel);
    // A maximum below the minimum is refused, and the sentinel set before shows that the error
    // code comes from this call.
    EXPECT_FALSE(SetScrollRange(w, SB_VERT, 5, 1, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    // 9 names none of the bars, which are SB_HORZ, SB_VERT and SB_CTL, so the call fails.
    EXPECT_FALSE(GetScrollInfo(w, 9, &si));
}

TEST_F(ControlsTest, IconStaticsKeepTheirIconNumberAndSwapImages) {
    Tpl t(kDlgStyle, 100, 40);
    t.Icon(1531, 91, {4, 4, 24, 24});
    HWND dlg = Make(t);
    HWND icon = GetDlgItem(dlg, 1531);
    ASSERT_NE(icon, nullptr);
    // The template gives the number 91 in place of a title, and it must not turn up as window
    // text.
    EXPECT_EQ(GetWindowTextLengthW(icon), 0);
    // A made-up handle is enough, since the test only stores it and reads it back.
    HICON a = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x1111));
    // The answer is the icon held before, which is none here.
    EXPECT_EQ(SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(a), 0), 0);
    EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(a));
    // HTTRANSPARENT passes the mouse on to the window beneath, so clicks on the icon reach the
    // dialog.
    EXPECT_EQ(SendMessageW(icon, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

}  // namespace
}  // namespace dlgtest
