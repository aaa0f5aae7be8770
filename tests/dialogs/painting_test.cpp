// Dialogs on the screen: templates from a module's resources, the mapped
// font and its dialog units, controls painted with their parents' brushes,
// and the picture of a sample dialog with every control kind.
#include <filesystem>

#include "dialog_fixture.h"
#include "support/temp_root.h"

namespace dlgtest {
namespace {

using namespace winplat::step;

COLORREF Sys(int index) { return GetSysColor(index); }

// A control's box in its dialog's client coordinates.
RECT BoxOf(HWND dlg, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dlg, id), &r);
    // A RECT is laid out as two POINTs, so both corners are converted in one call; a null source
    // window means screen coordinates.
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Converts dialog units to pixels, rounding halves up for values that are not negative. With v 5,
// unit 6 and per 4 it gives (30 + 2) / 4 = 8, where plain division would give 7.
LONG Scaled(LONG v, LONG unit, LONG per) { return (v * unit + per / 2) / per; }

TEXTMETRICW MetricsOf(HFONT font) {
    TEXTMETRICW tm{};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    // The old font goes back in before the DC is deleted, so the measured font is no longer
    // selected anywhere and its owner can delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm;
}

// Gives each test a temporary Windows folder tree with tqdlgres.dll in system32, loaded through
// the normal library search. module_ is the instance whose templates and icons the tests use.
class PaintingTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The order matters: HostPath depends on the root, the copy needs the folders, and
        // LoadLibraryW needs the copied file.
        winplat::SetRoot(root_.path());
        ASSERT_TRUE(winplat::MakeRootFolders());
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/tqdlgres.dll",
                                   winplat::HostPath(u"C:\\WINDOWS\\system32\\tqdlgres.dll"));
        module_ = LoadLibraryW(u"tqdlgres.dll");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // Windows left by a test that stopped early go first, while the module their templates and
        // icons came from is still loaded.
        winplat::ResetWindowSystem();
        FreeLibrary(module_);
        winplat::SetRoot("");
        DialogTest::TearDown();
    }
    // A failure is recorded here but does not stop the test, so callers that go on to use the
    // handle assert it themselves.
    HWND Sample() {
        HWND dlg = CreateDialogParamW(module_, MAKEINTRESOURCEW(112), nullptr, TestDlgProc, 0);
        EXPECT_NE(dlg, nullptr);
        return dlg;
    }
    tqtest::TempRoot root_;
    HINSTANCE module_ = nullptr;
};

// Covers the ways of naming a template: by integer, as a "#112" string and by name. The failing
// rows tell a missing template from a damaged one and from a null name.
TEST_F(PaintingTest, TemplatesComeFromTheGivenInstanceByNumberOrName) {
    struct Case {
        bool ours;  // the module, or an instance without resources
        LPCWSTR name;
        DWORD error;  // 0: made
    } cases[] = {
        {true, MAKEINTRESOURCEW(112), 0},
        {true, u"#112", 0},
        {true, u"Sample", 0},
        {true, MAKEINTRESOURCEW(114), ERROR_RESOURCE_NAME_NOT_FOUND},
        {true, MAKEINTRESOURCEW(113), ERROR_INVALID_PARAMETER},  // cut short
        {true, nullptr, ERROR_INVALID_PARAMETER},
        {false, MAKEINTRESOURCEW(112), 0},
    };
    for (const Case& c : cases) {
        HINSTANCE inst = c.ours ? module_ : kInstance;
        // A known value beforehand shows whether the failing call really set an error.
        SetLastError(wintest::kSentinel);
        HWND dlg = CreateDialogParamW(inst, c.name, nullptr, TestDlgProc, 7);
        // Error 0 means success only in rows that use the module. In the kInstance row creation
        // still has to fail, and the test asks only that the sentinel was replaced, not by which
        // error.
        if (c.ours && !c.error) {
            ASSERT_NE(dlg, nullptr);
            EXPECT_NE(GetDlgItem(dlg, IDOK), nullptr);
            DestroyWindow(dlg);
            continue;
        }
        EXPECT_EQ(dlg, nullptr);
        if (c.error)
            EXPECT_EQ(GetLastError(), c.error);
        else
            EXPECT_NE(GetLastError(), wintest::kSentinel);
    }
    // DialogBoxParamW reports a failed creation as -1, where CreateDialogParamW returns null.
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(114), nullptr, TestDlgProc, 0), -1);
    EXPECT_EQ(winplat::LiveWindows(), 0u);
}

TEST_F(PaintingTest, ModalScriptsMatchResourceTemplatesByNumberOrName) {
    // The scripts and the calls spell the template differently on purpose: the number 112 is
    // matched by "#112", and "sample" by "SAMPLE", so case does not count. The results 5 and 6
    // tell which script served which dialog.
    winplat::ScriptModal({module_, 112, u"", u"", {End(5)}});
    winplat::ScriptModal({module_, 0, u"sample", u"", {End(6)}});
    EXPECT_EQ(DialogBoxParamW(module_, u"#112", nullptr, TestDlgProc, 0), 5);
    EXPECT_EQ(DialogBoxParamW(module_, u"SAMPLE", nullptr, TestDlgProc, 0), 6);
}

TEST_F(PaintingTest, DialogUnitsFollowTheMappedFont) {
    // The baseline for two checks: creation adds exactly one font, which the controls share, and
    // destruction brings the count back.
    size_t fonts = winplat::LiveGdiObjects(OBJ_FONT);
    HWND dlg = Sample();
    ASSERT_NE(dlg, nullptr);
    auto font = reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(winplat::LiveGdiObjects(OBJ_FONT), fonts + 1);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    // 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign asks for character
    // height rather than cell height.
    EXPECT_EQ(lf.lfHeight, -11);  // 8 points at 96 dpi
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Shell Dlg");
    for (int id : {10, 20, 30, IDOK})  // scroll bars keep no font
        EXPECT_EQ(SendDlgItemMessageW(dlg, id, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));

    TEXTMETRICW tm = MetricsOf(font);
    // A dialog unit is a quarter of the average character width and an eighth of the character
    // height, so a 4 by 8 rectangle maps to exactly one character cell.
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg, &units));
    EXPECT_EQ(units.right, tm.tmAveCharWidth);
    EXPECT_EQ(units.bottom, tm.tmHeight);
    RECT edit = BoxOf(dlg, 30);  // 4, 76, 100 x 12 in the template
    EXPECT_EQ(edit.left, Scaled(4, tm.tmAveCharWidth, 4));
    EXPECT_EQ(edit.top, Scaled(76, tm.tmHeight, 8));
    EXPECT_EQ(edit.right - edit.left, Scaled(100, tm.tmAveCharWidth, 4));
    EXPECT_EQ(edit.bottom - edit.top, Scaled(12, tm.tmHeight, 8));

    // GetDialogBaseUnits goes by the system font, not the dialog's, and packs the width in the low
    // word and the height in the high word.
    TEXTMETRICW sys = MetricsOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(sys.tmAveCharWidth, sys.tmHeight));
    DestroyWindow(dlg);
    EXPECT_EQ(winplat::LiveGdiObjects(OBJ_FONT), fonts) << "the dialog deletes its font";
}

TEST_F(PaintingTest, AFontThatCannotBeMadeOrMeasuredFailsTheCreation) {
    // Each failed creation must return to this count, so a font already made when the measuring DC
    // fails has to be released as well.
    size_t live = winplat::LiveGdiObjects(0);
    for (unsigned long nth : {1ul, 2ul}) {  // the font, then the DC that measures it
        winplat::FailGdiCreationAt(nth);
        SetLastError(wintest::kSentinel);
        EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(112), nullptr, TestDlgProc, 0),
                  nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)) << nth;
        // Switched off before the next round, so the failure does not carry over into later calls.
        winplat::FailGdiCreationAt(0);
        EXPECT_EQ(winplat::LiveWindows(), 0u);
        EXPECT_EQ(winplat::LiveGdiObjects(0), live) << nth;
    }
}

TEST_F(PaintingTest, SingleLineEditsWithoutAutoHScrollStopAtTheirWidth) {
    Tpl t(WS_POPUP | WS_VISIBLE | DS_SETFONT, 100, 40, u"", u"MS Shell Dlg", 8);
    // The two edits differ in ES_AUTOHSCROLL: 10 has to refuse text beyond its width, while 11
    // scrolls and takes everything.
    t.Item(kEdit, 10, WS_VISIBLE | WS_TABSTOP, {4, 4, 40, 12});
    t.Item(kEdit, 11, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, {4, 20, 40, 12});
    HWND dlg = Modeless(t);
    ASSERT_NE(dlg, nullptr);
    auto font = reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0));
    LONG ave = MetricsOf(font).tmAveCharWidth;
    for (int id : {10, 11})
        for (int i = 0; i < 60; ++i) SendDlgItemMessageW(dlg, id, WM_CHAR, u'x', 0);
    RECT client;
    GetClientRect(GetDlgItem(dlg, 10), &client);
    // Relies on an x being as wide as the average character. With a client width of 62 and an
    // average of 6, (62 - 2) / 6 = 10 characters fit.
    LONG fits = (client.right - 2) / ave;  // a one-pixel margin each side
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dlg, 10)), fits);
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dlg, 11)), 60);
    int maxtext = 0;
    // Adds one for each EN_MAXTEXT from edit 10, as the comparison yields 0 or 1. Each refused
    // character sends one, so if 10 of the 60 fit, 50 are expected.
    for (auto [id, code] : Commands()) maxtext += id == 10 && code == EN_MAXTEXT;
    EXPECT_EQ(maxtext, 60 - fits);
    DestroyWindow(dlg);
}

TEST_F(PaintingTest, IconStaticsLoadTheirIconFromTheDialogsInstance) {
    HWND dlg = Sample();
    EXPECT_NE(SendDlgItemMessageW(dlg, 23, STM_GETICON, 0, 0), 0);
    DestroyWindow(dlg);
    // Modeless does not take the module as its instance, so icon 91 cannot be found for this
    // template.
    Tpl t(WS_POPUP, 100, 40);
    t.Icon(23, 91, {4, 4, 24, 24});
    dlg = Modeless(t);  // an instance without the icon: made, but blank
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(dlg, 23, STM_GETICON, 0, 0), 0);
    DestroyWindow(dlg);
}

// While the record is on, each drawn icon is noted with the window of the
// DC, the name it was loaded by and its place.
TEST_F(PaintingTest, DrawnIconsAreRecordedByWindowAndName) {
    HWND dlg = Sample();
    ASSERT_NE(dlg, nullptr);
    HICON named = LoadIconW(module_, u"halfwhite");
    HICON numbered = LoadIconW(module_, MAKEINTRESOURCEW(91));
    ASSERT_NE(named, nullptr);
    ASSERT_NE(numbered, nullptr);
    HDC window = GetDC(dlg);
    // A memory DC belongs to no window, even when it is made compatible with a window's DC, so its
    // record has a null window.
    HDC memory = CreateCompatibleDC(window);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(memory, nullptr);
    // Drawn before recording starts. It must leave no trace, or the count of two below would be
    // off.
    EXPECT_TRUE(DrawIcon(window, 1, 1, named));
    EXPECT_TRUE(winplat::DrawnIcons().empty()) << "the record is off";
    winplat::RecordDrawnIcons(true);
    EXPECT_TRUE(DrawIcon(window, 3, 4, named));
    EXPECT_TRUE(DrawIconEx(memory, 5, 6, numbered, 0, 0, 0, nullptr, DI_NORMAL));
    std::vector<winplat::DrawnIcon> icons = winplat::DrawnIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].window, dlg);
    EXPECT_EQ(icons[0].name, u"halfwhite");
    EXPECT_EQ(icons[0].x, 3);
    EXPECT_EQ(icons[0].y, 4);
    EXPECT_EQ(icons[1].window, nullptr) << "a memory DC";
    // An icon loaded by number is recorded with an empty name.
    EXPECT_EQ(icons[1].name, u"");
    EXPECT_EQ(icons[1].x, 5);
    // Switching the record off also empties it, as the next check shows.
    winplat::RecordDrawnIcons(false);
    EXPECT_TRUE(winplat::DrawnIcons().empty());
    DeleteDC(memory);
    ReleaseDC(dlg, window);
    DestroyIcon(named);
    DestroyIcon(numbered);
    DestroyWindow(dlg);
}

// Every WM_CTLCOLOR* message answered with a brush of its own colour.
struct Brushes {
    // Ties a colour message to the colour expected on screen and to the brush that produces it.
    // The brushes are made in the constructor and belong to the enclosing object.
    struct Entry {
        UINT message;
        COLORREF color;
        HBRUSH brush;
    } entries[3] = {{WM_CTLCOLORSTATIC, RGB(255, 255, 0), nullptr},
                    {WM_CTLCOLOREDIT, RGB(0, 255, 255), nullptr},
                    {WM_CTLCOLORBTN, RGB(255, 0, 255), nullptr}};
    Entry scrollBar{WM_CTLCOLORSCROLLBAR, RGB(0, 128, 0), nullptr};
    Brushes() {
        for (Entry& e : entries) e.brush = CreateSolidBrush(e.color);
        scrollBar.brush = CreateSolidBrush(scrollBar.color);
    }
    // The controls paint with these handles, so the object has to live until the last picture has
    // been taken.
    ~Brushes() {
        for (Entry& e : entries) DeleteObject(e.brush);
        DeleteObject(scrollBar.brush);
    }
    // The brush handle itself is the answer to a colour message. Any other message gets 0, which
    // leaves it to the dialog procedure's usual handling.
    INT_PTR Answer(UINT msg) const {
        for (const Entry& e : entries)
            if (e.message == msg) return reinterpret_cast<INT_PTR>(e.brush);
        return msg == scrollBar.message ? reinterpret_cast<INT_PTR>(scrollBar.brush) : 0;
    }
    // Expects one of the four colour messages; whatever is not in the table yields the scroll
    // bar's colour.
    COLORREF Of(UINT msg) const {
        for (const Entry& e : entries)
            if (e.message == msg) return e.color;
        return scrollBar.color;
    }
};

TEST_F(PaintingTest, ControlsPaintWithTheBrushTheirParentGives) {
    Brushes brushes;
    // The hook holds a reference to the local brushes and is set before Sample, so it is in place
    // from the first message on.
    Proc().extra = [&](HWND, UINT msg, WPARAM, LPARAM) { return brushes.Answer(msg); };
    HWND dlg = Sample();
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    winplat::WindowPicture pic;
    ASSERT_TRUE(winplat::TakeWindowPicture(dlg, false, &pic));
    // A point of each control where only its background shows: from its
    // right (or, for buttons and the group box's caption, its left) edge.
    struct Case {
        int id;
        // The message the control is expected to send. Check box 13 asks with WM_CTLCOLORSTATIC,
        // while the push button asks with WM_CTLCOLORBTN.
        UINT message;
        bool fromLeft;
        LONG dx, dy;  // from the chosen corner, inwards
    } cases[] = {
        {10, WM_CTLCOLORSTATIC, true, 6, 1},     {11, WM_CTLCOLORSTATIC, false, 2, 1},
        {13, WM_CTLCOLORSTATIC, false, 2, 1},    {20, WM_CTLCOLORSTATIC, false, 2, 1},
        {23, WM_CTLCOLORSTATIC, false, 2, 2},    {30, WM_CTLCOLOREDIT, false, 3, 2},
        {31, WM_CTLCOLORSTATIC, false, 3, 2},    {IDOK, WM_CTLCOLORBTN, true, 5, 6},
        {41, WM_CTLCOLORSCROLLBAR, true, 2, 40},
    };
    for (const Case& c : cases) {
        RECT r = BoxOf(dlg, c.id);
        // The right edge is exclusive, so its last pixel is right - 1: with right at 100 and dx at
        // 2 the sample is taken at 97.
        LONG x = c.fromLeft ? r.left + c.dx : r.right - 1 - c.dx;
        EXPECT_EQ(pic.At(x, r.top + c.dy), brushes.Of(c.message)) << "control " << c.id;
    }
    DestroyWindow(dlg);
}

// The sample dialog as a modal script sees it: what its controls drew.
void CheckSample(HWND dlg, void*) {
    winplat::WindowPicture pic;
    // A failed assertion leaves only this function; the modal script goes on to its next step.
    ASSERT_TRUE(winplat::TakeWindowPicture(dlg, false, &pic));
    RECT ok = BoxOf(dlg, IDOK), cancel = BoxOf(dlg, IDCANCEL);
    // A default button has an extra outer frame, so its corner shows the frame colour, while the
    // corners of Cancel show the raised edge directly.
    EXPECT_EQ(pic.At(ok.left, ok.top), Sys(COLOR_WINDOWFRAME)) << "the default button's frame";
    EXPECT_EQ(pic.At(cancel.left, cancel.top), Sys(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(pic.At(cancel.right - 1, cancel.bottom - 1), Sys(COLOR_3DDKSHADOW));
    RECT icon = BoxOf(dlg, 23);
    EXPECT_EQ(pic.At(icon.left + 2, icon.top + 2), RGB(255, 255, 255)) << "the icon's white half";
    EXPECT_EQ(pic.At(icon.left + 12, icon.top + 2), RGB(0, 0, 0)) << "its black half";
    RECT black = BoxOf(dlg, 25), drawn = BoxOf(dlg, 50);
    EXPECT_EQ(pic.At((black.left + black.right) / 2, (black.top + black.bottom) / 2),
              Sys(COLOR_WINDOWFRAME));
    // The red comes from the WM_DRAWITEM answer in SampleAnswers, so this fails if that hook is
    // not installed.
    EXPECT_EQ(pic.At(drawn.left + 1, drawn.top + 1), RGB(255, 0, 0)) << "owner drawn";
    RECT edit = BoxOf(dlg, 30);
    EXPECT_EQ(pic.At(edit.left, edit.top), Sys(COLOR_WINDOWFRAME)) << "the edit's border";
    // Two pixels inside the border and at the right end, to read the background rather than the
    // border.
    EXPECT_EQ(pic.At(edit.right - 3, edit.top + 2), Sys(COLOR_WINDOW));
    // The checked box shows its mark at the square's centre.
    RECT check = BoxOf(dlg, 13);
    EXPECT_EQ(pic.At(check.left + 6, (check.top + check.bottom) / 2), Sys(COLOR_WINDOWTEXT));
}

// Prepares the sample dialog for its picture and paints item 50. CheckSample depends on both the
// check mark on 13 and the red fill. Messages not dealt with here return 0.
INT_PTR SampleAnswers(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        CheckDlgButton(dlg, 13, BST_CHECKED);
        CheckRadioButton(dlg, 11, 12, 11);
        // The range comes before the position because a scroll bar control starts with an empty
        // range, and a position of 40 would be clamped to it. Redrawing is off, since the dialog
        // has not been shown yet.
        SetScrollRange(GetDlgItem(dlg, 40), SB_CTL, 0, 100, FALSE);
        SetScrollPos(GetDlgItem(dlg, 40), SB_CTL, 40, FALSE);
        SetScrollRange(GetDlgItem(dlg, 41), SB_CTL, 0, 10, FALSE);
        SendDlgItemMessageW(dlg, 32, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(u"Two lines\r\nof text"));
        return FALSE;
    }
    if (msg == WM_DRAWITEM && wp == 50) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dis->hDC, &dis->rcItem, red);
        // FillRect does not keep the brush, so it can be deleted at once; otherwise each repaint
        // would leave one behind.
        DeleteObject(red);
        return TRUE;
    }
    return 0;
}

TEST_F(PaintingTest, SampleDialogLeavesItsPicture) {
    Proc().extra = SampleAnswers;
    std::filesystem::create_directories(TQ_PICTURE_DIR);
    std::string path = std::string(TQ_PICTURE_DIR) + "/sample_dialog.png";
    // Removes the picture of an earlier run, so that the file found at the end must come from this
    // one.
    std::filesystem::remove(path);
    // The click on OK comes last because it ends the dialog, and both the checks and the picture
    // need the window to exist.
    winplat::ScriptModal(
        {module_, 112, u"", u"", {Call(CheckSample, nullptr), Picture(path), Click(IDOK)}});
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(112), nullptr, TestDlgProc, 0), IDOK);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

}  // namespace
}  // namespace dlgtest
