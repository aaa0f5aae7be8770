/*
 * Drives the printer's two property sheets by script and saves a picture of three views: a page of
 * the document sheet, the About dialog opened from it, and the user-code page of the device sheet.
 * Each sheet run is a list of steps whose first one calls back into this code to select the right
 * page; pictures and clicks follow, and the last click cancels the sheet. Failures and picture
 * names gather in one PictureLog, whose error text decides the result.
 */
#include "etc_dialogs.h"

#include <prsht.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "sheet_pictures.h"
#include "frame.h"
#include "pagetable.h"
#include "prepare_root.h"
#include "uicontext.h"
#include "windows.h"
#include "winplat_test.h"

namespace tqtools {
namespace {

constexpr int kEtcCheck = 902, kAboutButton = 938;
constexpr WORD kAboutTemplate = 112, kAboutTemplateP90 = 132;
constexpr DWORD kUserCodeTemplate = 24;
constexpr int kUserCodeEdit = 406;

struct EtcShots {
    PictureLog* log;
    std::string about;
};

// Makes the Etc page current and scripts the About dialog its button opens:
// a picture, then OK.
void ShowEtcPage(HWND sheet, void* context) {
    // Both control IDs identify the page, so its tab position need not be known. The page's
    // DWLP_USER slot holds its UI context, which is tested before the model index is read through
    // it.
    auto* s = static_cast<EtcShots*>(context);
    HWND page = ShowSheetPage(sheet, {kEtcCheck, kAboutButton});
    auto* c = page ? reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(page, DWLP_USER)) : nullptr;
    if (!c || !c->ucGlobals) {
        s->log->Fail("the sheet has no Etc page");
        return;
    }
    // MODEL_P90 has its own About template, and the script has to name the one the button will
    // open.
    WORD about = DmGetModelIndex(c->ucGlobals) == MODEL_P90 ? kAboutTemplateP90 : kAboutTemplate;
    // Scripted before the button is pressed, because a modal dialog runs its own message loop and
    // the sheet's later steps wait until it closes.
    winplat::ScriptModal({c->ucGlobals->hCtlModule,
                          about,
                          u"",
                          u"",
                          {winplat::step::Picture(s->about), winplat::step::Click(IDOK)}});
}

void TakeEtcPictures(const std::u16string& printer, PictureLog* log) {
    EtcShots shots{log, log->Fresh("about_dialog.png")};
    std::string page = log->Fresh("etc_page.png");
    std::string error;
    // The About button is pressed as a user presses it.
    bool ran =
        RunPrinterSheet(printer, PrinterSheet::Document,
                        {winplat::step::Call(ShowEtcPage, &shots), winplat::step::Picture(page),
                         winplat::step::Click(kAboutButton), winplat::step::Click(IDCANCEL)},
                        &error);
    if (!ran) log->Fail(error);
    log->Note(page);
    log->Note(shots.about);
}

// Where the model shows the user-code page: its tab in the device sheet,
// or -1.
int UserCodeTab(const MODELREC* model) {
    // Bounded by the array size as well as the record's count, and each row is checked before it
    // indexes PAGECATALOG. With rows {5, 9} and only row 9 using template 24, the result is 1, a
    // position in the sheet and not a catalogue row.
    for (int i = 0; i < model->mrDevicePageCount && i < MR_PAGELIST; ++i) {
        WORD row = model->mrDevicePages[i];
        if (row < PAGECATALOG_COUNT && PAGECATALOG[row].pcDlgId == kUserCodeTemplate) return i;
    }
    return -1;
}

struct UserCodeShot {
    PictureLog* log;
    int tab;
};

void ShowUserCodePage(HWND sheet, void* context) {
    auto* s = static_cast<UserCodeShot*>(context);
    // The selection is confirmed by looking for the user-code edit field on the page that is now
    // current.
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(s->tab), 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (!page || !GetDlgItem(page, kUserCodeEdit))
        s->log->Fail("tab " + std::to_string(s->tab) +
                     " of the printer's properties is not the "
                     "user-code page");
}

void TakeUserCodePicture(const std::u16string& printer, PictureLog* log) {
    MODELREC* model = DmCreateModelRecord();
    if (!model) {
        log->Fail("the model record cannot be made");
        return;
    }
    // The tab and the name are taken out here, since the model record is freed before either is
    // used.
    UserCodeShot shot{log, UserCodeTab(model)};
    std::string name = winplat::ToUtf8(model->mrModelName);
    GlobalFree(model);
    if (shot.tab < 0) {
        log->Fail("model " + name + " shows no user-code page");
        return;
    }
    std::string page = log->Fresh("usercode_page.png");
    std::string error;
    if (!RunPrinterSheet(printer, PrinterSheet::Device,
                         {winplat::step::Call(ShowUserCodePage, &shot),
                          winplat::step::Picture(page), winplat::step::Click(IDCANCEL)},
                         &error))
        log->Fail(error);
    log->Note(page);
}

}  // namespace

bool ShowEtcDialogs(const std::u16string& printer) {
    std::u16string conf = std::u16string(kDriverFolder) + u"\\tqconf.dll";
    if (GetFileAttributesW(conf.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf(
            "Etc page, About dialog and user-code page: skipped (tqconf.dll is not "
            "installed)\n");
        return true;
    }
    PictureLog log;
    log.folder = winplat::Root() + "/pictures";
    std::error_code ec;
    std::filesystem::create_directories(log.folder, ec);
    if (ec) {
        log.Fail("cannot make " + log.folder);
    } else {
        // The second sheet is tried even if the first failed.
        TakeEtcPictures(printer, &log);
        TakeUserCodePicture(printer, &log);
    }
    log.Print("Etc page, About dialog and user-code page");
    return log.error.empty();
}

}  // namespace tqtools
