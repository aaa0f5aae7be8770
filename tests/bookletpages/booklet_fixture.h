// The Booklet and Rotation pages opened in a document sheet of catalogue
// pages (no page list of the build holds them) with the working record
// prepared first: the sheet opens on the older Output page, the setup runs,
// and the page under test is then created on what it left.
#pragma once

#include <prsht.h>

#include <functional>
#include <string>
#include <vector>

#include "support/model_records.h"
#include "support/sheet_harness.h"

namespace booklettest {

using tqtest::SheetView;

constexpr WORD kFirstPage = 2;  // the older Output page
constexpr WORD kBookletPage = 10;
constexpr WORD kRotatePage = 12;
constexpr WORD kEtcPage = 13;

// WM_NOTIFY code to the current page, as the sheet sends it.
inline LRESULT NotifyPage(const SheetView& v, UINT code) {
    NMHDR header{GetParent(v.Page()), 0, code};
    return SendMessageW(v.Page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

class PagesTest : public tqtest::SheetHarnessTest {
protected:
    using Setup = std::function<void(DRVDEVMODE&)>;

    // Queues the setup and the switch to the page under test (index 1).
    void Prepare(const Setup& setup) {
        sheet_->Check([setup](const SheetView& v) {
            if (setup) setup(v.Working());
        });
        sheet_->SwitchPage(1);
    }

    // Shows the sheet with the steps queued and closes it with Cancel.
    void Run(WORD page) {
        EXPECT_EQ(sheet_->Cancel().ShowPages({kFirstPage, page}), CPSUI_CANCEL);
        for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    }

    void UseModel(int index, bool exportModel = false) {
        auto record = tqtest::MakeModelRecord(index, exportModel);
        sheet_->UseModelRecord(record->model);
    }

    // The PSN_HELP topic of page (index 1) on the model, asked as the sheet
    // asks it.
    void ExpectHelpTopic(WORD page, int model, bool exportModel, ULONG_PTR topic) {
        UseModel(model, exportModel);
        Prepare(nullptr);
        sheet_->Check([topic](const SheetView& v) {
            winplat::ClearHelpCalls();
            NotifyPage(v, PSN_HELP);
            std::vector<winplat::HelpCall> calls = winplat::HelpCalls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_CONTEXT));
            EXPECT_EQ(calls[0].data, topic);
        });
        Run(page);
    }

    // The texts of the message boxes shown so far.
    std::vector<std::u16string> Shown() const {
        std::vector<std::u16string> texts;
        for (const auto& box : sheet_->messageBoxes()) texts.push_back(box.text);
        return texts;
    }
};

}  // namespace booklettest
