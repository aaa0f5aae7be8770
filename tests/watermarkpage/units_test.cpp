// The alternate edit dialogs (templates 69 and 70, bit 0 of the record's
// watermark flags): offsets and tile gaps in spin boxes in millimetres or
// tenths of an inch, the unit switch and the preview's drag.
#include <compstui.h>

#include "ctlproto.h"
#include "support/model_records.h"
#include "waterpage.h"
#include "watermark_fixture.h"

namespace {

using tqtest::SheetView;
using wmtest::ListEntry;
namespace step = winplat::step;

// Checks how the edit dialog converts between the stored millimetres and the unit shown. A test
// writes a list, scripts the steps for template 69 with ScriptDialog and then calls EditFirst,
// which queues the click that opens the dialog; Show() runs it all. The script has to be in place
// before Show(). The spin boxes count whole millimetres or tenths of an inch, while the entry
// reached through Work() stays in millimetres, so the checks compare both.
class UnitsTest : public wmtest::WatermarkSheetTest {
protected:
    void SetUp() override {
        wmtest::WatermarkSheetTest::SetUp();
        UseAlternate(*sheet_->model());
    }
    // Takes the record by value and only adds bit 0, so the caller's copy and the other flags are
    // kept. UseRecord also resets input_, so Choose must come after this call.
    void UseAlternate(MODELREC record) {
        record.mrWatermarkFlags |= 1;
        UseRecord(record);
    }
    // Opens the first mark's edit dialog, in inches when asked.
    void EditFirst(bool inch) {
        // Button 862 is enabled only while a mark is chosen, so the input record must name one
        // before the sheet opens.
        Choose(0);
        sheet_->SwitchPage(kWaterPage).Check([inch](const SheetView& v) {
            // Changes the unit bit alone, in the live working record, and does so before the click
            // on 862 so that the dialog starts in this unit.
            BYTE& flags = v.Working().pd.pdUnitFlags;
            flags = static_cast<BYTE>(inch ? flags | WM_UNIT_INCH : flags & ~WM_UNIT_INCH);
        });
        sheet_->Click(862).Cancel();
    }
    static PWATERMARKREC Work(const SheetView& v) { return v.Context()->ucEditWatermark; }
    static UINT Checked(const SheetView& v, int id) { return v.CheckState(id); }
};

ListEntry Placed(LONG x, LONG y) {
    ListEntry e = wmtest::TextMark(u"Mark");
    e.x = x;
    e.y = y;
    return e;
}

TEST_F(UnitsTest, SwitchShowsTheValuesInTheOtherUnit) {
    wmtest::WriteList({Placed(20, -10)});
    // Used before the switch to inches and again after the switch back, so the rounding to 0.8 and
    // -0.4 must not have altered 20 and -10.
    auto inMm = [](const SheetView& v) {
        EXPECT_EQ(v.CheckState(1052), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(v.CheckState(1053), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(v.Value(1056), 20);
        EXPECT_EQ(v.Value(1060), -10);
        EXPECT_EQ(v.Text(1055), u"20");
        EXPECT_EQ(v.Text(1059), u"-10");
        EXPECT_EQ(v.Text(1061), u"2794:-482,482");
        EXPECT_EQ(v.Text(1057), u"2794:-482,482");
        EXPECT_EQ(Work(v)->wrPosX, 20);
        EXPECT_EQ(Work(v)->wrPosY, -10);
    };
    sheet_->ScriptDialog(
        69, {sheet_->CheckStep(inMm), step::Click(1053), sheet_->CheckStep([](const SheetView& v) {
                 EXPECT_EQ(v.CheckState(1053), static_cast<UINT>(BST_CHECKED));
                 EXPECT_NE(v.Working().pd.pdUnitFlags & WM_UNIT_INCH, 0);
                 // 20 mm = 0.79 inch, shown rounded up as 0.8; -10 mm as -0.4.
                 EXPECT_EQ(v.Value(1056), 8);
                 EXPECT_EQ(v.Value(1060), -4);
                 EXPECT_EQ(v.Text(1055), u"0.8");
                 EXPECT_EQ(v.Text(1059), u"-0.4");
                 // Each inch limit is given as a whole part and a tenths digit, so this reads
                 // -19.0 to 19.0; 482 mm is 18.98 inch.
                 EXPECT_EQ(v.Text(1061), u"2795:-19,0,19,0");
                 EXPECT_EQ(Work(v)->wrPosX, 20) << "stored in mm";
                 EXPECT_EQ(Work(v)->wrPosY, -10);
             }),
             step::Click(1052), sheet_->CheckStep(inMm), step::Click(IDCANCEL)});
    EditFirst(false);
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(UnitsTest, K30RefusesAUnitWhoseLimitsTheValuesLeave) {
    auto record = tqtest::MakeModelRecord(MODEL_K30);
    // Narrows the offsets to -10 to 10 mm, so the stored x of 20 lies outside the limits and the
    // switch to inches is refused.
    record->model.mrWmTextPosMm[0] = record->model.mrWmTextPosMm[1] = 10;
    record->model.mrWmTextPosMm[2] = record->model.mrWmTextPosMm[3] = -10;
    UseAlternate(record->model);
    wmtest::WriteList({Placed(20, 0)});
    sheet_->AnswerMessageBox(IDOK);
    sheet_->ScriptDialog(69, {step::Click(1053), sheet_->CheckStep([](const SheetView& v) {
                                  EXPECT_EQ(v.CheckState(1052), static_cast<UINT>(BST_CHECKED));
                                  EXPECT_EQ(v.CheckState(1053), static_cast<UINT>(BST_UNCHECKED));
                                  EXPECT_EQ(v.Working().pd.pdUnitFlags & WM_UNIT_INCH, 0);
                                  EXPECT_EQ(GetFocus(), v.Control(1053));
                                  EXPECT_EQ(Work(v)->wrPosX, 20);
                                  EXPECT_EQ(v.Text(1046), u"2772");
                              }),
                              step::Click(IDCANCEL)});
    EditFirst(false);
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
    // Only the start is compared, because more text follows the message number.
    EXPECT_EQ(sheet_->messageBoxes()[0].text.substr(0, 5), u"3198:");
}

TEST_F(UnitsTest, InchGapAtItsMaximumIsCappedAtTheMillimetreMaximum) {
    // Gaps 0 to 4.0 inch or 0 to 100 mm: 4.0 inch (101.6 mm) is stored as
    // 100 mm, 3.9 inch as 99 mm, 2.0 inch as 50 mm.
    ListEntry tiled = wmtest::TextMark(u"Tiled");
    // For a tiled mark the same two boxes edit the gaps instead of the offsets.
    tiled.tile = 1;
    wmtest::WriteList({tiled});
    sheet_->ScriptDialog(
        69,
        {sheet_->CheckStep([](const SheetView& v) { EXPECT_EQ(v.Text(1061), u"2795:0,0,4,0"); }),
         step::SetText(1059, u"4.0"), step::SetText(1055, u"2.0"),
         sheet_->CheckStep([](const SheetView& v) {
             // The conversion drops the fraction before the cap applies: 4.0 inch gives 101,
             // capped to 100, and 2.0 inch is 50.8 mm but is stored as 50.
             EXPECT_EQ(Work(v)->wrTileGapY, 100);
             EXPECT_EQ(Work(v)->wrTileGapX, 50);
             // The box keeps the 4.0 that was typed; converting the stored 100 mm back would give
             // 3.9.
             EXPECT_EQ(v.Value(1060), 40);
             EXPECT_EQ(Work(v)->wrPosX, 0) << "offsets stay 0 while tiled";
         }),
         step::SetText(1059, u"3.9"),
         sheet_->CheckStep([](const SheetView& v) { EXPECT_EQ(Work(v)->wrTileGapY, 99); }),
         step::Click(IDOK)});
    EditFirst(true);
    EXPECT_EQ(Show(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(UnitsTest, DragInThePreviewShowsInBothUnits) {
    struct Case {
        bool inch;
        LONG shownX, shownY;
        std::u16string textX, textY;
    } cases[] = {
        {false, 30, -12, u"30", u"-12"},
        {true, 12, -5, u"1.2", u"-0.5"},  // 30 mm = 1.18 inch; -12 mm = -0.47
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.inch);
        // Each case starts again from offsets of 0, so the numbers checked can only come from the
        // simulated drag.
        wmtest::WriteList({Placed(0, 0)});
        sheet_->ScriptDialog(
            69, {step::Call(
                     [](HWND dialog, void*) {
                         auto* c =
                             reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(dialog, DWLP_USER));
                         // What the preview's drag leaves in the edited entry.
                         c->ucEditWatermark->wrPosX = 30;
                         c->ucEditWatermark->wrPosY = -12;
                         c->ucEditWatermark->wrSize = 55;
                         // The entry is filled in before this message announces the move. Being
                         // posted, it is handled by the dialog's message loop after this step
                         // returns.
                         PostMessageW(dialog, ZCN_WATERMARKMOVED, 1023, 0);
                     },
                     nullptr),
                 sheet_->CheckStep([&](const SheetView& v) {
                     EXPECT_EQ(v.Value(1056), k.shownX);
                     EXPECT_EQ(v.Value(1060), k.shownY);
                     EXPECT_EQ(v.Text(1055), k.textX);
                     EXPECT_EQ(v.Text(1059), k.textY);
                     // The size has no unit, so it must read 55 in both cases.
                     EXPECT_EQ(v.Value(1042), 55);
                     EXPECT_EQ(Work(v)->wrPosX, 30) << "the shown text changes nothing";
                     EXPECT_EQ(Work(v)->wrPosY, -12);
                 }),
                 step::Click(IDCANCEL)});
        EditFirst(k.inch);
        EXPECT_EQ(Show(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

}  // namespace
