// The printer's sheets opened as the spooler opens them, their pages made
// current and the pictures a run takes.
#include "sheet_pictures.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstdio>
#include <filesystem>

#include "compstui.h"
#include "prepare_root.h"
#include "uicontext.h"
#include "winddiui.h"
#include "winspool.h"

namespace tqtools {
namespace {

// Opens either property sheet of the driver's interface module without a user and has its pages
// pictured. RunPrinterSheet loads the module, opens the printer and queues the steps before
// ShowSheet blocks in the sheet; the steps run while that call is under way, and their failures
// are collected after it. A step can use ShowSheetPage to reach a page and ScriptPicture to
// prepare for a dialog about to open. With a PictureLog, Fresh comes before a picture is taken and
// Note after it.
typedef LONG(WINAPI* PFN_DOCUMENTPROPERTIES)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);

// The sheet's answer is not judged: the steps end it as they choose.
bool ShowSheet(HMODULE conf, HANDLE h, std::u16string name, PrinterSheet sheet,
               std::string* error) {
    if (sheet == PrinterSheet::Document) {
        auto properties = reinterpret_cast<PFN_DOCUMENTPROPERTIES>(
            reinterpret_cast<void*>(GetProcAddress(conf, "DrvDocumentProperties")));
        if (!properties) {
            *error = "tqconf.dll has no DrvDocumentProperties";
            return false;
        }
        // DM_COPY makes the call write the chosen settings, so the buffer has the size of the
        // driver's own DRVDEVMODE; the settings are then dropped.
        std::vector<BYTE> out(sizeof(DRVDEVMODE));
        properties(nullptr, h, name.data(), reinterpret_cast<PDEVMODEW>(out.data()), nullptr,
                   DM_PROMPT | DM_COPY);
        return true;
    }
    auto sheets = reinterpret_cast<PFNPROPSHEETUI>(
        reinterpret_cast<void*>(GetProcAddress(conf, "DrvDevicePropertySheets")));
    if (!sheets) {
        *error = "tqconf.dll has no DrvDevicePropertySheets";
        return false;
    }
    DEVICEPROPERTYHEADER header{sizeof header, 0, h, name.data()};
    DWORD result = 0;
    LONG shown =
        CommonPropertySheetUIW(nullptr, sheets, reinterpret_cast<LPARAM>(&header), &result);
    // A negative answer is a failure to show the sheet; zero and above count as shown, however the
    // sheet was closed.
    if (shown < 0)
        *error = "the printer's properties cannot be shown (" + std::to_string(shown) + ")";
    return shown >= 0;
}

}  // namespace

bool RunPrinterSheet(const std::u16string& printer, PrinterSheet sheet,
                     std::vector<winplat::ModalStep> steps, std::string* error) {
    std::u16string path = std::u16string(kDriverFolder) + u"\\tqconf.dll";
    HMODULE conf = LoadLibraryW(path.c_str());
    if (!conf) {
        *error = "cannot load tqconf.dll (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    HANDLE h = nullptr;
    std::u16string name = printer;
    if (!OpenPrinterW(name.data(), &h, nullptr)) {
        *error = "cannot open the printer (error " + std::to_string(GetLastError()) + ")";
        FreeLibrary(conf);
        return false;
    }
    // Queued first, because the sheet call returns only once the sheet is closed. For a printer
    // named P the script carries the title "P Properties".
    winplat::ScriptModal({nullptr, 0, u"", printer + u" Properties", std::move(steps)});
    bool shown = ShowSheet(conf, h, name, sheet, error);
    // The failures are read before the scripts are cleared, and the clearing happens on success
    // and failure alike, so no step is left over for a later dialog.
    std::vector<std::string> failures = winplat::ModalFailures();
    winplat::ClearModalScripts();
    // The sheet uses both the printer handle and the module's code, so they are released only
    // after it has closed.
    ClosePrinter(h);
    FreeLibrary(conf);
    if (shown && !failures.empty()) *error = failures.front();
    return shown && failures.empty();
}

std::string PictureLog::Fresh(const std::string& name) {
    std::string path = folder + "/" + name;
    std::error_code ec;
    // Removing a file that does not exist leaves ec clear, so only a real failure to delete is
    // logged.
    std::filesystem::remove(path, ec);
    if (ec) Fail("cannot remove the old " + path);
    return path;
}

void PictureLog::Note(const std::string& path) {
    if (std::filesystem::exists(path))
        written.push_back(path);
    else
        Fail("no picture " + path);
}

void PictureLog::Fail(const std::string& what) {
    if (error.empty()) error = what;
}

void PictureLog::Print(const char* heading) const {
    std::printf("%s: %zu pictures in %s\n", heading, written.size(), folder.c_str());
    for (const std::string& p : written) std::printf("  %s\n", p.c_str());
    if (!error.empty()) std::printf("  failed: %s\n", error.c_str());
}

HWND ShowSheetPage(HWND sheet, std::initializer_list<int> ids) {
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // A property sheet creates a page's window when the page is first selected, so each tab is
        // selected before its window is asked for.
        SendMessageW(sheet, PSM_SETCURSEL, i, 0);
        HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        bool all = page != nullptr;
        for (int id : ids) all = all && GetDlgItem(page, id);
        if (all) return page;
    }
    // After a miss the last tab tried stays current.
    return nullptr;
}

void ScriptPicture(HINSTANCE controls, WORD number, const std::string& path) {
    winplat::ScriptModal({controls,
                          number,
                          u"",
                          u"",
                          {winplat::step::Picture(path), winplat::step::Click(IDCANCEL)}});
}

}  // namespace tqtools
