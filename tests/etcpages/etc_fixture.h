// The Etc and user-code pages opened in a document sheet of catalogue pages
// with the working record and context prepared first: the sheet opens on
// the older Output page, the setup runs, and the page under test is then
// created on what it left.
#pragma once

#include <prsht.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/model_records.h"
#include "support/sheet_harness.h"

// Corners compare and print as points.
inline bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& out, POINT p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

namespace etctest {

using tqtest::SheetView;

constexpr WORD kFirstPage = 2;  // the older Output page
constexpr WORD kEtcPage = 13;
constexpr WORD kUserCodePage = 19;

class PagesTest : public tqtest::SheetHarnessTest {
protected:
    using Setup = std::function<void(const SheetView&)>;

    // Queues the setup and the switch to the page under test (index 1).
    void Prepare(const Setup& setup) {
        sheet_->Check([setup](const SheetView& v) {
            if (setup) setup(v);
        });
        sheet_->SwitchPage(1);
    }

    // Shows the sheet and closes it with Cancel.
    void Run(WORD page) {
        EXPECT_EQ(sheet_->Cancel().ShowPages({kFirstPage, page}), CPSUI_CANCEL);
        for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    }

    void UseModel(int index, bool exportModel = false) {
        auto record = tqtest::MakeModelRecord(index, exportModel);
        sheet_->UseModelRecord(record->model);
    }

    // The texts of the message boxes shown so far.
    std::vector<std::u16string> Shown() const {
        std::vector<std::u16string> texts;
        for (const auto& box : sheet_->messageBoxes()) texts.push_back(box.text);
        return texts;
    }
};

// The client corner of each control of a dialog template of the controls
// library as the window system lays it out, read from a bare dialog.
inline std::map<int, POINT> TemplateCorners(HMODULE controls, WORD templateId,
                                            const std::vector<int>& ids) {
    std::map<int, POINT> corners;
    HWND dialog = CreateDialogParamW(
        controls, MAKEINTRESOURCEW(templateId), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
    if (!dialog) return corners;
    for (int id : ids) {
        RECT r;
        HWND control = GetDlgItem(dialog, id);
        if (!control || !GetWindowRect(control, &r)) continue;
        POINT p{r.left, r.top};
        ScreenToClient(dialog, &p);
        corners[id] = p;
    }
    DestroyWindow(dialog);
    return corners;
}

// A control's corner in its page's client coordinates.
inline POINT CornerIn(const SheetView& v, int id) {
    RECT r{};
    GetWindowRect(v.Control(id), &r);
    POINT p{r.left, r.top};
    ScreenToClient(v.Page(), &p);
    return p;
}

// WM_NOTIFY code to the current page, as the sheet sends it.
inline LRESULT NotifyPage(const SheetView& v, UINT code) {
    NMHDR header{GetParent(v.Page()), 0, code};
    return SendMessageW(v.Page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

}  // namespace etctest
