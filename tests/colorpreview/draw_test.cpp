// The preview drawn into the controls of a small dialog, read back through
// the window's pixels: test pictures from tqcpres.dll converted for the
// colour control 1102 and the grey control 1152, copied or stretched, and
// missing or damaged pictures, heap and drawing-object failures leaving the
// control as it was and nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "colorpreview.h"
#include "levels.h"
#include "preview_pictures.h"
#include "support/dialog_template.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

using namespace cptest;

const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));
constexpr COLORREF kBackground = RGB(1, 2, 3);

LRESULT CALLBACK PreviewBox(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_ERASEBKGND) return 1;
    if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH brush = CreateSolidBrush(kBackground);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(h, &ps);
    return 0;
}

INT_PTR CALLBACK TestDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The picture's colours converted: brightness 100 for the colour preview,
// mono brightness 100 for the grey one.
constexpr Colour kBright[kCx] = {{203, 203, 203}, {255, 255, 255}, {255, 43, 44},  {0, 0, 0},
                                 {20, 30, 40},    {255, 76, 79},   {203, 203, 203}};
constexpr BYTE kGreyBright[kCx] = {203, 255, 120, 0, 28, 133, 203};
constexpr BYTE kGrey[kCx] = {128, 255, 76, 0, 18, 84, 128};

std::vector<Colour> Greys(const BYTE (&levels)[kCx]) {
    std::vector<Colour> v;
    for (BYTE g : levels) v.push_back({g, g, g});
    return v;
}

class DrawPreviewTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        winplat::ResetWindowSystem();
        std::filesystem::path file = LibraryFile();
        std::u16string path = u"C:\\_keslc\\" + file.filename().u16string();
        std::filesystem::copy_file(file, winplat::HostPath(path));
        globals_.hCtlModule = LoadLibraryW(path.c_str());
        ASSERT_NE(globals_.hCtlModule, nullptr);
        LOGPALETTE pal{0x300, 1, {{10, 20, 30, 0}}};
        globals_.hPalette = CreatePalette(&pal);
        ASSERT_NE(globals_.hPalette, nullptr);
        std::memset(&settings_, 0, sizeof settings_);
        Set({});
        context_.ucDevMode = &settings_;
        context_.ucGlobals = &globals_;
        ASSERT_TRUE(OpenColorPreview(&context_));

        WNDCLASSW wc{0,       PreviewBox, 0,       0,       kInstance,
                     nullptr, nullptr,    nullptr, nullptr, u"PreviewBox"};
        ASSERT_NE(RegisterClassW(&wc), 0);
        testsupport::Tpl tpl(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 150, 220);
        tpl.Named(u"PreviewBox", IDC_COLOR_PREVIEW, WS_VISIBLE, {0, 0, 20, 20})
            .Named(u"PreviewBox", IDC_MONO_PREVIEW, WS_VISIBLE, {0, 110, 20, 130});
        dialog_ = CreateDialogIndirectParamW(kInstance, tpl.get(), nullptr, TestDialog, 0);
        ASSERT_NE(dialog_, nullptr);
        Resize(IDC_COLOR_PREVIEW, kCx, kCy);
        Resize(IDC_MONO_PREVIEW, kCx, kCy);
        liveGdi_ = winplat::LiveGdiObjects(0);
        liveBlocks_ = winplat::LiveHeapBlocks();
    }
    void TearDown() override {
        winplat::FailHeapAt(0);
        winplat::FailGdiCreationAt(0);
        EXPECT_EQ(winplat::LiveGdiObjects(0), liveGdi_) << "every DC and object given back";
        EXPECT_EQ(winplat::LiveHeapBlocks(), liveBlocks_) << "every block given back";
        if (dialog_) DestroyWindow(dialog_);
        CloseColorPreview(&context_);
        if (globals_.hPalette) DeleteObject(globals_.hPalette);
        if (globals_.hCtlModule) FreeLibrary(globals_.hCtlModule);
        winplat::ResetWindowSystem();
    }

    virtual std::string LibraryFile() const { return TQ_CPRES_DLL; }

    void Set(const Levels& l) { SetLevels(&settings_, l); }

    HWND Control(int id) const { return GetDlgItem(dialog_, id); }

    // The control moved to cx x cy pixels and painted over.
    void Resize(int id, LONG cx, LONG cy) {
        RECT r;
        GetWindowRect(Control(id), &r);
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
        MoveWindow(Control(id), r.left, r.top, cx, cy, TRUE);
        Repaint(id);
    }
    void Repaint(int id) {
        InvalidateRect(Control(id), nullptr, TRUE);
        UpdateWindow(dialog_);
    }

    winplat::WindowPicture Shown(int id) const {
        winplat::WindowPicture pic;
        EXPECT_TRUE(winplat::TakeWindowPicture(Control(id), false, &pic));
        return pic;
    }

    // Whether the control shows the picture with these colours for its
    // entries, stretched to its size: each pixel the picture's pixel under
    // its centre.
    static ::testing::AssertionResult ShowsPicture(const winplat::WindowPicture& pic,
                                                   const std::vector<Colour>& colours) {
        for (LONG y = 0; y < pic.cy; ++y)
            for (LONG x = 0; x < pic.cx; ++x) {
                LONG sx = (2 * x + 1) * kCx / (2 * pic.cx), sy = (2 * y + 1) * kCy / (2 * pic.cy);
                Colour c = colours[static_cast<size_t>(EntryAt(sx, sy))];
                COLORREF want = RGB(c.r, c.g, c.b);
                if (pic.At(x, y) != want)
                    return ::testing::AssertionFailure()
                           << "at " << x << "," << y << ": " << std::hex << pic.At(x, y) << " for "
                           << want;
            }
        return ::testing::AssertionSuccess();
    }
    static bool ShowsBackground(const winplat::WindowPicture& pic) {
        for (COLORREF c : pic.pixels)
            if (c != kBackground) return false;
        return !pic.pixels.empty();
    }

    void Draw(int id, int resource) { DrawColorPreview(dialog_, &context_, id, resource); }

    DRVDEVMODE settings_;
    DRVGLOBALS globals_{};
    UICONTEXT context_{};
    HWND dialog_ = nullptr;
    size_t liveGdi_ = 0, liveBlocks_ = 0;
};

TEST_F(DrawPreviewTest, ShowsTheConvertedColoursInEachControl) {
    const std::vector<Colour> own(std::begin(kColours), std::end(kColours));
    const struct {
        const char* what;
        Levels levels;
        int control, resource;
        std::vector<Colour> want;
    } cases[] = {
        {"neutral colour", {}, IDC_COLOR_PREVIEW, kPicture8, own},
        {"brightness 100",
         {.brightness = 100},
         IDC_COLOR_PREVIEW,
         kPicture8,
         {std::begin(kBright), std::end(kBright)}},
        {"4 bits",
         {.brightness = 100},
         IDC_COLOR_PREVIEW,
         kPicture4,
         {std::begin(kBright), std::end(kBright)}},
        {"neutral grey", {}, IDC_MONO_PREVIEW, kPictureMono, Greys(kGrey)},
        {"mono brightness 100",
         {.monoBrightness = 100},
         IDC_MONO_PREVIEW,
         kPictureMono,
         Greys(kGreyBright)},
        {"grey ignores colour settings",
         {.brightness = 100},
         IDC_MONO_PREVIEW,
         kPictureMono,
         Greys(kGrey)},
    };
    for (const auto& c : cases) {
        Set(c.levels);
        ClearColorCache(static_cast<PPREVIEWCACHEENTRY>(context_.ucColorPreview));
        Repaint(c.control);
        Draw(c.control, c.resource);
        winplat::WindowPicture pic = Shown(c.control);
        ASSERT_EQ(pic.cx, kCx);
        ASSERT_EQ(pic.cy, kCy);
        EXPECT_TRUE(ShowsPicture(pic, c.want)) << c.what;
    }
}

TEST_F(DrawPreviewTest, EqualSlotColoursStayRightAcrossRepaintsAndWithoutCache) {
    static_assert((10 | 20 << 8 | 30 << 16) % 1999 == (217 | 27 << 8 | 30 << 16) % 1999);
    Set({.brightness = 100});
    const std::vector<Colour> want(std::begin(kBright), std::end(kBright));
    for (const char* pass : {"first", "repaint reusing the cache", "again"}) {
        Repaint(IDC_COLOR_PREVIEW);
        Draw(IDC_COLOR_PREVIEW, kPicture8);
        EXPECT_TRUE(ShowsPicture(Shown(IDC_COLOR_PREVIEW), want)) << pass;
    }
    DWORD v;
    auto* cache = static_cast<PPREVIEWCACHEENTRY>(context_.ucColorPreview);
    EXPECT_EQ(LookupColorCache(cache, 217 | 27 << 8 | 30 << 16, &v), 1);
    EXPECT_EQ(v, DWORD(255 | 76 << 8 | 79 << 16));
    CloseColorPreview(&context_);
    liveBlocks_ = winplat::LiveHeapBlocks();
    Repaint(IDC_COLOR_PREVIEW);
    Draw(IDC_COLOR_PREVIEW, kPicture8);
    EXPECT_TRUE(ShowsPicture(Shown(IDC_COLOR_PREVIEW), want)) << "without a cache";
}

TEST_F(DrawPreviewTest, StretchesToAControlOfAnotherSize) {
    Set({.monoBrightness = 100});
    const struct {
        LONG cx, cy;
    } sizes[] = {{kCx * 2, kCy * 3}, {3, 1}, {kCx, kCy * 4}, {kCx * 3, kCy}};
    for (const auto& s : sizes) {
        Resize(IDC_MONO_PREVIEW, s.cx, s.cy);
        Draw(IDC_MONO_PREVIEW, kPictureMono);
        winplat::WindowPicture pic = Shown(IDC_MONO_PREVIEW);
        ASSERT_EQ(pic.cx, s.cx);
        ASSERT_EQ(pic.cy, s.cy);
        EXPECT_TRUE(ShowsPicture(pic, Greys(kGreyBright))) << s.cx << " x " << s.cy;
    }
}

TEST_F(DrawPreviewTest, MissingOrDamagedPicturesDrawNothing) {
    Set({.brightness = 100});
    const struct {
        const char* what;
        int resource;
    } cases[] = {
        {"missing", kMissing},
        {"header past the size", kHeaderCut},
        {"table past the size", kTableCut},
        {"rows past the size", kRowsCut},
        {"16 bits per pixel", kSixteenBits},
        {"biSize past the size", kHeaderTooBig},
    };
    for (const auto& c : cases) {
        Draw(IDC_COLOR_PREVIEW, c.resource);
        EXPECT_TRUE(ShowsBackground(Shown(IDC_COLOR_PREVIEW))) << c.what;
        EXPECT_EQ(winplat::LiveHeapBlocks(), liveBlocks_) << c.what;
        EXPECT_EQ(winplat::LiveGdiObjects(0), liveGdi_) << c.what;
    }
    Draw(IDC_COLOR_PREVIEW + 1, kPicture8);  // no such control
    HMODULE module = globals_.hCtlModule;
    globals_.hCtlModule = nullptr;
    Draw(IDC_COLOR_PREVIEW, kPicture8);
    globals_.hCtlModule = module;
    EXPECT_TRUE(ShowsBackground(Shown(IDC_COLOR_PREVIEW))) << "no controls library";
}

TEST_F(DrawPreviewTest, HeapFailureAtEachBlockDrawsNothing) {
    unsigned long failed = 0;
    for (unsigned long nth = 1;; ++nth) {
        winplat::FailHeapAt(nth);
        Draw(IDC_COLOR_PREVIEW, kPicture8);
        bool pending = winplat::HeapFailPending();
        winplat::FailHeapAt(0);
        if (pending) break;
        ++failed;
        EXPECT_TRUE(ShowsBackground(Shown(IDC_COLOR_PREVIEW))) << "allocation " << nth;
        EXPECT_EQ(winplat::LiveHeapBlocks(), liveBlocks_) << "allocation " << nth;
        EXPECT_EQ(winplat::LiveGdiObjects(0), liveGdi_) << "allocation " << nth;
    }
    EXPECT_GE(failed, 2u) << "the table copy and the converted table";
    Draw(IDC_COLOR_PREVIEW, kPicture8);
    EXPECT_TRUE(ShowsPicture(Shown(IDC_COLOR_PREVIEW), {std::begin(kColours), std::end(kColours)}));
}

TEST_F(DrawPreviewTest, DrawingObjectFailureAtEachCreationDrawsNothing) {
    const std::vector<Colour> own(std::begin(kColours), std::end(kColours));
    unsigned long failed = 0;
    for (unsigned long nth = 1; nth < 20; ++nth) {
        Repaint(IDC_COLOR_PREVIEW);
        winplat::FailGdiCreationAt(nth);
        Draw(IDC_COLOR_PREVIEW, kPicture8);
        winplat::FailGdiCreationAt(0);
        winplat::WindowPicture pic = Shown(IDC_COLOR_PREVIEW);
        if (ShowsPicture(pic, own)) break;
        ++failed;
        EXPECT_TRUE(ShowsBackground(pic)) << "creation " << nth;
        EXPECT_EQ(winplat::LiveHeapBlocks(), liveBlocks_) << "creation " << nth;
        EXPECT_EQ(winplat::LiveGdiObjects(0), liveGdi_) << "creation " << nth;
    }
    EXPECT_GE(failed, 3u) << "the control's DC, the bitmap and the memory DC";
}

// The controls library's own sample pictures, whole, shown in a control of
// their size with their own colours (neutral settings), read through an
// independent decoding of the resource.
class ShippedPicturesTest : public DrawPreviewTest {
protected:
    std::string LibraryFile() const override { return TQ_MODULE_DIR "/tqctls.dll"; }
};

TEST_F(ShippedPicturesTest, SamplePicturesDrawWholeInTheirControls) {
    for (int id : {IDC_COLOR_PREVIEW, IDC_MONO_PREVIEW}) {
        int resource = id == IDC_COLOR_PREVIEW ? IDB_COLOR_PREVIEW : IDB_MONO_PREVIEW;
        HRSRC found = FindResourceW(globals_.hCtlModule, MAKEINTRESOURCEW(resource), RT_BITMAP);
        ASSERT_NE(found, nullptr) << resource;
        const auto* h = static_cast<const BITMAPINFOHEADER*>(
            LockResource(LoadResource(globals_.hCtlModule, found)));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->biWidth, 200);
        EXPECT_EQ(h->biHeight, 144) << "bottom-up";
        EXPECT_EQ(h->biBitCount, 8);
        EXPECT_EQ(h->biClrUsed, 0u) << "a whole table";
        ASSERT_EQ(SizeofResource(globals_.hCtlModule, found), 40u + 1024 + 200 * 144);
        const auto* table = reinterpret_cast<const RGBQUAD*>(h + 1);
        const auto* rows = reinterpret_cast<const BYTE*>(table + 256);

        Resize(id, 200, 144);
        ClearColorCache(static_cast<PPREVIEWCACHEENTRY>(context_.ucColorPreview));
        Draw(id, resource);
        winplat::WindowPicture pic = Shown(id);
        ASSERT_EQ(pic.cx, 200);
        ASSERT_EQ(pic.cy, 144);
        std::set<COLORREF> seen;
        for (LONG y = 0; y < 144; ++y)
            for (LONG x = 0; x < 200; ++x) {
                const RGBQUAD& q = table[rows[(143 - y) * 200 + x]];
                BYTE g = BYTE((59 * q.rgbGreen + 11 * q.rgbBlue + 30 * q.rgbRed) / 100);
                COLORREF want =
                    id == IDC_COLOR_PREVIEW ? RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) : RGB(g, g, g);
                ASSERT_EQ(pic.At(x, y), want) << resource << " at " << x << "," << y;
                seen.insert(want);
            }
        EXPECT_GT(seen.size(), 200u) << "most of the table shows";
    }
}

}  // namespace
