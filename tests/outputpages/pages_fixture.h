// The Output and Duplex pages opened in a document sheet of catalogue
// pages with a working record prepared first: the sheet opens on the older
// Output page (template 26), the test's setup changes the record, and the
// page under test is then created on it.
#pragma once

#include <prsht.h>

#include <functional>
#include <string>
#include <vector>

#include "support/model_records.h"
#include "support/sheet_harness.h"

namespace outtest {

using tqtest::SheetView;

// Catalogue indexes.
constexpr WORD kOlderOutputPage = 2;  // template 26
constexpr WORD kOutputPage = 3;       // template 27
constexpr WORD kDuplexPage = 4;       // template 28

class PagesTest : public tqtest::SheetHarnessTest {
protected:
    using Setup = std::function<void(DRVDEVMODE&)>;

    // The printer has its duplex unit, so that the models that need one
    // keep the Duplex page.
    void SetUp() override {
        tqtest::SheetHarnessTest::SetUp();
        DWORD options = 0x41;
        ASSERT_EQ(SetPrinterDataW(sheet_->printer(), const_cast<LPWSTR>(u"SourceOption"),
                                  REG_DWORD, reinterpret_cast<LPBYTE>(&options), sizeof options),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }

    // Queues the setup and the switch to the page under test (index 1).
    void Prepare(const Setup& setup) {
        sheet_->Check([setup](const SheetView& v) {
            if (setup) setup(v.Working());
        });
        sheet_->SwitchPage(1);
    }

    // Shows the sheet with the steps queued and closes it with Cancel (the
    // tests read the working record while the sheet is open).
    void Run(WORD page) {
        EXPECT_EQ(sheet_->Cancel().ShowPages({kOlderOutputPage, page}), CPSUI_CANCEL);
        for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    }

    // The model of index with the export bit (mrModelFlags bit 0) as given.
    void UseModel(int index, bool exportModel = false) {
        auto record = tqtest::MakeModelRecord(index, exportModel);
        sheet_->UseModelRecord(record->model);
    }
};

// WM_NOTIFY code to the current page, as the sheet sends it.
inline LRESULT NotifyPage(const SheetView& v, UINT code) {
    NMHDR header{GetParent(v.Page()), 0, code};
    return SendMessageW(v.Page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

}  // namespace outtest
