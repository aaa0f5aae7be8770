// A dialog whose snapshot cannot be allocated works on the level below and
// leaves the stack as it found it: neither copied down nor popped.
#include "colormatching_fixture.h"

namespace {

using tqtest::SheetView;
using winplat::ModalStep;
namespace step = winplat::step;

class SnapshotFaultTest : public ColorMatchingFixture {};

// The dialogs over level 0 (the sheet's working copy) and over level 1 (as
// from the quality sub-sheet, whose level a pop would free), the push's
// first or second allocation failing, ended by OK after a choice or by
// Cancel without one.
TEST_F(SnapshotFaultTest, FailedPushLeavesTheStackAsItWas) {
    struct Dialog {
        DialogRun (*run)();
        ModalStep choice;
        void (*chosen)(DRVDEVMODE&);
    } dialogs[] = {
        {MatchingDialog, step::ChooseData(1143, 2),
         [](DRVDEVMODE& r) { r.pd.pdColorMatchGraphic = 2; }},
        {IcmDialog, step::ChooseData(2034, 3), [](DRVDEVMODE& r) { r.dm.dmICMIntent = 3; }},
    };
    for (const Dialog& d : dialogs) {
        for (int level : {0, 1}) {
            for (unsigned long nth : {1ul, 2ul}) {
                for (bool ok : {true, false}) {
                    DialogRun run = d.run();
                    SCOPED_TRACE(std::to_string(run.templateNumber) + " level " +
                                 std::to_string(level) + " allocation " + std::to_string(nth) +
                                 (ok ? " OK" : " Cancel"));
                    run.failHeapAt = nth;
                    StackState before;
                    sheet_->Check([&](const SheetView& v) {
                        PUICONTEXT c = v.Context();
                        c->ucDevMode->pd.pdColorMatchGraphic = 1;
                        c->ucDevMode->dm.dmICMIntent = 2;
                        if (level) {
                            ASSERT_EQ(PushSnapshot(c), 1);
                        }
                        before = StateOf(c);
                    });
                    std::vector<ModalStep> steps;
                    steps.push_back(sheet_->CheckStep([&](const SheetView& v) {
                        EXPECT_FALSE(winplat::HeapFailPending());
                        EXPECT_EQ(v.Context()->ucStackTop, before.top);
                        EXPECT_EQ(v.Context()->ucDevMode, before.current);
                    }));
                    if (ok) steps.push_back(d.choice);
                    steps.push_back(step::Click(ok ? IDOK : IDCANCEL));
                    RunDialog(run, steps);
                    sheet_->Check([&](const SheetView& v) {
                        PUICONTEXT c = v.Context();
                        // The choice went straight into the level below.
                        DRVDEVMODE expected = before.record;
                        if (ok) d.chosen(expected);
                        ExpectLevel(c, before, expected);
                        if (level) PopSnapshot(c);
                    });
                    Close();
                    EXPECT_EQ(run.result, ok ? 1 : 0);
                }
            }
        }
    }
}

}  // namespace
