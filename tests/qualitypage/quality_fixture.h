// The Quality page shown through the sheet harness: marked presets in the
// core's block, the sub-sheet's script by its caption and a sub-sheet page
// that applies through the page kit's Apply road.
#pragma once

#include <prsht.h>

#include <string>
#include <vector>

#include "pagekit.h"
#include "qualitypage.h"
#include "qualitypresets.h"
#include "support/sheet_harness.h"

namespace qualitytest {

using tqtest::SheetView;

constexpr WORD kQualityPage = 1;         // catalogue index of template 48
constexpr WORD kSimpleQualityPage = 22;  // and of template 118
constexpr char16_t kSubSheetCaption[] = u"1904";

// Marks of slot s that only a copy of that slot's preset leaves in the
// settings.
inline BYTE BrightnessMark(int slot) { return static_cast<BYTE>(10 + slot); }
inline BYTE MonoContrastMark(int slot) { return static_cast<BYTE>(30 + slot); }
inline DWORD DitherMark(int slot) { return 500u + static_cast<DWORD>(slot); }
inline SHORT ResolutionMark(int slot) { return static_cast<SHORT>(200 + slot); }

// A sub-sheet page over the page kit's frame, whose PSN_APPLY takes the
// Apply road into the level below.
inline INT_PTR CALLBACK AppliedPageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static const PAGEDEF page = {49, nullptr};
    return PageFrameProc(&page, hwnd, message, wParam, lParam);
}

class QualityPageTest : public tqtest::SheetHarnessTest {
protected:
    void TearDown() override {
        winplat::FailHeapAt(0);
        SheetHarnessTest::TearDown();
    }

    QUALITYPRESET* Presets() { return static_cast<QUALITYPRESET*>(sheet_->core()->pPresets); }

    // Every slot marked, with the changed-settings mark on the slots given.
    void MarkPresets(const std::vector<int>& changedSlots = {}) {
        QUALITYPRESET* p = Presets();
        for (int s = 0; s < QUALITYPRESET_COUNT; ++s) {
            p[s].Brightness = BrightnessMark(s);
            p[s].MonoContrast = MonoContrastMark(s);
            p[s].ColorDitherType = DitherMark(s);
            p[s].PrintQuality = p[s].YResolution = ResolutionMark(s);
            p[s].IconID = 0;
        }
        for (int s : changedSlots) p[s].IconID = 1;
    }
    // A Check step that marks the presets once the sheet is open (the
    // sheet's context loads them).
    tqtest::SheetHarness& MarkPresetsStep(std::vector<int> changedSlots = {}) {
        return sheet_->Check([this, changedSlots](const SheetView&) { MarkPresets(changedSlots); });
    }

    static void ExpectSlotCopied(const SheetView& v, int slot, const std::string& what) {
        const DRVDEVMODE& r = v.Working();
        EXPECT_EQ(r.pd.pdBrightness, BrightnessMark(slot)) << what;
        EXPECT_EQ(r.pd.pdMonoContrast, MonoContrastMark(slot)) << what;
        EXPECT_EQ(r.pd.pdColorDither, DitherMark(slot)) << what;
        EXPECT_EQ(r.dm.dmPrintQuality, ResolutionMark(slot)) << what;
        EXPECT_EQ(r.dm.dmYResolution, ResolutionMark(slot)) << what;
    }

    // The next sub-sheet's steps; subSheets_ counts the sub-sheets shown.
    void ScriptSubSheet(std::vector<winplat::ModalStep> steps) {
        steps.insert(steps.begin(),
                     winplat::step::Call(
                         +[](HWND, void* count) { ++*static_cast<int*>(count); }, &subSheets_));
        winplat::ScriptModal({nullptr, 0, u"", kSubSheetCaption, std::move(steps)});
    }
    int subSheets_ = 0;
};

}  // namespace qualitytest
