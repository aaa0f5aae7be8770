// Pictures of a sheet show its current page's controls over the tab control,
// and every tab of a row too long for the sheet shows and can be chosen.
#include "sheet_fixture.h"

namespace sheettest {
namespace {

using namespace winplat::step;

// Two colours far apart, so that counting exact pixels tells fields from faces.
constexpr COLORREF kWindow = RGB(0x20, 0xC0, 0x40);  // edit fields
constexpr COLORREF kFace = RGB(0x90, 0x80, 0x70);    // pages, tabs, buttons

// Filled while the sheet is open and examined after PropertySheetW has returned, when the windows
// are gone.
struct Shot {
    winplat::WindowPicture picture;
    RECT edit{};   // the current page's edit 100, picture coordinates
    RECT check{};  // its check box 101, whose box is in the edit colour
    RECT page{};   // the current page, picture coordinates
};

// A window's rectangle in the coordinates of the sheet's client area.
RECT InSheet(HWND sheet, HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    // The RECT is passed as two points; the null source window means screen coordinates.
    MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// ASSERT macros need a void function and return only from this one. A failure here leaves the
// picture empty, which the test then catches by checking pixels.
void TakeShot(HWND sheet, void* context) {
    auto* shot = static_cast<Shot*>(context);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(winplat::TakeWindowPicture(sheet, false, &shot->picture));
    shot->edit = InSheet(sheet, GetDlgItem(page, 100));
    shot->check = InSheet(sheet, GetDlgItem(page, 101));
    shot->page = InSheet(sheet, page);
}

// Counts the exact matches of a colour. The right and bottom edges are exclusive, and the
// rectangle is clipped to the picture, so parts outside it count as nothing.
size_t CountIn(const winplat::WindowPicture& p, const RECT& r, COLORREF c) {
    size_t n = 0;
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min(r.bottom, p.cy); ++y)
        for (LONG x = std::max<LONG>(r.left, 0); x < std::min(r.right, p.cx); ++x)
            n += p.At(x, y) == c;
    return n;
}

// Expects a rectangle that is not inverted: {6, 6, 86, 18} gives 80 * 12 = 960.
size_t Area(const RECT& r) { return static_cast<size_t>(r.right - r.left) * (r.bottom - r.top); }

// Takes three pictures: the first page, the second, and the first again. The last one shows that a
// page hidden once is drawn again on return.
TEST_F(SheetTest, PicturesShowTheCurrentPagesControlsOverTheTabs) {
    winplat::SetSystemColor(COLOR_WINDOW, kWindow);
    winplat::SetSystemColor(COLOR_BTNFACE, kFace);
    PROPSHEETPAGEW pages[] = {Page(0, u"First"), Page(1, u"Second")};
    PROPSHEETHEADERW h = Header(pages, 2);
    Shot first, second, again;
    Script(u"Sheet", {Call(TakeShot, &first), Choose(ID_PSTABCONTROL, 1), Call(TakeShot, &second),
                      Choose(ID_PSTABCONTROL, 0), Call(TakeShot, &again), Click(IDCANCEL)});
    EXPECT_EQ(PropertySheetW(&h), 0);
    for (const Shot* s : {&first, &second, &again}) {
        ASSERT_FALSE(s->picture.pixels.empty());
        RECT inner = s->edit;
        // Moves each side in by 2 pixels. Every pixel left must have the edit colour, which holds
        // because the template gives the edit no text.
        InflateRect(&inner, -2, -2);  // inside the edit's border
        ASSERT_FALSE(IsRectEmpty(&inner));
        EXPECT_EQ(CountIn(s->picture, inner, kWindow), Area(inner))
            << "the edit field shows in the page's area";
        size_t box = CountIn(s->picture, s->check, kWindow);
        EXPECT_GT(box, 0u) << "the check box shows its box";
        // The edit is counted over its full rectangle here, border included, so the sum covers all
        // pixels the two controls may contribute. One stray pixel elsewhere on the page breaks the
        // equality.
        EXPECT_EQ(CountIn(s->picture, s->page, kWindow),
                  CountIn(s->picture, s->edit, kWindow) + box)
            << "nothing but the page's controls is in the edit colour";
        EXPECT_GT(CountIn(s->picture, s->page, kFace), Area(s->page) / 2)
            << "the page's face around its controls";
    }
}

// Expects the last tab to have been chosen by an earlier step. It compares the tab control's
// selection and the sheet's current page separately, since either could change without the other.
void LastTabIsCurrentAndInside(HWND sheet, void*) {
    HWND tab = GetDlgItem(sheet, ID_PSTABCONTROL);
    // Tab indexes start at 0, so 8 tabs give 7.
    int last = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)) - 1;
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), last);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)),
              L().pages[static_cast<size_t>(last)]);
    RECT box{}, client{};
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(last),
                             reinterpret_cast<LPARAM>(&box)));
    // The item rectangle is in the tab control's client coordinates too, so the right edges
    // compare directly.
    GetClientRect(tab, &client);
    EXPECT_LE(box.right, client.right) << "the last tab lies inside the control";
    EXPECT_GT(box.right, box.left);
}

// Eight equal long titles fill the row; eight is also the number of page slots in the log.
TEST_F(SheetTest, ATabRowTooLongForTheSheetIsNarrowedToFit) {
    const char16_t* title = u"A page whose title is long";
    PROPSHEETPAGEW pages[8];
    for (int i = 0; i < 8; ++i) pages[i] = Page(i, title);
    PROPSHEETHEADERW h = Header(pages, 8);
    Script(u"Sheet",
           {Choose(ID_PSTABCONTROL, 7), Call(LastTabIsCurrentAndInside, nullptr), Click(IDCANCEL)});
    EXPECT_EQ(PropertySheetW(&h), 0);
    EXPECT_TRUE(winplat::ModalFailures().empty());
}

}  // namespace
}  // namespace sheettest
