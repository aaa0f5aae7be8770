/*
 * Photographs the Basic page of a printer's preferences sheet, and the dialogs opened from it,
 * from inside the running sheet. ShowBasicDialogs gives RunPrinterSheet two steps: a call of
 * Shoot, which receives the Shots record through its untyped pointer, and a click on Cancel. Both
 * functions report failures to the same PictureLog, whose error text decides the result.
 */
#include "basic_dialogs.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "sheet_pictures.h"
#include "prepare_root.h"
#include "uicontext.h"
#include "windows.h"
#include "winplat_test.h"

namespace tqtools {
namespace {

struct Shots {
    PictureLog log;
    DLGPROC orientProc = nullptr;
};

void Shoot(HWND sheet, void* context) {
    auto* s = static_cast<Shots*>(context);
    // The Basic page: the page whose paper list and copies spin box exist.
    HWND page = ShowSheetPage(sheet, {111, 118});
    // The page keeps its UICONTEXT pointer in DWLP_USER. The controls module that holds the
    // dialogs is reached through ucGlobals, so both are checked before any picture.
    auto* c = page ? reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(page, DWLP_USER)) : nullptr;
    if (!c || !c->ucGlobals) {
        s->log.Fail("the sheet has no Basic page");
        return;
    }
    HINSTANCE controls = c->ucGlobals->hCtlModule;
    std::string basic = s->log.Fresh("basic_page.png");
    winplat::WriteWindowPng(sheet, true, basic);
    s->log.Note(basic);
    // The paper dialog (button 119 of the older layout) and the user-size
    // dialog, by the commands the page answers.
    struct Dialog {
        WORD number;
        WPARAM command;
        const char* file;
    } dialogs[] = {{17, 119, "basic_paper_dialog.png"}, {18, 141, "basic_usersize_dialog.png"}};
    for (const Dialog& d : dialogs) {
        std::string path = s->log.Fresh(d.file);
        // The script comes before the command, since SendMessageW returns only once the page has
        // handled it.
        ScriptPicture(controls, d.number, path);
        SendMessageW(page, WM_COMMAND, d.command, 0);
        s->log.Note(path);
    }
    std::string orient = s->log.Fresh("basic_orientation_dialog.png");
    ScriptPicture(controls, 41, orient);
    // This dialog is run directly from its template with the procedure exported by tqconf.dll, and
    // gets the page's context as its init parameter.
    DialogBoxParamW(controls, MAKEINTRESOURCEW(41), page, s->orientProc,
                    reinterpret_cast<LPARAM>(c));
    s->log.Note(orient);
}

}  // namespace

bool ShowBasicDialogs(const std::u16string& printer) {
    std::u16string path = std::u16string(kDriverFolder) + u"\\tqconf.dll";
    HMODULE conf = LoadLibraryW(path.c_str());
    if (!conf) {
        std::printf("Basic page dialogs: skipped (tqconf.dll is not installed)\n");
        return true;
    }
    Shots shots;
    shots.log.folder = winplat::Root() + "/pictures";
    shots.orientProc = reinterpret_cast<DLGPROC>(
        reinterpret_cast<void*>(GetProcAddress(conf, "PaperOrientDlgProc")));
    std::error_code ec;
    std::filesystem::create_directories(shots.log.folder, ec);
    std::string error;
    if (!shots.orientProc || ec)
        shots.log.Fail(ec ? "cannot make " + shots.log.folder
                          : "tqconf.dll has no PaperOrientDlgProc");
    else if (!RunPrinterSheet(printer, PrinterSheet::Document,
                              {winplat::step::Call(Shoot, &shots), winplat::step::Click(IDCANCEL)},
                              &error))
        shots.log.Fail(error);
    // orientProc points into this module, so the module must stay loaded until the sheet has
    // closed.
    FreeLibrary(conf);
    shots.log.Print("Basic page and its dialogs");
    return shots.log.error.empty();
}

}  // namespace tqtools
