// The option picture through the window's pixels, drawn from a controls
// library whose option bitmaps are plain colours (option_pictures.txt):
// the layers of the installed options in order, the first copied, the
// others laid over with SRCAND, each centred or stretched to the client
// area less one pixel, missing ones left out; and no drawing object left
// behind.
#include <compstui.h>

#include <filesystem>

#include "option.h"
#include "option_fixture.h"

namespace {

using namespace optest;
using tqtest::SheetView;

// Compares the option picture on the page, pixel by pixel, with one composed in memory from a
// table of plain-coloured layers. For each row the sheet's controls library handle is swapped for
// the picture library, the option bits are written into the working DEVMODE, and the page is
// repainted and captured. Compose then builds the expected picture for the client size that was
// actually measured. A second test repeats the drawing and compares the counts of live GDI
// objects.
constexpr int kPicture = 1251;

// Size and colour must agree with the bitmap in the library, because Compose works from these
// values and never loads the bitmap.
struct Layer {
    LONG cx, cy;
    COLORREF colour;
    bool andOver;  // SRCAND, else SRCCOPY
};

// The bitmaps of option_pictures.txt.
const Layer kNemboBe{60, 40, RGB(0x7F, 0xFF, 0x3C), false};
const Layer kNemboEd{60, 40, RGB(0xFF, 0x7F, 0x3C), false};
// Overlay colours have bits cleared in different places, so a layer that is missing or extra
// changes the result of the AND.
const Layer kVeskora2{30, 50, RGB(0xF0, 0xF0, 0xF0), true};
const Layer kVeskora3{30, 50, RGB(0x0F, 0x0F, 0xFF), true};
const Layer kFura{80, 10, RGB(0xCC, 0xCC, 0xCC), true};
const Layer kTolvek{80, 10, RGB(0x33, 0xCC, 0x99), true};
const Layer kVud{10, 10, RGB(0x00, 0x00, 0xFF), true};
// Larger than the control in both directions, so this one takes the stretched path.
const Layer kMirsovel2{800, 600, RGB(0x55, 0xAA, 0x55), false};
const Layer kMirsovel2D{20, 20, RGB(0xAA, 0x55, 0x55), false};
const Layer kDuvran{20, 60, RGB(0xFF, 0xFF, 0x00), true};
const Layer kSelkir{50, 8, RGB(0x00, 0xFF, 0xFF), true};

// The picture as the layers make it on white.
std::vector<COLORREF> Compose(LONG cx, LONG cy, const std::vector<Layer>& layers) {
    // White has all bits set, so an overlay reaching beyond the first layer shows its own colour
    // there.
    std::vector<COLORREF> p(static_cast<size_t>(cx * cy), RGB(255, 255, 255));
    for (const Layer& l : layers) {
        // A layer is centred if it is smaller in both directions: 60 x 40 in 160 x 100 covers x 50
        // to 109 and y 30 to 69. Otherwise it is stretched to cx - 1 by cy - 1, which leaves the
        // last column and row white.
        RECT r = l.cx < cx && l.cy < cy ? RECT{(cx - l.cx) / 2, (cy - l.cy) / 2,
                                               (cx - l.cx) / 2 + l.cx, (cy - l.cy) / 2 + l.cy}
                                        : RECT{0, 0, cx - 1, cy - 1};
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) {
                COLORREF& c = p[static_cast<size_t>(y * cx + x)];
                // Channels sit in separate bytes, so one AND handles all three: kNemboEd under
                // kVeskora2 gives RGB(0xF0, 0x70, 0x30).
                c = l.andOver ? (c & l.colour) : l.colour;
            }
    }
    return p;
}

class PictureTest : public tqtest::SheetHarnessTest {
protected:
    void SetUp() override {
        // The base set-up runs first, before the library is copied to its Windows path and loaded
        // from there.
        tqtest::SheetHarnessTest::SetUp();
        std::u16string path = u"C:\\_keslc\\tqctlsop.dll";
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/tqctlsop.dll",
                                   winplat::HostPath(path));
        pictures_ = LoadLibraryW(path.c_str());
        ASSERT_NE(pictures_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, so the handle may be null. The library is
        // released before the harness is taken down.
        if (pictures_) FreeLibrary(pictures_);
        tqtest::SheetHarnessTest::TearDown();
    }

    // The control's client pixels after the page has painted, the control
    // made 160 x 100 where it stands and the other controls hidden.
    static std::vector<COLORREF> Shown(HWND page, LONG* cx, LONG* cy) {
        HWND control = GetDlgItem(page, kPicture);
        // The enlarged control may reach under its neighbours, whose pixels would then spoil the
        // capture.
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (child != control) ShowWindow(child, SW_HIDE);
        RECT box;
        GetWindowRect(control, &box);
        // GetWindowRect gives screen coordinates, while MoveWindow expects those of the parent;
        // mapping two points converts the whole rectangle.
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&box), 2);
        MoveWindow(control, box.left, box.top, 160, 100, TRUE);
        RECT client;
        // A border can make the client area smaller than 160 x 100, so the measured size is
        // returned for Compose.
        GetClientRect(control, &client);
        // The capture is of the whole page, so the control's client corner has to be known in page
        // coordinates.
        POINT origin{0, 0};
        MapWindowPoints(control, page, &origin, 1);
        InvalidateRect(page, nullptr, TRUE);
        winplat::WindowPicture picture;
        EXPECT_TRUE(winplat::TakeWindowPicture(page, false, &picture));
        *cx = client.right;
        *cy = client.bottom;
        std::vector<COLORREF> out;
        // Row by row, the same order as the y * cx + x index in Compose, so the two vectors
        // compare element by element.
        for (LONG y = 0; y < *cy; ++y)
            for (LONG x = 0; x < *cx; ++x) out.push_back(picture.At(origin.x + x, origin.y + y));
        return out;
    }

    HMODULE pictures_ = nullptr;
};

TEST_F(PictureTest, LayersOfTheInstalledOptions) {
    struct Case {
        const char* name;
        int model;
        // 0x40 with output 0 is the state with nothing installed; the rows add option bits to such
        // a state.
        DWORD source, output;
        std::vector<Layer> layers;
    } cases[] = {
        {"duplex unit, feed unit 0x4, finisher 0x80",
         MODEL_K10,
         0x45,
         0x80000080,
         {kNemboEd, kVeskora2, kTolvek}},
        {"feed unit 0x8 alone", MODEL_K20, 0x48, 0, {kNemboBe, kVeskora3}},
        {"finisher 0x20 without a feed unit", MODEL_K10, 0x40, 0x80000020, {kNemboBe, kFura, kVud}},
        {"nothing installed: the missing last layer is left out", MODEL_K10, 0x40, 0, {kNemboBe}},
        {"K30 with duplex, paper unit and finisher",
         MODEL_K30,
         0x11,
         0x80000080,
         {kMirsovel2D, kDuvran, kSelkir}},
        {"K30 bare: the large printer stretched", MODEL_K30, 0, 0, {kMirsovel2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet_->UseModel(c.model);
        // Kept so that the sheet gets its own library back after the capture, before it closes.
        HMODULE own = sheet_->core()->hCtlModule;
        sheet_->Check([&](const SheetView& v) {
            sheet_->core()->hCtlModule = pictures_;
            v.Working().pd.pdSourceOption = c.source;
            v.Working().pd.pdOutputOption = c.output;
            LONG cx = 0, cy = 0;
            std::vector<COLORREF> shown = Shown(v.Page(), &cx, &cy);
            // These bounds keep Compose on the intended path: the small bitmaps, up to 80 wide and
            // 60 high, are centred, and the 800-wide one is stretched.
            ASSERT_GT(cx, 80);
            ASSERT_GT(cy, 60);
            ASSERT_LT(cx, 800);
            std::vector<COLORREF> want = Compose(cx, cy, c.layers);
            // Counting gives one message with the number of wrong pixels instead of a failure for
            // each of them.
            int wrong = 0;
            for (size_t i = 0; i < want.size(); ++i) wrong += shown[i] != want[i];
            EXPECT_EQ(wrong, 0) << "of " << cx << " x " << cy;
            sheet_->core()->hCtlModule = own;
        });
        EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

TEST_F(PictureTest, RefreshesLeaveNoDrawingObjectBehind) {
    sheet_->Check([&](const SheetView& v) {
        v.Working().pd.pdSourceOption = 0x45;
        v.Working().pd.pdOutputOption = 0x80000020;
        // One drawing before the count, so objects created once and kept do not look like a leak.
        DrawOptionPicture(v.Page(), v.Context(), kPicture);
        size_t before = winplat::LiveGdiObjects(0);
        // A single object left behind per call would raise the count by 100.
        for (int i = 0; i < 100; ++i) DrawOptionPicture(v.Page(), v.Context(), kPicture);
        EXPECT_EQ(winplat::LiveGdiObjects(0), before);
    });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

}  // namespace
