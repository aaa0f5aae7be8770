// The label, the picture and the background picture as windows: geometry,
// text, clicks, repaint lists, and paints that give back what they make.
#include "controls_fixture.h"

namespace ctltest {
namespace {

// Creates labels, pictures and background pictures under a parent window and watches them from
// outside: their rectangles and pixels, the commands the parent receives and the areas still
// waiting for a repaint. Many tests first let the message queue run empty, so that what they see
// next comes from the step under test alone. Labels are made through the exported function that
// set-up looks up, the other kinds mostly by class name. The last test makes object creation fail
// during paints and expects the number of live objects to stay the same.
class PicturesTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        createString_ = Fn<PFN_ZMLCREATEWINDOW>("ZmlCreateStringWindow");
    }
    // Pixels of a window's picture that differ from a colour.
    static size_t Differing(const winplat::WindowPicture& p, COLORREF c) {
        size_t n = 0;
        for (COLORREF px : p.pixels) n += px != c;
        return n;
    }
    PFN_ZMLCREATEWINDOW createString_ = nullptr;
};

TEST_F(PicturesTest, LabelIsOnePixelLargerThanItsBoxAndTakesNoInput) {
    const RECT box{10, 10, 50, 20};
    HWND label = createString_(Parent(), 0xFFFE, WS_BORDER, u"Label", &box);
    ASSERT_NE(label, nullptr);
    RECT r;
    GetWindowRect(label, &r);
    // Both far edges count as part of the box: 50 - 10 + 1 = 41 wide and 20 - 10 + 1 = 11 high.
    EXPECT_EQ(r.right - r.left, 41);
    EXPECT_EQ(r.bottom - r.top, 11);
    POINT origin{0, 0};
    ClientToScreen(Parent(), &origin);
    // GetWindowRect answers in screen coordinates, so the parent's client origin is taken off
    // first.
    EXPECT_EQ(r.left - origin.x, 10);
    EXPECT_EQ(GetWindowLongPtrW(label, GWLP_ID), -2) << "the id sign-extended from 16 bits";
    LONG style = GetWindowLongW(label, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_BORDER), WS_CHILD | WS_VISIBLE | WS_BORDER);
    EXPECT_FALSE(IsWindowEnabled(label));
    EXPECT_EQ(GetWindowLongPtrW(label, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(kInstance));
    SetLastError(kSentinel);
    EXPECT_EQ(createString_(Parent(), 1, 0, u"", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(PicturesTest, LabelShowsSixtyThreeCharactersOverTheParentsBackground) {
    LOGFONTW lf{};
    lf.lfHeight = 8;
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(font, nullptr);
    const RECT box{0, 0, 390, 20};
    HWND label = createString_(Parent(), 5, 0, u"", &box);
    ASSERT_NE(label, nullptr);
    // Uses up the first paint; otherwise its pending area would be mistaken for one caused by
    // WM_SETFONT, which is sent with the redraw flag set.
    winplat::RunUntilIdle();
    EXPECT_EQ(SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE), 0);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(label, &update, FALSE)) << "WM_SETFONT does not repaint";
    // The label does not report the font it was given.
    EXPECT_EQ(SendMessageW(label, WM_GETFONT, 0, 0), 0);
    auto inkOf = [&](size_t length) {
        SetWindowTextW(label, std::u16string(length, u'M').c_str());
        // The parent is invalidated with erasing because the label's background is the parent's;
        // the previous text has to be cleared before the ink is counted.
        InvalidateRect(Parent(), nullptr, TRUE);
        winplat::WindowPicture p = Picture(label);
        for (COLORREF px : p.pixels) EXPECT_TRUE(px == kWindow || px == RGB(0, 0, 0));
        return Differing(p, kWindow);
    };
    size_t ink62 = inkOf(62), ink63 = inkOf(63), ink70 = inkOf(70);
    EXPECT_GT(ink62, 0u);
    // The 63rd M still adds ink, so the text reaches that far inside the window, while the seven
    // beyond it add none.
    EXPECT_GT(ink63, ink62);
    EXPECT_EQ(ink70, ink63);
    // The window goes first, as it still uses the font.
    DestroyWindow(label);
    DeleteObject(font);
}

TEST_F(PicturesTest, PictureClicksPostOneCommandPerPressWithZssClickOnly) {
    const struct {
        DWORD style;
        size_t commands;
        bool enabled;
    } cases[] = {{0, 0, true}, {ZSS_CLICK, 1, true}, {ZSS_CLICK | ZSS_DISABLED, 0, false}};
    for (const auto& c : cases) {
        HWND pic = Control(ZML_CLASS_BITMAP, 0x123, c.style, u"TestTiles", {20, 20, 120, 70});
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(IsWindowEnabled(pic) != 0, c.enabled);
        // Drained before recording starts, so messages from creating the window are not recorded.
        winplat::RunUntilIdle();
        winplat::RecordMessages(Parent());
        POINT at = winplat::ScreenPoint(pic, 5, 5);
        winplat::InjectMousePress(winplat::MouseButton::Left, at);
        winplat::RunUntilIdle();
        // Counted between press and release to pin the command to the press; the same total after
        // the release shows that nothing was added.
        EXPECT_EQ(Commands().size(), c.commands) << "style " << c.style << " after the press";
        winplat::InjectMouseRelease(winplat::MouseButton::Left, at);
        winplat::RunUntilIdle();
        auto commands = Commands();
        ASSERT_EQ(commands.size(), c.commands) << "none on release";
        if (c.commands) {
            EXPECT_TRUE(commands[0].posted);
            // The whole wParam equals the id, so its upper word, where a notification code would
            // go, is 0.
            EXPECT_EQ(commands[0].wParam, 0x123u);
            // Only the low 16 bits of the window handle arrive, so the receiver cannot use lParam
            // as a full handle.
            EXPECT_EQ(commands[0].lParam,
                      static_cast<LPARAM>(LOWORD(reinterpret_cast<ULONG_PTR>(pic))));
        }
        winplat::StopRecordingMessages();
        winplat::ClearRecordedMessages();
        DestroyWindow(pic);
    }
}

TEST_F(PicturesTest, PictureShowsItsTextsBitmapAtTheNextPaint) {
    HWND pic = Control(ZML_CLASS_BITMAP, 1, ZSS_KEYCOLOR, u"TestTiles", {0, 0, 100, 50});
    ASSERT_NE(pic, nullptr);
    winplat::WindowPicture before = Picture(pic);
    EXPECT_EQ(before.At(0, 0), RGB(5, 200, 0));
    EXPECT_EQ(before.At(99, 49), RGB(250, 4, 168));
    SetWindowTextW(pic, u"TestKeyTwice");
    RECT update;
    EXPECT_FALSE(GetUpdateRect(pic, &update, FALSE)) << "a new text does not repaint";
    // Still the old pixels: the new text names another bitmap, but it is shown only once something
    // invalidates the window.
    EXPECT_EQ(Picture(pic).pixels, before.pixels);
    InvalidateRect(pic, nullptr, FALSE);
    winplat::WindowPicture after = Picture(pic);
    // Two table entries hold the key colour in this bitmap, and just the first is replaced.
    EXPECT_EQ(after.At(0, 0), kFace) << "the first key entry takes the face";
    EXPECT_EQ(after.At(40, 20), ZML_KEYCOLOR) << "the second keeps the key colour";
}

TEST_F(PicturesTest, BackgroundRepaintsTheFirstTwoWindowsOfItsList) {
    HWND back = Control(ZML_CLASS_BMPBTN, 104, ZSS_FRAME, u"", {0, 0, 200, 150});
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(IsWindowEnabled(back));
    HWND on[3];
    for (int i = 0; i < 3; ++i)
        on[i] = Control(ZML_CLASS_STRING, 200 + i, 0, u"x", {10 + 30 * i, 10, 30 + 30 * i, 20});
    winplat::WindowPicture p = Picture(back);
    EXPECT_EQ(p.At(0, 0), kShadow) << "the frame";
    EXPECT_EQ(p.At(100, 100), kFace) << "an empty text leaves the class background";
    // wParam is the number of windows and lParam points to the array. Three are passed, but only
    // the first two are repainted.
    EXPECT_EQ(SendMessageW(back, ZCM_SETREPAINTLIST, 3, reinterpret_cast<LPARAM>(on)), 0);
    InvalidateRect(back, nullptr, TRUE);
    // Paints the background at once, and that paint invalidates the listed windows. Their update
    // areas have to be read before the queue runs, since their own paints would clear them.
    UpdateWindow(back);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(on[0], &update, FALSE));
    EXPECT_TRUE(GetUpdateRect(on[1], &update, FALSE));
    EXPECT_FALSE(GetUpdateRect(on[2], &update, FALSE));
    winplat::RunUntilIdle();
    // A shorter list replaces the longer one; no list repaints nothing.
    EXPECT_EQ(SendMessageW(back, ZCM_SETREPAINTLIST, 1, reinterpret_cast<LPARAM>(&on[2])), 0);
    InvalidateRect(back, nullptr, TRUE);
    UpdateWindow(back);
    EXPECT_FALSE(GetUpdateRect(on[0], &update, FALSE));
    EXPECT_TRUE(GetUpdateRect(on[2], &update, FALSE));
    winplat::RunUntilIdle();
    // A null list with a count of 2 must be accepted and repaint nothing.
    EXPECT_EQ(SendMessageW(back, ZCM_SETREPAINTLIST, 2, 0), 0);
    InvalidateRect(back, nullptr, TRUE);
    UpdateWindow(back);
    for (HWND w : on) EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(PicturesTest, PaintsGiveBackEveryObjectAlsoWhenCreationsFail) {
    auto createButton = Fn<PFN_ZMLCREATEWINDOW>("ZmlCreateButtonWindow");
    const RECT buttonBox{150, 10, 170, 30}, labelBox{10, 100, 100, 120};
    HWND windows[] = {
        Control(ZML_CLASS_BITMAP, 1, ZSS_FRAME | ZSS_KEYCOLOR, u"TestTiles", {0, 0, 100, 50}),
        Control(ZML_CLASS_BMPBTN, 2, ZSS_KEYCOLOR, u"TestKeyTwice", {0, 150, 50, 200}),
        createString_(Parent(), 3, 0, u"Text", &labelBox),
        createButton(Parent(), 4, ZBS_PLUS, u"", &buttonBox),
    };
    for (HWND w : windows) ASSERT_NE(w, nullptr);
    winplat::RunUntilIdle();
    // Each round lets a later creation fail, from the first to the eighth. A window that creates
    // fewer objects than that simply paints normally.
    for (unsigned long nth = 1; nth <= 8; ++nth) {
        for (HWND w : windows) {
            size_t live = winplat::LiveGdiObjects(0);
            InvalidateRect(w, nullptr, TRUE);
            // Armed right before the paint and disarmed with 0 right after it, so the failure can
            // strike only inside UpdateWindow.
            winplat::FailGdiCreationAt(nth);
            UpdateWindow(w);
            winplat::FailGdiCreationAt(0);
            EXPECT_EQ(winplat::LiveGdiObjects(0), live) << "failure " << nth;
        }
    }
}

}  // namespace
}  // namespace ctltest
