/*
 * Drives dialog creation from templates built in memory and checks what the dialog, its controls
 * and the dialog procedure receive. The tests build a Tpl, mostly hand it to Modeless, which
 * creates the dialog around TestDlgProc, and then question the resulting windows with ordinary
 * messages. The shared state is Proc(): it holds the answers of TestDlgProc and what it heard, so
 * a test changes it before the window is made or the message is sent. Where the order of messages
 * matters, recording is switched on before the step under test and Seq or Of picks the messages
 * out afterwards.
 */
#include "dialog_fixture.h"

namespace dlgtest {
namespace {

constexpr DWORD kDlgStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// A control that asks its parent for an item height while it is made, as
// owner-drawn lists do.
LRESULT CALLBACK MeasuringProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Sending from inside WM_CREATE makes the parent hear the measure before the creation call
    // returns, and so before the control can be given its font. The pointer to the creation data
    // is kept, not the bytes, so a test must read them while that data still exists.
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        MEASUREITEMSTRUCT mis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(h)), 0, 0, 0, 0};
        SendMessageW(GetParent(h), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    return DefWindowProcW(h, msg, wp, lp);
}

class CreationTest : public DialogTest {
protected:
    // The base set-up starts the fresh window system, so the class can only be registered after
    // it.
    void SetUp() override {
        DialogTest::SetUp();
        Register(u"Measuring", MeasuringProc, 0, 0);
    }
};

TEST_F(CreationTest, FontsControlsAndMeasuringComeBeforeInitDialogThenTheFocus) {
    Tpl t(kDlgStyle | DS_SETFONT, 120, 80, u"Create", u"Sans", 9);
    t.Item(kStatic, 10, WS_VISIBLE, {4, 4, 60, 12})
        .Named(u"Measuring", 11, WS_VISIBLE, {4, 20, 60, 40}, {1, 2, 3, 4})
        .Item(kEdit, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER, {4, 44, 60, 56}, u"abc")
        .Item(kButton, IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {70, 4, 110, 18});
    // The handles do not exist yet, so everything is recorded; recording by handle after creation
    // would miss all the messages checked here.
    winplat::RecordAllMessages();
    HWND dlg = Modeless(t, nullptr, 0x1234);
    ASSERT_NE(dlg, nullptr);
    HWND s = GetDlgItem(dlg, 10), m = GetDlgItem(dlg, 11), e = GetDlgItem(dlg, 12),
         ok = GetDlgItem(dlg, IDOK);
    auto seq = Seq({WM_SETFONT, WM_MEASUREITEM, WM_INITDIALOG, WM_SETFOCUS});
    // The dialog gets its font first, then each control straight after it is made. The measure of
    // control 11 comes from its WM_CREATE and so falls between the font of the static and its own.
    // The focus moves last, because initAnswer is TRUE by default.
    std::vector<wintest::Seen> want = {{dlg, WM_SETFONT},    {s, WM_SETFONT}, {dlg, WM_MEASUREITEM},
                                       {m, WM_SETFONT},      {e, WM_SETFONT}, {ok, WM_SETFONT},
                                       {dlg, WM_INITDIALOG}, {e, WM_SETFOCUS}};
    EXPECT_EQ(seq, want);
    auto init = Of(WM_INITDIALOG);
    ASSERT_EQ(init.size(), 1u);
    // wParam names the control about to get the focus. Controls 10 and 11 lack WS_TABSTOP, so it
    // is the edit, the third in the template.
    EXPECT_EQ(reinterpret_cast<HWND>(init[0].wParam), e) << "the first tab stop";
    EXPECT_EQ(init[0].lParam, 0x1234);
    EXPECT_EQ(GetFocus(), e);
    // Controls in template order, with their classes, texts and creation data.
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), s);
    EXPECT_EQ(GetWindow(s, GW_HWNDNEXT), m);
    WCHAR buf[16];
    GetClassNameW(e, buf, 16);
    EXPECT_EQ(std::u16string(buf), u"Edit");
    GetWindowTextW(e, buf, 16);
    EXPECT_EQ(std::u16string(buf), u"abc");
    auto* data = reinterpret_cast<const BYTE*>(GetWindowLongPtrW(m, GWLP_USERDATA));
    ASSERT_NE(data, nullptr);
    // The word counts the data bytes alone, not itself: four bytes give 4, low byte first, the
    // data 1 to 4 then lying at offsets 2 to 5.
    EXPECT_EQ(data[0] | data[1] << 8, 4) << "the size word comes first";
    EXPECT_EQ(data[2], 1);
    EXPECT_EQ(data[5], 4);
    // One font for the dialog and its controls.
    LRESULT font = SendMessageW(dlg, WM_GETFONT, 0, 0);
    EXPECT_NE(font, 0);
    EXPECT_EQ(SendMessageW(e, WM_GETFONT, 0, 0), font);
    EXPECT_EQ(SendMessageW(ok, WM_GETFONT, 0, 0), font);
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    EXPECT_FALSE(IsWindowVisible(dlg)) << "no WS_VISIBLE in the template";
    EXPECT_TRUE(DestroyWindow(dlg));
    EXPECT_EQ(winplat::LiveWindows(), 0u);
}

TEST_F(CreationTest, InitDialogAnsweringFalseLeavesTheFocusAlone) {
    Proc().initAnswer = FALSE;
    Tpl t(kDlgStyle, 100, 50);
    t.Item(kEdit, 12, WS_VISIBLE | WS_TABSTOP, {4, 4, 60, 16});
    HWND dlg = Modeless(t);
    ASSERT_NE(dlg, nullptr);
    // The dialog is neither visible nor active yet, so with FALSE as the answer no window has the
    // focus.
    EXPECT_EQ(GetFocus(), nullptr);
    // Activation gives the focus to the first tab stop.
    ShowWindow(dlg, SW_SHOW);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 12));
}

TEST_F(CreationTest, DestructionReachesEveryControlAndFreesThem) {
    Tpl t(kDlgStyle, 100, 50);
    t.Item(kButton, 1, WS_VISIBLE, {4, 4, 40, 16}).Item(kEdit, 2, WS_VISIBLE, {4, 20, 40, 32});
    HWND dlg = Modeless(t);
    ASSERT_NE(dlg, nullptr);
    HWND b = GetDlgItem(dlg, 1), e = GetDlgItem(dlg, 2);
    // Recording starts after creation, so the record holds only what the destruction sends.
    Record({dlg, b, e});
    DestroyWindow(dlg);
    auto seq = Seq({WM_DESTROY, WM_NCDESTROY});
    // WM_DESTROY goes from the parent down to the children, while WM_NCDESTROY reaches the parent
    // only when both children are finished. A parent can therefore still reach its controls in
    // WM_DESTROY.
    std::vector<wintest::Seen> want = {{dlg, WM_DESTROY}, {b, WM_DESTROY},   {e, WM_DESTROY},
                                       {b, WM_NCDESTROY}, {e, WM_NCDESTROY}, {dlg, WM_NCDESTROY}};
    EXPECT_EQ(seq, want);
    EXPECT_FALSE(IsWindow(b));
}

TEST_F(CreationTest, UnknownClassOrBadTemplateFailsWithTheDocumentedResult) {
    Tpl bad(kDlgStyle, 100, 50);
    // The unknown class comes second, so a button already exists when creation fails and has to be
    // cleaned up with the dialog.
    bad.Item(kButton, 1, WS_VISIBLE, {4, 4, 40, 16}).Named(u"NoSuchClass", 2, 0, {0, 0, 5, 5});
    // The sentinel shows that the error code read afterwards was set by this call and not left by
    // an earlier one.
    SetLastError(wintest::kSentinel);
    EXPECT_EQ(Modeless(bad), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    EXPECT_EQ(winplat::LiveWindows(), 0u) << "the half-made dialog is gone";
    EXPECT_EQ(DialogBoxIndirectParamW(kInstance, bad.get(), nullptr, TestDlgProc, 0), -1);
    EXPECT_EQ(DialogBoxIndirectParamW(kInstance, nullptr, nullptr, TestDlgProc, 0), -1);
    HWND gone = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777));
    // The template is bad here too, yet the result is 0 and not -1: an owner that is no window is
    // found before the template's controls are made.
    EXPECT_EQ(DialogBoxIndirectParamW(kInstance, bad.get(), gone, TestDlgProc, 0), 0);
    // WM_INITDIALOG waits until all controls exist, so none of the failed creations may have sent
    // it.
    for (const Heard& h : Proc().heard) EXPECT_NE(h.message, static_cast<UINT>(WM_INITDIALOG));

    Tpl tolerant(kDlgStyle | DS_NOFAILCREATE, 100, 50);
    // With DS_NOFAILCREATE the control that cannot be made is left out and creation goes on; the
    // button after it proves that.
    tolerant.Named(u"NoSuchClass", 2, 0, {0, 0, 5, 5}).Item(kButton, 1, WS_VISIBLE, {4, 4, 40, 16});
    HWND dlg = Modeless(tolerant);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(GetDlgItem(dlg, 2), nullptr);
    EXPECT_NE(GetDlgItem(dlg, 1), nullptr);
}

TEST_F(CreationTest, DialogLongsAndTheMessageResult) {
    // TestDlgProc asks this function first and goes on to its own answers when it gets 0. The
    // result must be stored before TRUE is returned, since TRUE tells the dialog to return
    // DWLP_MSGRESULT to the sender.
    Proc().extra = [](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg != WM_USER + 7) return FALSE;
        SetWindowLongPtrW(h, DWLP_MSGRESULT, 77);
        return TRUE;
    };
    Tpl t(kDlgStyle, 100, 50);
    HWND dlg = Modeless(t);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(SendMessageW(dlg, WM_USER + 7, 0, 0), 77);
    EXPECT_EQ(SendMessageW(dlg, WM_USER + 8, 0, 0), 0) << "left to the default";
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(TestDlgProc));
    SetWindowLongPtrW(dlg, DWLP_USER, 0x55AA);
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), 0x55AA);
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), 0);
    // The template has no control 5, so the default id is kept as a plain number. Before this the
    // answer was 0, without DC_HASDEFID.
    SendMessageW(dlg, DM_SETDEFID, 5, 0);
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(5, DC_HASDEFID));
}

TEST_F(CreationTest, DialogUnitsFollowTheDialogsFont) {
    Tpl plain(kDlgStyle, 100, 40);
    plain.Item(kButton, 1, WS_VISIBLE, {8, 16, 48, 32});
    HWND a = Modeless(plain);
    ASSERT_NE(a, nullptr);
    // The low word is the width and the high word the height of an average character. Four
    // horizontal or eight vertical dialog units make one character, so with a base of 8 by 16 the
    // point (8, 16) would map to (16, 32).
    LONG base = GetDialogBaseUnits();
    RECT r{8, 16, 48, 32};
    ASSERT_TRUE(MapDialogRect(a, &r));
    EXPECT_EQ(r.left, 8 * LOWORD(base) / 4);
    EXPECT_EQ(r.top, 16 * HIWORD(base) / 8);
    RECT client;
    GetClientRect(a, &client);
    // The size in the template is that of the client area; caption and frame are added outside it.
    EXPECT_EQ(client.right, 100 * LOWORD(base) / 4);
    EXPECT_EQ(client.bottom, 40 * HIWORD(base) / 8);

    Tpl fonted(kDlgStyle | DS_SETFONT, 100, 40, u"", u"Sans", 9);
    fonted.Item(kButton, 1, WS_VISIBLE, {8, 16, 48, 32});
    HWND b = Modeless(fonted);
    ASSERT_NE(b, nullptr);
    // A rectangle of 4 by 8 units maps to exactly one character of the dialog's font, so
    // unit.right is its width in pixels. Eight units must then be twice that.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(b, &unit);
    RECT mapped{8, 16, 48, 32};
    MapDialogRect(b, &mapped);
    RECT placed;
    GetWindowRect(GetDlgItem(b, 1), &placed);
    // A RECT is passed as two points, turning the button's screen position into client coordinates
    // of the dialog, which is what MapDialogRect yields.
    MapWindowPoints(nullptr, b, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, mapped.left);
    EXPECT_EQ(placed.bottom, mapped.bottom);
    EXPECT_EQ(mapped.left, 2 * unit.right);
    EXPECT_NE(unit.right, LOWORD(base)) << "the template's font, not the system's";
    SetLastError(wintest::kSentinel);
    HWND notDialog = Top({0, 0, 10, 10});
    EXPECT_FALSE(MapDialogRect(notDialog, &r));
}

// One reading of an edit's text as a number. The value is unsigned even for signed readings, so -5
// is held as its two's complement.
struct IntCase {
    const char16_t* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
};

TEST_F(CreationTest, ItemTextsAndNumbers) {
    Tpl t(kDlgStyle, 100, 50);
    t.Item(kEdit, 5, WS_VISIBLE, {4, 4, 60, 16});
    HWND dlg = Modeless(t);
    ASSERT_NE(dlg, nullptr);
    // Leading spaces are skipped, but trailing letters, empty text and a sign in an unsigned
    // reading fail, and a failure gives 0. The limits are tested on both sides: 4294967295 fits
    // unsigned and one more does not; 2147483648 is too large when signed, while -2147483648 just
    // fits.
    const IntCase cases[] = {
        {u"42", FALSE, TRUE, 42},
        {u"  7", FALSE, TRUE, 7},
        {u"-5", TRUE, TRUE, static_cast<UINT>(-5)},
        {u"-5", FALSE, FALSE, 0},
        {u"12x", FALSE, FALSE, 0},
        {u"", FALSE, FALSE, 0},
        {u"4294967295", FALSE, TRUE, 4294967295u},
        {u"4294967296", FALSE, FALSE, 0},
        {u"2147483648", TRUE, FALSE, 0},
        {u"-2147483648", TRUE, TRUE, 0x80000000u},
    };
    for (const IntCase& c : cases) {
        ASSERT_TRUE(SetDlgItemTextW(dlg, 5, c.text));
        // 99 is neither TRUE nor FALSE, so a call that left the flag untouched would be noticed.
        BOOL ok = 99;
        EXPECT_EQ(GetDlgItemInt(dlg, 5, &ok, c.isSigned), c.value) << winplat::ToUtf8(c.text);
        EXPECT_EQ(ok, c.ok) << winplat::ToUtf8(c.text);
    }
    SetDlgItemInt(dlg, 5, static_cast<UINT>(-12), TRUE);
    WCHAR buf[16];
    EXPECT_EQ(GetDlgItemTextW(dlg, 5, buf, 16), 3u);
    EXPECT_EQ(std::u16string(buf), u"-12");
    // For a control that does not exist the length is 0 and the buffer is emptied, so the earlier
    // "-12" does not linger.
    EXPECT_EQ(GetDlgItemTextW(dlg, 99, buf, 16), 0u);
    EXPECT_EQ(buf[0], 0);
    SetLastError(wintest::kSentinel);
    EXPECT_EQ(GetDlgItem(dlg, 99), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
    EXPECT_EQ(SendDlgItemMessageW(dlg, 5, WM_GETTEXTLENGTH, 0, 0), 3);
}

}  // namespace
}  // namespace dlgtest
