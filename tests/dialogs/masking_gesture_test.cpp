// Edits masked by EM_SETPASSWORDCHAR, a right double-click with Ctrl and
// Shift held reaching a dialog through a label, and a posted WM_INITDIALOG
// delivered to the dialog procedure.
#include "dialog_fixture.h"

namespace dlgtest {
namespace {

constexpr DWORD kDlgStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;

class MaskingGestureTest : public DialogTest {};

TEST_F(MaskingGestureTest, APasswordCharacterMasksTheEditAndKeepsItsText) {
    Tpl t(kDlgStyle, 100, 40);
    t.Item(kEdit, 10, kShown, {4, 4, 90, 16});
    // The edit starts without ES_PASSWORD, so the first query answers 0; the character set below
    // is the only source of masking.
    HWND dlg = Modeless(t);
    ASSERT_NE(dlg, nullptr);
    HWND edit = GetDlgItem(dlg, 10);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
    SendMessageW(edit, EM_SETPASSWORDCHAR, u'*', 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'*');
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD);
    SetWindowTextW(edit, u"1234");
    WCHAR text[8] = {};
    // Masking changes what is drawn, not what is stored, so the text comes back unmasked. The 8
    // counts the terminator as well.
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(std::u16string(text), u"1234");
    SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
    DestroyWindow(dlg);
}

TEST_F(MaskingGestureTest, ARightDoubleClickOnALabelReachesTheDialogWithTheKeysHeld) {
    struct Case {
        std::vector<UINT> keys;
        WPARAM flags;
    } cases[] = {
        {{}, 0}, {{VK_CONTROL}, MK_CONTROL}, {{VK_CONTROL, VK_SHIFT}, MK_CONTROL | MK_SHIFT}};
    for (const Case& k : cases) {
        // Starts each case with an empty record; otherwise the double-click of the case before
        // would be counted again and seen would reach 2.
        Proc() = ProcState{};
        Tpl t(kDlgStyle, 100, 40);
        // A static without SS_NOTIFY answers hit tests with HTTRANSPARENT, so the mouse message
        // goes to the dialog beneath it.
        t.Item(kStatic, 20, WS_VISIBLE, {4, 4, 90, 10});
        HWND dlg = Modeless(t);
        ASSERT_NE(dlg, nullptr);
        HWND label = GetDlgItem(dlg, 20);
        POINT at = winplat::ScreenPoint(label, 5, 5);
        for (UINT vk : k.keys) winplat::InjectKeyDown(vk);
        winplat::InjectDoubleClick(winplat::MouseButton::Right, at);
        // The keys go up before RunUntilIdle, yet the flags expected are the ones held at the
        // click.
        for (UINT vk : k.keys) winplat::InjectKeyUp(vk);
        winplat::RunUntilIdle();
        int seen = 0;
        for (const Heard& h : Proc().heard) {
            if (h.message != WM_RBUTTONDBLCLK) continue;
            ++seen;
            // The mask leaves out the button bits, so only the modifier keys are compared.
            EXPECT_EQ(h.wParam & (MK_CONTROL | MK_SHIFT), k.flags);
            // lParam must be relative to the dialog. If it were relative to the label,
            // ClientToScreen on the dialog would miss the point by the label's offset.
            POINT client{static_cast<WORD>(LOWORD(h.lParam)), static_cast<WORD>(HIWORD(h.lParam))};
            ClientToScreen(dlg, &client);
            EXPECT_EQ(client.x, at.x);
            EXPECT_EQ(client.y, at.y);
        }
        EXPECT_EQ(seen, 1);
        DestroyWindow(dlg);
    }
}

TEST_F(MaskingGestureTest, APostedInitDialogReachesTheDialogProcedure) {
    Tpl t(kDlgStyle, 100, 40);
    HWND dlg = Modeless(t, nullptr, 7);
    ASSERT_NE(dlg, nullptr);
    // Drops what creation produced; the 42 in lParam then singles out the posted message.
    Proc().heard.clear();
    ASSERT_TRUE(PostMessageW(dlg, WM_INITDIALOG, 0, 42));
    winplat::RunUntilIdle();
    int inits = 0;
    for (const Heard& h : Proc().heard)
        if (h.message == WM_INITDIALOG && h.lParam == 42) ++inits;
    EXPECT_EQ(inits, 1);
    DestroyWindow(dlg);
}

}  // namespace
}  // namespace dlgtest
