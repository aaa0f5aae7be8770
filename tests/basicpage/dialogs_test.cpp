// The paper, user-size and paper-orientation dialogs opened from the Basic
// page, on their snapshot levels; the inch clamp against the 0.2 mm steps
// it stands for.
#include <gtest/gtest.h>

#include "basic.h"
#include "basic_fixture.h"
#include "conflicts.h"
#include "ctlproto.h"
#include "pageprocs.h"

namespace {

using tqtest::SheetView;
using winplat::ModalStep;
namespace step = winplat::step;

// The tests open templates 17, 18 and 41 by steps and drive them with scripts that must be
// registered before the sheet runs, which happens in Close. A dialog normally edits a level of its
// own: ucStackTop counts the open levels, ucDevMode is the current one, and ucDevModeStack[0] is
// the page's while a dialog is above it. OK carries a level down to the one below and Cancel drops
// it, so the checks compare both sides of that step. The user size lives apart from the levels'
// records, in ucExtRec, and the clamp tests work on it directly.
class PaperDialogsTest : public BasicFixture {
protected:
    // Steps of the Basic page that open the paper dialog (its button 119,
    // which only the older template shows).
    void OpenPaperDialog() { sheet_->Step(step::Call(SendCommand, &kPaperButton)); }
    // Static because the step gets its address and reads it when the sheet runs, after
    // OpenPaperDialog has returned.
    static inline WPARAM kPaperButton = 119;
    // The paper-orientation dialog over the current page, as the Etc page
    // opens it.
    static void OpenOrientDialog(HWND sheet, void*) {
        // The dialog gets the page as its parent and the context that the page keeps in DWLP_USER,
        // so both share one stack of levels.
        HWND page = CurrentPage(sheet);
        auto* c = reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(page, DWLP_USER));
        // This call returns after the dialog has closed, so the script for template 41 must
        // already be registered when the step runs.
        DialogBoxParamW(c->ucGlobals->hCtlModule, MAKEINTRESOURCEW(41), page, PaperOrientDlgProc,
                        reinterpret_cast<LPARAM>(c));
    }
    // Cancel is lined up as the last step, then ShowPages runs what was queued. Code after Close
    // can therefore rely on the earlier checks having run.
    LONG Close() {
        sheet_->Cancel();
        return sheet_->ShowPages({0});
    }
};

// The clamp as its 0.2 mm steps: lower while the inch value is above the
// maximum, raise while it is below the minimum.
LONG SteppedClamp(LONG v, LONG minIn, LONG maxIn) {
    while (TenthMmToHundredthInch(v) > maxIn) v -= 2;
    while (TenthMmToHundredthInch(v) < minIn) v += 2;
    // Steps of 2 keep the parity of the size. With a maximum of 1700, 4319 converts to 1701, so
    // one step gives 4317, which converts to 1700 and stays. The walk suits sizes near the limits;
    // far-out ones would take too many rounds.
    return v;
}

// The cases pin rounding away from zero towards inches: 4319 / 2.54 is 1700.39 and gives 1701, 1
// gives 1 rather than 0, and -4319 gives -1701. On the way back 1169 * 2.54 is 2969.26 and gives
// 2969.
TEST(UserSizeUnits, ConversionsRoundAsTheDisplayDoes) {
    struct Case {
        LONG tenthMm, hundredthInch;
    } cases[] = {{4318, 1700}, {4319, 1701}, {0, 0}, {1, 1}, {254, 100}, {-4319, -1701}};
    for (const Case& k : cases) EXPECT_EQ(TenthMmToHundredthInch(k.tenthMm), k.hundredthInch);
    EXPECT_EQ(HundredthInchToTenthMm(1700), 4318);
    EXPECT_EQ(HundredthInchToTenthMm(1169), 2969);
    EXPECT_EQ(HundredthInchToTenthMm(-100), -254);
}

TEST_F(PaperDialogsTest, ClampMatchesTheStepsAndKeepsValidSizes) {
    struct Case {
        int model;
        DWORD options;
        LONG length, width;
    } cases[] = {
        {MODEL_K10, 0x200, 4572, 3048},  // the largest size the output unit takes stays
        {MODEL_K10, 0x20, 4319, 2971},  {MODEL_K10, 0, 4319, 900}, {MODEL_K20, 0x200, 4573, 1000},
        {MODEL_K30, 0x20, 4319, 2971},  {MODEL_K10, 0, 1400, 800}, {MODEL_K10, 0, 4330, 3000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(tqtest::ModelShortName(k.model)) + " " + std::to_string(k.length));
        sheet_->UseModel(k.model);
        sheet_->Check([&](const SheetView& v) {
            PUICONTEXT c = v.Context();
            // Written before UserSizeLimits is called, because the limits depend on the output
            // options.
            c->ucDevMode->pd.pdOutputOption = k.options;
            USERLIMITS l = UserSizeLimits(c);
            // ClampUserSize takes no size; it changes these two fields in place. The expected
            // values are therefore stepped from the case's own numbers.
            c->ucExtRec->uxUserPaperLength = k.length;
            c->ucExtRec->uxUserPaperWidth = k.width;
            ClampUserSize(c);
            EXPECT_EQ(c->ucExtRec->uxUserPaperLength,
                      SteppedClamp(k.length, l.minLengthIn, l.maxLengthIn));
            EXPECT_EQ(c->ucExtRec->uxUserPaperWidth,
                      SteppedClamp(k.width, l.minWidthIn, l.maxWidthIn));
            // A size the check accepts is never changed.
            if (CheckUserPaperSize(nullptr, c, k.length, k.width)) {
                EXPECT_EQ(c->ucExtRec->uxUserPaperLength, k.length);
                EXPECT_EQ(c->ucExtRec->uxUserPaperWidth, k.width);
            }
        });
        // The Check above has only been lined up and runs inside Close, so this answer is still in
        // time for a box it raises.
        sheet_->AnswerMessageBox(IDOK);  // the check's range notice where it refuses
        Close();
        // Boxes recorded for this case must not carry over into the next one.
        winplat::ClearMessageBoxCalls();
    }
}

// Far-out stored sizes end at once: the nearest size of the same parity
// within the limits.
TEST_F(PaperDialogsTest, ClampOfFarOutSizesIsClosedForm) {
    sheet_->Check([](const SheetView& v) {
        PUICONTEXT c = v.Context();
        USERLIMITS l = UserSizeLimits(c);
        // Stepping down from 0x7FFFFFFF by 2 would take about a billion rounds. The three values
        // cover both signs and both parities.
        for (LONG far : {LONG{0x7FFFFFFF}, LONG{-0x7FFFFFFF - 1}, LONG{2000000001}}) {
            c->ucExtRec->uxUserPaperLength = far;
            c->ucExtRec->uxUserPaperWidth = far;
            ClampUserSize(c);
            LONG length = c->ucExtRec->uxUserPaperLength;
            EXPECT_GE(TenthMmToHundredthInch(length), l.minLengthIn) << far;
            EXPECT_LE(TenthMmToHundredthInch(length), l.maxLengthIn) << far;
            // The difference is taken in long long because the lowest LONG minus a positive length
            // does not fit a LONG. An even result means the parity was kept: 0x7FFFFFFF is odd, so
            // the length must be odd too.
            EXPECT_EQ((static_cast<long long>(far) - length) % 2, 0) << far;
            // One step further back would leave the limits.
            LONG back = far > 0 ? length + 2 : length - 2;
            // A step back towards the far value must break a limit, which proves that the clamp
            // stopped at the nearest size and not merely at some valid one.
            EXPECT_TRUE(TenthMmToHundredthInch(back) > l.maxLengthIn ||
                        TenthMmToHundredthInch(back) < l.minLengthIn)
                << far;
        }
    });
    EXPECT_EQ(Close(), CPSUI_CANCEL);
}

TEST_F(PaperDialogsTest, InchSwitchLowersTheLengthInSteps) {
    struct Case {
        // 4319 reads as 17.01 inch, above the 17.00 limit, so one step lowers it to 4317, which
        // rounds up to 17.00. 4318 is exactly 17.00 and stays. 2000 / 2.54 is 787.4, shown as
        // 7.88.
        LONG length, after;
        const char16_t* shown;
    } cases[] = {{4319, 4317, u"17.00"}, {4318, 4318, u"17.00"}, {2000, 2000, u"7.88"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        UseUserSizeModel();
        sheet_->Check([&](const SheetView& v) {
            // Clearing bit 0x80 starts the dialog in millimetres, so that the click on 254 is a
            // real switch to inches.
            v.Working().pd.pdUnitFlags &= 0x7F;
            v.Working().pd.pdOutputOption = 0;  // the record's limits: 432.0 mm, 17.00 inch
            v.Context()->ucExtRec->uxUserPaperLength = k.length;
            v.Context()->ucExtRec->uxUserPaperWidth = 2000;
        });
        sheet_->AnswerMessageBox(IDOK);  // the user size's paper question
        // The checks stand between the switch and Cancel, while the dialog's controls still exist.
        // The lambda refers to k, which holds because Close runs the sheet within the same pass of
        // the loop.
        sheet_->ScriptDialog(18, {step::Click(254), sheet_->CheckStep([&](const SheetView& v) {
                                      EXPECT_EQ(v.Context()->ucExtRec->uxUserPaperLength, k.after);
                                      EXPECT_EQ(v.Text(257), k.shown);
                                      EXPECT_EQ(v.CheckState(254), UINT{BST_CHECKED});
                                      EXPECT_EQ(v.Text(259), u"1611");
                                      EXPECT_EQ(v.Text(260), u"1322:5,83,17,0");
                                  }),
                                  step::Click(IDCANCEL)});
        sheet_->ChooseData(111, 256);
        EXPECT_EQ(Close(), CPSUI_CANCEL);
        ExpectNoFailures();
    }
}

TEST_F(PaperDialogsTest, PaperDialogRefusesZeroCopies) {
    sheet_->AnswerMessageBox(IDOK);  // the copies range notice
    sheet_->ScriptDialog(
        17, {step::SetText(210, u"0"), step::Click(IDOK), sheet_->CheckStep([](const SheetView& v) {
                 // The first OK is refused: the dialog stays open on its own level and both copies
                 // controls go back to 1. The 4 that follows is accepted and ends it.
                 EXPECT_EQ(v.Value(211), 1);
                 EXPECT_EQ(v.Text(210), u"1");
                 EXPECT_EQ(v.Context()->ucStackTop, 1);
             }),
             step::SetText(210, u"4"), step::Click(IDOK)});
    OpenPaperDialog();
    sheet_->Check([](const SheetView& v) {
        // The accepted OK has closed the level and taken the 4 down to the page, which now counts
        // as changed.
        EXPECT_EQ(v.Context()->ucStackTop, 0);
        EXPECT_EQ(v.Working().dm.dmCopies, 4);
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0}));
    });
    EXPECT_EQ(Close(), CPSUI_CANCEL);
    ExpectNoFailures();
    // An empty list must stop the test here, as front() needs an element.
    ASSERT_FALSE(sheet_->messageBoxes().empty());
    EXPECT_EQ(sheet_->messageBoxes().front().text.substr(0, 5), u"3037:");
}

// The user-size dialog over the paper dialog writes into the paper
// dialog's level; only the paper dialog's OK commits it to the page.
TEST_F(PaperDialogsTest, UserSizeOverPaperDialogCommitsThroughIt) {
    UseUserSizeModel();
    sheet_->AnswerMessageBox(IDOK);  // the user size's paper question
    // Scripts are matched by template number, not by the order of these calls: 17 opens first, and
    // 18 opens when its script picks paper 256.
    sheet_->ScriptDialog(
        18, {step::Click(253), step::SetText(257, u"200.0"), step::SetText(262, u"150.0"),
             sheet_->CheckStep([](const SheetView& v) { EXPECT_EQ(v.Context()->ucStackTop, 2); }),
             step::Click(IDOK)});
    sheet_->ScriptDialog(17, {step::ChooseData(203, 256), sheet_->CheckStep([](const SheetView& v) {
                                  // Dialog 18 has closed by now, so the current level is the paper
                                  // dialog's. It has the new size while the page's record at index
                                  // 0 does not yet have paper 256.
                                  PUICONTEXT c = v.Context();
                                  EXPECT_EQ(c->ucStackTop, 1);
                                  EXPECT_EQ(c->ucDevMode->dm.dmPaperSize, 256);
                                  EXPECT_EQ(c->ucDevMode->dm.dmPaperLength, 2000);
                                  EXPECT_EQ(c->ucDevMode->dm.dmPaperWidth, 1500);
                                  EXPECT_NE(c->ucDevModeStack[0]->dm.dmPaperSize, 256);
                                  EXPECT_EQ(v.SelectionData(203), 256);
                              }),
                              step::Click(IDOK)});
    OpenPaperDialog();
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Context()->ucStackTop, 0);
        EXPECT_EQ(v.Working().dm.dmPaperSize, 256);
        EXPECT_EQ(v.Working().dm.dmPaperLength, 2000);
        EXPECT_EQ(v.Context()->ucExtRec->uxUserPaperWidth, 1500);
    });
    EXPECT_EQ(Close(), CPSUI_CANCEL);
    ExpectNoFailures();
}

TEST_F(PaperDialogsTest, PaperDialogCancelDropsItsLevel) {
    // Radio 207 turns the dialog's own level to landscape, so there is a change for Cancel to
    // throw away.
    sheet_->ScriptDialog(17, {step::Click(207), sheet_->CheckStep([](const SheetView& v) {
                                  EXPECT_EQ(v.Context()->ucDevMode->dm.dmOrientation, 2);
                                  EXPECT_EQ(v.CheckState(207), UINT{BST_CHECKED});
                              }),
                              step::Click(IDCANCEL)});
    OpenPaperDialog();
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().dm.dmOrientation, DMORIENT_PORTRAIT);
        // A cancelled dialog must not mark the page as changed either.
        EXPECT_TRUE(v.ChangedPages().empty());
    });
    EXPECT_EQ(Close(), CPSUI_CANCEL);
    ExpectNoFailures();
}

// Without the memory for its level the dialog works on the page's level,
// and Cancel leaves what it changed there.
TEST_F(PaperDialogsTest, FailedSnapshotWorksOnTheLevelBelow) {
    // No failure pending means the planned one was used up while the dialog opened, and the level
    // count of 0 shows that no level was added.
    sheet_->ScriptDialog(17, {sheet_->CheckStep([](const SheetView& v) {
                                  EXPECT_FALSE(winplat::HeapFailPending());
                                  EXPECT_EQ(v.Context()->ucStackTop, 0);
                              }),
                              step::Click(207), step::Click(IDCANCEL)});
    // This step must come directly before the one that opens the dialog: the very next heap
    // allocation fails, and an allocation in between would use the failure up.
    sheet_->Step(step::Call([](HWND, void*) { winplat::FailHeapAt(1); }, nullptr));
    OpenPaperDialog();
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Context()->ucStackTop, 0);
        EXPECT_EQ(v.Working().dm.dmOrientation, DMORIENT_LANDSCAPE);
    });
    EXPECT_EQ(Close(), CPSUI_CANCEL);
    ExpectNoFailures();
}

TEST_F(PaperDialogsTest, OrientationDialogPicturesFollowTheCheckBox) {
    // A known 0 leaves the box unchecked and the pictures at 270; the click then has to turn them
    // to 90.
    sheet_->Check([](const SheetView& v) { v.Working().pd.pdRotateOption2 = 0; });
    sheet_->ScriptDialog(41, {sheet_->CheckStep([](const SheetView& v) {
                                  EXPECT_EQ(v.CheckState(2007), UINT{BST_UNCHECKED});
                                  EXPECT_EQ(v.Text(2005), u"Portrait270");
                                  EXPECT_EQ(v.Text(2006), u"Landscape270");
                                  WCHAR caption[16] = {};
                                  GetWindowTextW(v.window(), caption, 16);
                                  EXPECT_EQ(std::u16string(caption), u"1943");
                              }),
                              step::Click(2007), sheet_->CheckStep([](const SheetView& v) {
                                  EXPECT_EQ(v.Text(2005), u"Portrait90");
                                  EXPECT_EQ(v.Text(2006), u"Landscape90");
                                  // The pictures already follow the box, but the page's record
                                  // keeps its 0 until OK, after which it reads 1.
                                  EXPECT_EQ(v.Context()->ucDevModeStack[0]->pd.pdRotateOption2, 0);
                              }),
                              step::Click(IDOK)});
    sheet_->Step(step::Call(OpenOrientDialog, nullptr));
    sheet_->Check([](const SheetView& v) { EXPECT_EQ(v.Working().pd.pdRotateOption2, 1); });
    EXPECT_EQ(Close(), CPSUI_CANCEL);
    ExpectNoFailures();
}

// Commands the dialog raises while it fills itself, before its first
// paint, change nothing.
TEST_F(PaperDialogsTest, UserSizeCommandsBeforeThePaintAreIgnored) {
    sheet_->Step(step::Call(
        [](HWND sheet, void*) {
            HWND page = CurrentPage(sheet);
            auto* c = reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(page, DWLP_USER));
            // Created modeless, so the test can send messages between creation and the first
            // paint; a modal call would not return until the dialog had closed.
            HWND d = CreateDialogParamW(c->ucGlobals->hCtlModule, MAKEINTRESOURCEW(18), page,
                                        UsersizeDlgProc, reinterpret_cast<LPARAM>(c));
            ASSERT_NE(d, nullptr);
            LONG before = c->ucExtRec->uxUserPaperLength;
            SendDlgItemMessageW(d, 253, BM_CLICK, 0, 0);  // mm display
            SendDlgItemMessageW(d, 258, ZCM_SETVALUE, 2222, 0);
            // The notification code travels in the high word of lParam, while wParam carries the
            // bare control id 257.
            LPARAM changed = MAKELPARAM(0, ZCN_VALUECHANGED);
            SendMessageW(d, WM_COMMAND, 257, changed);
            EXPECT_EQ(c->ucExtRec->uxUserPaperLength, before);
            ShowWindow(d, SW_SHOW);
            // UpdateWindow has the paint message delivered at once, without waiting for a message
            // loop, so the dialog counts as painted when the same command is sent again.
            UpdateWindow(d);
            SendMessageW(d, WM_COMMAND, 257, changed);
            // The expected length depends on the unit in force: with bit 0x80 set 2222 is 22.22
            // inches and must be converted, otherwise it is 222.2 mm and is stored as it stands.
            bool inches = c->ucDevMode->pd.pdUnitFlags & 0x80;
            EXPECT_EQ(c->ucExtRec->uxUserPaperLength, inches ? HundredthInchToTenthMm(2222) : 2222);
            // Cancel gives the dialog's level back while the window still exists; then the test
            // destroys the window it created.
            SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
            EXPECT_EQ(c->ucStackTop, 0);
            DestroyWindow(d);
        },
        nullptr));
    EXPECT_EQ(Close(), CPSUI_CANCEL);
    ExpectNoFailures();
}

}  // namespace
