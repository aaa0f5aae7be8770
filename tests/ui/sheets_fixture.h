// A core with the controls library and a page table built in the test's
// process, the host library in the system directory, and two ways to run a
// sheet function: through the window system's host with scripted sheets, or
// through a recording host that keeps the page descriptions it is given.
#pragma once

#include <commctrl.h>
#include <compstui.h>

#include <filesystem>
#include <string>
#include <vector>

#include "context_fixture.h"
#include "sheets.h"

namespace conftest {

constexpr char16_t kSheetCaption[] = u"Sheet Printer Properties";

// The sheet entry points with the test's core and page table.
inline SHEETHOST*& TestHost() {
    static SHEETHOST* host = nullptr;
    return host;
}
inline LONG CALLBACK TestDocumentSheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    return HandleDocumentPropertySheets(TestHost(), info, lParam);
}
inline LONG CALLBACK TestDeviceSheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    return HandleDevicePropertySheets(TestHost(), info, lParam);
}

// One page description as the recording host received it.
struct AddedPage {
    PROPSHEETPAGEW copy;
    std::u16string title;
    DWORD dlgId() const {
        return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(copy.pszTemplate));
    }
};

// A host that records what a sheet function asks of it; SET_RESULT calls
// the sheet function back, as the library does.
struct RecordingHost {
    PROPSHEETUI_INFO info{};
    PFNPROPSHEETUI sheets = nullptr;
    std::vector<AddedPage> pages;
    std::vector<LPARAM> reported;  // second parameter of each CPSFUNC_SET_RESULT
    LPARAM start = 0;
    size_t refuseAt = 0;  // 1-based add that fails; 0 none

    static LONG_PTR CALLBACK ComPropSheet(HANDLE h, UINT function, LPARAM a, LPARAM b) {
        auto* host = static_cast<RecordingHost*>(h);
        switch (function) {
        case CPSFUNC_ADD_PROPSHEETPAGEW: {
            if (host->refuseAt == host->pages.size() + 1) return 0;
            const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(a);
            host->pages.push_back({*page, page->pszTitle ? page->pszTitle : u""});
            return static_cast<LONG_PTR>(host->pages.size());
        }
        case CPSFUNC_SET_HSTARTPAGE: host->start = a; return 1;
        case CPSFUNC_SET_RESULT: {
            host->reported.push_back(b);
            SETRESULT_INFO sr{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(a), b};
            host->Call(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&sr));
            return 1;
        }
        default: return 0;
        }
    }
    RecordingHost(PFNPROPSHEETUI fn, void* header) : sheets(fn) {
        info.cbSize = sizeof info;
        info.Version = PROPSHEETUI_INFO_VERSION;
        info.hComPropSheet = this;
        info.pfnComPropSheet = ComPropSheet;
        info.lParamInit = reinterpret_cast<LPARAM>(header);
    }
    LONG Call(WORD reason, LPARAM lParam = 0) {
        WORD saved = info.Reason;
        info.Reason = reason;
        LONG r = sheets(&info, lParam);
        info.Reason = saved;
        return r;
    }
    // The release of page i, as the library sends it to callback pages.
    void Release(size_t i) {
        PROPSHEETPAGEW& p = pages[i].copy;
        if ((p.dwFlags & PSP_USECALLBACK) && p.pfnCallback)
            p.pfnCallback(nullptr, PSPCB_RELEASE, &p);
    }
    void ReleaseAll() {
        for (size_t i = 0; i < pages.size(); ++i) Release(i);
    }
    PUICONTEXT Context() const {
        return pages.empty() ? nullptr : reinterpret_cast<PUICONTEXT>(pages[0].copy.lParam);
    }
};

class SheetsTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        std::filesystem::copy_file(
            std::string(TQ_MODULE_DIR) + "/compstui.dll",
            winplat::HostPath(kSystemDir + std::u16string(u"\\compstui.dll")),
            std::filesystem::copy_options::overwrite_existing);
        core_.hCtlModule = LoadEnabledModule(kSideModules[2].smPath, &core_.pCtlTable);
        ASSERT_NE(core_.hCtlModule, nullptr);
        winplat::ResetSheetHost();
        BuildTable();
        TestHost() = &host_;
    }
    void TearDown() override {
        winplat::ResetSheetHost();
        winplat::ClearModalScripts();
        TestHost() = nullptr;
        FreePageTable(table_);
        if (core_.hCtlModule) FreeLibrary(core_.hCtlModule);
        core_.hCtlModule = nullptr;
        core_.pCtlTable = nullptr;
        EXPECT_EQ(winplat::LivePropertySheetPages(), 0u);
        ContextTest::TearDown();
    }
    // The page table of the model record as it stands now.
    void BuildTable() {
        FreePageTable(table_);
        table_ = BuildPageTable(model_);
        ASSERT_NE(table_, nullptr);
        // The sheets' own work, under pages that commit nothing.
        const std::pair<PAGELIST*, WORD> lists[] = {{&table_->ptDoc, table_->ptDocCount},
                                                    {&table_->ptQuality, table_->ptQualityCount},
                                                    {&table_->ptBasic, table_->ptBasicCount},
                                                    {&table_->ptDevice, table_->ptDeviceCount}};
        for (const auto& [list, count] : lists)
            for (WORD i = 0; i < count; ++i) list->plProcs[i] = PagePlaceholderProc;
        host_ = {&core_, table_, TestDocumentSheets};
    }

    DOCUMENTPROPERTYHEADER Header(DWORD mode, void* output = nullptr, DEVMODEW* input = nullptr,
                                  DWORD cbOut = 0) {
        DOCUMENTPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.hPrinter = printer_;
        h.pszPrinterName = const_cast<LPWSTR>(kPrinter);
        h.pdmIn = input;
        h.pdmOut = static_cast<PDEVMODEW>(output);
        h.cbOut = cbOut;
        h.fMode = mode;
        return h;
    }
    // The sheet through the window system's host, the sheet's steps
    // scripted; the host's answer, the stored Result in *result.
    static LONG RunSheet(PFNPROPSHEETUI fn, void* header, std::vector<winplat::ModalStep> steps,
                         DWORD* result = nullptr) {
        winplat::ScriptModal({nullptr, 0, u"", kSheetCaption, std::move(steps)});
        DWORD stored = kSentinel;
        LONG r = CommonPropertySheetUIW(nullptr, fn, reinterpret_cast<LPARAM>(header), &stored);
        if (result) *result = stored;
        return r;
    }
    // The language library's title of a page, cut as a 32-character buffer
    // cuts it.
    std::u16string Title(DWORD number) const {
        WCHAR text[PAGE_TITLE_CHARS] = {};
        LoadStringW(core_.hLangModule, number | 0xF000, text, PAGE_TITLE_CHARS);
        return text;
    }

    PAGETABLE* table_ = nullptr;
    SHEETHOST host_{};
};

}  // namespace conftest
