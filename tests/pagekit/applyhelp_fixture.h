// Pages and dialogs of the controls library's templates around a sheet
// context of the checks (any model, with or without the export bit, and the
// self-naming language library). Their procedure is a minimal frame: the
// context in DWLP_USER, context help with the page's table, the Help
// buttons and PSN_HELP with the page's topic, the Apply road on PSN_APPLY
// and the clearing of ApplyCheckDone on PSN_KILLACTIVE.
#pragma once

#include <commctrl.h>
#include <prsht.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checks_fixture.h"
#include "helptables.h"
#include "pagekit.h"

namespace pagekittest {

constexpr char16_t kHelpFile[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\help.hlp";
constexpr char16_t kSheetCaption[] = u"Kit Sheet";

// What the test frame of one page or dialog does besides the Apply road.
struct TestPage {
    PAGEDEF def{};
    PUICONTEXT context = nullptr;
    UINT helpButton = 0;  // a dialog's Help button
    HELPTOPICPAGE topic = HTP_BASIC;
    const HELPIDPAIR* (*table)(PUICONTEXT) = nullptr;
    int applies = 0;  // the page's own Apply work, counted
    HWND hwnd = nullptr;
};

inline TestPage* PageOf(HWND hwnd) {
    return reinterpret_cast<TestPage*>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

inline INT_PTR Notify(TestPage* page, HWND hwnd, const NMHDR* header) {
    switch (header->code) {
    case PSN_KILLACTIVE:
        ApplyCheckDone = FALSE;
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        return 1;
    case PSN_APPLY: return RunApplyRoad(&page->def, page->context, hwnd);
    case PSN_HELP:
        ShowTopicHelp(page->context, hwnd, PageHelpTopic(page->context, page->topic));
        return 1;
    default: return 0;
    }
}

// lParam: the TestPage itself (a dialog) or the PROPSHEETPAGEW holding it.
inline INT_PTR CALLBACK TestFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      bool sheetPage) {
    if (message == WM_INITDIALOG) {
        LPARAM value = sheetPage ? reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam : lParam;
        SetWindowLongPtrW(hwnd, DWLP_USER, value);
        reinterpret_cast<TestPage*>(value)->hwnd = hwnd;
        return TRUE;
    }
    TestPage* page = PageOf(hwnd);
    if (!page) return 0;
    switch (message) {
    case WM_HELP:
    case WM_CONTEXTMENU:
        if (!page->table) return 0;
        return ShowContextHelp(page->context, hwnd, message, wParam, lParam,
                               page->table(page->context));
    case WM_NOTIFY: return Notify(page, hwnd, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        if (page->helpButton && LOWORD(wParam) == page->helpButton) {
            ShowTopicHelp(page->context, hwnd, PageHelpTopic(page->context, page->topic));
            return 1;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, LOWORD(wParam));
        return 0;
    default: return 0;
    }
}
inline INT_PTR CALLBACK DialogFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return TestFrameProc(hwnd, message, wParam, lParam, false);
}
inline INT_PTR CALLBACK SheetFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return TestFrameProc(hwnd, message, wParam, lParam, true);
}

class PageKitTest : public checkstest::ChecksTest {
protected:
    void SetUp() override {
        winplat::ResetWindowSystem();
        ChecksTest::SetUp();
        std::filesystem::copy_file(
            std::string(TQ_MODULE_DIR) + "/tqctls.dll",
            root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3/tqctls.dll"));
        ctl_ = LoadLibraryW(TEXT("C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqctls.dll"));
        ASSERT_NE(ctl_, nullptr);
        Use(MODEL_K10);
        winplat::ClearHelpCalls();
        ApplyCheckDone = FALSE;
    }
    void TearDown() override {
        for (HWND w : windows_) DestroyWindow(w);
        windows_.clear();
        winplat::ClearHelpCalls();
        winplat::ClearModalScripts();
        winplat::ResetSheetHost();
        winplat::ResetWindowSystem();
        if (ctl_) FreeLibrary(ctl_);
        ChecksTest::TearDown();
    }

    // A fresh context on the model with the test's help file.
    void Use(int model, bool exportModel = false) {
        UseModel(model, exportModel);
        model_->globals.hCtlModule = ctl_;
        std::memcpy(ctx_->ucHelpFile, kHelpFile, sizeof kHelpFile);
        ctx_->ucMayChange = 1;
    }

    // A page of a template, shown and kept until the test ends.
    HWND Open(DWORD templateId, TestPage* page) {
        page->context = ctx_.get();
        HWND hwnd = CreateDialogParamW(ctl_, MAKEINTRESOURCEW(templateId), nullptr, DialogFrameProc,
                                       reinterpret_cast<LPARAM>(page));
        EXPECT_NE(hwnd, nullptr) << "template " << templateId;
        if (!hwnd) return nullptr;
        ShowWindow(hwnd, SW_SHOW);
        windows_.push_back(hwnd);
        return hwnd;
    }

    // The sheet's page description of a template.
    PROPSHEETPAGEW SheetPage(DWORD templateId, TestPage* page) {
        page->context = ctx_.get();
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = ctl_;
        p.pszTemplate = MAKEINTRESOURCEW(templateId);
        p.pfnDlgProc = SheetFrameProc;
        p.lParam = reinterpret_cast<LPARAM>(page);
        return p;
    }
    // Runs a sheet of the pages with the scripted steps; its result.
    static INT_PTR RunSheet(std::vector<PROPSHEETPAGEW>& pages,
                            std::vector<winplat::ModalStep> steps) {
        winplat::ScriptModal({nullptr, 0, u"", kSheetCaption, std::move(steps)});
        PROPSHEETHEADERW h{};
        h.dwSize = sizeof h;
        h.dwFlags = PSH_PROPSHEETPAGE;
        h.pszCaption = kSheetCaption;
        h.nPages = static_cast<UINT>(pages.size());
        h.ppsp = pages.data();
        INT_PTR result = PropertySheetW(&h);
        EXPECT_EQ(winplat::ModalFailures(), std::vector<std::string>{});
        return result;
    }

    HMODULE ctl_ = nullptr;
    std::vector<HWND> windows_;
};

}  // namespace pagekittest
