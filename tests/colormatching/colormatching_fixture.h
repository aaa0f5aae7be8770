// The fixture of the colour-matching dialogs' tests: a sheet of the Basic
// page over which the dialogs are opened with the sheet context, as the
// Colour page opens them, and the state of the snapshot stack to compare.
#pragma once

#include <gtest/gtest.h>
#include <prsht.h>

#include <cstring>
#include <string>
#include <vector>

#include "colormatching.h"
#include "context.h"
#include "pageprocs.h"
#include "support/sheet_harness.h"

class ColorMatchingFixture : public tqtest::SheetHarnessTest {
public:
    // A dialog to open: its template and procedure; the heap allocation
    // from its opening on that fails (0: none); its result (-1 until run).
    struct DialogRun {
        WORD templateNumber;
        DLGPROC proc;
        unsigned long failHeapAt = 0;
        INT_PTR result = -1;
    };
    static DialogRun MatchingDialog() { return {COLORMATCH_TEMPLATE, ColorMatchingDlgProc}; }
    static DialogRun IcmDialog() { return {ICM_TEMPLATE, IcmDlgProc}; }

protected:
    // What the stack holds: its top, the current level's records and a copy
    // of them, and the heap's live blocks.
    struct StackState {
        SHORT top = -1;
        PDRVDEVMODE current = nullptr;
        PUIEXTREC currentExt = nullptr;
        DRVDEVMODE record{};
        UIEXTREC ext{};
        size_t blocks = 0;
    };
    static StackState StateOf(PUICONTEXT c) {
        StackState s;
        s.top = c->ucStackTop;
        s.current = c->ucDevMode;
        s.currentExt = c->ucExtRec;
        std::memcpy(&s.record, c->ucDevMode, sizeof s.record);
        std::memcpy(&s.ext, c->ucExtRec, sizeof s.ext);
        s.blocks = winplat::LiveHeapBlocks();
        return s;
    }
    // The level the dialog works on is gone and the one below is current
    // again, as it was, and still a live block.
    static void ExpectLevel(PUICONTEXT c, const StackState& s, const DRVDEVMODE& record) {
        EXPECT_EQ(c->ucStackTop, s.top);
        EXPECT_EQ(c->ucDevMode, s.current);
        EXPECT_EQ(c->ucExtRec, s.currentExt);
        EXPECT_EQ(c->ucDevModeStack[c->ucStackTop], s.current);
        if (c->ucStackTop + 1 < UC_SNAPSHOT_LEVELS) {
            EXPECT_EQ(c->ucDevModeStack[c->ucStackTop + 1], nullptr);
        }
        EXPECT_EQ(GlobalSize(c->ucDevMode), sizeof(DRVDEVMODE));
        EXPECT_EQ(GlobalSize(c->ucExtRec), sizeof(UIEXTREC));
        EXPECT_EQ(std::memcmp(c->ucDevMode, &record, sizeof record), 0);
        EXPECT_EQ(std::memcmp(c->ucExtRec, &s.ext, sizeof s.ext), 0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), s.blocks);
    }

    // Steps of the sheet: the dialog's script, then the dialog opened over
    // the current page.
    void RunDialog(DialogRun& run, std::vector<winplat::ModalStep> steps) {
        sheet_->ScriptDialog(run.templateNumber, std::move(steps));
        sheet_->Step(winplat::step::Call(OpenOverPage, &run));
    }
    // A step of a dialog's script that opens another dialog over it.
    static winplat::ModalStep OpenStep(DialogRun& run) {
        return winplat::step::Call(OpenOver, &run);
    }
    // Steps that set fields of the working record.
    template <class Set>
    void SetWorking(Set set) {
        sheet_->Check([set](const tqtest::SheetView& v) { set(*v.Context()->ucDevMode); });
    }
    // Cancels the sheet after the steps; every step was carried out.
    void Close() {
        sheet_->Cancel();
        EXPECT_EQ(sheet_->ShowPages({0}), CPSUI_CANCEL);
        for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    }

private:
    static void OpenOverPage(HWND sheet, void* run) {
        HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        OpenOver(page, run);
    }
    static void OpenOver(HWND owner, void* data) {
        auto* run = static_cast<DialogRun*>(data);
        auto* c = reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(owner, DWLP_USER));
        ASSERT_NE(c, nullptr);
        winplat::FailHeapAt(run->failHeapAt);
        run->result =
            DialogBoxParamW(c->ucGlobals->hCtlModule, MAKEINTRESOURCEW(run->templateNumber), owner,
                            run->proc, reinterpret_cast<LPARAM>(c));
        winplat::FailHeapAt(0);
    }
};
