// The Watermark page as a user drives it: the buttons the list allows,
// choosing, deleting and switching off a mark, and Apply.
#include <commctrl.h>
#include <compstui.h>

#include <cstring>

#include "support/ini_reader.h"
#include "support/model_records.h"
#include "watermark_fixture.h"
#include "winplat_test.h"

namespace {

using tqtest::SheetView;
using wmtest::ListEntry;

// Drives the page with scripted steps and checks its controls, the working record, the INI file
// and the recorded printer calls. A test writes the list and sets input_ first, then queues
// clicks, choices and Check lambdas on sheet_; Show() at the end runs them against a live sheet.
// Rows of list 860 are one higher than list indexes, because row 0 stands for no mark. What a
// queued lambda captures by reference must live until Show() returns.
class WatermarkPageTest : public wmtest::WatermarkSheetTest {};

// Names each mark after its list index, so a name tells which entries moved: once entry 3 is
// deleted, slot 3 holds Mark4.
std::vector<ListEntry> Marks(int n) {
    std::vector<ListEntry> list;
    for (int i = 0; i < n; ++i) list.push_back(wmtest::TextMark(u"Mark" + wmtest::Num(i)));
    return list;
}

// With 32 marks, 864 and 865 are disabled while 861 and 862 work on the chosen mark. One delete
// leaves 31 marks and none chosen, which turns both pairs round.
TEST_F(WatermarkPageTest, FullListDisablesNewMarksUntilOneIsDeleted) {
    wmtest::WriteList(Marks(32));
    Choose(3);
    sheet_->AnswerMessageBox(IDOK);  // the delete question
    sheet_->SwitchPage(kWaterPage).Check([](const SheetView& v) {
        EXPECT_EQ(v.ItemCount(860), 33) << "the no-mark row and 32 marks";
        EXPECT_EQ(v.Selection(860), 4);
        EXPECT_FALSE(v.Enabled(864));
        EXPECT_FALSE(v.Enabled(865));
        EXPECT_TRUE(v.Enabled(861));
        EXPECT_TRUE(v.Enabled(862));
    });
    sheet_->Click(861).Check([this](const SheetView& v) {
        EXPECT_EQ(C(v)->ucWatermarkCount, 31);
        EXPECT_EQ(Name(v, 3), u"Mark4");
        EXPECT_EQ(v.Working().pd.pdWatermarkOn, 0) << "the chosen mark is gone";
        EXPECT_EQ(v.Working().pd.pdWatermarkIndex, 0);
        EXPECT_EQ(v.Selection(860), 0);
        EXPECT_TRUE(v.Enabled(864));
        EXPECT_TRUE(v.Enabled(865));
        EXPECT_FALSE(v.Enabled(861));
        EXPECT_FALSE(v.Enabled(862));
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{kWaterPage}));
    });
    // The comma operator queues Cancel before Show() starts the sheet; in the other order the
    // sheet would start without the step that closes it.
    EXPECT_EQ((sheet_->Cancel(), Show()), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
    EXPECT_EQ(sheet_->messageBoxes()[0].text, u"3049");
}

TEST_F(WatermarkPageTest, RefusedDeleteKeepsTheMark) {
    wmtest::WriteList(Marks(3));
    Choose(1);
    sheet_->AnswerMessageBox(IDCANCEL);
    sheet_->SwitchPage(kWaterPage).Click(861).Check([](const SheetView& v) {
        EXPECT_EQ(C(v)->ucWatermarkCount, 3);
        EXPECT_EQ(v.Working().pd.pdWatermarkOn, 1);
        EXPECT_EQ(v.Selection(860), 2);
    });
    EXPECT_EQ((sheet_->Cancel(), Show()), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(WatermarkPageTest, ChoiceCopiesTheEntryIntoTheRecord) {
    // The values set here all differ from TextMark's defaults, so a field left out of the copy
    // fails a check below.
    ListEntry e = wmtest::TextMark(u"Second");
    e.style = 2;
    e.frame = 3;
    e.colour = 4;
    e.density = 128;
    e.size = 72;
    e.angle = 45;
    e.anchor = 3;
    e.x = -20;
    e.y = 15;
    e.gapX = 7;
    e.gapY = 9;
    e.tile = 1;
    e.pages = 3;
    wmtest::WriteList({wmtest::TextMark(u"First"), e});
    sheet_->SwitchPage(kWaterPage).ChooseData(860, 2).Check([](const SheetView& v) {
        const PRIVDEVMODE& pd = v.Working().pd;
        EXPECT_EQ(pd.pdWatermarkOn, 1);
        EXPECT_EQ(pd.pdWatermarkIndex, 1);
        EXPECT_EQ(pd.pdWatermarkStyle, 2);
        EXPECT_EQ(pd.pdWatermarkFrame, 3);
        EXPECT_EQ(pd.pdWatermarkColor, 4);
        EXPECT_EQ(pd.pdWatermarkDensity, 128);
        EXPECT_EQ(pd.pdWatermarkSize, 72);
        EXPECT_EQ(pd.pdWatermarkAngle, 45);
        EXPECT_EQ(pd.pdWatermarkPosition, 3);
        // The list holds offsets and gaps in millimetres, the record ten times that: -20 becomes
        // -200 and a gap of 7 becomes 70.
        EXPECT_EQ(pd.pdWatermarkX, -200) << "tenths of a millimetre";
        EXPECT_EQ(pd.pdWatermarkY, 150);
        EXPECT_EQ(pd.pdWatermarkGapX, 70);
        EXPECT_EQ(pd.pdWatermarkGapY, 90);
        EXPECT_EQ(pd.pdWatermarkTile, 1);
        EXPECT_EQ(pd.pdWatermarkPages, 3);
        EXPECT_TRUE(v.Enabled(862));
        EXPECT_TRUE(v.Enabled(861));
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{kWaterPage}));
    });
    // The first row and the defaults button switch the mark off.
    sheet_->ChooseData(860, 0).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdWatermarkOn, 0);
        EXPECT_FALSE(v.Enabled(862));
    });
    // Row 0 has just switched the mark off, so one is chosen again first; otherwise button 873
    // would have nothing to switch off.
    sheet_->ChooseData(860, 1).Click(873).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdWatermarkOn, 0);
        EXPECT_EQ(v.Working().pd.pdWatermarkIndex, 0);
        EXPECT_EQ(v.Selection(860), 0);
    });
    EXPECT_EQ((sheet_->Cancel(), Show()), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(WatermarkPageTest, RefusedChoiceSwitchesTheMarkOff) {
    // With an overlay on, the validator asks whether to drop it; no drops
    // the watermark instead.
    wmtest::WriteList(Marks(2));
    input_.pd.pdOverlayOn = 1;
    sheet_->AnswerMessageBox(IDCANCEL);
    sheet_->SwitchPage(kWaterPage).ChooseData(860, 2).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdWatermarkOn, 0);
        EXPECT_EQ(v.Working().pd.pdOverlayOn, 1);
        EXPECT_EQ(v.Selection(860), 0);
    });
    EXPECT_EQ((sheet_->Cancel(), Show()), CPSUI_CANCEL);
    // Exactly one question: falling back to row 0 after the refusal must not ask again.
    ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
    EXPECT_EQ(sheet_->messageBoxes()[0].text, u"3047");
}

TEST_F(WatermarkPageTest, ApplyPutsTheChosenMarkFirstAndWritesTheList) {
    // OK applies every page (the document sheet shows no Apply button).
    ListEntry third = wmtest::TextMark(u"Third", u"SECRET");
    third.x = -5;
    wmtest::WriteList({wmtest::TextMark(u"First"), wmtest::TextMark(u"Second"), third});
    // The count of printer DCs below must cover this sheet alone, so earlier calls are dropped
    // first.
    winplat::ResetPrintCalls();
    sheet_->AnswerMessageBox(IDOK);  // the whole sheet's check of the tray's feed
    sheet_->SwitchPage(kWaterPage).ChooseData(860, 3).Ok();
    EXPECT_EQ(Show(), CPSUI_OK);
    EXPECT_EQ(sheet_->output().pd.pdWatermarkOn, 1);
    // Row 3 is entry 2, but Apply moves that entry to the front, so the index must become 0 to go
    // on meaning the same mark.
    EXPECT_EQ(sheet_->output().pd.pdWatermarkIndex, 0);
    EXPECT_TRUE(sheet_->failures().empty());

    auto ini = tqtest::IniReader::ReadFile(wmtest::kIniPath);
    ASSERT_TRUE(ini.has_value());
    EXPECT_EQ(ini->Value(std::u16string(wmtest::Sections().wsNum), u"Num"), u"3");
    EXPECT_EQ(ini->Keys(std::u16string(wmtest::Sections().wsType)),
              (std::vector<std::u16string>{u"0", u"1", u"2"}));
    EXPECT_EQ(ini->Value(std::u16string(wmtest::Sections().wsType), u"0"),
              u"0,Third,SECRET,Arial,0,0,0,255,100,999,0,0,-5,0,0,0,0,0,1");
    // First and Second keep their order behind the chosen mark, so Second moves from key 1 to key
    // 2.
    EXPECT_EQ(ini->Value(std::u16string(wmtest::Sections().wsType), u"2"),
              u"0,Second,Second,Arial,0,0,0,255,100,999,0,0,0,0,0,0,0,0,1");

    // The form is recorded through the printer with the chosen mark's
    // settings.
    auto dcs = winplat::CreatedPrinterDcs();
    ASSERT_EQ(dcs.size(), 1u);
    EXPECT_EQ(dcs[0].device, sheet_->printerName());
    // The record arrives as raw bytes, so its size must match before the copy reads a whole
    // DRVDEVMODE from it.
    ASSERT_EQ(dcs[0].record.size(), sizeof(DRVDEVMODE));
    DRVDEVMODE given;
    std::memcpy(&given, dcs[0].record.data(), sizeof given);
    EXPECT_EQ(given.pd.pdOverlayOn, 1);
    EXPECT_EQ(given.pd.pdOverlayMode, DRVOVL_RECORD);
    EXPECT_EQ(given.pd.pdWatermarkOn, 1);
    EXPECT_EQ(given.pd.pdWatermarkIndex, 0);
}

TEST_F(WatermarkPageTest, ApplyWithoutAMarkRendersNoForm) {
    wmtest::WriteList(Marks(2));
    winplat::ResetPrintCalls();
    sheet_->AnswerMessageBox(IDOK);
    sheet_->SwitchPage(kWaterPage).Ok();
    EXPECT_EQ(Show(), CPSUI_OK);
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_TRUE(winplat::CreatedPrinterDcs().empty());
    auto ini = tqtest::IniReader::ReadFile(wmtest::kIniPath);
    ASSERT_TRUE(ini.has_value());
    // WriteList already stored 2 here, so this shows that Apply keeps the count.
    EXPECT_EQ(ini->Value(std::u16string(wmtest::Sections().wsNum), u"Num"), u"2");
}

// The rectangle is in screen coordinates, which is enough to compare two controls of one page. It
// stays all zeros if the call fails.
RECT PageRect(const SheetView& v, int id) {
    RECT r{};
    GetWindowRect(v.Control(id), &r);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WatermarkPageTest, ModelsArrangeThePage) {
    // The domestic A20 shows the list and buttons in the second layout; the
    // legacy background shows label 855 over the old picture.
    struct Case {
        int model;
        DWORD flags;
        bool secondLayout, legacy;
    } cases[] = {
        {MODEL_K10, 0, false, false},
        {MODEL_A20, 0, true, false},
        {MODEL_K10, MR_LEGACY, false, true},
    };
    for (const Case& k : cases) {
        // MODEL_K10 occurs twice, so the legacy flag is added as a last digit to tell the cases
        // apart in a failure.
        SCOPED_TRACE(k.model * 10 + k.legacy);
        auto record = tqtest::MakeModelRecord(k.model);
        record->model.mrWatermarkFlags = k.flags;
        UseRecord(record->model);
        wmtest::WriteList(Marks(2));
        std::vector<RECT> before;
        sheet_->SwitchPage(kWaterPage).Check([&](const SheetView& v) {
            // These controls stay hidden in each case but mark the places of the second layout,
            // seven ids up: there 860 must lie exactly on 867 and 865 on 872.
            for (int id = 867; id <= 872; ++id) EXPECT_FALSE(v.Visible(id)) << id;
            EXPECT_EQ(v.Visible(866), !k.secondLayout);
            // Comparing with the flag checks both directions: the text must be this one in the
            // second layout and a different one otherwise.
            EXPECT_EQ(v.Text(858) == u"2753", k.secondLayout);
            EXPECT_EQ(v.Text(859) == u"2754", k.secondLayout);
            EXPECT_EQ(SameRect(PageRect(v, 860), PageRect(v, 867)), k.secondLayout);
            EXPECT_EQ(SameRect(PageRect(v, 865), PageRect(v, 872)), k.secondLayout);
            EXPECT_EQ(v.Visible(855), k.legacy);
            EXPECT_EQ(v.Text(853) == u"oldBasicBack", k.legacy);
        });
        // Each case shows its own sheet within the iteration, so k is still alive when the queued
        // lambda reads it.
        sheet_->Cancel();
        EXPECT_EQ(Show(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

TEST_F(WatermarkPageTest, HelpOfThePage) {
    wmtest::WriteList(Marks(1));
    sheet_->SwitchPage(kWaterPage).Check([](const SheetView& v) {
        // The page's parent is the property sheet, which treats the message as a press of Help.
        // SendMessageW returns only after it is handled, so the help call comes before Cancel.
        SendMessageW(GetParent(v.Page()), PSM_PRESSBUTTON, PSBTN_HELP, 0);
    });
    EXPECT_EQ((sheet_->Cancel(), Show()), CPSUI_CANCEL);
    ASSERT_EQ(sheet_->helpCalls().size(), 1u);
    EXPECT_EQ(sheet_->helpCalls()[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(sheet_->helpCalls()[0].data, 1229u) << "this build's model";
}

}  // namespace
