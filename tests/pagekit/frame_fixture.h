// Pages and modal dialogs on the controls library's own templates: a root
// with the controls library and the self-naming language library (string N
// reads "N"), a sheet context on any model, a sheet window that counts the
// PSM_CHANGED it receives, and a reader of the stored templates that knows
// nothing of the dialog manager.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pagekit.h"
#include "prsht.h"
#include "support/model_records.h"
#include "support/temp_root.h"
#include "utils.h"
#include "winplat_test.h"

namespace pagetest {

constexpr const char16_t* kDriverDir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";

// The control ids of a stored classic template, in item order.
inline std::vector<WORD> TemplateControlIds(HMODULE module, WORD number) {
    std::vector<WORD> ids;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(number), RT_DIALOG);
    if (!found) return ids;
    const auto* w = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
    size_t words = SizeofResource(module, found) / 2, at = 9;
    if (!w || words < 11) return ids;
    // Menu, class, caption: each an ordinal (0xFFFF, n) or a string.
    auto skipField = [&] {
        if (at < words && w[at] == 0xFFFF) {
            at += 2;
            return;
        }
        while (at < words && w[at]) ++at;
        ++at;
    };
    DWORD style = w[0] | static_cast<DWORD>(w[1]) << 16;
    skipField();
    skipField();
    skipField();
    if (style & DS_SETFONT) {
        ++at;  // points
        while (at < words && w[at]) ++at;
        ++at;
    }
    for (WORD item = 0; item < w[4] && at < words; ++item) {
        at = (at + 1) & ~static_cast<size_t>(1);  // DWORD boundary
        at += 8;                                  // style, extended style, box
        if (at >= words) break;
        ids.push_back(w[at++]);
        skipField();  // class
        skipField();  // title
        if (at < words) at += 1 + (w[at] + 1) / 2;
    }
    return ids;
}

inline std::u16string TextOf(HWND window) {
    WCHAR text[LANG_TEXT_CHARS] = {};
    GetWindowTextW(window, text, LANG_TEXT_CHARS);
    return text;
}

inline std::u16string ItemText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

// The sheet window pages are made in: it counts PSM_CHANGED by page.
struct SheetLog {
    std::vector<HWND> changed;
};
inline SheetLog g_sheetLog;

inline LRESULT CALLBACK SheetProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == PSM_CHANGED) g_sheetLog.changed.push_back(reinterpret_cast<HWND>(w));
    return DefWindowProcW(h, m, w, l);
}

class FrameTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        winplat::ResetWindowSystem();
        winplat::SetRoot(root_.path());
        ctls_ = Install(std::string(TQ_MODULE_DIR) + "/tqctls.dll", u"tqctls.dll");
        lang_ = Install(TQ_LANGCHK_DLL, u"tqlangchk.dll");
        ASSERT_NE(ctls_, nullptr);
        ASSERT_NE(lang_, nullptr);
        WNDCLASSW wc{};
        wc.lpfnWndProc = SheetProc;
        wc.lpszClassName = u"PageKitSheet";
        ASSERT_NE(RegisterClassW(&wc), 0);
        sheet_ = CreateWindowExW(0, u"PageKitSheet", u"", WS_POPUP, 0, 0, 700, 600, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(sheet_, nullptr);
        g_sheetLog = {};
        UseModel(MODEL_K10);
    }
    void TearDown() override {
        SetPageCore(nullptr);
        winplat::FailHeapAt(0);
        winplat::StopRecordingMessages();
        winplat::ClearModalScripts();
        for (int level = 1; level <= ctx_->ucStackTop; ++level) {
            GlobalFree(ctx_->ucDevModeStack[level]);
            GlobalFree(ctx_->ucExtStack[level]);
        }
        if (sheet_) DestroyWindow(sheet_);
        EXPECT_EQ(winplat::LiveWindows(), 0u);
        winplat::ResetWindowSystem();
        if (lang_) FreeLibrary(lang_);
        if (ctls_) FreeLibrary(ctls_);
    }

    HMODULE Install(const std::string& from, const std::u16string& name) {
        std::u16string path = std::u16string(kDriverDir) + name;
        std::filesystem::copy_file(from, winplat::HostPath(path));
        return LoadLibraryW(path.c_str());
    }

    // A fresh context on the model (its record swapped in), with a working
    // record of a known pattern as level 0 of the snapshot stack.
    void UseModel(int model, bool exportModel = false) {
        model_ = tqtest::MakeModelRecord(model, exportModel);
        model_->globals.hCtlModule = ctls_;
        ctx_ = std::make_unique<UICONTEXT>();
        std::memset(ctx_.get(), 0, sizeof(UICONTEXT));
        rec_ = std::make_unique<DRVDEVMODE>();
        ext_ = std::make_unique<UIEXTREC>();
        std::memset(rec_.get(), 0x5A, sizeof(DRVDEVMODE));
        std::memset(ext_.get(), 0x5A, sizeof(UIEXTREC));
        ctx_->ucDevMode = ctx_->ucDevModeStack[0] = rec_.get();
        ctx_->ucExtRec = ctx_->ucExtStack[0] = ext_.get();
        ctx_->ucGlobals = &model_->globals;
        ctx_->ucLangModule = lang_;
    }

    // A page of the sheet on the template; its procedure calls
    // PageFrameProc with the PAGEDEF.
    HWND OpenPage(WORD templateId, DLGPROC proc) {
        sheetPage_ = {};
        sheetPage_.dwSize = sizeof sheetPage_;
        sheetPage_.lParam = reinterpret_cast<LPARAM>(ctx_.get());
        return CreateDialogParamW(ctls_, MAKEINTRESOURCEW(templateId), sheet_, proc,
                                  reinterpret_cast<LPARAM>(&sheetPage_));
    }

    // The language library's text of a string number.
    std::u16string LangText(UINT number) {
        WCHAR text[LANG_TEXT_CHARS] = {};
        LoadStringW(lang_, number, text, LANG_TEXT_CHARS);
        return text;
    }

    HMODULE ctls_ = nullptr;
    HMODULE lang_ = nullptr;
    HWND sheet_ = nullptr;
    PROPSHEETPAGEW sheetPage_{};
    std::unique_ptr<tqtest::ModelRecord> model_;
    std::unique_ptr<UICONTEXT> ctx_;
    std::unique_ptr<DRVDEVMODE> rec_;
    std::unique_ptr<UIEXTREC> ext_;
};

}  // namespace pagetest
