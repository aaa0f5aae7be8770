#include "basic_dialogs.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "prepare_root.h"
#include "uicontext.h"
#include "windows.h"
#include "winddiui.h"
#include "winplat_test.h"
#include "winspool.h"

namespace tqtools {
namespace {

typedef LONG(WINAPI* PFN_DOCUMENTPROPERTIES)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);

struct Shots {
    std::string folder;
    DLGPROC orientProc = nullptr;
    std::vector<std::string> written;
    std::string error;
};

// The Basic page: the page whose paper list and copies spin box exist.
HWND ShowBasicPage(HWND sheet) {
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        SendMessageW(sheet, PSM_SETCURSEL, i, 0);
        HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        if (page && GetDlgItem(page, 111) && GetDlgItem(page, 118)) return page;
    }
    return nullptr;
}

// A picture of the dialog of template number, then Cancel.
void ScriptPicture(HINSTANCE controls, WORD number, const std::string& path) {
    winplat::ScriptModal({controls,
                          number,
                          u"",
                          u"",
                          {winplat::step::Picture(path), winplat::step::Click(IDCANCEL)}});
}

void Note(Shots* s, const std::string& path) {
    if (std::filesystem::exists(path))
        s->written.push_back(path);
    else if (s->error.empty())
        s->error = "no picture " + path;
}

void Shoot(HWND sheet, void* context) {
    auto* s = static_cast<Shots*>(context);
    HWND page = ShowBasicPage(sheet);
    auto* c = page ? reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(page, DWLP_USER)) : nullptr;
    if (!c || !c->ucGlobals) {
        s->error = "the sheet has no Basic page";
        return;
    }
    HINSTANCE controls = c->ucGlobals->hCtlModule;
    std::string basic = s->folder + "/basic_page.png";
    winplat::WriteWindowPng(sheet, true, basic);
    Note(s, basic);
    // The paper dialog (button 119 of the older layout) and the user-size
    // dialog, by the commands the page answers.
    struct Dialog {
        WORD number;
        WPARAM command;
        const char* file;
    } dialogs[] = {{17, 119, "/basic_paper_dialog.png"}, {18, 141, "/basic_usersize_dialog.png"}};
    for (const Dialog& d : dialogs) {
        ScriptPicture(controls, d.number, s->folder + d.file);
        SendMessageW(page, WM_COMMAND, d.command, 0);
        Note(s, s->folder + d.file);
    }
    std::string orient = s->folder + "/basic_orientation_dialog.png";
    ScriptPicture(controls, 41, orient);
    DialogBoxParamW(controls, MAKEINTRESOURCEW(41), page, s->orientProc,
                    reinterpret_cast<LPARAM>(c));
    Note(s, orient);
}

}  // namespace

bool ShowBasicDialogs(const std::u16string& printer) {
    std::u16string path = std::u16string(kDriverFolder) + u"\\tqconf.dll";
    HMODULE conf = LoadLibraryW(path.c_str());
    if (!conf) {
        std::printf("Basic page dialogs: skipped (tqconf.dll is not installed)\n");
        return true;
    }
    auto properties = reinterpret_cast<PFN_DOCUMENTPROPERTIES>(
        reinterpret_cast<void*>(GetProcAddress(conf, "DrvDocumentProperties")));
    Shots shots;
    shots.folder = winplat::Root() + "/pictures";
    shots.orientProc = reinterpret_cast<DLGPROC>(
        reinterpret_cast<void*>(GetProcAddress(conf, "PaperOrientDlgProc")));
    std::error_code ec;
    std::filesystem::create_directories(shots.folder, ec);
    HANDLE h = nullptr;
    std::u16string name = printer;
    if (!properties || !shots.orientProc || ec || !OpenPrinterW(name.data(), &h, nullptr)) {
        std::printf("Basic page dialogs: failed: cannot reach the printer's preferences\n");
        FreeLibrary(conf);
        return false;
    }
    winplat::ScriptModal({nullptr,
                          0,
                          u"",
                          printer + u" Properties",
                          {winplat::step::Call(Shoot, &shots), winplat::step::Click(IDCANCEL)}});
    std::vector<BYTE> out(sizeof(DRVDEVMODE));
    properties(nullptr, h, name.data(), reinterpret_cast<PDEVMODEW>(out.data()), nullptr,
               DM_PROMPT | DM_COPY);
    std::vector<std::string> failures = winplat::ModalFailures();
    winplat::ClearModalScripts();
    ClosePrinter(h);
    FreeLibrary(conf);
    if (shots.error.empty() && !failures.empty()) shots.error = failures.front();
    std::printf("Basic page and its dialogs: pictures in %s\n", shots.folder.c_str());
    for (const std::string& p : shots.written) std::printf("  %s\n", p.c_str());
    if (!shots.error.empty()) std::printf("  failed: %s\n", shots.error.c_str());
    return shots.error.empty();
}

}  // namespace tqtools
