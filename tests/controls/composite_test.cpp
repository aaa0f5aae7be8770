// The slider with a value field and the colour slider: their parts and
// layout, values passed between the parts and the dialog, help and the
// pointer handed to the dialog, and creation that fails with a part.
#include <filesystem>

#include "composite_fixture.h"

namespace ctltest {
namespace {

// Drives the composite controls with messages and injected input and looks at the result from
// three sides: the child windows found by id, the pixels drawn and the messages that reach the
// parent. CompositeControlsTest makes the controls and measures their parts; HelpAndPointerTest
// builds on it and adds the spin box and the plain slider, so one table can cover all four.
// Expected positions are worked out from the measured width of the value field. Notifications are
// posted, so a test must start recording on the parent first and run the queue before it reads
// them.
constexpr int kExId = 70, kRgbId = 80;

class CompositeControlsTest : public CompositeTest {
protected:
    // The control is 240 by 22, so its last column is 239 and its last row 21, which the layout
    // test relies on.
    HWND Ex(LPCWSTR track = u"TestBar") {
        return Control(ZML_CLASS_SCROLLEX, kExId, 0, track, {20, 100, 260, 122});
    }
    // 260 by 60, which gives three rows of 20.
    HWND Rgb() { return Control(ZML_CLASS_SCROLLRGB, kRgbId, 0, u"", {20, 150, 280, 210}); }
    // 3 times the width of '0' in the control's own DC.
    static LONG FieldWidth(HWND control) {
        HDC dc = GetDC(control);
        SIZE zero{};
        // EXPECT, because ASSERT returns without a value and so cannot be used in a function that
        // returns one.
        EXPECT_TRUE(GetTextExtentPoint32W(dc, u"0", 1, &zero));
        ReleaseDC(control, dc);
        return 3 * zero.cx;
    }
    // GetWindowRect answers in screen coordinates. The two corners of the rectangle are mapped as
    // two points into the client area of the control.
    static RECT BoxIn(HWND child, HWND control) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static std::u16string ClassOf(HWND h) {
        WCHAR name[64] = {};
        GetClassNameW(h, name, 64);
        return name;
    }
    // An ASSERT here leaves only this helper, so the calling test goes on to its next part.
    static void ExpectChild(HWND control, int id, const std::u16string& cls, RECT box,
                            const std::u16string& text) {
        HWND child = GetDlgItem(control, id);
        ASSERT_NE(child, nullptr) << id;
        EXPECT_EQ(ClassOf(child), cls) << id;
        RECT r = BoxIn(child, control);
        EXPECT_EQ(r.left, box.left) << id;
        EXPECT_EQ(r.top, box.top) << id;
        EXPECT_EQ(r.right, box.right) << id;
        EXPECT_EQ(r.bottom, box.bottom) << id;
        EXPECT_EQ(TextOf(child), text) << id;
        // Only the value fields are of this class. The whole style is compared, so one extra bit
        // fails too, and the font must be the very handle the parent gives for WM_GETFONT.
        if (cls == u"Static") {
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)), 0x50000002u) << id;
            EXPECT_EQ(reinterpret_cast<HFONT>(Send(child, WM_GETFONT)), g_dialog.font)
                << "the dialog's font";
        }
    }
    // The leftmost and rightmost columns of a field that differ from its
    // top-left pixel.
    static std::pair<LONG, LONG> InkColumns(HWND field) {
        // The top-left pixel stands for the background. A field without text gives (p.cx, -1),
        // which callers can tell by the negative second value.
        winplat::WindowPicture p = Picture(field);
        LONG first = p.cx, last = -1;
        for (LONG y = 0; y < p.cy; ++y)
            for (LONG x = 0; x < p.cx; ++x)
                if (p.At(x, y) != p.At(0, 0)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }
};

TEST_F(CompositeControlsTest, SliderWithFieldLaysOutItsParts) {
    HWND ex = Ex();
    ASSERT_NE(ex, nullptr);
    LONG f = FieldWidth(ex);
    ASSERT_GT(f, 0);
    // With f = 21, for example, the field spans columns 2 to 23 and the slider 28 to 238. Their
    // frames begin two columns before each, at 0 and 26.
    ExpectChild(ex, 1015, u"Static", {2, 4, 2 + f, 4 + 16}, u"");
    ExpectChild(ex, 1016, ZML_CLASS_SCROLL, {f + 7, 2, 238, 20}, u"TestBar");
    winplat::WindowPicture p = Picture(ex);
    // Two sunken frames: the outer shadow at the left and top, the
    // highlight at the right and bottom.
    for (LONG left : {LONG(0), f + 5}) {
        EXPECT_EQ(p.At(left, 10), kShadow) << left;
        EXPECT_EQ(p.At(left + 3, 0), kShadow) << left;
    }
    EXPECT_EQ(p.At(f + 3, 10), kHighlight);
    EXPECT_EQ(p.At(239, 10), kHighlight);
    // Row 21 is the bottom row of the control, sampled under the middle of the field.
    EXPECT_EQ(p.At(f / 2, 21), kHighlight);
}

TEST_F(CompositeControlsTest, SliderWithFieldPassesValuesOn) {
    HWND ex = Ex();
    HWND field = GetDlgItem(ex, 1015), slider = GetDlgItem(ex, 1016);
    Send(ex, ZCM_SETRANGE, 50, Signed(-50));
    EXPECT_EQ(Send(slider, ZCM_STEPVALUE, 3), 3) << "the range reached the slider";
    // Recording starts after the range is set and the slider stepped, so only what follows is
    // counted.
    winplat::RecordMessages(Parent());
    // Signed extends -45 to the full width of WPARAM; the answers are cut back to int before they
    // are compared.
    Send(ex, ZCM_SETVALUE, Signed(-45));
    EXPECT_EQ(static_cast<int>(Send(ex, ZCM_GETVALUE)), -45);
    EXPECT_EQ(static_cast<int>(Send(slider, ZCM_GETVALUE)), -45);
    EXPECT_EQ(TextOf(field), u"-45");
    // A posted message would still be waiting, so the queue has to run before its absence means
    // anything.
    winplat::RunUntilIdle();
    EXPECT_TRUE(Notified(kExId).empty()) << "a value set is not notified";
    // The click on the slider's child 1010 adds one. The new value passes from the slider to the
    // control, which updates the field and notifies the parent under its own id.
    Click(GetDlgItem(slider, 1010), 3, 3);
    EXPECT_EQ(Notified(kExId), std::vector<int>{-44});
    EXPECT_EQ(static_cast<int>(Send(ex, ZCM_GETVALUE)), -44);
    EXPECT_EQ(TextOf(field), u"-44");
    // 1234 is the id of none of the parts. The value must stay, and the single notification
    // counted below is still the one from the click.
    Send(ex, ZCN_VALUECHANGED, 1234, 9);
    EXPECT_EQ(static_cast<int>(Send(ex, ZCM_GETVALUE)), -44) << "another sender is ignored";
    winplat::RunUntilIdle();
    EXPECT_EQ(Notified(kExId).size(), 1u);
}

TEST_F(CompositeControlsTest, TheValueFieldIsRightAligned) {
    HWND ex = Ex();
    HWND field = GetDlgItem(ex, 1015);
    Send(ex, ZCM_SETVALUE, 5);
    auto one = InkColumns(field);
    Send(ex, ZCM_SETVALUE, Signed(-45));
    auto three = InkColumns(field);
    ASSERT_GE(one.second, 0);
    // Both texts end in the digit 5, so the last inked column can be compared exactly.
    EXPECT_EQ(three.second, one.second) << "the same right end";
    EXPECT_LT(three.first, one.first) << "the longer text reaches further left";
    // The field is three digits wide. A lone digit that starts beyond the middle cannot be centred
    // or left-aligned.
    EXPECT_GT(one.first, FieldWidth(ex) / 2);
}

TEST_F(CompositeControlsTest, ColourSliderLaysOutThreeRowsAndTwoButtons) {
    HWND rgb = Rgb();
    ASSERT_NE(rgb, nullptr);
    LONG f = FieldWidth(rgb), a = 20;
    const char16_t* tracks[] = {u"RedBar", u"GreenBar", u"BlueBar"};
    // Each row is 20 high. For k = 1 the field runs from 25 to 38 and the slider from 22 to 38.
    for (int k = 0; k < 3; ++k) {
        ExpectChild(rgb, 1021 + k, u"Static", {2, k * a + 5, 2 + f, k * a + a - 2}, u"");
        ExpectChild(rgb, 1024 + k, ZML_CLASS_SCROLL, {f + 16, k * a + 2, 247, (k + 1) * a - 2},
                    tracks[k]);
    }
    // Both buttons are 10 wide and as high as all three rows. One stands between the fields and
    // the sliders, the other at the right end.
    ExpectChild(rgb, 1027, ZML_CLASS_BUTTON, {f + 5, 0, f + 15, 60}, u"ScrollRGBMinus");
    ExpectChild(rgb, 1028, ZML_CLASS_BUTTON, {250, 0, 260, 60}, u"ScrollRGBPlus");
    // The low word of a window style belongs to the window class, so the mask drops the general
    // bits such as WS_CHILD.
    EXPECT_EQ(GetWindowLongW(GetDlgItem(rgb, 1027), GWL_STYLE) & 0xFFFF, ZBS_LEFT);
    EXPECT_EQ(GetWindowLongW(GetDlgItem(rgb, 1028), GWL_STYLE) & 0xFFFF, ZBS_RIGHT);
    // The slider frames end at R - 11: their highlight column is 248.
    winplat::WindowPicture p = Picture(rgb);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p.At(248, k * a + 10), kHighlight) << k;
    EXPECT_EQ(p.At(0, 10), kShadow) << "the field frames";
}

TEST_F(CompositeControlsTest, ColourButtonsStepEveryChannelAndNotifyOnce) {
    HWND rgb = Rgb();
    Send(rgb, ZCM_SETRANGE, 255, 0);
    // Red starts at the top of the range and green at the bottom, so each button meets a channel
    // that cannot move.
    const int start[] = {255, 0, 100};
    // Channels are numbered from 1 in the messages, while the fields and sliders have consecutive
    // ids from 1021 and 1024.
    for (int k = 0; k < 3; ++k) Send(rgb, ZCM_SETVALUE, WPARAM(k + 1), start[k]);
    winplat::RecordMessages(Parent());
    // The cases build on each other. From 255, 0, 100 the plus button gives 255, 1, 101; the minus
    // button then gives 254, 0, 100 and after that 253, 0, 99, where green stays at 0.
    const struct {
        int button;
        int values[3];
        const char16_t* texts[3];
    } cases[] = {
        {1028, {255, 1, 101}, {u"255", u"1", u"101"}},
        {1027, {254, 0, 100}, {u"254", u"0", u"100"}},
        {1027, {253, 0, 99}, {u"253", u"0", u"99"}},
    };
    for (const auto& c : cases) {
        // Drops the records of the previous click, so the count of one is for this click alone.
        winplat::ClearRecordedMessages();
        Click(GetDlgItem(rgb, c.button), 3, 30);
        EXPECT_EQ(Notified(kRgbId).size(), 1u) << c.button;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(static_cast<int>(Send(rgb, ZCM_GETVALUE, WPARAM(k + 1))), c.values[k]);
            EXPECT_EQ(TextOf(GetDlgItem(rgb, 1021 + k)), c.texts[k]);
        }
    }
    // Channels outside 1 to 3 read as 0.
    for (WPARAM channel : {0, 4}) EXPECT_EQ(Send(rgb, ZCM_GETVALUE, channel), 0);
}

TEST_F(CompositeControlsTest, ColourChannelsSetAndChangedOneByOne) {
    HWND rgb = Rgb();
    Send(rgb, ZCM_SETRANGE, 255, 0);
    winplat::RecordMessages(Parent());
    // 300 lies above the range of 255. A set value is not limited, unlike one stepped by the
    // buttons, and the slider and the field show it too.
    Send(rgb, ZCM_SETVALUE, 2, 300);
    EXPECT_EQ(Send(rgb, ZCM_GETVALUE, 2), 300) << "stored unchanged";
    EXPECT_EQ(Send(GetDlgItem(rgb, 1025), ZCM_GETVALUE), 300);
    EXPECT_EQ(TextOf(GetDlgItem(rgb, 1022)), u"300");
    // There is no fourth channel, so this must not end up in one of the others.
    Send(rgb, ZCM_SETVALUE, 4, 7);
    for (WPARAM channel : {1, 3}) EXPECT_EQ(Send(rgb, ZCM_GETVALUE, channel), 0);
    winplat::RunUntilIdle();
    EXPECT_TRUE(Notified(kRgbId).empty());
    // Goes through the blue slider to its own child 1010. Blue was never set and goes from 0 to 1.
    Click(GetDlgItem(GetDlgItem(rgb, 1026), 1010), 3, 3);
    EXPECT_EQ(Notified(kRgbId).size(), 1u);
    EXPECT_EQ(Send(rgb, ZCM_GETVALUE, 3), 1);
    EXPECT_EQ(TextOf(GetDlgItem(rgb, 1023)), u"1");
    // 1027 is the minus button, a real part but not a slider, so a value sent under its id must
    // not count.
    Send(rgb, ZCN_VALUECHANGED, 1027, 5);
    EXPECT_EQ(Send(rgb, ZCM_GETVALUE, 3), 1) << "another sender is ignored";
}

// Makes any of the four controls by a short name and finds a part by a path of child ids, so the
// tests below can be tables.
class HelpAndPointerTest : public CompositeControlsTest {
protected:
    HWND Make(const char* name) {
        std::string n = name;
        if (n == "spin") return Control(ZML_CLASS_SPIN, kSpinId, 0, u"", {182, 20, 194, 42});
        if (n == "ex") return Ex();
        if (n == "rgb") return Rgb();
        // Any other name ends here. This slider comes from the exported creation function instead
        // of a window class name.
        auto create = Fn<PFN_ZMLCREATEWINDOW>("ZmlCreateScrollWindow");
        const RECT box{20, 230, 220, 245};
        return create(Parent(), 60, 0, u"", &box);
    }
    // An empty path gives the control itself; {1016, 1011} goes through the slider to a child of
    // that slider.
    static HWND Follow(HWND control, const std::vector<int>& path) {
        for (int id : path) control = GetDlgItem(control, id);
        return control;
    }
};

TEST_F(HelpAndPointerTest, HelpReachesTheDialogOnceNamingTheControl) {
    const struct {
        const char* name;
        std::vector<int> part;
        bool asControl;  // the item is the control, not the part
    } cases[] = {
        {"spin", {1001}, true}, {"ex", {1016}, true},  {"ex", {1016, 1011}, true},
        {"rgb", {1025}, true},  {"rgb", {1028}, true}, {"scroll", {}, false},
    };
    for (const auto& c : cases) {
        HWND control = Make(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        HWND part = Follow(control, c.part);
        ASSERT_NE(part, nullptr) << c.name;
        // The list is shared by all rounds. Comparing it whole afterwards checks both the handle
        // and that help arrived just once, even from a part two levels down.
        g_dialog.helpItems.clear();
        SetFocus(part);
        winplat::InjectKeyPress(VK_F1);
        winplat::RunUntilIdle();
        EXPECT_EQ(g_dialog.helpItems, std::vector<HANDLE>{c.asControl ? control : part}) << c.name;
        DestroyWindow(control);
    }
}

TEST_F(HelpAndPointerTest, ThePointerOverAPartIsPostedAsOverTheControl) {
    const struct {
        const char* name;
        std::vector<int> part;
    } cases[] = {
        {"spin", {1002}}, {"ex", {1015}}, {"ex", {1016}}, {"rgb", {1023}}, {"rgb", {1027}}};
    for (const auto& c : cases) {
        HWND control = Make(c.name);
        HWND part = Follow(control, c.part);
        ASSERT_NE(part, nullptr) << c.name;
        // Parks the pointer in a corner of the parent outside the controls, so that the next move
        // really enters the part.
        winplat::InjectMouseMove(winplat::ScreenPoint(Parent(), 390, 290));
        winplat::RunUntilIdle();
        winplat::RecordMessages(Parent());
        // Leaves out what parking the pointer and the earlier rounds caused.
        winplat::ClearRecordedMessages();
        MoveTo(part, 2, 2);
        auto posted = Posted(WM_SETCURSOR);
        ASSERT_EQ(posted.size(), 1u) << c.name;
        // The message names the control although the pointer is over a part. As usual for
        // WM_SETCURSOR, lParam holds the hit-test code in its low word and the mouse message in
        // its high word.
        EXPECT_EQ(posted[0].wParam, reinterpret_cast<WPARAM>(control));
        EXPECT_EQ(posted[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        winplat::StopRecordingMessages();
        DestroyWindow(control);
    }
}

TEST_F(HelpAndPointerTest, APartThatCannotBeMadeFailsTheCreation) {
    const struct {
        // The counts include the parts of parts. The plain slider has 2, the one with a field has
        // the field, the slider and its 2, and the colour slider has 3 fields, 3 sliders with 2
        // each and 2 buttons: 3 + 9 + 2 = 14.
        const char* name;
        int parts;  // windows made after the control itself
    } cases[] = {{"spin", 2}, {"scroll", 2}, {"ex", 4}, {"rgb", 14}};
    size_t live = winplat::LiveWindows();
    for (const auto& c : cases) {
        // Window 1 is the control itself, so the parts are windows 2 to parts + 1, and each is
        // made to fail once.
        for (int nth = 2; nth <= c.parts + 1; ++nth) {
            winplat::FailWindowCreationAt(static_cast<unsigned long>(nth));
            EXPECT_EQ(Make(c.name), nullptr) << c.name << ": window " << nth;
            // Switches the failure off again, so that the later windows can be made.
            winplat::FailWindowCreationAt(0);
            EXPECT_EQ(winplat::LiveWindows(), live) << c.name << ": nothing left behind";
        }
        HWND made = Make(c.name);
        ASSERT_NE(made, nullptr);
        // Confirms the count in the table, and with it that the loop above reached every part.
        EXPECT_EQ(winplat::LiveWindows(), live + 1 + c.parts) << c.name;
        DestroyWindow(made);
        EXPECT_EQ(winplat::LiveWindows(), live);
    }
}

// Pictures of a spin box beside its buddy and of the three sliders, each
// in a window of its own, for looking at.
TEST_F(HelpAndPointerTest, LeavesPicturesOfTheControls) {
    std::filesystem::create_directories(TQ_PICTURE_DIR);
    const struct {
        const char* file;
        LONG cx, cy;
        // A plain function pointer, so the lambdas below cannot capture and share state only
        // through g_dialog.
        void (*fill)(HWND holder);
    } pictures[] = {
        {"controls_spin.png", 120, 40,
         [](HWND h) {
             CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 80, 22, h,
                             reinterpret_cast<HMENU>(INT_PTR{kBuddyId}), kInstance, nullptr);
             HWND spin =
                 CreateWindowExW(0, ZML_CLASS_SPIN, u"", WS_CHILD | WS_VISIBLE, 92, 10, 12, 22, h,
                                 reinterpret_cast<HMENU>(INT_PTR{kSpinId}), kInstance, nullptr);
             // Has to be set before the click: it makes the parent write the stepped value back
             // into the edit field.
             g_dialog.rewriteBuddy = true;
             SendMessageW(spin, ZCM_SETBUDDY, kBuddyId, ZSF_MM1);
             // The spin box is given the lower end of its range first, while the sliders below are
             // given the upper end first.
             SendMessageW(spin, ZCM_SETRANGE, 0, 1000);
             SetWindowTextW(GetDlgItem(h, kBuddyId), u"12.4 mm");
             Click(GetDlgItem(spin, 1001), 3, 3);
         }},
        {"controls_slider.png", 220, 35,
         [](HWND h) {
             HWND s = CreateWindowExW(0, ZML_CLASS_SCROLL, u"TestBar", WS_CHILD | WS_VISIBLE, 10,
                                      10, 200, 15, h, nullptr, kInstance, nullptr);
             SendMessageW(s, ZCM_SETRANGE, 50, WPARAM(-50));
             SendMessageW(s, ZCM_SETVALUE, 25, 0);
             // The picture shows the slider while it has the focus.
             SetFocus(s);
         }},
        {"controls_slider_value.png", 260, 42,
         [](HWND h) {
             HWND s = CreateWindowExW(0, ZML_CLASS_SCROLLEX, u"TestBar", WS_CHILD | WS_VISIBLE, 10,
                                      10, 240, 22, h, nullptr, kInstance, nullptr);
             SendMessageW(s, ZCM_SETRANGE, 50, WPARAM(-50));
             SendMessageW(s, ZCM_SETVALUE, WPARAM(-45), 0);
         }},
        {"controls_slider_rgb.png", 280, 80,
         [](HWND h) {
             HWND s = CreateWindowExW(0, ZML_CLASS_SCROLLRGB, u"", WS_CHILD | WS_VISIBLE, 10, 10,
                                      260, 60, h, nullptr, kInstance, nullptr);
             SendMessageW(s, ZCM_SETRANGE, 255, 0);
             const int values[] = {200, 120, 40};
             for (int k = 0; k < 3; ++k) SendMessageW(s, ZCM_SETVALUE, WPARAM(k + 1), values[k]);
         }},
    };
    for (const auto& p : pictures) {
        HWND holder = CreateWindowExW(0, u"CtlTestParent", u"", WS_POPUP | WS_VISIBLE, 500, 50,
                                      p.cx, p.cy, nullptr, nullptr, kInstance, nullptr);
        ASSERT_NE(holder, nullptr);
        // The holder must act as the dialog before fill makes the controls, which take their font
        // from it and notify it.
        SetWindowLongPtrW(holder, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DialogSideProc));
        winplat::RunUntilIdle();
        p.fill(holder);
        // Every window painted again, each before its children.
        RedrawWindow(holder, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        std::string path = std::string(TQ_PICTURE_DIR) + "/" + p.file;
        EXPECT_TRUE(winplat::WriteWindowPng(holder, false, path)) << path;
        EXPECT_TRUE(std::filesystem::exists(path));
        // The controls are children of the holder and are destroyed with it.
        DestroyWindow(holder);
    }
}

}  // namespace
}  // namespace ctltest
