// Pages that record what they hear and answer as a test asks, and a root
// with the template library loaded.
#pragma once

#include <commctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "support/temp_root.h"

namespace sheettest {

using winplat::ModalStep;

// What a page does, by page number (its lParam).
struct PageAnswers {
    // PageProc hands this back for PSN_KILLACTIVE, where a non-zero value keeps the page current.
    LRESULT killActive = 0;
    LRESULT apply = PSNRET_NOERROR;
    // With apply set to PSNRET_INVALID and 1 here, the first PSN_APPLY is refused and the second
    // gets 0, PSNRET_NOERROR. While this is 0, apply has no effect.
    int invalidApplies = 0;  // how many applies answer apply before PSNRET_NOERROR
    LRESULT queryCancel = 0;
    UINT create = 1;  // PSPCB_CREATE's answer
};

// Every vector but events is indexed by page number and has 8 slots, so a page's lParam must stay
// within 0 to 7. A null in pages means that the page never got WM_INITDIALOG.
struct Log {
    std::vector<std::string> events;
    std::vector<PageAnswers> answers = std::vector<PageAnswers>(8);
    std::vector<const PROPSHEETPAGEW*> initRecords = std::vector<const PROPSHEETPAGEW*>(8);
    std::vector<const PROPSHEETPAGEW*> callbackRecords = std::vector<const PROPSHEETPAGEW*>(8);
    std::vector<HWND> pages = std::vector<HWND>(8);
};
// An inline function's static is a single object across all test files, so the page procedures and
// the tests share one log. SetUp replaces its contents.
inline Log& L() {
    static Log log;
    return log;
}

inline std::string Name(UINT code) {
    switch (code) {
    case PSN_SETACTIVE: return "SETACTIVE";
    case PSN_KILLACTIVE: return "KILLACTIVE";
    case PSN_APPLY: return "APPLY";
    case PSN_RESET: return "RESET";
    case PSN_HELP: return "HELP";
    case PSN_QUERYCANCEL: return "QUERYCANCEL";
    default: return "?";
    }
}

// Records each notification under the number taken from the page's lParam, then answers from that
// page's PageAnswers. WM_INITDIALOG must come first, as it stores the number.
inline INT_PTR CALLBACK PageProc(HWND h, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lp);
        auto n = static_cast<size_t>(psp->lParam);
        // Later messages do not carry the PROPSHEETPAGEW, so the number is kept in the window
        // itself.
        SetWindowLongPtrW(h, DWLP_USER, psp->lParam);
        L().initRecords[n] = psp;
        L().pages[n] = h;
        L().events.push_back("INIT" + std::to_string(n));
        return TRUE;
    }
    if (msg != WM_NOTIFY) return FALSE;
    auto n = static_cast<size_t>(GetWindowLongPtrW(h, DWLP_USER));
    auto* nm = reinterpret_cast<const PSHNOTIFY*>(lp);
    std::string e = Name(nm->hdr.code) + std::to_string(n);
    // The lParam of PSN_APPLY is TRUE for OK and FALSE for Apply; the suffix lets a test tell them
    // apart.
    if (nm->hdr.code == PSN_APPLY) e += nm->lParam ? "(ok)" : "(apply)";
    L().events.push_back(e);
    PageAnswers& a = L().answers[n];
    LRESULT r = 0;
    if (nm->hdr.code == PSN_KILLACTIVE) r = a.killActive;
    if (nm->hdr.code == PSN_QUERYCANCEL) r = a.queryCancel;
    if (nm->hdr.code == PSN_APPLY && a.invalidApplies > 0) {
        --a.invalidApplies;
        r = a.apply;
    }
    // A dialog procedure's return value only says that the message was handled. The answer reaches
    // the sheet through DWLP_MSGRESULT, and only when TRUE is returned.
    SetWindowLongPtrW(h, DWLP_MSGRESULT, r);
    return TRUE;
}

inline UINT CALLBACK PageCallback(HWND, UINT msg, PROPSHEETPAGEW* psp) {
    // Indexed by the message itself: PSPCB_ADDREF is 0, PSPCB_RELEASE 1 and PSPCB_CREATE 2.
    static const char* const kNames[] = {"ADDREF", "RELEASE", "CREATE"};
    auto n = static_cast<size_t>(psp->lParam);
    L().callbackRecords[n] = psp;
    L().events.push_back(std::string(kNames[msg]) + std::to_string(n));
    // A 0 for PSPCB_CREATE refuses the page.
    return msg == PSPCB_CREATE ? L().answers[n].create : 1;
}

// A page template in memory: an edit 100 and a check box 101.
inline const dlgtest::Tpl& PageTemplate() {
    // Static because each page description holds a pointer into this template, which must outlive
    // the sheet.
    static dlgtest::Tpl t = [] {
        dlgtest::Tpl p(WS_CHILD | WS_CAPTION, 180, 90, u"Memory page");
        p.Item(dlgtest::kEdit, 100, WS_VISIBLE | WS_TABSTOP | WS_BORDER, {6, 6, 86, 18})
            .Item(dlgtest::kButton, 101, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                  {6, 24, 86, 34});
        return p;
    }();
    return t;
}

// Passing flags replaces the default, so a test that still wants callback events must repeat
// PSP_USECALLBACK. A null title leaves PSP_USETITLE off. The title is stored as a pointer and must
// live until the page is created.
inline PROPSHEETPAGEW Page(int n, const char16_t* title, DWORD flags = PSP_USECALLBACK) {
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.dwFlags = flags | PSP_DLGINDIRECT | (title ? PSP_USETITLE : 0);
    p.pResource = PageTemplate().get();
    p.pszTitle = title;
    p.pfnDlgProc = PageProc;
    p.lParam = n;
    p.pfnCallback = PageCallback;
    return p;
}

// PSH_PROPSHEETPAGE is always set, so a test that passes page handles must clear it before setting
// phpage. The array at pages is not copied here.
inline PROPSHEETHEADERW Header(const PROPSHEETPAGEW* pages, UINT count, DWORD flags = 0,
                               UINT start = 0, const char16_t* caption = u"Sheet") {
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = flags | PSH_PROPSHEETPAGE;
    h.pszCaption = caption;
    h.nPages = count;
    h.nStartPage = start;
    h.ppsp = pages;
    return h;
}

class SheetTest : public dlgtest::DialogTest {
protected:
    void SetUp() override {
        dlgtest::DialogTest::SetUp();
        // Drops the events and answers of the previous test; a test sets its own answers after
        // this.
        L() = Log{};
        winplat::ResetSheetHost();
        winplat::SetRoot(root_.path());
        ASSERT_TRUE(winplat::MakeRootFolders());
        // The root and its folders must be set up first, since the library is copied into the
        // root's system folder and then loaded by its bare name.
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/tqsheetres.dll",
                                   winplat::HostPath(u"C:\\WINDOWS\\system32\\tqsheetres.dll"));
        module_ = LoadLibraryW(u"tqsheetres.dll");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // Checked before the resets below, so that a page handle left alive by the test is
        // reported, not swept away.
        EXPECT_EQ(winplat::LivePropertySheetPages(), 0u);
        winplat::ResetWindowSystem();
        FreeLibrary(module_);
        winplat::ResetSheetHost();
        winplat::ClearMessageBoxCalls();
        winplat::SetRoot("");
        dlgtest::DialogTest::TearDown();
    }
public:
    // Must be called before PropertySheetW, which is modal and returns only when the sheet has
    // ended. The caption has to be the one the sheet will show.
    static void Script(const std::u16string& caption, std::vector<ModalStep> steps) {
        winplat::ScriptModal({nullptr, 0, u"", caption, std::move(steps)});
    }
    // The events since the last call.
    static std::vector<std::string> Take() {
        std::vector<std::string> e = std::move(L().events);
        // A moved-from vector has no specified contents, so it is emptied explicitly.
        L().events.clear();
        return e;
    }

protected:
    tqtest::TempRoot root_;
    HINSTANCE module_ = nullptr;
};

using Events = std::vector<std::string>;

}  // namespace sheettest
