// The painter of the poster picture list: which POSTER bitmap of the
// controls library an item shows, where, and the mode recorded for the
// selected item.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layoutpage.h"
#include "support/sheet_harness.h"

namespace tqtest {
namespace {

// Draws poster list items one at a time through DrawPosterItem and compares the result, pixel by
// pixel, with bitmaps loaded straight from the controls library. A table row first sets
// orientation and N-up in the sheet's working DEVMODE, because the expected picture depends on
// them as well as on the item's data and state. The expected position is worked out from the
// picture's size and the text height measured in the same DC. The comparison runs inside a
// property sheet, which supplies the context and is then closed with OK.
constexpr int kItemWidth = 120, kItemHeight = 160;

// A white 32-bit surface in a memory context.
class Surface {
public:
    Surface() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kItemWidth;
        // A negative height makes the bitmap top-down, so row 0 is the top row in memory.
        info.bmiHeader.biHeight = -kItemHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        if (bitmap_ && dc_) old_ = SelectObject(dc_, bitmap_);
        // Rows of 32-bit pixels need no padding, so the whole bitmap is 120 * 160 * 4 = 76800
        // bytes, and 0xFF in each of them gives white.
        if (bits) std::memset(bits, 0xFF, static_cast<size_t>(kItemWidth) * kItemHeight * 4);
    }
    ~Surface() {
        // The DC's first bitmap goes back in before the deletions, since GDI does not delete a
        // bitmap that is still selected into a DC.
        if (old_) SelectObject(dc_, old_);
        if (dc_) DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
    }
    // The destructor frees the handles, so a copy would free them a second time.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    // old_ is set after both the bitmap and the DC exist and the selection worked, so this one
    // test covers all three.
    bool ok() const { return old_ != nullptr; }
    HDC dc() const { return dc_; }

private:
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Whether the bitmap of the controls library named `name` stands unscaled
// in the surface with its top left corner at (x, y).
bool ShowsBitmap(HMODULE controls, const Surface& s, const char16_t* name, int x, int y) {
    HBITMAP bitmap = LoadBitmapW(controls, reinterpret_cast<LPCWSTR>(name));
    BITMAP size{};
    // A name the library does not hold counts as not shown, so a wrong name in the table fails the
    // test.
    if (!bitmap || !GetObjectW(bitmap, sizeof size, &size)) return false;
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, bitmap);
    bool same = true;
    // Both loops stop at the first differing pixel. The comparison covers the picture's own area;
    // what is drawn around it, such as the caption, is not looked at.
    for (int j = 0; same && j < size.bmHeight; ++j)
        for (int i = 0; same && i < size.bmWidth; ++i)
            same = GetPixel(s.dc(), x + i, y + j) == GetPixel(source, i, j);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
    return same;
}

// Gives {0, 0} when the bitmap is missing, which the caller catches by asserting a width above
// zero.
SIZE BitmapSize(HMODULE controls, const char16_t* name) {
    HBITMAP bitmap = LoadBitmapW(controls, reinterpret_cast<LPCWSTR>(name));
    BITMAP size{};
    if (bitmap) GetObjectW(bitmap, sizeof size, &size);
    if (bitmap) DeleteObject(bitmap);
    return {size.bmWidth, size.bmHeight};
}

class PosterItemsTest : public SheetHarnessTest {};

TEST_F(PosterItemsTest, ItemsShowTheirPictureAndRecordTheSelectedMode) {
    const struct {
        ULONG_PTR data;
        UINT state;
        short orientation;
        bool twoUp;
        const char16_t* picture;
        const char16_t* caption;
        // In both selected rows the mode is the product in the picture's name: 1X2 records 2 and
        // 3X3 records 9.
        WORD recorded;  // 0xFFFF: nothing recorded
    } cases[] = {
        {1, ODS_SELECTED, 1, false, u"POSTER1X2", u"2", 2},
        {0, 0, 2, false, u"POSTERNO_L", u"1600", 0xFFFF},
        {3, 0, 1, false, u"POSTER2X4", u"4", 0xFFFF},
        // A disabled item shows the next item's picture.
        {2, ODS_DISABLED, 1, false, u"POSTER2X4", u"3", 0xFFFF},
        {4, ODS_DISABLED, 2, false, u"POSTER3X3_L", u"5", 0xFFFF},
        // Two-up N-up turns the sheet: portrait shows the landscape pictures.
        {4, ODS_SELECTED, 1, true, u"POSTER3X3_L", u"5", 9},
        {4, 0, 2, true, u"POSTER3X3", u"5", 0xFFFF},
    };
    sheet_->Check([&](const SheetView& v) {
        HMODULE controls = v.Context()->ucGlobals->hCtlModule;
        for (const auto& k : cases) {
            SCOPED_TRACE(
                std::string(k.picture, k.picture + std::char_traits<char16_t>::length(k.picture)));
            // A reference into the sheet's own working copy, so a row's settings stay in force
            // until the next row overwrites them.
            DRVDEVMODE& r = v.Working();
            r.dm.dmOrientation = k.orientation;
            r.pd.pdNupOn = k.twoUp ? 1 : 0;
            // Columns and rows are 2 and 1 in all rows, also with N-up off, so pdNupOn alone
            // decides whether the picture turns.
            r.pd.pdNupColumns = 2;
            r.pd.pdNupRows = 1;
            // A new white surface for each row, so a picture left by the row before cannot match
            // by chance.
            Surface surface;
            ASSERT_TRUE(surface.ok());
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_LISTBOX;
            item.CtlID = LY_POSTERS;
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = k.state;
            item.hDC = surface.dc();
            item.rcItem = {0, 0, kItemWidth, kItemHeight};
            item.itemData = k.data;
            // Starts as the marker for "nothing recorded"; an unselected item has to leave it
            // untouched.
            WORD recorded = 0xFFFF;
            EXPECT_TRUE(DrawPosterItem(&item, v.Context(), &recorded));
            EXPECT_EQ(recorded, k.recorded);
            SIZE text{};
            GetTextExtentPoint32W(surface.dc(), reinterpret_cast<LPCWSTR>(k.caption),
                                  static_cast<int>(std::char_traits<char16_t>::length(k.caption)),
                                  &text);
            SIZE picture = BitmapSize(controls, k.picture);
            ASSERT_GT(picture.cx, 0);
            int x = (kItemWidth - picture.cx) / 2;
            // With a picture 60 high and text 16 high this gives (160 - 32 - 60 - 6) / 2 + 2 = 33.
            // Two text heights are taken off, although one caption is passed.
            int y = (kItemHeight - 2 * text.cy - picture.cy - 6) / 2 + 2;
            EXPECT_TRUE(ShowsBitmap(controls, surface, k.picture, x, y));
        }
        // The last row leaves two-up on; it is turned off so that the sheet is not accepted with
        // it.
        v.Working().pd.pdNupOn = 0;
    });
    // The answer is scripted ahead of OK, so a message box raised on closing does not wait for a
    // person.
    sheet_->Check([](const SheetView&) { winplat::ScriptMessageBoxAnswer(IDOK); });
    EXPECT_EQ(sheet_->Ok().ShowPages({9}), CPSUI_OK);
    EXPECT_TRUE(sheet_->failures().empty());
}

}  // namespace
}  // namespace tqtest
