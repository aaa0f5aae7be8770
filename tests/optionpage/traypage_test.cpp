// The Option page of this build's K10 printer through the printer
// properties, as a user works it: the option lists with Add and Remove, the
// Default button, Apply into the printer data, a sheet without permission
// and the view dialog of the Basic page.
#include <compstui.h>

#include "option_fixture.h"
#include "pageprocs.h"

namespace {

using namespace optest;
using tqtest::SheetView;

class TrayPageTest : public tqtest::SheetHarnessTest {};

TEST_F(TrayPageTest, StartsWithTheOptionsOfTheRecord) {
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x40u);
        EXPECT_EQ(v.Working().pd.pdOutputOption, 0u);
        // The texts are the string numbers of the options, and their order gives the indexes the
        // later tests choose by: 0 is 1201, 1 is 1203 and 2 is 1204.
        EXPECT_EQ(
            ListTexts(v.Control(kAvailable)),
            (std::vector<std::u16string>{u"1201", u"1203", u"1204", u"1205", u"1206", u"1207"}));
        EXPECT_TRUE(ListTexts(v.Control(kInstalled)).empty());
        EXPECT_EQ(v.Selection(kAvailable), -1);
        EXPECT_FALSE(v.Enabled(kInstalled)) << "an empty list is disabled";
        EXPECT_FALSE(v.Visible(kQuery)) << "K10 of this build: no printer query";
        EXPECT_FALSE(v.Enabled(kQuery));
        EXPECT_EQ(v.Text(1252), u"2884");
    });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// The list indexes depend on the steps before them, because an added option leaves the available
// list and the items after it move up. Changing one step means counting the later indexes again.
TEST_F(TrayPageTest, AddAndRemoveThroughTheValidator) {
    // Option 1201 (the validator asks 3170 before it clears the tray
    // papers), then the finisher 0x20 (1205) whose question is refused,
    // then accepted; then Remove of 1201, asked again.
    sheet_->Click(kAdd).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x40u) << "Add with nothing selected";
        // Whether a click with nothing selected marks the page is left open; the settings must
        // stay as they are.
        EXPECT_TRUE(v.ChangedPages().size() <= 1);
    });
    // The answer has to be given before the click that raises the question, since the message box
    // opens while that click is being handled.
    sheet_->AnswerMessageBox(IDOK);
    sheet_->Choose(kAvailable, 0).Click(kAdd).Check([](const SheetView& v) {
        // Option 1201 adds bit 0x1 to the 0x40 of the record, which gives 0x41.
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x41u);
        EXPECT_EQ(v.Working().pd.pdBaseTrayPaper[0], 0) << "the validator cleared the papers";
        EXPECT_EQ(ListTexts(v.Control(kInstalled)), (std::vector<std::u16string>{u"1201"}));
        // Index 0 is now 1203, since 1201 has moved to the other list.
        EXPECT_EQ(v.Selection(kAvailable), 0) << "the list that had a selection keeps one";
        EXPECT_EQ(v.Selection(kInstalled), -1);
        EXPECT_TRUE(v.Enabled(kInstalled));
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0}));
    });
    sheet_->AnswerMessageBox(IDCANCEL);
    // With 1201 gone the list starts 1203, 1204, 1205, so index 2 is the finisher.
    sheet_->Choose(kAvailable, 2).Click(kAdd).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOutputOption, 0u) << "a refusal leaves the settings";
        EXPECT_EQ(ListTexts(v.Control(kInstalled)), (std::vector<std::u16string>{u"1201"}));
    });
    sheet_->AnswerMessageBox(IDOK);
    // No item is chosen again: this click relies on the selection still standing on 1205 after the
    // refusal.
    sheet_->Click(kAdd).Check([](const SheetView& v) {
        // The finisher bit 0x20 is stored together with the top bit, and the sort setting becomes
        // 1 along with it.
        EXPECT_EQ(v.Working().pd.pdOutputOption, 0x80000020u);
        EXPECT_EQ(v.Working().pd.pdSortStack, 1);
        EXPECT_EQ(ListTexts(v.Control(kInstalled)),
                  (std::vector<std::u16string>{u"1201", u"1205"}));
    });
    // Selecting in one list clears the other.
    sheet_->Choose(kInstalled, 0).Check([](const SheetView& v) {
        EXPECT_EQ(v.Selection(kAvailable), -1);
        EXPECT_EQ(v.Selection(kInstalled), 0);
    });
    sheet_->Choose(kAvailable, 1).Check([](const SheetView& v) {
        EXPECT_EQ(v.Selection(kInstalled), -1);
    });
    sheet_->AnswerMessageBox(IDOK);
    // Index 0 of the installed list is 1201, so taking bit 0x1 from 0x41 leaves 0x40. The finisher
    // stays installed.
    sheet_->Choose(kInstalled, 0).Click(kRemove).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x40u);
        EXPECT_EQ(v.Working().pd.pdDuplexFlags, 0) << "the duplex group reset";
        EXPECT_EQ(ListTexts(v.Control(kInstalled)), (std::vector<std::u16string>{u"1205"}));
    });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    std::vector<std::u16string> asked;
    for (const auto& box : sheet_->messageBoxes()) asked.push_back(box.text);
    // The order shows which steps ask: 3170 for adding 1201, 3088 for the refused and the repeated
    // finisher, 3170 again for the removal. The click on Add with nothing selected and the plain
    // selections ask nothing.
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"3170", u"3088", u"3088", u"3170"}));
}

}  // namespace

namespace {

using namespace optest;
using tqtest::SheetView;

class TrayPageSaveTest : public tqtest::SheetHarnessTest {};

TEST_F(TrayPageSaveTest, DefaultRestoresTheOptionsOfTheModel) {
    // The options are first moved away from the model's own, so that a Default button that did
    // nothing could not pass.
    sheet_->Check([](const SheetView& v) {
        v.Working().pd.pdSourceOption = 0x45;
        v.Working().pd.pdOutputOption = 0x80000200;
        v.Working().pd.pdTrayField[1] = 0x5;
    });
    sheet_->Click(kDefault).Check([](const SheetView& v) {
        const PRIVDEVMODE& pd = v.Working().pd;
        EXPECT_EQ(pd.pdSourceOption, 0x40u);
        EXPECT_EQ(pd.pdOutputOption, 0u);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(pd.pdBaseTrayPaper[i], 0) << i;
            EXPECT_EQ(pd.pdOptionTrayPaper[i], 0) << i;
            EXPECT_EQ(pd.pdSpecialTrayPaper[i], 0) << i;
            // The media goes back to 1 and not to 0, unlike the papers above.
            EXPECT_EQ(pd.pdBaseTrayMedia[i], 1u) << i;
        }
        // The lists must follow the settings: with no option left, the six options are back on the
        // available side.
        EXPECT_EQ(ListTexts(v.Control(kInstalled)).size(), 0u);
        EXPECT_EQ(ListTexts(v.Control(kAvailable)).size(), 6u);
        EXPECT_EQ(v.SelectionData(kTray1), 0) << "tray 1 shows the empty item";
    });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(TrayPageSaveTest, ApplyCommitsAndSavesThePrinterData) {
    // Option 1204 (0x8) and tray 1 loaded with A4 long edge first (value
    // 4); the device sheet applies on OK.
    sheet_->Choose(kAvailable, 2).Click(kAdd).ChooseData(kTray1, 4);
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x48u);
        EXPECT_EQ(v.Working().pd.pdBaseTrayPaper[0], 9);
        // The sheet keeps a working and a committed copy of the settings; the page writes to the
        // first, and applying carries it over to the second.
        EXPECT_EQ(v.Committed().pd.pdSourceOption, 0x40u) << "not committed before Apply";
    });
    // The printer data is read after ShowDeviceSheet has returned, because OK is what writes it.
    EXPECT_EQ(sheet_->Ok().ShowDeviceSheet(), CPSUI_OK);
    EXPECT_TRUE(sheet_->failures().empty());
    DWORD type = 0;
    std::vector<BYTE> source = PrinterData(sheet_->printer(), u"SourceOption", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(Dword(source), 0x48);
    std::vector<unsigned> field = Words(PrinterData(sheet_->printer(), u"TrayField", &type));
    // The size is asserted before the words are indexed, so a missing or short value ends the test
    // instead of reading past the end.
    ASSERT_EQ(field.size(), 3u);
    EXPECT_EQ(field[0], 1u) << "tray 1 present";
    // One bit stands for one tray here: 7 is bits 0 to 2, for trays 2, 3 and 4.
    EXPECT_EQ(field[1], 7u) << "trays 2 to 4 of feed unit 0x8";
    std::vector<unsigned> feed = Words(PrinterData(sheet_->printer(), u"TrayFeed", &type));
    ASSERT_EQ(feed.size(), 3u);
    EXPECT_EQ(feed[0] & 1, 1u) << "tray 1 long edge first";
    std::vector<unsigned> base = Words(PrinterData(sheet_->printer(), u"BaseTrayPaper", &type));
    ASSERT_EQ(base.size(), 16u);
    EXPECT_EQ(base[0], 9u);
}

TEST_F(TrayPageSaveTest, WithoutPermissionEveryTrayControlIsDisabled) {
    sheet_->Check([](const SheetView& v) {
        for (int id = 1252; id <= 1279; ++id) {
            // Some numbers of the range may have no control on the page. GetDlgItem gives null for
            // those, and they are skipped.
            HWND control = GetDlgItem(v.Page(), id);
            if (control) {
                EXPECT_FALSE(IsWindowEnabled(control)) << id;
            }
        }
        EXPECT_FALSE(v.Enabled(kQuery));
    });
    // The missing permission is passed when the sheet is shown, so the checks above run on a page
    // that was opened without it.
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(DPS_NOPERMISSION), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(TrayPageSaveTest, TheViewDialogShowsDisabledAndItsOkCommits) {
    HMODULE controls = sheet_->core()->hCtlModule;
    // The steps for dialog 62 must be scripted before the check that opens it. DialogBoxParamW
    // does not return until the dialog ends, so nothing after that call could click its OK button.
    sheet_->ScriptDialog(62, {sheet_->CheckStep([](const SheetView& v) {
                                  EXPECT_EQ(v.Text(1252), u"2884");
                                  EXPECT_FALSE(v.Enabled(kAvailable));
                                  EXPECT_FALSE(v.Enabled(kTray1));
                                  EXPECT_TRUE(v.Enabled(IDOK));
                                  v.Working().pd.pdTotalMemory = 65536;
                              }),
                              winplat::step::Click(IDOK)});
    // DialogBoxParamW returns -1 when it fails, so starting from -1 makes a dialog that never ran
    // look like a failed one. The test expects 1, the result of leaving through OK.
    INT_PTR result = -1;
    sheet_->Check([&](const SheetView& v) {
        result = DialogBoxParamW(controls, MAKEINTRESOURCEW(62), v.Page(), OptionViewDlgProc,
                                 reinterpret_cast<LPARAM>(v.Context()));
        // The working value was written inside the dialog, so finding it in the committed settings
        // right after the call shows that OK of the dialog itself commits.
        EXPECT_EQ(v.Committed().pd.pdTotalMemory, 65536u);
    });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(sheet_->failures().empty());
}

}  // namespace
