// The Basic page driven as a user does: lists, radios, pictures, copies,
// page switches and OK, judged by the record copied out, the working
// record and what the controls show.
#include <gtest/gtest.h>
#include <prsht.h>

#include <string>

#include "basic_fixture.h"
#include "paper.h"

namespace {

using tqtest::SheetView;

// Steps and Check lambdas are lined up on sheet_ and run later, inside ShowPages or
// OkAnsweringTrays, which return the sheet's result. Answers to message boxes and scripts for
// nested dialogs must therefore be registered before the sheet runs into them. The Check lambdas
// read the working record and the controls while the sheet is open, and output() is read after OK
// has closed it. Tests that end with Cancel judge the page by its working record alone.
class BasicPageTest : public BasicFixture {};

TEST_F(BasicPageTest, CopiesTypedAndSteppedReachTheRecord) {
    // The field is emptied first so that the typed 3 stands alone instead of joining the number
    // already there. The click on radio 114 takes the focus away from the field.
    sheet_->SetText(117, u"").Type(117, u"3").Click(114).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().dm.dmCopies, 3);  // taken when the field lost the focus
        EXPECT_EQ(v.Value(118), 3);
    });
    // Two steps up from 3 give 5, and here text and record follow without a loss of focus.
    sheet_->Spin(118, 2).Check([](const SheetView& v) {
        EXPECT_EQ(v.Text(117), u"5");
        EXPECT_EQ(v.Working().dm.dmCopies, 5);
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0}));
    });
    EXPECT_EQ(OkAnsweringTrays(), CPSUI_OK);
    ExpectNoFailures();
    EXPECT_EQ(sheet_->output().dm.dmCopies, 5);
}

TEST_F(BasicPageTest, ZeroCopiesKeepThePageButReachTheRecord) {
    sheet_->AnswerMessageBox(IDOK);  // the copies range notice
    // The refused switch leaves the sheet on page 0, yet the working record already holds the 0:
    // the notice does not roll the value back.
    sheet_->SetText(117, u"0").SwitchPage(1).Check([](const SheetView& v) {
        EXPECT_EQ(v.PageIndex(), 0);
        EXPECT_EQ(v.Working().dm.dmCopies, 0);
    });
    // The working record still holds 0 here, so a value in range replaces it before OK.
    sheet_->SetText(117, u"2");
    sheet_->AnswerMessageBox(IDOK);
    EXPECT_EQ(sheet_->Ok().ShowPages({0, 1}), CPSUI_OK);
    ExpectNoFailures();
    ASSERT_FALSE(sheet_->messageBoxes().empty());
    // Just the leading number of the first box is compared; a second answer was queued for a box
    // that may follow on OK.
    EXPECT_EQ(sheet_->messageBoxes().front().text.substr(0, 5), u"3037:");
    EXPECT_EQ(sheet_->output().dm.dmCopies, 2);
}

TEST_F(BasicPageTest, PaperSourceMediaAndColourChosen) {
    // ChooseData picks by item data, not by list position, so 11 is the paper size itself and the
    // test does not depend on the order of the list.
    sheet_->ChooseData(111, 11).ChooseData(125, 1).Click(128).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().dm.dmPaperSize, 11);
        EXPECT_EQ(v.SelectionData(111), 11);
        EXPECT_EQ(v.Working().dm.dmColor, DMCOLOR_MONOCHROME);
        EXPECT_EQ(v.CheckState(128), UINT{BST_CHECKED});
        // The user size follows the paper.
        EXPECT_EQ(v.Context()->ucExtRec->uxUserPaperLength, v.Working().dm.dmPaperLength);
        EXPECT_EQ(v.Context()->ucExtRec->uxUserPaperWidth, v.Working().dm.dmPaperWidth);
    });
    EXPECT_EQ(OkAnsweringTrays(), CPSUI_OK);
    ExpectNoFailures();
    EXPECT_EQ(sheet_->output().dm.dmPaperSize, 11);
    EXPECT_EQ(sheet_->output().dm.dmColor, DMCOLOR_MONOCHROME);
}

TEST_F(BasicPageTest, OrientationByRadioAndPicture) {
    sheet_->Click(115).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().dm.dmOrientation, DMORIENT_LANDSCAPE);
        EXPECT_EQ(v.CheckState(115), UINT{BST_CHECKED});
        EXPECT_EQ(v.Text(113), u"Landscape");
    });
    // The picture works as a toggle: landscape from the radio turns into portrait, and radio 114
    // follows.
    sheet_->Click(113).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().dm.dmOrientation, DMORIENT_PORTRAIT);
        EXPECT_EQ(v.CheckState(114), UINT{BST_CHECKED});
        EXPECT_EQ(v.Text(113), u"Portrait");
    });
    // One more toggle goes back to landscape, so the record copied out differs from the portrait
    // just checked.
    sheet_->Click(113);
    EXPECT_EQ(OkAnsweringTrays(), CPSUI_OK);
    ExpectNoFailures();
    EXPECT_EQ(sheet_->output().dm.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(BasicPageTest, UserSizeChosenThenCancelled) {
    UseUserSizeModel();
    // Filled when the first Check runs and compared in the second. Both lambdas hold references,
    // so the variables must live until ShowPages has returned.
    SHORT length = 0, width = 0;
    sheet_->Check([&](const SheetView& v) {
        length = v.Working().dm.dmPaperLength;
        width = v.Working().dm.dmPaperWidth;
    });
    sheet_->AnswerMessageBox(IDOK);  // the user size's paper question
    sheet_->ScriptDialog(18, {winplat::step::Click(IDCANCEL)});
    sheet_->ChooseData(111, 256).Check([&](const SheetView& v) {
        EXPECT_EQ(v.Working().dm.dmPaperLength, length);
        EXPECT_EQ(v.Working().dm.dmPaperWidth, width);
        // After the cancelled dialog the list must show the record's paper again, not stay on the
        // 256 that was picked.
        EXPECT_EQ(v.SelectionData(111), v.Working().dm.dmPaperSize);
        EXPECT_EQ(v.Context()->ucStackTop, 0);
    });
    sheet_->Cancel();
    EXPECT_EQ(sheet_->ShowPages({0}), CPSUI_CANCEL);
    ExpectNoFailures();
}

TEST_F(BasicPageTest, UserSizeChosenAndConfirmed) {
    UseUserSizeModel();
    sheet_->AnswerMessageBox(IDOK);  // the user size's paper question
    // 253 selects the millimetre display, so the texts are millimetres while the record counts
    // tenths: 200.0 becomes 2000 and 150.0 becomes 1500. The click must come before the texts for
    // them to be read that way.
    sheet_->ScriptDialog(18, {winplat::step::Click(253), winplat::step::SetText(257, u"200.0"),
                              winplat::step::SetText(262, u"150.0"), winplat::step::Click(IDOK)});
    sheet_->ChooseData(111, 256).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().dm.dmPaperSize, 256);
        EXPECT_EQ(v.SelectionData(111), 256);
        EXPECT_EQ(v.Text(111).substr(v.Text(111).size() - 10), u"UnknownEdg");
    });
    EXPECT_EQ(OkAnsweringTrays(), CPSUI_OK);
    ExpectNoFailures();
    EXPECT_EQ(sheet_->output().dm.dmPaperSize, 256);
    EXPECT_EQ(sheet_->output().dm.dmPaperLength, 2000);
    EXPECT_EQ(sheet_->output().dm.dmPaperWidth, 1500);
}

TEST_F(BasicPageTest, FinisherDropsPaper257) {
    // The record holds paper 257 together with option bit 0x20, and the checks expect paper 8 in
    // its place, in the list as well as in the record.
    SetWorking([](DRVDEVMODE& r) {
        r.pd.pdOutputOption |= 0x20;
        r.dm.dmPaperSize = 257;
    });
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.SelectionData(111), 8);
        EXPECT_EQ(v.Working().dm.dmPaperSize, 8);
        HWND list = v.Control(111);
        int count = v.ItemCount(111);
        // The list is one entry short of the model's paper count, and the loop below shows that
        // the absent entry is 257. Together they prove that no other paper was dropped.
        EXPECT_EQ(count + 1, v.Context()->ucGlobals->pModelRec->mrPaperCount);
        for (int i = 0; i < count; ++i)
            EXPECT_NE(SendMessageW(list, CB_GETITEMDATA, i, 0), 257) << i;
    });
    sheet_->Cancel();
    EXPECT_EQ(sheet_->ShowPages({0, 1}), CPSUI_CANCEL);
    ExpectNoFailures();
}

// The text field keeps up to 8 characters; the leave check refuses others
// than letters and digits.
TEST_F(BasicPageTest, TextFieldReachesTheRecord) {
    sheet_->SetText(130, u"AB12").Check([](const SheetView& v) {
        EXPECT_EQ(std::u16string(v.Working().pd.pdBasicText), u"AB12");
    });
    EXPECT_EQ(OkAnsweringTrays(), CPSUI_OK);
    ExpectNoFailures();
    EXPECT_EQ(std::u16string(sheet_->output().pd.pdBasicText), u"AB12");
}

TEST_F(BasicPageTest, DefaultsButtonRestoresThePage) {
    // Orientation and colour are first moved off their defaults, since otherwise button 138 would
    // have nothing to restore.
    sheet_->Click(115).Click(128).Click(138).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().dm.dmOrientation, DMORIENT_PORTRAIT);
        EXPECT_EQ(v.Working().dm.dmColor, DMCOLOR_COLOR);
        EXPECT_EQ(v.CheckState(127), UINT{BST_CHECKED});
    });
    sheet_->Cancel();
    EXPECT_EQ(sheet_->ShowPages({0}), CPSUI_CANCEL);
    ExpectNoFailures();
}

// The feed edge kept for the fold finishing at Apply, judged by the rules'
// own feed code of the paper the finishing folds.
TEST_F(BasicPageTest, ApplyKeepsTheFeedEdgeOfFoldFinishing) {
    struct Case {
        BYTE kind;
        BYTE posterMode;
    } cases[] = {{0, 0}, {6, 0}, {6, 1}};
    for (const Case& k : cases) {
        // Check serves as a writer here, putting the values straight into the working record.
        // Setting the three fields in each pass keeps a case from inheriting values of the one
        // before.
        sheet_->Check([&](const SheetView& v) {
            v.Working().pd.pdFinishKind = k.kind;
            v.Working().pd.pdPosterMode = k.posterMode;
            v.Working().pd.pdPosterPaper = 8;
        });
        ASSERT_EQ(OkAnsweringTrays(), CPSUI_OK);
        ExpectNoFailures();
        const DRVDEVMODE& out = sheet_->output();
        // A kind other than 6 must give 2. Kind 6 takes the feed code of the poster paper 8 in
        // poster mode, and of the output paper without it.
        BYTE expected = 2;
        if (k.kind == 6)
            expected = static_cast<BYTE>(
                DmGetFeedCode(sheet_->core(), &out, k.posterMode ? 8 : out.pd.pdOutputPaper));
        EXPECT_EQ(out.pd.pdFeedEdgeCache, expected) << int(k.kind) << " " << int(k.posterMode);
    }
}

}  // namespace
