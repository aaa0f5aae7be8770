// The Output page driven as a user does: enabling by the installed output
// options, the collation pictures, the finishing list with its icons, the
// reverse-order re-check, the validator's refusals, help and leaving.
#include <algorithm>
#include <functional>
#include <map>

#include "constraints.h"
#include "finishing.h"
#include "output.h"
#include "pages_fixture.h"

namespace {

using outtest::PagesTest;
using tqtest::SheetView;

constexpr int kList = 614;

// The finishing codes by item data (kind << 8 | position).
const std::vector<WORD> kCodes = {0, 0x0102, 0x0202, 0x0101, 0x0201};
// The position in this table is the item data, as in kCodes: data 3 is 0x0605, kind 6 at position
// 5. Entry 0 is the item for no finishing.
const std::vector<WORD> kCodesK30 = {0, 0x0502, 0x0501, 0x0605, 0x0603, 0x0604};

// The icon names the language libraries give strings 1670 to 1713, by the
// family letters (enabled or disabled, portrait or landscape) and item data.
std::u16string IconName(bool k30, bool disabled, bool landscape, LONG_PTR data) {
    // The item data indexes the shapes without a check, so it must be below 5, or below 6 for K30.
    // Data 3, enabled and landscape, gives STAPLEEL_RV.
    static const char16_t* const kShapes[] = {u"N", u"LV", u"LH", u"RV", u"RH"};
    static const char16_t* const kShapesK30[] = {u"NWB", u"LM3", u"RM3", u"LD", u"TD", u"RD"};
    std::u16string name = u"STAPLE";
    name += disabled ? u'D' : u'E';
    name += landscape ? u'L' : u'P';
    name += u'_';
    name += k30 ? kShapesK30[data] : kShapes[data];
    return name;
}

std::vector<LONG_PTR> ItemData(HWND list) {
    std::vector<LONG_PTR> data;
    // LB_GETCOUNT returns -1 on an error, in which case the loop does not run and the result is
    // empty.
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        data.push_back(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    return data;
}

// The entries the availability test lets the list offer, as item data.
std::vector<LONG_PTR> Offered(const SheetView& v, const std::vector<WORD>& codes) {
    // Code 0 passes without asking, so the no-finishing item is always expected first. The order
    // of the codes is kept, and the list must match it.
    std::vector<LONG_PTR> data;
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == 0 || IsFinishingAvailable(v.Context(), codes[i] >> 8, codes[i] & 0xFF))
            data.push_back(static_cast<LONG_PTR>(i));
    return data;
}

// This is the way back from kind and position to item data: kind 1 and position 1 make 0x0101,
// entry 3 of kCodes. A code outside the table gives -1, which cannot be mistaken for an entry.
LONG_PTR DataOf(const std::vector<WORD>& codes, int kind, int position) {
    auto at = std::find(codes.begin(), codes.end(), static_cast<WORD>(kind << 8 | position));
    return at == codes.end() ? -1 : at - codes.begin();
}

// The icons the items in view draw when the list repaints, by item data;
// an item whose icon is missing at its place reads "(none)".
std::map<LONG_PTR, std::u16string> PaintedIcons(const SheetView& v) {
    HWND list = v.Control(kList);
    winplat::RecordDrawnIcons(true);
    // RDW_UPDATENOW makes the list paint before the call returns, so the icons are there to be
    // read on the next line. Without it the painting could come after the recording had been
    // switched off.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    std::vector<winplat::DrawnIcon> icons = winplat::DrawnIcons();
    winplat::RecordDrawnIcons(false);
    RECT client;
    GetClientRect(list, &client);
    std::map<LONG_PTR, std::u16string> painted;
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT r{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        // Items entirely outside the client area are not painted, so they are left out rather than
        // reported as missing their icon.
        if (r.left >= client.right || r.right <= client.left) continue;
        // The icon is expected centred across the item and, with a height of 26, centred in its
        // upper half. An item at 0, 0 that is 60 wide and 80 high has its icon at x = 14 and y =
        // 7.
        int x = r.left + (r.right - r.left - 32) / 2;
        int y = r.top + ((r.bottom - r.top) / 2 - 26) / 2;
        std::u16string name = u"(none)";
        // Window and position must both match, so an icon drawn in another control or at a wrong
        // place leaves "(none)" and fails the comparison.
        for (const winplat::DrawnIcon& icon : icons)
            if (icon.window == list && icon.x == x && icon.y == y) name = icon.name;
        painted[SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)] = name;
    }
    return painted;
}

class OutputPageTest : public PagesTest {
protected:
    void Show() { Run(outtest::kOutputPage); }
};

// Options 0x20 and 0x80 bring the finishing list and collation, while 0x200 alone enables 615 and
// disables reverse order. With 0x220 the page behaves as with 0x20. The collation picture follows
// the orientation alone, but the icons also turn with 2-up: portrait 2-up has landscape icons, and
// landscape 2-up portrait ones.
TEST_F(OutputPageTest, OptionsFinishingAndOrientationChooseControlsPicturesAndIcons) {
    struct Case {
        DWORD options;
        BYTE finishOn;
        short orientation;
        bool twoUp;
        std::vector<int> enabled;   // of 608 to 616
        std::vector<int> disabled;  // of 608 to 616
        const char16_t* sort;       // picture 610
        bool landscapeIcons;
    } cases[] = {
        {0, 0, 1, false, {616}, {608, 609, 610, 611, 612, 613, 614, 615}, u"HardDSortP", false},
        {0x200, 0, 1, false, {615}, {608, 609, 610, 611, 612, 613, 614, 616}, u"HardDSortP", false},
        {0x20, 0, 1, false, {608, 613, 614, 616}, {609, 610, 611, 612, 615}, u"HardDSortP", false},
        {0x80, 0, 2, false, {608, 613, 614, 616}, {609, 610, 611, 612, 615}, u"HardDSortL", true},
        {0x20, 1, 1, true, {613, 614, 616}, {608, 609, 610, 611, 612, 615}, u"HardDSortP", true},
        {0x80, 1, 2, true, {613, 614, 616}, {608, 609, 610, 611, 612, 615}, u"HardDSortL", false},
        {0x220, 0, 2, true, {608, 613, 614, 616}, {609, 610, 611, 612, 615}, u"HardDSortL", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "options " << k.options << " finishing " << int(k.finishOn)
                     << " orientation " << k.orientation << " 2-up " << k.twoUp);
        Prepare([&](DRVDEVMODE& r) {
            r.pd.pdOutputOption = k.options;
            r.pd.pdSortStack = 0;
            r.pd.pdFinishOn = k.finishOn;
            r.pd.pdFinishKind = 1;
            // Kind and position are filled in even where finishing is off, so those cases also
            // show that the list goes by pdFinishOn.
            r.pd.pdFinishPosition = 1;  // item data 3
            r.dm.dmOrientation = k.orientation;
            r.pd.pdNupOn = k.twoUp ? 1 : 0;
            r.pd.pdNupColumns = k.twoUp ? 2 : 1;
            r.pd.pdNupRows = 1;
        });
        sheet_->Check([&](const SheetView& v) {
            for (int id : k.enabled) EXPECT_TRUE(v.Enabled(id)) << id;
            for (int id : k.disabled) EXPECT_FALSE(v.Enabled(id)) << id;
            EXPECT_EQ(v.Text(610), k.sort);
            std::u16string stack = k.sort;
            // Position 5 is where "Sort" begins, after "Hard" and the state letter, so
            // "HardDSortP" becomes "HardDStackP".
            stack.replace(5, 4, u"Stack");
            EXPECT_EQ(v.Text(609), stack);
            EXPECT_EQ(v.CheckState(608), k.finishOn ? BST_CHECKED : BST_UNCHECKED);
            const std::vector<LONG_PTR> offered = Offered(v, kCodes);
            EXPECT_EQ(ItemData(v.Control(kList)), offered);
            // The stored finishing is selected only if it is switched on and the list offers it;
            // otherwise the no-finishing item is.
            bool stored = k.finishOn && std::count(offered.begin(), offered.end(), 3);
            EXPECT_EQ(v.SelectionData(kList), stored ? 3 : 0);
            bool disabled = !v.Enabled(kList);
            std::map<LONG_PTR, std::u16string> icons = PaintedIcons(v);
            // Without this check a list that painted nothing would pass, because the loop below
            // would have nothing to compare.
            EXPECT_FALSE(icons.empty());
            for (const auto& [data, name] : icons)
                EXPECT_EQ(name, IconName(false, disabled, k.landscapeIcons, data)) << data;
        });
        Show();
    }
}

TEST_F(OutputPageTest, FinishingForcesSortAndTheNoFinishingItemGivesCollationBack) {
    Prepare([](DRVDEVMODE& r) {
        r.pd.pdOutputOption = 0x20;
        // The settings start without the collation bit 0x80 and with 0x02 in the low bits.
        // Finishing turns this into 0x81, collation on with sort chosen, and locks the controls so
        // that it stays so.
        r.pd.pdSortStack = 0x02;
        r.pd.pdFinishOn = 1;
        r.pd.pdFinishKind = 1;
        r.pd.pdFinishPosition = 1;
    });
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSortStack, 0x81);
        EXPECT_EQ(v.CheckState(608), BST_CHECKED);
        EXPECT_FALSE(v.Enabled(608));
        for (int id : {609, 610, 611, 612}) EXPECT_FALSE(v.Enabled(id)) << id;
        EXPECT_EQ(v.CheckState(612), BST_CHECKED) << "sort";
    });
    // Choosing the item with data 0 clears the switch, kind and position together and unlocks
    // collation. The pictures change from their D names to their E names.
    sheet_->ChooseData(kList, 0).Check([](const SheetView& v) {
        const PRIVDEVMODE& pd = v.Working().pd;
        EXPECT_EQ(pd.pdFinishOn, 0);
        EXPECT_EQ(pd.pdFinishKind, 0);
        EXPECT_EQ(pd.pdFinishPosition, 0);
        EXPECT_TRUE(v.Enabled(608));
        for (int id : {609, 610, 611, 612}) EXPECT_TRUE(v.Enabled(id)) << id;
        EXPECT_EQ(v.Text(610), u"HardESortP");
        EXPECT_EQ(v.Text(609), u"HardEStackP");
    });
    Show();
}

TEST_F(OutputPageTest, AKindAndPositionNotOfferedShowsTheNoFinishingItem) {
    Prepare([](DRVDEVMODE& r) {
        r.pd.pdOutputOption = 0x20;
        r.pd.pdFinishOn = 1;
        // Kind 6 and position 4 make 0x0604, which stands in kCodesK30 but not in kCodes.
        r.pd.pdFinishKind = 6;
        r.pd.pdFinishPosition = 4;  // a K30 position
    });
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.SelectionData(kList), 0);
        // Data 0 and index 0 are checked apart: the first says which item is selected, the second
        // that it stands at the top.
        EXPECT_EQ(v.Selection(kList), 0);
    });
    Show();
}

// A choice made without the list painting it first stores the choice, not
// the code the painter recorded last.
TEST_F(OutputPageTest, KeyboardAndUnpaintedChoicesStoreTheChosenCode) {
    Prepare([](DRVDEVMODE& r) {
        r.pd.pdOutputOption = 0x20;
        r.pd.pdFinishOn = 0;
    });
    std::vector<LONG_PTR> offered;
    sheet_->Check([&](const SheetView& v) {
        offered = ItemData(v.Control(kList));
        ASSERT_GE(offered.size(), 2u) << "a finishing choice at least";
        // The key of the next step goes to the window with the focus, so the list must have it by
        // then.
        SetFocus(v.Control(kList));
    });
    sheet_->Keys({VK_RIGHT}).Check([&](const SheetView& v) {
        // The size is asserted again because a failed ASSERT leaves only the lambda it stands in.
        // The later steps still run, and offered[1] would then read past the end.
        ASSERT_GE(offered.size(), 2u);
        WORD code = kCodes[static_cast<size_t>(offered[1])];
        EXPECT_EQ(v.SelectionData(kList), offered[1]);
        EXPECT_EQ(v.Working().pd.pdFinishOn, 1);
        EXPECT_EQ(v.Working().pd.pdFinishKind, code >> 8);
        EXPECT_EQ(v.Working().pd.pdFinishPosition, code & 0xFF);
        // Hidden, the list paints nothing for the next choice: the
        // no-finishing item switches finishing off all the same.
        HWND list = v.Control(kList);
        ShowWindow(list, SW_HIDE);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification follows by hand. The stored
        // code must come from the selected item, since a hidden list draws nothing.
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        SendMessageW(v.Page(), WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        EXPECT_EQ(v.Working().pd.pdFinishOn, 0);
        EXPECT_EQ(v.Working().pd.pdFinishKind, 0);
        EXPECT_EQ(v.Working().pd.pdFinishPosition, 0);
        EXPECT_EQ(v.SelectionData(kList), 0);
    });
    Show();
}

TEST_F(OutputPageTest, ReverseOrderSwapsThePositionAsTheModelsRuleSays) {
    int swapped = 0;
    for (short orientation : {1, 2}) {
        // Data 0 is skipped, as no finishing has no position to swap.
        for (LONG_PTR data = 1; data < static_cast<LONG_PTR>(kCodes.size()); ++data) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << " data " << data);
            WORD code = kCodes[static_cast<size_t>(data)];
            Prepare([&](DRVDEVMODE& r) {
                r.pd.pdOutputOption = 0x20;
                r.pd.pdFinishOn = 1;
                r.pd.pdFinishKind = static_cast<BYTE>(code >> 8);
                r.pd.pdFinishPosition = static_cast<BYTE>(code & 0xFF);
                r.pd.pdReverseOrder = 0;
                r.dm.dmOrientation = orientation;
            });
            int kind = code >> 8, position = code & 0xFF;
            sheet_->Check([&](const SheetView& v) {
                // The rule is asked on a copy with reverse order already set, so the settings of
                // the sheet stay untouched until the click.
                DRVDEVMODE reversed = v.Working();
                reversed.pd.pdReverseOrder = 1;
                int answer = DmCheckFinishing(v.Context()->ucGlobals, &reversed, kind, position);
                // The answer holds two results: bit 0x10 swaps the kinds 1 and 2, and the low four
                // bits say whether the position swaps. From 0x0101 the first alone leads to 0x0201
                // and the second alone to 0x0102. The captured kind and position are changed here,
                // so this step must come before the click that is checked against them.
                if (answer & 0x10) kind = kind == 1 ? 2 : 1;
                if ((answer & 0x0F) == DMFIN_SWAPPOS) position = position == 2 ? 1 : 2;
            });
            sheet_->Click(616).Check([&](const SheetView& v) {
                EXPECT_EQ(v.Working().pd.pdReverseOrder, 1);
                EXPECT_EQ(v.Working().pd.pdFinishKind, kind);
                EXPECT_EQ(v.Working().pd.pdFinishPosition, position);
                // Availability is asked after the click, when reverse order is part of the
                // settings. A finishing that is no longer offered stays stored, while the list
                // shows item 0.
                bool offered = IsFinishingAvailable(v.Context(), kind, position) != 0;
                LONG_PTR expected = offered ? DataOf(kCodes, kind, position) : 0;
                EXPECT_EQ(v.SelectionData(kList), expected);
                if ((kind << 8 | position) != code) ++swapped;
                std::map<LONG_PTR, std::u16string> icons = PaintedIcons(v);
                // The expected item may be out of view and so absent from the map. The count is
                // asked first because indexing would add an empty name.
                if (icons.count(expected)) {
                    EXPECT_EQ(icons[expected], IconName(false, false, orientation == 2, expected));
                }
            });
            Show();
        }
    }
    // If no case swapped, the checks above would pass without testing the swap, so at least one is
    // required.
    EXPECT_GT(swapped, 0) << "no case swapped";
}

TEST_F(OutputPageTest, RefusalsLeaveCheckBoxesAndTheSelection) {
    // Each change asks first and the scripted Cancel refuses it: reverse
    // order while a poster is on (3223); collation and a finishing choice
    // with a media the finisher does not take (3092).
    struct Case {
        const char* name;
        std::function<void(DRVDEVMODE&)> setup;
        int control;  // clicked; 614: its second item chosen
        std::u16string question;
        std::function<void(const SheetView&)> check;
    } cases[] = {
        {"reverse order", [](DRVDEVMODE& r) { r.pd.pdPosterMode = 1; }, 616, u"3223",
         [](const SheetView& v) {
             EXPECT_EQ(v.CheckState(616), BST_UNCHECKED);
             EXPECT_EQ(v.Working().pd.pdReverseOrder, 0);
             EXPECT_EQ(v.Working().pd.pdPosterMode, 1);
         }},
        {"collation", [](DRVDEVMODE& r) { r.pd.pdMediaType = 2; }, 608, u"3092",
         [](const SheetView& v) {
             EXPECT_EQ(v.CheckState(608), BST_UNCHECKED);
             EXPECT_EQ(v.Working().pd.pdSortStack & 0x80, 0);
         }},
        {"finishing", [](DRVDEVMODE& r) { r.pd.pdMediaType = 2; }, kList, u"3092",
         [](const SheetView& v) {
             EXPECT_EQ(v.SelectionData(kList), 0);
             EXPECT_EQ(v.Working().pd.pdFinishOn, 0);
             EXPECT_EQ(v.Working().pd.pdMediaType, 2);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Prepare([&](DRVDEVMODE& r) {
            r.pd.pdOutputOption = 0x20;
            r.pd.pdSortStack = 0;
            r.pd.pdFinishOn = 0;
            r.pd.pdReverseOrder = 0;
            // The setup of the case comes last, so that it can override the common values set
            // before it.
            k.setup(r);
        });
        sheet_->AnswerMessageBox(IDCANCEL);
        // The list needs a selection instead of a click. Index 1 is the first real finishing
        // choice, after the no-finishing item.
        if (k.control == kList)
            sheet_->Choose(kList, 1);
        else
            sheet_->Click(k.control);
        sheet_->Check(k.check);
        Show();
        // One question is expected in every pass of the loop. The size is asserted first because
        // the next line indexes the box.
        ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
        EXPECT_EQ(sheet_->messageBoxes()[0].text, k.question);
    }
}

// A refused choice keeps the finishing that was stored before it.
TEST_F(OutputPageTest, ARefusedFinishingChoiceKeepsTheStoredFinishing) {
    Prepare([](DRVDEVMODE& r) {
        r.pd.pdOutputOption = 0x20;
        r.pd.pdMediaType = 1;
    });
    LONG_PTR chosen = -1;
    sheet_->Check([&](const SheetView& v) {
        std::vector<LONG_PTR> offered = ItemData(v.Control(kList));
        ASSERT_GE(offered.size(), 2u);
        chosen = offered[1];
    });
    sheet_->Choose(kList, 1).Check([&](const SheetView& v) {
        ASSERT_EQ(v.Working().pd.pdFinishOn, 1);
        // The media is changed behind the page's back after a choice was accepted, so that the
        // same selection, sent once more below, is now refused.
        v.Working().pd.pdMediaType = 2;  // the finisher now refuses
        HWND list = v.Control(kList);
        SendMessageW(v.Page(), WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        WORD code = kCodes[static_cast<size_t>(chosen)];
        EXPECT_EQ(v.Working().pd.pdFinishOn, 1);
        EXPECT_EQ(v.Working().pd.pdFinishKind, code >> 8);
        EXPECT_EQ(v.Working().pd.pdFinishPosition, code & 0xFF);
        // After the refusal the list has to show the earlier choice, not the no-finishing item,
        // and the stored kind and position have to match it.
        EXPECT_EQ(v.SelectionData(kList), chosen);
    });
    // The answer must be in place before Show, where the steps run and the question comes up.
    sheet_->AnswerMessageBox(IDCANCEL);
    Show();
    ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
    EXPECT_EQ(sheet_->messageBoxes()[0].text, u"3092");
}

// Painted items whose data is outside the table (item -1 of an empty list)
// draw their focus only and record no code.
TEST_F(OutputPageTest, ItemsOutsideTheTableDrawTheFocusOnly) {
    Prepare([](DRVDEVMODE& r) { r.pd.pdOutputOption = 0x20; });
    sheet_->Check([](const SheetView& v) {
        HDC screen = GetDC(v.Control(kList));
        ASSERT_NE(screen, nullptr);
        // The two passes cover the two ways out of the table: item -1 with data 0, and item 0 with
        // data 99. In the first the data alone would look valid, so the item number has to be
        // checked too.
        for (UINT id : {static_cast<UINT>(-1), 0u}) {
            DRAWITEMSTRUCT item{ODT_LISTBOX,
                                kList,
                                id,
                                ODA_DRAWENTIRE,
                                ODS_SELECTED | ODS_FOCUS,
                                v.Control(kList),
                                screen,
                                {0, 0, 40, 40},
                                id ? 0u : 99u};
            // The marker value is not a finishing code, so any write to it by the painter shows up
            // below.
            WORD code = 0x7777;
            winplat::RecordDrawnIcons(true);
            // The painter still reports the item as handled, although it draws no icon.
            EXPECT_TRUE(DrawFinishItem(&item, v.Context(), &code));
            EXPECT_TRUE(winplat::DrawnIcons().empty());
            winplat::RecordDrawnIcons(false);
            EXPECT_EQ(code, 0x7777);
        }
        ReleaseDC(v.Control(kList), screen);
    });
    Show();
}

TEST_F(OutputPageTest, OlderTemplateShowsSoftCollationPictures) {
    auto record = tqtest::MakeModelRecord(MODEL_C10);
    // Without this flag the model gets the older page, and that is why the test ends with Run on
    // kOlderOutputPage instead of Show.
    record->model.mrOutputFlags &= ~MROF_SORTSTACK;
    sheet_->UseModelRecord(record->model);
    Prepare([](DRVDEVMODE& r) {
        // On this page bit 0x80 alone decides between the radio buttons: set, it checks 612, and
        // the click on 611 below clears it. The picture names end in L for the landscape
        // orientation set here.
        r.pd.pdSortStack = 0x80;
        r.dm.dmOrientation = 2;
    });
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Text(610), u"SoftSortL");
        EXPECT_EQ(v.Text(609), u"SoftStackL");
        EXPECT_EQ(v.CheckState(612), BST_CHECKED);
    });
    sheet_->Click(611).Check(
        [](const SheetView& v) { EXPECT_EQ(v.Working().pd.pdSortStack & 0x80, 0); });
    Run(outtest::kOlderOutputPage);
}

TEST_F(OutputPageTest, K30OffersSixEntriesAndChecksItsFeedOnReverseOrder) {
    UseModel(MODEL_K30);
    Prepare([](DRVDEVMODE& r) {
        r.pd.pdOutputOption = 0x20;
        r.pd.pdFinishOn = 0;
        r.pd.pdReverseOrder = 0;
    });
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(ItemData(v.Control(kList)), Offered(v, kCodesK30));
        for (const auto& [data, name] : PaintedIcons(v))
            EXPECT_EQ(name, IconName(true, false, false, data)) << data;
        EXPECT_TRUE(v.Enabled(615)) << "the output unit on K30";
    });
    // The finishing is set in a step of its own, before the expected result is worked out and
    // before the click, so both start from the same kind 5 and position 2.
    sheet_->Check([](const SheetView& v) {
        // The feed check of the record form as the oracle.
        PRIVDEVMODE& pd = v.Working().pd;
        pd.pdFinishOn = 1;
        pd.pdFinishKind = 5;
        pd.pdFinishPosition = 2;
    });
    DRVDEVMODE expected{};
    sheet_->Check([&](const SheetView& v) {
        // The check may change the record it is given, so it works on a copy with reverse order
        // set. What it leaves there is what the click has to leave in the working settings.
        expected = v.Working();
        expected.pd.pdReverseOrder = 1;
        CheckFinishingFeedK30(v.Context()->ucGlobals, &expected, 5, 2);
    });
    sheet_->Click(616).Check([&](const SheetView& v) {
        const PRIVDEVMODE& pd = v.Working().pd;
        EXPECT_EQ(pd.pdReverseOrder, 1);
        EXPECT_EQ(pd.pdFinishOn, expected.pd.pdFinishOn);
        EXPECT_EQ(pd.pdFinishKind, expected.pd.pdFinishKind);
        EXPECT_EQ(pd.pdFinishPosition, expected.pd.pdFinishPosition);
    });
    Show();
}

// K10 and K30 have three columns as export models. The domestic K10 and the export B10 keep four,
// so neither the export form nor the model decides alone.
TEST_F(OutputPageTest, ColumnsAreAQuarterOfTheListButAThirdOnOxbrinExportModels) {
    struct Case {
        int model;
        bool exportModel;
        int columns;
    } cases[] = {
        {MODEL_K10, true, 3}, {MODEL_K10, false, 4}, {MODEL_K30, true, 3}, {MODEL_B10, true, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << tqtest::ModelShortName(k.model) << " " << k.exportModel);
        UseModel(k.model, k.exportModel);
        Prepare([](DRVDEVMODE& r) { r.pd.pdOutputOption = 0x20; });
        sheet_->Check([&](const SheetView& v) {
            HWND list = v.Control(kList);
            RECT client, item{};
            GetClientRect(list, &client);
            SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
            // The division drops the remainder: a list 200 wide has items of 66 with three columns
            // and 50 with four. An item is as high as the list, so there is a single row.
            EXPECT_EQ(item.right - item.left, client.right / k.columns);
            EXPECT_EQ(item.bottom - item.top, client.bottom);
        });
        Show();
    }
}

TEST_F(OutputPageTest, LeavingAsksTheValidatorAndARefusalKeepsThePage) {
    // K10 with a finisher: more copies than the sorter takes asks 3085.
    UseModel(MODEL_K10);
    Prepare([](DRVDEVMODE& r) {
        r.pd.pdOutputOption = 0x20;
        r.pd.pdSortStack = 0x81;
    });
    // The copies are raised with the page already open, so the check on leaving is the first to
    // meet them.
    sheet_->Check([](const SheetView& v) { v.Working().dm.dmCopies = 999; });
    sheet_->AnswerMessageBox(IDCANCEL);
    sheet_->SwitchPage(0).Check([](const SheetView& v) {
        EXPECT_EQ(v.PageIndex(), 1) << "refused: the page stays";
        EXPECT_EQ(v.Working().dm.dmCopies, 999);
    });
    // A second click soon after would be a double click.
    sheet_->AnswerMessageBox(IDOK);
    sheet_->Step(winplat::step::Advance(1000)).SwitchPage(0).Check([](const SheetView& v) {
        EXPECT_EQ(v.PageIndex(), 0);
        // After OK the validator has brought the copies down from 999 to 10, and the page change
        // goes through.
        EXPECT_EQ(v.Working().dm.dmCopies, 10);
    });
    Show();
    // There is one question for each attempt to leave, which shows that the refused attempt did
    // not settle the matter.
    ASSERT_EQ(sheet_->messageBoxes().size(), 2u);
    EXPECT_EQ(sheet_->messageBoxes()[0].text, u"3085");
}

// C10 appears twice because its topic depends on the form: 1074 for export and 1 for domestic. K10
// and A30 have 1074 in their domestic form already.
TEST_F(OutputPageTest, HelpTopicByModel) {
    struct Case {
        int model;
        bool exportModel;
        ULONG_PTR topic;
    } cases[] = {{MODEL_K10, false, 1074},
                 {MODEL_A30, false, 1074},
                 {MODEL_C10, false, 1},
                 {MODEL_C10, true, 1074},
                 {MODEL_P90, false, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << tqtest::ModelShortName(k.model) << " " << k.exportModel);
        UseModel(k.model, k.exportModel);
        Prepare(nullptr);
        sheet_->Check([&](const SheetView& v) {
            winplat::ClearHelpCalls();
            outtest::NotifyPage(v, PSN_HELP);
            std::vector<winplat::HelpCall> calls = winplat::HelpCalls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_CONTEXT));
            // The help file is compared with the one named in the page's context, so the test does
            // not depend on a fixed file name.
            EXPECT_EQ(calls[0].file, std::u16string(v.Context()->ucHelpFile));
            EXPECT_EQ(calls[0].data, k.topic);
        });
        Show();
    }
}

}  // namespace
