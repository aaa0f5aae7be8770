/*
 * Opens a printer's property sheet through the user-interface driver with nobody at the screen,
 * photographs each tab and presses OK. The dialog answers are queued before DrvDocumentProperties
 * is called, because that call returns only when the sheet has closed; in between, the script runs
 * ShootPages, which fills the report through its context pointer. RunPreferences then weighs
 * script failures, the return value, the pages, the pictures and the output record, and
 * ShowPrintingPreferences prints the outcome. Pictures go below the platform's root, so that has
 * to be set beforehand.
 */
#include "preferences.h"

#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "devmode.h"
#include "prepare_root.h"
#include "windows.h"
#include "winplat_test.h"
#include "winddiui.h"
#include "winspool.h"

namespace tqtools {
namespace {

struct PreferencesReport {
    std::vector<std::string> pages;     // the tab texts, in order
    std::vector<std::string> pictures;  // host paths, one per page
    long result = 0;                    // DrvDocumentProperties' answer
    bool recordIsDriver = false;        // the output passes DmIsDriverDevMode
    std::string error;
};

typedef LONG(WINAPI* PFN_DOCUMENTPROPERTIES)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);

// Handed through the script as a void pointer. It lives on RunPreferences' stack, which outlasts
// the modal call that uses it.
struct Shooting {
    std::string folder;
    PreferencesReport* report;
};

// Each page in turn: its tab text and a picture of the sheet showing it.
void ShootPages(HWND sheet, void* context) {
    auto* s = static_cast<Shooting*>(context);
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The 64 characters include the terminating zero, so a longer tab text is cut. The zero
        // fill leaves an empty string if the query fails.
        WCHAR text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        // The page is changed through the sheet, because selecting in the tab control itself sends
        // no notification and the old page would stay visible.
        SendMessageW(sheet, PSM_SETCURSEL, i, 0);
        std::string path = s->folder + "/preferences_" + std::to_string(i + 1) + ".png";
        s->report->pages.push_back(winplat::ToUtf8(text));
        // The text is recorded even when the picture fails, so three tabs with one failed picture
        // give 3 pages and 2 pictures, which RunPreferences reports as an error.
        if (winplat::WriteWindowPng(sheet, true, path)) s->report->pictures.push_back(path);
    }
}

bool RunPreferences(const std::u16string& path, const std::u16string& printer,
                    const std::string& folder, PreferencesReport* report) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code is tested and not the return value, which is also false when the folder
    // already exists.
    if (ec) {
        report->error = "cannot make " + folder + ": " + ec.message();
        return false;
    }
    HMODULE conf = LoadLibraryW(path.c_str());
    if (!conf) {
        report->error = "cannot load tqconf.dll (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    auto properties = reinterpret_cast<PFN_DOCUMENTPROPERTIES>(
        reinterpret_cast<void*>(GetProcAddress(conf, "DrvDocumentProperties")));
    HANDLE h = nullptr;
    std::u16string name = printer;
    // A missing export skips OpenPrinterW, so on either failure no printer handle is open and only
    // the library needs releasing.
    if (!properties || !OpenPrinterW(name.data(), &h, nullptr)) {
        report->error =
            "cannot reach the printer's preferences (error " + std::to_string(GetLastError()) + ")";
        FreeLibrary(conf);
        return false;
    }
    Shooting shooting{folder, report};
    // OK runs the whole-sheet check, which asks whether to print from a
    // tray that holds no known paper: yes.
    winplat::ScriptMessageBoxAnswer(IDOK);
    winplat::ScriptModal(
        {nullptr,
         0,
         u"",
         printer + u" Properties",
         {winplat::step::Call(ShootPages, &shooting), winplat::step::Click(IDOK)}});
    std::vector<BYTE> out(DRVDM_SIZE);
    // No input record is passed and DM_IN_BUFFER is not set, so the sheet starts from the
    // printer's own settings; DM_COPY writes the result to out.
    report->result = properties(nullptr, h, name.data(), reinterpret_cast<PDEVMODEW>(out.data()),
                                nullptr, DM_PROMPT | DM_COPY);
    report->recordIsDriver = DmIsDriverDevMode(reinterpret_cast<DRVDEVMODE*>(out.data())) != 0;
    std::vector<std::string> failures = winplat::ModalFailures();
    winplat::ClearModalScripts();
    ClosePrinter(h);
    FreeLibrary(conf);
    // The first match wins, with likely causes ahead of their effects: a failed script step can
    // also leave the pages empty or the result other than IDOK.
    if (!failures.empty())
        report->error = failures.front();
    else if (report->result != IDOK)
        report->error = "the sheet answered " + std::to_string(report->result);
    else if (report->pages.empty())
        report->error = "the sheet showed no page";
    else if (report->pictures.size() != report->pages.size())
        report->error = "a page's picture could not be written";
    else if (!report->recordIsDriver)
        report->error = "the result record is not the driver's";
    return report->error.empty();
}

}  // namespace

bool ShowPrintingPreferences(const std::u16string& printer) {
    std::u16string conf = std::u16string(kDriverFolder) + u"\\tqconf.dll";
    if (GetFileAttributesW(conf.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("Printing preferences: skipped (tqconf.dll is not installed)\n");
        return true;
    }
    PreferencesReport report;
    std::string folder = winplat::Root() + "/pictures";
    bool ok = RunPreferences(conf, printer, folder, &report);
    std::printf("Printing preferences: %zu pages shown, pictures in %s\n", report.pages.size(),
                folder.c_str());
    for (size_t i = 0; i < report.pages.size(); ++i)
        std::printf("  %zu %s\n", i + 1, report.pages[i].c_str());
    std::printf("  OK pressed: result %ld; the result record %s DmIsDriverDevMode\n", report.result,
                report.recordIsDriver ? "passes" : "fails");
    if (!ok) std::printf("  failed: %s\n", report.error.c_str());
    return ok;
}

}  // namespace tqtools
