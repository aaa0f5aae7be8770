// Dialog templates built in memory, a dialog procedure that records what it
// hears, and a fresh window system and script store per test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/dialog_template.h"
#include "window_fixture.h"

namespace dlgtest {

using wintest::kInstance;

using testsupport::Tpl;

constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kScrollBar = 0x84,
               kComboBox = 0x85;

// What the test dialog procedure heard, and how it answers.
struct Heard {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
struct ProcState {
    std::vector<Heard> heard;
    INT_PTR initAnswer = TRUE;
    bool endOnCommand = true;  // IDOK and IDCANCEL end the dialog
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> extra;
};
inline ProcState& Proc() {
    static ProcState state;
    return state;
}

inline INT_PTR CALLBACK TestDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ProcState& p = Proc();
    p.heard.push_back({h, msg, wp, lp});
    if (p.extra) {
        if (INT_PTR r = p.extra(h, msg, wp, lp)) return r;
    }
    if (msg == WM_INITDIALOG) return p.initAnswer;
    if (msg == WM_COMMAND && p.endOnCommand && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(h, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

// The WM_COMMAND notifications the dialog heard: (control id, code).
inline std::vector<std::pair<int, int>> Commands() {
    std::vector<std::pair<int, int>> out;
    for (const Heard& h : Proc().heard)
        if (h.message == WM_COMMAND) out.push_back({LOWORD(h.wParam), HIWORD(h.wParam)});
    return out;
}

class DialogTest : public wintest::WindowTest {
protected:
    void SetUp() override {
        wintest::WindowTest::SetUp();
        winplat::ClearModalScripts();
        winplat::ClearMessageBoxCalls();
        Proc() = ProcState{};
    }
    void TearDown() override {
        EXPECT_TRUE(winplat::ModalFailures().empty())
            << "first: " << (winplat::ModalFailures().empty() ? "" : winplat::ModalFailures()[0]);
        winplat::ClearModalScripts();
        winplat::ClearMessageBoxCalls();
        Proc() = ProcState{};
        wintest::WindowTest::TearDown();
    }

    static HWND Modeless(const Tpl& t, HWND owner = nullptr, LPARAM param = 0) {
        return CreateDialogIndirectParamW(kInstance, t.get(), owner, TestDlgProc, param);
    }
    static INT_PTR Modal(const Tpl& t, HWND owner, std::vector<winplat::ModalStep> steps,
                         const std::u16string& caption = u"Test") {
        winplat::ScriptModal({nullptr, 0, u"", caption, std::move(steps)});
        return DialogBoxIndirectParamW(kInstance, t.get(), owner, TestDlgProc, 0);
    }
};

}  // namespace dlgtest
