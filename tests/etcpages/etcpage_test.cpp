// The Etc page driven as a user does: the layout by hide mask and model,
// the check boxes and their fields, the colour planes, defaults and the
// validator's refusals.
#include "etc_fixture.h"

namespace {

using etctest::CornerIn;
using etctest::PagesTest;
using tqtest::SheetView;

// The order matters: entry k is also the k-th place on the page, which the k-th visible item
// takes.
const std::vector<int> kItems = {902, 903, 904, 905, 906, 907, 908, 909};
// Slots of the mask's bits 0 to 8; slot 6 has no item.
const int kSlotItems[9] = {902, 903, 904, 905, 906, 907, 0, 908, 909};

class EtcPageTest : public PagesTest {
protected:
    std::map<int, POINT> Corners(const std::vector<int>& ids) {
        // The corners come from a separate, untouched dialog made from template 33, so they are
        // the positions before the page moves its controls.
        return etctest::TemplateCorners(sheet_->core()->hCtlModule, 33, ids);
    }
    void Show() { Run(etctest::kEtcPage); }
};

// The mask 0x38C has bits 2, 3, 7, 8 and 9 set. The first four hide 904, 905, 908 and 909; bit 9
// lies beyond the item slots. The four that remain move up, so 906 takes the place of 904 and 907
// that of 905.
TEST_F(EtcPageTest, ThisBuildsMaskHidesFourItemsAndTheRestFillTheFirstPlaces) {
    ASSERT_EQ(sheet_->model()->mrEtcHideMask, 0x38Cu);
    std::map<int, POINT> places = Corners(kItems);
    // Controls that are not found are left out of the map, and indexing it later would quietly add
    // a corner at 0, 0. The size check rules that out.
    ASSERT_EQ(places.size(), kItems.size());
    Prepare([](const SheetView& v) { v.Working().pd.pdSourceOption |= 1; });
    sheet_->Check([&](const SheetView& v) {
        for (int id : {904, 905, 908, 909}) {
            EXPECT_FALSE(v.Visible(id)) << id;
            EXPECT_FALSE(v.Enabled(id)) << id;
        }
        const int shown[] = {902, 903, 906, 907};
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(v.Visible(shown[k])) << shown[k];
            EXPECT_EQ(CornerIn(v, shown[k]), places[kItems[k]]) << shown[k];
        }
        EXPECT_FALSE(v.Visible(937)) << "stamp button without function bit 25";
        EXPECT_FALSE(v.Visible(934)) << "orientation button off K30";
        // These are placeholders: they mark positions for the layouts of other models, and must be
        // neither seen nor reached by the keyboard here.
        for (int id : {911, 912, 913, 914, 915, 916, 928, 929, 930, 931, 932, 933, 936}) {
            EXPECT_FALSE(v.Visible(id)) << id;
            EXPECT_FALSE(v.Enabled(id)) << id;
        }
    });
    Show();
}

// Compares the page with a small model of the layout: walk the slots in order and give each
// visible item the next free place. Mask 0x0A5 hides 902, 904, 907 and 908, so 903, 905, 906 and
// 909 take the first four places. Mask 0x1BF hides all eight items, and 0 hides none.
TEST_F(EtcPageTest, EveryMaskClosesTheGapsInItemOrder) {
    std::map<int, POINT> places = Corners(kItems);
    const DWORD masks[] = {0x001, 0x002, 0x004, 0x008, 0x010, 0x020, 0x080,
                           0x100, 0x003, 0x018, 0x180, 0x0A5, 0x1BF, 0x000};
    for (DWORD mask : masks) {
        SCOPED_TRACE(testing::Message() << "mask " << std::hex << mask);
        // Set before the sheet is shown, because the page arranges its items when it is created.
        sheet_->model()->mrEtcHideMask = mask;
        Prepare([](const SheetView& v) { v.Working().pd.pdSourceOption |= 1; });
        sheet_->Check([&](const SheetView& v) {
            int k = 0;
            for (int slot = 0; slot < 9; ++slot) {
                int id = kSlotItems[slot];
                // The empty slot is passed over without using up a place, so k counts visible
                // items, not slots.
                if (!id) continue;
                bool hidden = (mask >> slot) & 1;
                EXPECT_EQ(v.Visible(id), !hidden) << id;
                if (hidden) continue;
                EXPECT_EQ(CornerIn(v, id), places[kItems[k]]) << id;
                ++k;
            }
        });
        Show();
    }
}

TEST_F(EtcPageTest, K30MovesItemsAndPlanesOntoThePlaceholders) {
    UseModel(MODEL_K30);
    // Must come after UseModel, which brings in the K30's own record. With nothing hidden no gaps
    // are closed, so a shifted item can come only from the model's layout.
    sheet_->model()->mrEtcHideMask = 0;
    std::map<int, POINT> t =
        Corners({902, 911, 912, 913, 914, 915, 916, 928, 930, 931, 932, 933, 936, 934});
    // No setup is needed; an empty function just switches to the page.
    Prepare(nullptr);
    sheet_->Check([&](const SheetView& v) {
        const std::pair<int, int> moves[] = {
            {902, 902}, {903, 911}, {904, 912}, {905, 913}, {906, 914}, {907, 915}, {908, 916},
            {923, 928}, {924, 930}, {926, 932}, {925, 931}, {927, 933}, {935, 936}};
        // The first number is the control that moves, the second the one whose template corner it
        // must end up on. Item 902 stays where it is.
        for (auto [id, place] : moves) EXPECT_EQ(CornerIn(v, id), t[place]) << id;
        EXPECT_TRUE(v.Visible(934));
    });
    Show();
}

TEST_F(EtcPageTest, C20MovesThePlaneGroupByTheOffsetToPlaceholder929) {
    UseModel(MODEL_C20);
    std::map<int, POINT> t = Corners({923, 924, 925, 926, 927, 929, 935});
    Prepare(nullptr);
    sheet_->Check([&](const SheetView& v) {
        // The whole group moves by one offset, which keeps its inner spacing. Control 923 lands
        // exactly on 929, since its own corner plus the difference gives the corner of 929.
        LONG dx = t[929].x - t[923].x, dy = t[929].y - t[923].y;
        for (int id : {923, 924, 925, 926, 927, 935})
            EXPECT_EQ(CornerIn(v, id), (POINT{t[id].x + dx, t[id].y + dy})) << id;
    });
    Show();
}

// Clicks the boxes once and reads the fields, then clicks four of them again. The second round
// shows that clearing a box writes its off value, which is not always 0: box 907 switches
// pdSurfaceFormat between 0x0308 for off and 0x0101 for on.
TEST_F(EtcPageTest, ChecksStoreTheirFields) {
    sheet_->model()->mrEtcHideMask = 0;
    Prepare([](const SheetView& v) {
        PRIVDEVMODE& pd = v.Working().pd;
        pd.pdSourceOption |= 1;
        pd.pdPaperBits = 0x01;
        pd.pdSurfaceFormat = 0x0308;
        pd.pdDuplexExtra = 1;
        pd.pdColorPlanes = 0;
        // With finishing or the overlay on, the rotation and banding boxes would ask a question
        // first, and no answer is queued here.
        pd.pdFinishOn = 0;
        pd.pdOverlayOn = 0;
        pd.pdWatermarkOn = 0;
        // Colour is required because the plane boxes are disabled in monochrome and could not be
        // clicked.
        v.Working().dm.dmColor = DMCOLOR_COLOR;
    });
    for (int id : {902, 903, 904, 905, 906, 907, 908, 909, 935, 924, 926, 925, 927})
        sheet_->Click(id);
    sheet_->Check([](const SheetView& v) {
        const PRIVDEVMODE& pd = v.Working().pd;
        EXPECT_EQ(pd.pdPaperBits, 0x22);
        EXPECT_EQ(pd.pdEtcOption1, 1);
        EXPECT_EQ(pd.pdEtcOption3, 1);
        EXPECT_EQ(pd.pdRotate180, 3);
        EXPECT_EQ(pd.pdBanding, 1);
        EXPECT_EQ(pd.pdSurfaceFormat, 0x0101);
        EXPECT_EQ(pd.pdDuplexExtra, 2);
        EXPECT_EQ(pd.pdEtcOption2, 1);
        EXPECT_EQ(pd.pdColorPlanes, 15);
    });
    sheet_->Click(902).Click(907).Click(909).Click(926).Check([](const SheetView& v) {
        const PRIVDEVMODE& pd = v.Working().pd;
        // The low bits go back from 2 to 1, but 0x20, set in the first round, stays. Clearing the
        // box therefore does not restore the starting 0x01.
        EXPECT_EQ(pd.pdPaperBits, 0x21);
        EXPECT_EQ(pd.pdSurfaceFormat, 0x0308);
        EXPECT_EQ(pd.pdDuplexExtra, 1);
        // Box 926 holds the plane of value 2, so 15 becomes 13.
        EXPECT_EQ(pd.pdColorPlanes, 13);
        EXPECT_FALSE(v.ChangedPages().empty());
    });
    Show();
}

// Disabling must not lose the choice: the mask 5 still shows as two checked boxes, 924 and 925, so
// it is there when colour comes back.
TEST_F(EtcPageTest, MonochromeDisablesThePlaneBoxesAndKeepsTheirChecks) {
    Prepare([](const SheetView& v) {
        v.Working().dm.dmColor = DMCOLOR_MONOCHROME;
        v.Working().pd.pdColorPlanes = 0x5;
    });
    sheet_->Check([](const SheetView& v) {
        const std::pair<int, UINT> boxes[] = {
            {924, BST_CHECKED}, {926, BST_UNCHECKED}, {925, BST_CHECKED}, {927, BST_UNCHECKED}};
        for (auto [id, state] : boxes) {
            EXPECT_FALSE(v.Enabled(id)) << id;
            EXPECT_EQ(v.CheckState(id), state) << id;
        }
        EXPECT_FALSE(v.Enabled(923));
    });
    Show();
}

TEST_F(EtcPageTest, DefaultsGiveSurface0308AndAllFourPlanes) {
    Prepare([](const SheetView& v) {
        v.Working().dm.dmColor = DMCOLOR_COLOR;
        v.Working().pd.pdSurfaceFormat = 0x0101;
        v.Working().pd.pdColorPlanes = 0;
    });
    // Shows that 907 starts out checked for 0x0101; otherwise its unchecked state after the
    // defaults would prove nothing.
    sheet_->Check([](const SheetView& v) { EXPECT_EQ(v.CheckState(907), BST_CHECKED); });
    sheet_->Click(939).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSurfaceFormat, 0x0308);
        EXPECT_EQ(v.Working().pd.pdColorPlanes, 15);
        EXPECT_EQ(v.CheckState(907), BST_UNCHECKED);
        for (int id : {924, 925, 926, 927}) EXPECT_EQ(v.CheckState(id), BST_CHECKED) << id;
    });
    Show();
}

// A refused question must undo the click completely: the box is unchecked again, its own field
// stays 0, and the finishing or overlay setting that stood in the way is kept.
TEST_F(EtcPageTest, ARefusedRotationOrBandingStaysUnchecked) {
    sheet_->model()->mrEtcHideMask = 0;
    Prepare([](const SheetView& v) {
        PRIVDEVMODE& pd = v.Working().pd;
        pd.pdFinishOn = 1;   // rotation asks to drop finishing
        pd.pdOverlayOn = 1;  // banding asks to drop the overlay
        pd.pdRotate180 = 0;
        pd.pdBanding = 0;
    });
    // One answer for each question, queued ahead of the clicks that raise them.
    sheet_->AnswerMessageBox(IDCANCEL);
    sheet_->AnswerMessageBox(IDCANCEL);
    sheet_->Click(905).Click(906).Check([](const SheetView& v) {
        EXPECT_EQ(v.CheckState(905), BST_UNCHECKED);
        EXPECT_EQ(v.CheckState(906), BST_UNCHECKED);
        EXPECT_EQ(v.Working().pd.pdRotate180, 0);
        EXPECT_EQ(v.Working().pd.pdBanding, 0);
        EXPECT_EQ(v.Working().pd.pdFinishOn, 1);
        EXPECT_EQ(v.Working().pd.pdOverlayOn, 1);
    });
    Show();
    // The order ties the texts to the clicks: rotation asks first, then banding.
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"3169", u"3009"}));
}

// The word is 0x02000000. The first test covers the opposite case, where the button stays hidden.
TEST_F(EtcPageTest, TheStampButtonShowsWithFunctionBit25) {
    Prepare([](const SheetView& v) { v.Working().pd.pdFunctionFlags = 1u << 25; });
    sheet_->Check([](const SheetView& v) { EXPECT_TRUE(v.Visible(937)); });
    Show();
}

}  // namespace
