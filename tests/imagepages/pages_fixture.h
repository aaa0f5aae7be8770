// The Image, Colour and Mono pages shown in a document sheet of the sheet
// harness (or in the quality sub-sheet of the Quality page), and what their
// tests share: model records of other models, settings stored before a
// page is created, and the sliders moved with the mouse.
#pragma once

#include <gtest/gtest.h>
#include <prsht.h>

#include <functional>
#include <string>
#include <vector>

#include "ctlproto.h"
#include "imagepages.h"
#include "textutil.h"
#include "support/model_records.h"
#include "support/sheet_harness.h"

namespace tqtest {

// Catalogue indexes of the pages.
constexpr WORD kQualityPage = 1;
constexpr WORD kImagePage = 14;
constexpr WORD kColorPage = 15;
constexpr WORD kMonoPage = 16;
constexpr char16_t kSubSheetCaption[] = u"1904";

class ImagePagesTest : public SheetHarnessTest {
protected:
    // The model of index (this build's lists), with the export bit as given.
    void UseModel(int index, bool exportModel = false) {
        std::unique_ptr<ModelRecord> record = MakeModelRecord(index);
        if (exportModel) record->model.mrModelFlags |= MRMF_MULTILANG;
        sheet_->UseModelRecord(record->model);
    }
    MODELREC& Model() { return *sheet_->model(); }
    // A model whose rows are all shown (the build's record hides some).
    void UseModelWithAllRows(int index) {
        UseModel(index);
        Model().mrImageHideMask = Model().mrColorHideMask = 0;
    }
    // The open sheet's record named as model index, for what the pages
    // read at a refresh.
    static void RenameModel(const SheetView& v, int index) {
        WStrCpy(v.Context()->ucGlobals->pModelRec->mrModelName, DmModelName(index));
    }

    // Shows page after the Mono page: prepare changes the working record
    // before the page is created, check reads the page once it is shown.
    void ShowAfterPrepare(WORD page, std::function<void(const SheetView&)> prepare,
                          std::function<void(const SheetView&)> check) {
        sheet_->Check(prepare).SwitchPage(1).Check(check);
        Close({kMonoPage, page});
    }
    // Closes the sheet with OK and expects no failed step.
    void Close(const std::vector<WORD>& pages) {
        AnswerTrayCheck();
        EXPECT_EQ(sheet_->Ok().ShowPages(pages), CPSUI_OK);
        EXPECT_TRUE(sheet_->failures().empty()) << sheet_->failures().front();
    }
    // The whole-sheet check of OK asks whether the tray may feed a paper it
    // is not known to hold: yes.
    SheetHarness& AnswerTrayCheck() {
        return sheet_->Check([](const SheetView&) { winplat::ScriptMessageBoxAnswer(IDOK); });
    }
    // A property-sheet notification to the current page, as the sheet sends
    // it; the page's DWLP_MSGRESULT.
    static LONG_PTR Notify(const SheetView& v, UINT code) {
        NMHDR header{v.window(), 0, code};
        SendMessageW(v.Page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        return GetWindowLongPtrW(v.Page(), DWLP_MSGRESULT);
    }
};

// A control's top-left corner in its page's client coordinates.
inline POINT Corner(const SheetView& v, int id) {
    RECT r{};
    GetWindowRect(v.Control(id), &r);
    POINT p{r.left, r.top};
    ScreenToClient(v.Page(), &p);
    return p;
}

// The basic slider of a slider control: the one child of a single slider,
// or channel 1 to 3 of the three-channel slider.
inline HWND BasicSlider(HWND control, int channel) {
    return GetDlgItem(control, channel ? 1023 + channel : 1016);
}

// Drags the slider's thumb to its left (toRight false) or right end.
inline void DragThumbToEnd(HWND slider, bool toRight) {
    RECT c{};
    GetClientRect(slider, &c);
    LONG y = (c.bottom - c.top) / 2;
    LONG thumb = GetWindowLongW(slider, 18) + 2;  // the thumb's left edge, and in
    winplat::InjectMousePress(winplat::MouseButton::Left, winplat::ScreenPoint(slider, thumb, y));
    winplat::InjectMouseMove(winplat::ScreenPoint(slider, toRight ? c.right : c.left, y));
    winplat::InjectMouseRelease(winplat::MouseButton::Left,
                                winplat::ScreenPoint(slider, toRight ? c.right : c.left, y));
    winplat::RunUntilIdle();
}

// Clicks the slider's plus (1010) or minus (1011) button.
inline void ClickSliderButton(HWND slider, int button) {
    HWND b = GetDlgItem(slider, button);
    winplat::InjectMousePress(winplat::MouseButton::Left, winplat::ScreenPoint(b, 3, 3));
    winplat::InjectMouseRelease(winplat::MouseButton::Left, winplat::ScreenPoint(b, 3, 3));
    winplat::RunUntilIdle();
}

}  // namespace tqtest
