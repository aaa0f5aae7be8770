// The quality sub-sheet of the Image, Colour and Mono pages, the settings
// list dialog and the Apply work both Quality pages share.
#include <commctrl.h>
#include <prsht.h>

#include "context.h"
#include "helptables.h"
#include "messages.h"
#include "qualitypage.h"
#include "sheets.h"
#include "summary.h"
#include "utils.h"
#include "wmform.h"

namespace {

constexpr UINT kSubSheetCaption = 1904;
// The settings list dialog's texts and controls.
constexpr UINT kListCaption = 1940, kListLabelText = 2040, kListButtonText = 2043;
constexpr int kListLabel = 1551, kListEdit = 1552;

const HELPIDPAIR kListHelpIds[] = {{1551, 1049}, {1552, 1049}, {1, 1007}, {0, 0}};
static_assert(std::size(kListHelpIds) <= HELP_LONGEST_TABLE);

LPCWSTR LangText(PUICONTEXT context, UINT number) {
    return LoadLangText(context->ucLangModule, number | context->ucLangCode);
}

void InitSettingsList(PUICONTEXT context, HWND hwnd) {
    SetWindowTextW(hwnd, LangText(context, kListCaption));
    SetDlgItemTextW(hwnd, kListLabel, LangText(context, kListLabelText));
    SetDlgItemTextW(hwnd, IDOK, LangText(context, kListButtonText));
    BuildQualitySummary(context, context->ucMessageText);
    SetDlgItemTextW(hwnd, kListEdit, context->ucMessageText);
}

INT_PTR SettingsListHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: InitSettingsList(context, hwnd); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
        EndDialog(hwnd, 1);
        return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU:
        return ShowContextHelp(context, hwnd, message, wParam, lParam,
                               MapHelpIds(context, kListHelpIds));
    default: return PageCtlColor(context, hwnd, message, wParam, lParam);
    }
}

const PAGEDEF kSettingsList = {SETTINGS_LIST_TEMPLATE, SettingsListHandler};

// The page flags of the sub-sheet's pages and its sheet flags: P90 has no
// help buttons.
void SubSheetFlags(PUICONTEXT context, DWORD* pageFlags, DWORD* sheetFlags) {
    bool help = SheetModel(context) != MODEL_P90;
    *pageFlags = PSP_USETITLE | (help ? PSP_HASHELP : 0);
    *sheetFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | (help ? PSH_HASHELP : 0);
}

INT_PTR RunSubSheet(HWND owner, PUICONTEXT context, const PAGETABLE* table, DWORD sheetFlags,
                    PROPSHEETPAGEW* pages) {
    WCHAR caption[SHEET_TITLE_CHARS + 1];
    WStrNCpy(caption, LangText(context, kSubSheetCaption), SHEET_TITLE_CHARS);
    caption[SHEET_TITLE_CHARS] = 0;
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof header;
    header.dwFlags = sheetFlags;
    header.hwndParent = owner;
    header.hInstance = context->ucGlobals->hCtlModule;
    header.pszCaption = caption;
    header.nPages = table->ptQualityCount;
    header.nStartPage = table->ptQualityStart;
    header.ppsp = pages;
    InitCommonControls();
    return PropertySheetW(&header);
}

}  // namespace

INT_PTR ShowQualitySubSheet(HWND owner, PUICONTEXT context) {
    PAGETABLE* table = PageTable();
    if (!context || !context->ucGlobals || !table || table->ptQualityCount == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto* pages = static_cast<PROPSHEETPAGEW*>(
        GlobalAlloc(GPTR, sizeof(PROPSHEETPAGEW) * table->ptQualityCount));
    if (!pages) return -1;
    DWORD pageFlags, sheetFlags;
    SubSheetFlags(context, &pageFlags, &sheetFlags);
    // The sheet walks the array by each record's size: every one is whole.
    for (int i = 0; i < table->ptQualityCount; ++i) {
        DescribePage(context, &table->ptQuality, i, pageFlags, table->ptQuality.plDlgIds[i],
                     &pages[i]);
        pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    }
    // The pages apply into the level below; what else they changed goes
    // with the level. A failed push leaves them on the level below.
    DIALOGSNAPSHOT snapshot;
    OpenDialogSnapshot(context, &snapshot);
    INT_PTR result = RunSubSheet(owner, context, table, sheetFlags, pages);
    if (snapshot.dsPushed) PopSnapshot(context);
    GlobalFree(pages);
    return result;
}

INT_PTR CALLBACK SettingsListDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kSettingsList, hwnd, message, wParam, lParam);
}

INT_PTR ShowSettingsList(HWND hwnd, PUICONTEXT context) {
    HMODULE controls = context->ucGlobals ? context->ucGlobals->hCtlModule : nullptr;
    return DialogBoxParamW(controls, MAKEINTRESOURCEW(SETTINGS_LIST_TEMPLATE), hwnd,
                           SettingsListDlgProc, reinterpret_cast<LPARAM>(context));
}

// A form that cannot be made leaves the record as it was, and the Apply
// goes on without it.
void ApplyQualityPage(PUICONTEXT context, HWND) {
    if (context->ucDevMode->pd.pdWatermarkOn == 1) (void)RenderWatermarkForm(context);
}
