// A list box whose owner moves the focus away while the user's press is
// choosing an item: the release still gives the mouse back.
#include "list_trace.h"

namespace dlgtest {
namespace {

constexpr int kList = 10, kButtonId = 11;

// The trace's answers, and at each selection change the focus to the button
// beside the list.
INT_PTR FocusAwayAnswers(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && LOWORD(wp) == kList && HIWORD(wp) == LBN_SELCHANGE)
        SetFocus(GetDlgItem(hwnd, kButtonId));
    return TraceAnswers(hwnd, msg, wp, lp);
}

class ListCaptureTest : public ListTraceTest<FocusAwayAnswers> {};

TEST_F(ListCaptureTest, FocusMovedDuringAPressLeavesNoCapture) {
    Tpl t(WS_POPUP | WS_VISIBLE, 160, 100);
    t.Item(kListBox, kList, WS_VISIBLE | LBS_NOTIFY, {4, 4, 80, 84});
    t.Item(kButton, kButtonId, WS_VISIBLE | BS_PUSHBUTTON, {90, 4, 150, 24});
    HWND dlg = Modeless(t);
    ASSERT_NE(dlg, nullptr);
    HWND list = GetDlgItem(dlg, kList);
    for (const char16_t* text : {u"One", u"Two", u"Three"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    winplat::RunUntilIdle();
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    POINT p = winplat::ScreenPoint(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    winplat::InjectMousePress(winplat::MouseButton::Left, p);
    winplat::InjectMouseRelease(winplat::MouseButton::Left, p);
    winplat::RunUntilIdle();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kButtonId));
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(dlg);
}

}  // namespace
}  // namespace dlgtest
