// The N-up page driven as a user does: the choices of each orientation and
// the fields they set, refusals, keyboard choices, the frame check box, the
// painted items, the paper list, Default, help and the change marks.
#include <commctrl.h>

#include <cstring>

#include "pages_fixture.h"

namespace tqtest {
namespace {

using NupPageTest = ScalingPagesTest;

// Control ids of the N-up page. They are plain ints, so they can be passed straight to the harness
// calls.
enum : int { kPreview = 764, kList = 769, kPaper = 777, kFrames = 780, kDefaults = 782 };

// Returns a reference into the working record, so a test can both read fields and plant values
// that the page will see.
PRIVDEVMODE& Pd(const SheetView& v) { return v.Working().pd; }

// Changing the orientation field alone does not rebuild the list. The page has to be filled again
// before its items and preview match landscape.
void Landscape(const SheetView& v) {
    v.Working().dm.dmOrientation = 2;
    FillNupPage(v.Page(), v.Context());
}

// What choosing an item sets, by the page's table.
struct ItemCase {
    // The item data is not the stored code. The code is the data plus 1, except for item 7, the
    // landscape two-up, which shares code 2 with portrait item 1.
    LONG_PTR data;
    SHORT code;
    BYTE on, layout, order, columns, rows;
    const char* layoutCode;  // first three characters of the preview's code
};

// The order of the rows matters. A choice that leaves the N-up order alone shows the one from the
// row before, so item 0 at the end expects the 3 that item 6 set. The refusal test also relies on
// the first row being item 3.
const ItemCase kPortraitCases[] = {
    {3, 4, 1, 4, 1, 2, 2, "E03"}, {1, 2, 1, 4, 1, 1, 2, "C01"}, {4, 5, 1, 3, 1, 2, 2, "E04"},
    {2, 3, 1, 3, 1, 1, 2, "C02"}, {5, 6, 1, 1, 4, 2, 2, "E05"}, {6, 7, 1, 1, 3, 2, 2, "E06"},
    {0, 1, 0, 4, 3, 1, 1, "A00"},
};
// Item 7 has two columns and one row, where portrait two-up has one column and two rows. Item 0
// expects order 4, left over from item 5.
const ItemCase kLandscapeCases[] = {
    {7, 2, 1, 1, 4, 2, 1, "D07"},
    {3, 4, 1, 4, 1, 2, 2, "F03"},
    {5, 6, 1, 1, 4, 2, 2, "F05"},
    {0, 1, 0, 4, 4, 1, 1, "B00"},
};

// Checks one choice in all the places it reaches: the record, the state code in the context, the
// list selection and the preview. A page that updates only some of them fails.
void ExpectItem(const SheetView& v, const ItemCase& k) {
    const PRIVDEVMODE& pd = Pd(v);
    EXPECT_EQ(pd.pdNupOn, k.on);
    EXPECT_EQ(pd.pdNupLayout, k.layout);
    EXPECT_EQ(pd.pdNupOrder, k.order);
    EXPECT_EQ(pd.pdNupColumns, k.columns);
    EXPECT_EQ(pd.pdNupRows, k.rows);
    EXPECT_EQ(v.Context()->ucNupState, k.code);
    EXPECT_EQ(v.SelectionData(kList), k.data);
    // The preview text is longer than the code, so only its first three characters are compared.
    // The plain characters of the table are widened one by one to match its type.
    EXPECT_EQ(v.Text(kPreview).substr(0, 3),
              std::u16string(k.layoutCode, k.layoutCode + std::strlen(k.layoutCode)));
}

TEST_F(NupPageTest, PortraitOffersSevenItemsLandscapeSix) {
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(ItemData(v, kList, false), (std::vector<LONG_PTR>{0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(v.SelectionData(kList), 0);
        Landscape(v);
        // Landscape has one two-up item, 7, in the place of portrait items 1 and 2, which makes
        // six items instead of seven.
        EXPECT_EQ(ItemData(v, kList, false), (std::vector<LONG_PTR>{0, 7, 3, 4, 5, 6}));
    });
    Show({kNupPage});
}

TEST_F(NupPageTest, EachItemSetsTheFieldsOfItsRow) {
    // The order stays where a choice does not set it (two-up, one page).
    for (const ItemCase& k : kPortraitCases)
        sheet_->ChooseData(kList, k.data).Check([&](const SheetView& v) {
            SCOPED_TRACE(k.data);
            ExpectItem(v, k);
        });
    Show({kNupPage});
    // None of these changes conflicts with another setting, so no question may be asked on the
    // way.
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(NupPageTest, LandscapeTwoUpIsSideBySide) {
    sheet_->Check([](const SheetView& v) {
        // Item 7 comes first and does not set the order. Planting 4 gives it a known value to
        // keep.
        Pd(v).pdNupOrder = 4;
        Landscape(v);
    });
    for (const ItemCase& k : kLandscapeCases)
        sheet_->ChooseData(kList, k.data).Check([&](const SheetView& v) {
            SCOPED_TRACE(k.data);
            ExpectItem(v, k);
        });
    Show({kNupPage});
}

// Four-up 4 on, fit-to-page on; a change to four-up 6 asks whether fit-to
// page may go off. A no keeps the four-up setting the user had.
TEST_F(NupPageTest, RefusedChangeKeepsThePreviousSetting) {
    // The answer has to be set up beforehand, since the question appears while item 5 is being
    // chosen.
    sheet_->AnswerMessageBox(IDCANCEL);
    sheet_->ChooseData(kList, 3)
        .Check([](const SheetView& v) {
            // Fit-to-page is planted after the first choice, so that only the second choice meets
            // the conflict.
            Pd(v).pdScaleOn = 1;
            Pd(v).pdScaleMode = 1;
        })
        .ChooseData(kList, 5)
        .Check([](const SheetView& v) {
            // The whole row of item 3 must be back, list selection and preview included. Its code
            // is 4, which is also the previous state that the page returns to.
            ExpectItem(v, kPortraitCases[0]);
            EXPECT_EQ(v.Context()->ucNupPrevState, 4);
            EXPECT_EQ(Pd(v).pdScaleOn, 1);
            EXPECT_TRUE(v.Enabled(kFrames));
        });
    Show({kNupPage});
    // Exactly one question is expected. A second box, raised while the old choice is put back,
    // would fail here.
    EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{u"3019"}));
}

// A choice the list reports before it paints it (redraw off, as for a
// hidden list) stores the code chosen, not the one painted last.
TEST_F(NupPageTest, KeyboardChoiceStoresTheChosenCode) {
    // With redraw off, the key press moves the selection without the new item being painted. Code
    // that took the value from the last painted item would store 4 again instead of 5.
    sheet_->ChooseData(kList, 3)
        .Check([](const SheetView& v) { SendMessageW(v.Control(kList), WM_SETREDRAW, FALSE, 0); })
        .Keys({VK_DOWN})
        .Check([](const SheetView& v) {
            // Redraw goes back on before the checks. Down moved the selection from item 3 to item
            // 4, whose row has layout 3, order 1 and code 5.
            SendMessageW(v.Control(kList), WM_SETREDRAW, TRUE, 0);
            EXPECT_EQ(v.SelectionData(kList), 4);
            EXPECT_EQ(Pd(v).pdNupLayout, 3);
            EXPECT_EQ(Pd(v).pdNupOrder, 1);
            EXPECT_EQ(v.Context()->ucNupState, 5);
        });
    Show({kNupPage});
}

TEST_F(NupPageTest, FrameCheckBoxAndTheNextRefresh) {
    // The page opens with one page per sheet, where a frame has no meaning, so the box is disabled
    // until an N-up item is chosen.
    sheet_->Check([](const SheetView& v) { EXPECT_FALSE(v.Enabled(kFrames)); })
        .ChooseData(kList, 3)
        .Check([](const SheetView& v) { EXPECT_TRUE(v.Enabled(kFrames)); })
        .Click(kFrames)
        .Check([](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdNupStyle, 1);
            EXPECT_EQ(Pd(v).pdNupFlag1, 2);
            EXPECT_EQ(Pd(v).pdNupFlag2, 1);
            // The preview code changes with the frame: the same item shows E03 without it.
            EXPECT_EQ(v.Text(kPreview).substr(0, 3), u"EB3");
            // A stale border value followed by a refresh shows what filling the page resets: the
            // first flag goes from 2 to 1 and the border to 0, while the box stays checked.
            Pd(v).pdNupBorder = 7;
            FillNupPage(v.Page(), v.Context());
            EXPECT_EQ(Pd(v).pdNupFlag1, 1);
            EXPECT_EQ(Pd(v).pdNupBorder, 0u);
            EXPECT_EQ(v.CheckState(kFrames), static_cast<UINT>(BST_CHECKED));
        })
        .Click(kFrames)
        .Check([](const SheetView& v) { EXPECT_EQ(Pd(v).pdNupStyle, 0); })
        .ChooseData(kList, 0)
        .Check([](const SheetView& v) {
            // Going back to one page disables the frame box and the paper list, and both pictures
            // change to their disabled names.
            EXPECT_FALSE(v.Enabled(kFrames));
            EXPECT_FALSE(v.Enabled(kPaper));
            EXPECT_EQ(v.Text(772), u"ComputerDis");
            EXPECT_EQ(v.Text(775), u"PrinterDis");
        });
    Show({kNupPage});
}

TEST_F(NupPageTest, PaperListKeepsTheFinisherRule) {
    const struct {
        int model;
        DWORD option;
        bool offered;
        SHORT becomes;
    } cases[] = {
        {MODEL_K10, 0x20, false, 8}, {MODEL_K20, 0x20, false, 8}, {MODEL_K10, 0, true, 257}};
    for (const auto& k : cases) {
        SCOPED_TRACE(ModelShortName(k.model));
        UseModel(k.model);
        sheet_->Check([&](const SheetView& v) {
            Pd(v).pdOutputOption = k.option;
            // Paper 257 is planted as the current choice, so the refresh has to deal with a paper
            // that the list may no longer offer.
            Pd(v).pdNupPaper = 257;
            FillNupPage(v.Page(), v.Context());
            std::vector<LONG_PTR> data = ItemData(v, kPaper, true);
            // Counting, rather than just searching, also catches a paper that is listed twice.
            EXPECT_EQ(std::count(data.begin(), data.end(), 257), k.offered ? 1 : 0);
            // A paper that is not offered is replaced by 8 in the record as well as in the list,
            // so the two cannot disagree. With option 0 on K10 it stays 257.
            EXPECT_EQ(Pd(v).pdNupPaper, k.becomes);
            EXPECT_EQ(v.SelectionData(kPaper), k.becomes);
            EXPECT_EQ(v.Text(774), PaperText(904, 954));
        });
        Show({kNupPage});
    }
}

TEST_F(NupPageTest, ChosenPaperBecomesTheOutputPaper) {
    // N-up has to be on first, because the paper list is disabled for one page per sheet.
    sheet_->ChooseData(kList, 3).ChooseData(kPaper, 11).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdNupPaper, 11);
        EXPECT_EQ(Pd(v).pdOutputPaper, 11);
    });
    Show({kNupPage});
}

TEST_F(NupPageTest, DefaultButtonSwitchesNupOff) {
    // Starts from an N-up item, so that the button has something to undo. The focus must end on
    // the button itself and not on the controls it resets.
    sheet_->ChooseData(kList, 5).Click(kDefaults).Check([](const SheetView& v) {
        EXPECT_EQ(Pd(v).pdNupOn, 0);
        EXPECT_EQ(v.SelectionData(kList), 0);
        EXPECT_FALSE(v.Enabled(kFrames));
        EXPECT_EQ(GetFocus(), v.Control(kDefaults));
    });
    Show({kNupPage});
}

TEST_F(NupPageTest, HelpTopicsByModel) {
    const struct {
        int model;
        bool exportModel;
        ULONG_PTR topic;
    } cases[] = {{MODEL_K20, false, 1041},
                 {MODEL_B10, false, 1041},
                 {MODEL_A10, false, 3},
                 {MODEL_A10, true, 1041}};
    // Only A10 without the export setting gets topic 3. The same model with the setting gets 1041
    // like the other two.
    for (const auto& k : cases) {
        SCOPED_TRACE(ModelShortName(k.model));
        UseModel(k.model, k.exportModel);
        sheet_->Check([](const SheetView& v) { Notify(v, PSN_HELP); });
        Show({kNupPage});
        // The calls are read after the sheet has been shown. Stopping on an empty list matters,
        // because back() on an empty vector is undefined.
        ASSERT_FALSE(sheet_->helpCalls().empty());
        EXPECT_EQ(sheet_->helpCalls().back().command, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(sheet_->helpCalls().back().data, k.topic);
    }
}

// Clears the sheet's changed mark for this page, so that a later check sees only what came after
// it.
void ForgetChanges(const SheetView& v) {
    SendMessageW(v.window(), PSM_UNCHANGED, reinterpret_cast<WPARAM>(v.Page()), 0);
}

TEST_F(NupPageTest, CommandsThatMarkThePageChanged) {
    struct Case {
        const char* what;
        std::function<void(SheetHarness&)> steps;
        bool changed;
    };
    const Case cases[] = {
        {"choice", [](SheetHarness& s) { s.ChooseData(kList, 4); }, true},
        {"paper", [](SheetHarness& s) { s.ChooseData(kPaper, 11); }, true},
        {"frames", [](SheetHarness& s) { s.Click(kFrames); }, true},
        {"defaults", [](SheetHarness& s) { s.Click(kDefaults); }, true},
        {"page refresh", [](SheetHarness& s) { s.SwitchPage(1).SwitchPage(0); }, false},
    };
    // Each command starts from a clean mark. Returning to the page refills it, and that alone must
    // not count as a change by the user.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // N-up on first, so that the paper block is enabled.
        sheet_->ChooseData(kList, 3).Check(ForgetChanges);
        k.steps(*sheet_);
        sheet_->Check([&](const SheetView& v) {
            std::vector<int> changed = v.ChangedPages();
            EXPECT_EQ(std::count(changed.begin(), changed.end(), 0), k.changed ? 1 : 0);
        });
        // The second page is needed for the refresh case, which switches to page 1 and back to
        // page 0.
        Show({kNupPage, kScalingPage});
    }
}

// A 32-bit picture of an item's size, white, with the page's list font.
class ItemCanvas {
public:
    ItemCanvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes a top-down bitmap, so the first pixel in memory is the top left
        // one.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
        // At 32 bits a row needs no padding, so width times height times 4 covers the whole
        // picture: 46080 bytes for 96 by 120. The fill makes every pixel white.
        if (bits_) std::memset(bits_, 0xFF, static_cast<size_t>(width) * height * 4);
    }
    ~ItemCanvas() {
        // A bitmap cannot be deleted while a device context holds it, so the old one is selected
        // back first and the context goes last.
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    // Has to be checked before Pixels, which reads through the pointer without a test of its own.
    bool ok() const { return bits_ != nullptr; }
    HDC dc() const { return dc_; }
    std::vector<DWORD> Pixels() const {
        const DWORD* p = static_cast<const DWORD*>(bits_);
        return std::vector<DWORD>(p, p + static_cast<size_t>(width_) * height_);
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// What an item should show: the NUP icon of its order centred in the upper
// half, and the caption centred below the middle.
void DrawExpected(const ItemCanvas& canvas, HMODULE controls, const char* icon,
                  const char16_t* caption, const RECT& r) {
    std::u16string name(icon, icon + std::strlen(icon));
    HICON handle = LoadIconW(controls, name.c_str());
    ASSERT_NE(handle, nullptr) << icon;
    SIZE extent{};
    int length = static_cast<int>(std::char_traits<char16_t>::length(caption));
    GetTextExtentPoint32W(canvas.dc(), caption, length, &extent);
    int width = r.right - r.left, height = r.bottom - r.top;
    // For a 96 by 120 item the caption starts at y 68, 8 below the middle. The 32-pixel icon is
    // drawn at x 32 and y 17, so it ends above the middle.
    ExtTextOutW(canvas.dc(), (width - extent.cx) / 2, height / 2 + 8, ETO_CLIPPED, &r, caption,
                static_cast<UINT>(length), nullptr);
    DrawIcon(canvas.dc(), (width - 32) / 2, (height / 2 - 26) / 2, handle);
    DestroyIcon(handle);
}

TEST_F(NupPageTest, ItemsDrawTheIconAndCaptionOfTheirOrder) {
    const struct {
        SHORT orientation;
        LONG_PTR data;
        bool disabled;
        const char* icon;
        const char16_t* caption;
    } cases[] = {
        {1, 0, false, "NUP1", u"1586"},     {1, 1, false, "NUP2LR", u"1584"},
        {1, 2, false, "NUP2RL", u"1584"},   {1, 3, false, "NUP4LR", u"1583"},
        {1, 6, false, "NUP4RD", u"1583"},   {1, 5, true, "NUP4LDD", u"1583"},
        {1, 1, true, "NUP2LRD", u"1584"},   {2, 0, false, "NUP1_L", u"1586"},
        {2, 7, false, "NUP2UD_L", u"1584"}, {2, 7, true, "NUP2UDD_L", u"1584"},
        {2, 4, false, "NUP4RL_L", u"1583"}, {2, 6, true, "NUP4RDD_L", u"1583"},
    };
    sheet_->Check([&](const SheetView& v) {
        HMODULE controls = v.Context()->ucGlobals->hCtlModule;
        // Landscape icon names end in _L, and a disabled item has one more D before that: NUP2UD_L
        // becomes NUP2UDD_L. The caption depends only on the number of pages.
        for (const auto& k : cases) {
            SCOPED_TRACE(::testing::Message() << k.orientation << " " << k.data << " " << k.icon);
            v.Working().dm.dmOrientation = k.orientation;
            const RECT r{0, 0, 96, 120};
            // One canvas is painted by the page's code and the other by the expected drawing. They
            // start out equal, so any differing pixel comes from the drawing.
            ItemCanvas drawn(96, 120), expected(96, 120);
            ASSERT_TRUE(drawn.ok() && expected.ok());
            DRAWITEMSTRUCT item{ODT_LISTBOX,
                                kList,
                                0,
                                ODA_DRAWENTIRE,
                                k.disabled ? static_cast<UINT>(ODS_DISABLED) : 0u,
                                v.Control(kList),
                                drawn.dc(),
                                r,
                                static_cast<ULONG_PTR>(k.data)};
            if (k.disabled) {
                // A disabled item has a grey caption on the button colour. The expected canvas
                // gets these colours by hand, since DrawExpected uses whatever the context holds.
                SetTextColor(expected.dc(), GetSysColor(COLOR_BTNSHADOW));
                SetBkColor(expected.dc(), GetSysColor(COLOR_BTNFACE));
            }
            // Read before the call, because the drawing code changes the colour for disabled items
            // and must put it back.
            COLORREF text = GetTextColor(drawn.dc());
            ASSERT_TRUE(DrawNupItem(&item, v.Context()));
            EXPECT_EQ(GetTextColor(drawn.dc()), text) << "the colours are given back";
            DrawExpected(expected, controls, k.icon, k.caption, r);
            // Compares all 11520 pixels, so a shift of the icon or caption by a single pixel
            // fails.
            EXPECT_TRUE(drawn.Pixels() == expected.Pixels());
        }
        // A selected item records its code as the painted code; an item
        // outside the table draws nothing.
        ItemCanvas canvas(96, 120);
        DRAWITEMSTRUCT item{
            ODT_LISTBOX,         kList, 0, ODA_SELECT, ODS_SELECTED, v.Control(kList), canvas.dc(),
            RECT{0, 0, 96, 120}, 6};
        // Cleared first, so the 7 checked below (item 6 plus 1) must have been written by this
        // call.
        v.Context()->ucNupPrevState = 0;
        EXPECT_TRUE(DrawNupItem(&item, v.Context()));
        EXPECT_EQ(v.Context()->ucNupPrevState, 7);
        // Items run from 0 to 7, so 8 is the first value outside the table.
        item.itemData = 8;
        EXPECT_FALSE(DrawNupItem(&item, v.Context()));
        item.itemData = 0;
        // The item is a valid one again, so the refusal comes from the action: 0x8 is none of
        // draw, select or focus.
        item.itemAction = 0x8;
        EXPECT_FALSE(DrawNupItem(&item, v.Context()));
        // The last case leaves the record in landscape, so portrait is put back before the sheet
        // goes on.
        v.Working().dm.dmOrientation = 1;
    });
    Show({kNupPage});
}

}  // namespace
}  // namespace tqtest
