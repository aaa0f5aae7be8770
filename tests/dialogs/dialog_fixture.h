// Dialog templates built in memory, a dialog procedure that records what it
// hears, and a fresh window system and script store per test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace dlgtest {

using wintest::kInstance;

// A classic template: the header, then items on DWORD boundaries.
class Tpl {
public:
    Tpl(DWORD style, short cx, short cy, const std::u16string& title = u"",
        const std::u16string& face = u"", WORD points = 0, const std::u16string& cls = u"") {
        Dword(style);
        Dword(0);
        Word(0);  // item count, set as items are added
        Word(10);
        Word(10);
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        if (cls.empty())
            Word(0);
        else
            Str(cls);
        Str(title);
        if (style & DS_SETFONT) {
            Word(points);
            Str(face);
        }
    }

    // A control of a predefined class by ordinal (0x80 ...) or by name.
    Tpl& Item(WORD ordinal, WORD id, DWORD style, RECT r, const std::u16string& title = u"") {
        return Add(
            id, style, r, [&] { Ordinal(ordinal); }, [&] { Str(title); }, {});
    }
    Tpl& Named(const std::u16string& cls, WORD id, DWORD style, RECT r,
               std::vector<BYTE> data = {}) {
        return Add(
            id, style, r, [&] { Str(cls); }, [&] { Str(u""); }, data);
    }
    Tpl& Icon(WORD id, WORD icon, RECT r) {
        return Add(
            id, WS_VISIBLE | SS_ICON, r, [&] { Ordinal(0x82); }, [&] { Ordinal(icon); }, {});
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(w_.data()); }

private:
    template <typename C, typename T>
    Tpl& Add(WORD id, DWORD style, RECT r, C cls, T title, const std::vector<BYTE>& data) {
        if (w_.size() % 2) Word(0);
        Dword(style | WS_CHILD);
        Dword(0);
        for (LONG v : {r.left, r.top, r.right - r.left, r.bottom - r.top})
            Word(static_cast<WORD>(v));
        Word(id);
        cls();
        title();
        Word(static_cast<WORD>(data.size()));
        for (size_t i = 0; i < data.size(); i += 2)
            Word(static_cast<WORD>(data[i] | (i + 1 < data.size() ? data[i + 1] << 8 : 0)));
        ++w_[4];
        return *this;
    }
    void Word(WORD v) { w_.push_back(v); }
    void Dword(DWORD v) {
        Word(LOWORD(v));
        Word(HIWORD(v));
    }
    void Str(const std::u16string& s) {
        for (char16_t c : s) Word(c);
        Word(0);
    }
    void Ordinal(WORD v) {
        Word(0xFFFF);
        Word(v);
    }
    std::vector<WORD> w_;
};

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
