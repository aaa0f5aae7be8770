// The quality sub-sheet opened from the page: OK keeps what its pages
// applied, Cancel drops it, the snapshot stack is as before either way, and
// heap failures at the page array and at the push.
#include <commctrl.h>
#include <compstui.h>

#include "context.h"
#include "pagetable.h"
#include "quality_fixture.h"

namespace qualitytest {
namespace {

// Differs from the 1 that the tests put in the page's record, so the brightness left at the end
// tells whose change survived.
constexpr BYTE kSubSheetMark = 77;

// PrepareStep notes the stack and the record while the sheet is running, and the later steps
// compare with those notes. It must be queued before the step that opens the sub-sheet.
class SubSheetTest : public QualityPageTest {
protected:
    // The sub-sheet's pages apply through the Apply road, and the
    // stack's state before the sub-sheet is noted.
    tqtest::SheetHarness& PrepareStep() {
        return sheet_->Check([this](const SheetView& v) {
            PAGETABLE* table = sheet_->pages();
            // The procedures are replaced in the table before the sub-sheet is opened, because its
            // pages are built from this list.
            for (int i = 0; i < table->ptQualityCount; ++i)
                table->ptQuality.plProcs[i] = AppliedPageProc;
            top_ = v.Context()->ucStackTop;
            working_ = v.Context()->ucDevMode;
        });
    }
    // A sub-sheet step that marks its working record and checks the level
    // it works on.
    winplat::ModalStep MarkStep(int levelsAbove) {
        // levelsAbove is 1 where the sub-sheet has a snapshot of its own and 0 where the push
        // failed and it shares the page's level.
        return sheet_->CheckStep([this, levelsAbove](const SheetView& v) {
            EXPECT_EQ(v.Context()->ucStackTop, top_ + levelsAbove);
            // The address of the working record changes with a push, so it equals the noted one
            // only on the same level.
            EXPECT_EQ(v.Context()->ucDevMode == working_, levelsAbove == 0);
            EXPECT_FALSE(IsWindowEnabled(GetWindow(v.window(), GW_OWNER)))
                << "the document sheet waits for the sub-sheet";
            v.Working().pd.pdBrightness = kSubSheetMark;
        });
    }
    // Depth and address are both compared: the right depth with another record would mean that the
    // page goes on with the wrong settings.
    void ExpectStackAsBefore(const SheetView& v) {
        EXPECT_EQ(v.Context()->ucStackTop, top_);
        EXPECT_EQ(v.Context()->ucDevMode, working_);
    }
    SHORT top_ = -1;
    PDRVDEVMODE working_ = nullptr;
};

TEST_F(SubSheetTest, OkKeepsWhatThePagesAppliedAndCancelDropsIt) {
    struct Case {
        int button;
        bool kept;
    } cases[] = {{IDOK, true}, {IDCANCEL, false}};
    for (const Case& k : cases) {
        std::string what = k.button == IDOK ? "OK" : "Cancel";
        // The whole-sheet check of the pages' Apply asks about the tray feed.
        if (k.kept) sheet_->AnswerMessageBox(IDOK);
        // The mark is set before the button is clicked, so the same change is there to be kept by
        // OK or dropped by Cancel.
        ScriptSubSheet({MarkStep(1), winplat::step::Click(k.button)});
        PrepareStep()
            .Check([](const SheetView& v) {
                // Brightness 1 and a cleared changed flag give both runs the same start.
                // Afterwards OK must leave 77 and the flag set, Cancel 1 and the flag clear,
                // although 166 and 167 were clicked in both.
                v.Working().pd.pdBrightness = 1;
                v.Context()->ucFlags &= ~UCF_CHANGED;
            })
            .Click(166)
            .Click(167)
            .Check([this, k, what](const SheetView& v) {
                ExpectStackAsBefore(v);
                EXPECT_EQ(v.Working().pd.pdBrightness, k.kept ? kSubSheetMark : 1) << what;
                EXPECT_EQ((v.Context()->ucFlags & UCF_CHANGED) != 0, k.kept) << what;
            });
        EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL) << what;
        EXPECT_TRUE(sheet_->failures().empty()) << what;
    }
    EXPECT_EQ(subSheets_, 2);
}

// Calls the page's function directly instead of clicking 167, so that its return value can be
// checked. The expected value comes through a pointer, as a modal step passes a single void*.
void OpenSubSheet(HWND page, void* expected) {
    INT_PTR result = ShowQualitySubSheet(page, PageContext(page));
    EXPECT_EQ(result, *static_cast<INT_PTR*>(expected));
}

TEST_F(SubSheetTest, NoPageArrayShowsNothingAndChangesNothing) {
    // -1 is the result when no sub-sheet could be shown, as distinct from the 1 that the next test
    // expects after OK.
    static INT_PTR notShown = -1;
    PrepareStep()
        .Check([](const SheetView& v) { v.Working().pd.pdBrightness = 1; })
        .Step(winplat::step::Call(
            +[](HWND, void*) { winplat::FailHeapAt(1); }, nullptr))
        .Step(winplat::step::Call(
            +[](HWND sheet, void* expected) {
                // The step is given the window of the sheet, while the function needs the page
                // whose context it works on, so the sheet is asked for its current page.
                OpenSubSheet(
                    reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)),
                    expected);
            },
            &notShown))
        .Check([this](const SheetView& v) {
            // Shows that the planned failure was really used up. If it were still pending, the
            // test would have proved nothing about the missing array.
            EXPECT_FALSE(winplat::HeapFailPending());
            ExpectStackAsBefore(v);
            EXPECT_EQ(v.Working().pd.pdBrightness, 1);
        });
    // An unscripted sub-sheet would be a failure.
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    // No script was queued, and the count confirms that none of the sub-sheet was played.
    EXPECT_EQ(subSheets_, 0);
}

TEST_F(SubSheetTest, AFailedPushWorksOnTheLevelBelowAndLeavesTheStack) {
    // A failed push does not stop the sub-sheet: it is shown, and OK returns 1 as usual.
    static INT_PTR okResult = 1;
    // The page on the sheet's level, and one level up (as in a sub-sheet of
    // its own), where dropping a level not pushed would lose the page's.
    for (bool raised : {false, true}) {
        std::string what = raised ? "one level up" : "on the sheet's level";
        sheet_->AnswerMessageBox(IDOK);  // the tray-feed question of the pages' Apply
        // MarkStep(0) expects the depth and the record noted before the call, since no level was
        // added for the sub-sheet.
        ScriptSubSheet({MarkStep(0), winplat::step::Click(IDOK)});
        // This step comes before PrepareStep, so the raised level is the one noted and must still
        // be there after the sub-sheet closes.
        if (raised)
            sheet_->Check([](const SheetView& v) { ASSERT_EQ(PushSnapshot(v.Context()), 1); });
        // The failure is set for the second allocation: the first, for the page array, succeeds,
        // and the second is the one made by the push.
        PrepareStep()
            .Check([](const SheetView& v) { v.Working().pd.pdBrightness = 1; })
            .Step(winplat::step::Call(
                +[](HWND, void*) { winplat::FailHeapAt(2); }, nullptr))
            .Step(winplat::step::Call(
                +[](HWND sheet, void* expected) {
                    OpenSubSheet(
                        reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)),
                        expected);
                },
                &okResult))
            .Check([this, what](const SheetView& v) {
                EXPECT_FALSE(winplat::HeapFailPending()) << what;
                ExpectStackAsBefore(v);
                // The mark went straight into the page's own record, so 77 stands there with no
                // level to copy it from.
                EXPECT_EQ(v.Working().pd.pdBrightness, kSubSheetMark)
                    << what << ": the sub-sheet worked on the page's level";
                // Undoes the push of the raised round, so that the sheet closes on its own level.
                // On the sheet's level the top is 0 and nothing is dropped.
                if (v.Context()->ucStackTop > 0) PopSnapshot(v.Context());
            });
        EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL) << what;
        EXPECT_TRUE(sheet_->failures().empty()) << what;
    }
    EXPECT_EQ(subSheets_, 2);
}

TEST_F(SubSheetTest, PagesAndTitlesComeFromTheQualityList) {
    ScriptSubSheet({sheet_->CheckStep([](const SheetView& v) {
                        WCHAR caption[16] = {};
                        GetWindowTextW(v.window(), caption, 16);
                        EXPECT_EQ(std::u16string(caption), kSubSheetCaption);
                        HWND tab = GetDlgItem(v.window(), ID_PSTABCONTROL);
                        // An ASSERT, because the loop below reads three tabs and compares them
                        // with three titles.
                        ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
                        const char16_t* titles[] = {u"1929", u"1930", u"1931"};
                        for (int i = 0; i < 3; ++i) {
                            WCHAR text[16] = {};
                            TCITEMW item{};
                            item.mask = TCIF_TEXT;
                            // The tab control copies the title into this buffer, with cchTextMax
                            // giving its size in characters, terminator included.
                            item.pszText = text;
                            item.cchTextMax = 16;
                            SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i),
                                         reinterpret_cast<LPARAM>(&item));
                            EXPECT_EQ(std::u16string(text), titles[i]) << i;
                        }
                    }),
                    winplat::step::Click(IDCANCEL)});
    // 166 comes first, since 167 is disabled until custom mode is on.
    sheet_->Click(166).Click(167);
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    // The titles are checked inside the sub-sheet's script, so the test counts for something only
    // if it was shown once.
    EXPECT_EQ(subSheets_, 1);
}

}  // namespace
}  // namespace qualitytest
