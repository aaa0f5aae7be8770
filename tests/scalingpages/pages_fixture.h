// The Scaling and N-up pages shown alone or together in a document sheet
// of the sheet harness, and what their tests share.
#pragma once

#include <gtest/gtest.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "ctlproto.h"
#include "outputpapers.h"
#include "paper.h"
#include "scalingpages.h"
#include "support/model_records.h"
#include "support/sheet_harness.h"

namespace tqtest {

// Catalogue indexes of the two pages.
constexpr WORD kScalingPage = 5;
constexpr WORD kNupPage = 6;

class ScalingPagesTest : public SheetHarnessTest {
protected:
    // The whole-sheet check of Apply and OK asks whether the tray may feed
    // a paper it is not known to hold (3105): yes.
    SheetHarness& AnswerTrayCheck() {
        return sheet_->Check([](const SheetView&) { winplat::ScriptMessageBoxAnswer(IDOK); });
    }
    // Shows the pages with the queued steps and closes with OK.
    void Show(const std::vector<WORD>& pages) {
        AnswerTrayCheck();
        EXPECT_EQ(sheet_->Ok().ShowPages(pages), CPSUI_OK);
        EXPECT_TRUE(sheet_->failures().empty()) << sheet_->failures().front();
    }
    // The model of index with the export bit as given.
    void UseModel(int index, bool exportModel = false) {
        std::unique_ptr<ModelRecord> record = MakeModelRecord(index);
        if (exportModel) record->model.mrModelFlags |= 1;
        sheet_->UseModelRecord(record->model);
    }
    // The item data of every item of list or combo box id, in order.
    static std::vector<LONG_PTR> ItemData(const SheetView& v, int id, bool combo) {
        std::vector<LONG_PTR> data;
        HWND c = v.Control(id);
        int count = v.ItemCount(id);
        for (int i = 0; i < count; ++i)
            data.push_back(SendMessageW(c, combo ? CB_GETITEMDATA : LB_GETITEMDATA,
                                        static_cast<WPARAM>(i), 0));
        return data;
    }
    // A property-sheet notification to the current page, as the sheet sends it.
    static LONG_PTR Notify(const SheetView& v, UINT code) {
        NMHDR header{v.window(), 0, code};
        SendMessageW(v.Page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        return GetWindowLongPtrW(v.Page(), DWLP_MSGRESULT);
    }
    // The texts of the message boxes, the tray check's left out.
    std::vector<std::u16string> BoxTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& box : sheet_->messageBoxes())
            if (box.text != u"3105") texts.push_back(box.text);
        return texts;
    }
};

// A paper text as the self-naming language library gives it: the name,
// the separator and the dimension text, each its number.
inline std::u16string PaperText(UINT name, UINT size) {
    std::string s = std::to_string(name) + "1604" + std::to_string(size);
    return std::u16string(s.begin(), s.end());
}

inline std::u16string Digits(long n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

}  // namespace tqtest
