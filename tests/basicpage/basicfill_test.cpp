// What the Basic page shows for each model and layout: which controls are
// shown, their captions, the option and settings-file buttons, and the
// source list's tray papers.
#include <gtest/gtest.h>

#include "basic_fixture.h"

namespace {

using tqtest::SheetView;

class BasicFillTest : public BasicFixture {
protected:
    // Check and Cancel only line up steps; they run inside ShowPages, which opens the sheet.
    // Lambdas that capture a test's locals by reference are therefore fine here, since ShowPages
    // returns before this method does. The model record must be set before the sheet opens, as the
    // page is filled from it.
    void ShowWith(const MODELREC& record, tqtest::SheetHarness::CheckFn check) {
        sheet_->UseModelRecord(record);
        sheet_->Check(std::move(check)).Cancel();
        EXPECT_EQ(sheet_->ShowPages({0}), CPSUI_CANCEL);
        ExpectNoFailures();
    }
};

// What differs between models: textField covers controls 129 and 130, optionView control 132,
// layoutReset control 135.
struct Expected {
    bool textField, optionView, layoutReset;
};

// Only K10 depends on the export variant: its option button is expected when exportModel is true
// and not otherwise, while K20 and K30 have it in both.
Expected ExpectedFor(int model, bool exportModel) {
    Expected e{};
    e.textField = model != MODEL_C10 && model != MODEL_A10;
    e.optionView = model == MODEL_K20 || model == MODEL_K30 || (model == MODEL_K10 && exportModel);
    e.layoutReset = model == MODEL_K30;
    return e;
}

TEST_F(BasicFillTest, ControlsShownByModel) {
    for (int model : tqtest::kAllModels) {
        if (model == MODEL_P90) continue;  // template 129, below
        for (bool exportModel : {false, true}) {
            // The same checks run for each model and variant, so the trace is what tells a
            // failure's model apart.
            SCOPED_TRACE(std::string(tqtest::ModelShortName(model)) +
                         (exportModel ? " export" : ""));
            MODELREC record = tqtest::MakeModelRecord(model, exportModel)->model;
            Expected e = ExpectedFor(model, exportModel);
            ShowWith(record, [&](const SheetView& v) {
                EXPECT_FALSE(v.Visible(103));  // no sub-sheet in this build's lists
                EXPECT_FALSE(v.Visible(106));
                EXPECT_EQ(v.Visible(129), e.textField);
                EXPECT_EQ(v.Visible(130), e.textField);
                // Control 131 must be both hidden and disabled, since a hidden control can still
                // be enabled.
                EXPECT_FALSE(v.Visible(131));
                EXPECT_FALSE(v.Enabled(131));
                EXPECT_EQ(v.Visible(132), e.optionView);
                EXPECT_EQ(v.Enabled(132), e.optionView);
                // The caption is compared only where the button is shown; it differs by variant,
                // 2114 for export and 2113 otherwise.
                if (e.optionView) {
                    EXPECT_EQ(v.Text(132), exportModel ? u"2114" : u"2113");
                }
                EXPECT_EQ(v.Visible(135), e.layoutReset);
                EXPECT_EQ(v.Text(110), u"2101");
                EXPECT_EQ(v.Text(116), u"2104");
                EXPECT_EQ(v.Text(113), u"Portrait");
                // The count comes from the record the open sheet really uses, so the check holds
                // for each model without a table of numbers.
                EXPECT_EQ(v.ItemCount(125), v.Context()->ucGlobals->pModelRec->mrMediaTypeCount);
            });
        }
    }
}

// P90's page (template 129): the About button, its own portrait caption.
TEST_F(BasicFillTest, P90ShowsAboutButton) {
    // The page has its own template, so it gets its own checks here instead of a row in
    // ExpectedFor.
    ShowWith(tqtest::MakeModelRecord(MODEL_P90)->model, [](const SheetView& v) {
        EXPECT_TRUE(v.Visible(133));
        EXPECT_TRUE(v.Enabled(133));
        EXPECT_EQ(v.Text(114), u"1060");
        EXPECT_FALSE(v.Visible(131));
        EXPECT_EQ(v.Text(113), u"Portrait");
    });
}

// Template 16 of this build, which lacks the older layout's own buttons
// and check boxes, under the older layout's rules.
TEST_F(BasicFillTest, LegacyLayoutByModel) {
    for (int model : tqtest::kAllModels) {
        if (model == MODEL_P90) continue;
        SCOPED_TRACE(tqtest::ModelShortName(model));
        MODELREC record = tqtest::MakeModelRecord(model)->model;
        // Only the flag is added to an otherwise normal record, so differences from
        // ControlsShownByModel, such as 2102 instead of 2101 in control 110, come from the layout
        // rules alone.
        record.mrBasicFlags |= MR_LEGACY;
        // Under these rules controls 129 and 130 are expected on the three K models alone, a
        // narrower rule than ExpectedFor's, which leaves out just C10 and A10.
        bool oxbrin = model == MODEL_K10 || model == MODEL_K20 || model == MODEL_K30;
        ShowWith(record, [&](const SheetView& v) {
            EXPECT_EQ(v.Text(110), u"2102");
            EXPECT_EQ(v.Text(116), u"2116");
            EXPECT_TRUE(v.Visible(106));
            EXPECT_EQ(v.Text(104), u"oldBasicBack");
            EXPECT_EQ(v.Visible(129), oxbrin);
            EXPECT_EQ(v.Visible(130), oxbrin);
            // The older layout names the orientation by its feed edge.
            EXPECT_EQ(v.Text(113), u"LngEdg");
            // The expected digit is made by adding the copy count to '0', so 3 copies give "3";
            // this works for counts up to 9.
            EXPECT_EQ(v.Text(117),
                      std::u16string(u"") + static_cast<char16_t>(u'0' + v.Working().dm.dmCopies));
        });
    }
}

TEST_F(BasicFillTest, K30ExchangesSettingsFileAndLayoutButtons) {
    // K20 supplies the normal positions, kept outside the lambdas so that the second sheet can be
    // compared with the first. GetWindowRect gives screen coordinates, so the comparison also
    // relies on both sheets opening at the same place. Button 135 is hidden on K20 but still has a
    // rectangle to measure.
    RECT file16{}, reset16{};
    ShowWith(tqtest::MakeModelRecord(MODEL_K20)->model, [&](const SheetView& v) {
        GetWindowRect(v.Control(134), &file16);
        GetWindowRect(v.Control(135), &reset16);
        EXPECT_FALSE(v.Visible(135));
    });
    ShowWith(tqtest::MakeModelRecord(MODEL_K30)->model, [&](const SheetView& v) {
        RECT file{}, reset{};
        GetWindowRect(v.Control(134), &file);
        GetWindowRect(v.Control(135), &reset);
        // Only the top left corners are exchanged: the settings-file button stands where 135 was,
        // and 135 where the settings-file button was.
        EXPECT_EQ(file.left, reset16.left);
        EXPECT_EQ(file.top, reset16.top);
        EXPECT_EQ(reset.left, file16.left);
        EXPECT_EQ(reset.top, file16.top);
        // Each keeps its size.
        EXPECT_EQ(file.right - file.left, file16.right - file16.left);
        EXPECT_EQ(reset.right - reset.left, reset16.right - reset16.left);
        EXPECT_TRUE(v.Visible(135));
    });
}

// On the oxbrin models the source list names the paper each tray holds.
TEST_F(BasicFillTest, SourceListShowsTrayPapers) {
    // Both fields go into the working record before the page is refilled, because the list's texts
    // are built from the tray's paper at that time.
    SetWorking([](DRVDEVMODE& r) {
        r.pd.pdBaseTrayPaper[0] = 9;  // A4, name 904
        r.dm.dmDefaultSource = 257;
    });
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.SelectionData(123), 257);
        std::u16string text = v.Text(123);
        // Only the end of the text is compared: "1604" followed by the paper's name "904". The
        // length is asserted first because size() - 7 would wrap around on a shorter text.
        ASSERT_GE(text.size(), 7u);
        EXPECT_EQ(text.substr(text.size() - 7), u"1604904");
    });
    // A source that no bin has must be corrected in the working record too, not just in the list:
    // 999 becomes 7.
    SetWorking([](DRVDEVMODE& r) { r.dm.dmDefaultSource = 999; });
    sheet_->Check([](const SheetView& v) {
        // No bin matches: automatic, the first item chosen.
        EXPECT_EQ(v.Working().dm.dmDefaultSource, 7);
        EXPECT_EQ(v.Selection(123), 0);
    });
    sheet_->Cancel();
    // Two pages are needed, since SetWorking switches to page 1 and back to refill the Basic page.
    EXPECT_EQ(sheet_->ShowPages({0, 1}), CPSUI_CANCEL);
    ExpectNoFailures();
}

// The postcard margins bit follows the paper on K10.
TEST_F(BasicFillTest, PostcardMarginsFollowThePaper) {
    // The answer is lined up before the steps, so that a message box raised while they run finds a
    // reply.
    sheet_->AnswerMessageBox(IDOK);
    sheet_->ChooseData(111, 43).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().dm.dmPaperSize, 43);
        EXPECT_TRUE(v.Working().pd.pdPaperBits & 0x80);
    });
    // Going back to paper 9 checks that the bit is cleared again and not merely set once.
    sheet_->ChooseData(111, 9).Check(
        [](const SheetView& v) { EXPECT_FALSE(v.Working().pd.pdPaperBits & 0x80); });
    sheet_->Cancel();
    EXPECT_EQ(sheet_->ShowPages({0}), CPSUI_CANCEL);
}

}  // namespace

namespace {

using tqtest::SheetView;

class BasicSubSheetTest : public BasicFixture {};

// A model with a Basic sub-sheet shows button 103, which opens the
// sub-sheet on a snapshot level of its own.
TEST_F(BasicSubSheetTest, ButtonOpensTheSubSheetOnItsOwnLevel) {
    // Starts from the harness's current model and gives it a sub-sheet list of one entry, which is
    // what makes button 103 appear; ControlsShownByModel expects it hidden without such a list.
    MODELREC record = *sheet_->model();
    record.mrBasicPageCount = 1;
    record.mrBasicPages[0] = 1;
    record.mrBasicStartPage = 0;
    sheet_->UseModelRecord(record);
    sheet_->AnswerMessageBox(IDOK);  // the sub-sheet's OK asks the tray question (3105)
    // Static because the callback below captures nothing yet has to write it. The start value -1
    // means the callback never ran, and -2 that the page had no context, so a failure shows which
    // step went wrong.
    static int levelInside = -1;
    // The script has to be in place before button 103 is clicked, as the sub-sheet is modal and
    // the outer steps wait until it closes. It reads the level first and then presses OK, which
    // ends the sub-sheet.
    winplat::ScriptModal({nullptr,
                          0,
                          u"",
                          u"1903",
                          {winplat::step::Call(
                               [](HWND sheet, void*) {
                                   HWND page = CurrentPage(sheet);
                                   auto* c = reinterpret_cast<PUICONTEXT>(
                                       GetWindowLongPtrW(page, DWLP_USER));
                                   levelInside = c ? c->ucStackTop : -2;
                               },
                               nullptr),
                           winplat::step::Click(IDOK)}});
    // Level 0 after the click shows that closing the sub-sheet with OK dropped its level again.
    sheet_
        ->Check([](const SheetView& v) {
            EXPECT_TRUE(v.Visible(103));
            EXPECT_TRUE(v.Enabled(103));
        })
        .Click(103)
        .Check([](const SheetView& v) { EXPECT_EQ(v.Context()->ucStackTop, 0); });
    sheet_->Cancel();
    EXPECT_EQ(sheet_->ShowPages({0}), CPSUI_CANCEL);
    ExpectNoFailures();
    // Tested last, since the value is written only while ShowPages runs; 1 is one level above the
    // outer sheet's 0.
    EXPECT_EQ(levelInside, 1);
}

}  // namespace
