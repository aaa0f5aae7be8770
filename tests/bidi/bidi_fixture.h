// A root with the bidirectional-communication library in the system
// directory, the shipped display INI file, the controls library and a
// printer whose port is bidirectional; a context on a swapped model record
// whose settings record starts from a known state; and the Option page's
// template with a button 1283 that runs the query as the page does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bidi.h"
#include "frame.h"
#include "modelrec.h"
#include "support/model_records.h"
#include "support/temp_root.h"
#include "uicontext.h"
#include "winplat_test.h"
#include "winspool.h"

namespace bidtest {

constexpr char16_t kPrinter[] = u"Bidi Printer";
constexpr char16_t kDriverDir[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";
constexpr char16_t kSystemDir[] = u"C:\\WINDOWS\\system32\\";
constexpr char16_t kDisplayIni[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\zntg40.ini";
// The model name the shipped INI file expects.
constexpr char16_t kModelName[] = u"VORDA oxbrin Color K10";
constexpr DWORD kBidiPort = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
constexpr int kOptionPage = 61;
constexpr int kQueryButton = 1283;
constexpr int kFirstTrayControl = 1252;
constexpr int kLastTrayControl = 1279;

inline winplat::BidiAnswer Entries(std::vector<DWORD> entries) {
    winplat::BidiAnswer a;
    a.entries = std::move(entries);
    return a;
}

// A printer that answers every item.
inline winplat::BidiScript Printer(std::vector<DWORD> options, std::vector<DWORD> trays,
                                   std::vector<DWORD> papers, std::vector<DWORD> media = {}) {
    winplat::BidiScript s;
    s.deviceName = kModelName;
    s.answers = {{VXBIDI_ITEM_OPTIONS, Entries(std::move(options))},
                 {VXBIDI_ITEM_TRAYS, Entries(std::move(trays))},
                 {VXBIDI_ITEM_PAPERS, Entries(std::move(papers))},
                 {VXBIDI_ITEM_MEDIA, Entries(std::move(media))}};
    return s;
}

inline winplat::BidiAnswer& AnswerOf(winplat::BidiScript& s, DWORD item) {
    for (auto& [number, answer] : s.answers)
        if (number == item) return answer;
    s.answers.push_back({item, {}});
    return s.answers.back().second;
}

// The built library copied into a folder ("C:\\...\\").
inline void InstallLibrary(const std::u16string& folder) {
    std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/vxbidint.dll",
                               winplat::HostPath(folder + u"vxbidint.dll"),
                               std::filesystem::copy_options::overwrite_existing);
}

class BidiTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::copy_file(std::string(TQ_SOURCE_DIR) + "/data/zntg40.ini",
                      winplat::HostPath(kDisplayIni));
        InstallLibrary(kSystemDir);
        fs::copy_file(std::string(TQ_MODULE_DIR) + "/tqctls.dll",
                      winplat::HostPath(std::u16string(kDriverDir) + u"tqctls.dll"));
        ctl_ = LoadEnabledModule(kSideModules[2].smPath, &ctlTable_);
        ASSERT_NE(ctl_, nullptr);
        ASSERT_TRUE(winplat::AddPrinter({kPrinter, u"Bidi Driver"}));
        ASSERT_TRUE(winplat::SetPrinterAttributes(kPrinter, kBidiPort));
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer_, &defaults));
        winplat::ClearBidiScripts();
        winplat::ClearOutsideCalls();
        UseModel(MODEL_K20);
        blocks_ = winplat::LiveHeapBlocks();
        windows_ = winplat::LiveWindows();
    }
    void TearDown() override {
        winplat::FailHeapAt(0);
        winplat::ShowAllExports();
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks_) << "every heap block given back";
        EXPECT_EQ(winplat::LiveWindows(), windows_) << "every window destroyed";
        EXPECT_FALSE(LibraryLoaded());
        if (ctx_) {
            EXPECT_EQ(ctx_->ucBidiModule, nullptr);
        }
        winplat::ClearBidiScripts();
        winplat::ClearOutsideCalls();
        if (printer_) ClosePrinter(printer_);
        if (ctl_) FreeLibrary(ctl_);
    }

    static bool LibraryLoaded() {
        for (const winplat::LoadedModule& m : winplat::LoadedModules())
            if (m.refs > 0 && m.path.find(u"vxbidint.dll") != std::u16string::npos) return true;
        return false;
    }

    // A fresh context on the model, its record in the state Start gives.
    void UseModel(int model, bool exportRecord = false) {
        model_ = tqtest::MakeModelRecord(model, exportRecord);
        model_->globals.hCtlModule = ctl_;
        model_->globals.pCtlTable = ctlTable_;
        ctx_ = std::make_unique<UICONTEXT>();
        std::memset(ctx_.get(), 0, sizeof(UICONTEXT));
        rec_ = std::make_unique<DRVDEVMODE>();
        Start();
        ctx_->ucDevMode = rec_.get();
        ctx_->ucGlobals = &model_->globals;
        ctx_->ucPrinter = printer_;
    }
    // Every byte 0x5A, then plain A4 on plain paper with duplex on, no tray
    // installed, every feed edge long and every tray holding A4.
    void Start() {
        std::memset(rec_.get(), 0x5A, sizeof(DRVDEVMODE));
        PRIVDEVMODE& pd = rec_->pd;
        rec_->dm.dmPaperSize = 9;
        pd.pdMediaType = 1;
        pd.pdDuplexFlags = 1;
        pd.pdDuplexOption = 1;
        pd.pdBindMargin1 = pd.pdBindMargin2 = 5;
        pd.pdBindEdge = 1;
        pd.pdScaleOn = pd.pdNupOn = 0;
        pd.pdScalePaper = pd.pdNupPaper = pd.pdPosterPaper = 9;
        pd.pdSourceOption = 0x40;
        pd.pdOutputOption = 0;
        for (WORD& w : pd.pdTrayField) w = 0;
        pd.pdTrayFeed[0] = 1;
        pd.pdTrayFeed[1] = 0xF;
        pd.pdTrayFeed[2] = 1;
        for (int i = 0; i < 16; i++) {
            pd.pdBaseTrayPaper[i] = pd.pdOptionTrayPaper[i] = pd.pdSpecialTrayPaper[i] = 9;
            pd.pdBaseTrayMedia[i] = pd.pdOptionTrayMedia[i] = 5;
        }
    }

    // The Option page's template with the page's road for button 1283: the
    // query, then BidiInfoExist and the tray controls by its result.
    static INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            return TRUE;
        }
        if (message != WM_COMMAND || LOWORD(wParam) != kQueryButton) return FALSE;
        auto* c = reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(hwnd, DWLP_USER));
        int ok = AutoConfigureOptions(hwnd, c);
        BIDIINFOARG arg{c, static_cast<DWORD>(ok)};
        SetBidiInfoExist(&arg);
        for (int id = kFirstTrayControl; id <= kLastTrayControl; id++)
            EnableWindow(GetDlgItem(hwnd, id), !ok);
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, ok);
        return TRUE;
    }
    // Presses 1283 on a fresh page: the query's result. failHeapAt makes
    // the nth heap allocation after the page was made fail.
    int PressQuery(unsigned long failHeapAt = 0) {
        HWND page = CreateDialogParamW(ctl_, MAKEINTRESOURCEW(kOptionPage), nullptr, PageProc,
                                       reinterpret_cast<LPARAM>(ctx_.get()));
        EXPECT_NE(page, nullptr);
        if (!page) return -1;
        winplat::FailHeapAt(failHeapAt);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(kQueryButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, kQueryButton)));
        int ok = static_cast<int>(GetWindowLongPtrW(page, DWLP_MSGRESULT));
        pageEnabled_ = IsWindowEnabled(page);
        trayControls_ = enabledTrayControls_ = 0;
        for (int id = kFirstTrayControl; id <= kLastTrayControl; id++) {
            HWND control = GetDlgItem(page, id);
            trayControls_ += control != nullptr;
            enabledTrayControls_ += control && IsWindowEnabled(control);
        }
        DestroyWindow(page);
        return ok;
    }

    // BidiInfoExist as stored: -1 when missing or not a 4-byte REG_DWORD.
    long long StoredInfo() {
        DWORD value = 0, type = 0, needed = 0;
        DWORD status = GetPrinterDataW(printer_, const_cast<LPWSTR>(u"BidiInfoExist"), &type,
                                       reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
        if (status != ERROR_SUCCESS || type != REG_DWORD || needed != 4) return -1;
        return value;
    }
    // The functions the driver called in the library, in order.
    static std::vector<std::string> CalledFunctions() {
        std::vector<std::string> out;
        for (const winplat::OutsideCall& call : winplat::OutsideCalls())
            out.push_back(call.function);
        return out;
    }
    // Channels opened and not closed.
    static int OpenChannels() {
        int open = 0;
        for (const winplat::OutsideCall& call : winplat::OutsideCalls()) {
            if (call.function == "BidiOpen" && call.result && call.numbers[0]) open++;
            if (call.function == "BidiClose" && call.result) open--;
        }
        return open;
    }
    bool RecordUnchanged(const DRVDEVMODE& before) const {
        return std::memcmp(&before, rec_.get(), sizeof(DRVDEVMODE)) == 0;
    }

    HMODULE ctl_ = nullptr;
    PVOID ctlTable_ = nullptr;
    HANDLE printer_ = nullptr;
    std::unique_ptr<tqtest::ModelRecord> model_;
    std::unique_ptr<UICONTEXT> ctx_;
    std::unique_ptr<DRVDEVMODE> rec_;
    size_t blocks_ = 0;
    size_t windows_ = 0;
    BOOL pageEnabled_ = FALSE;
    int trayControls_ = 0;
    int enabledTrayControls_ = 0;
};

}  // namespace bidtest
