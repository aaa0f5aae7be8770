// The units and language dialog of the Etc page (template 40): the language
// of the sheets to come and the units and default paper of the pages.
#include <iterator>

#include "etcpage.h"
#include "helptables.h"
#include "messages.h"
#include "output.h"
#include "pagekit.h"
#include "utils.h"

namespace {

// Lets the user change a language code and two unit choices as working copies in the UI context.
// Opening the dialog loads ucDlgLangCode and ucDlgUnitFlags from the device settings; the controls
// change only these copies and are then redrawn from them. OK writes both back to the settings, so
// Cancel has nothing to undo. Messages other than WM_INITDIALOG and WM_COMMAND go to the common
// page code.
enum : UINT {
    kLanguageList = 1002,
    kA4 = 1004,
    kLetter = 1005,
    kMillimetres = 1007,
    kInches = 1008,
    kLocaleDefaults = 1009,
    kDescription = 1011,
    kHelp = 1012,
};

// The two bits are independent: 0 is millimetres with A4, 0x3 is inches with Letter.
constexpr DWORD kInchBit = 0x1;
constexpr DWORD kLetterBit = 0x2;
constexpr UINT kCaption = 1928;
constexpr int kExportLanguages = 5;

// Language code and the string of its name, in the list's order.
struct LANGUAGEROW {
    WORD lrCode;
    WORD lrString;
};
// The order matters: a short list shows just the leading kExportLanguages rows, here the codes 0
// to 0x4000.
constexpr LANGUAGEROW kLanguages[] = {{0, 1770},      {0x1000, 1771}, {0x2000, 1772},
                                      {0x3000, 1773}, {0x4000, 1774}, {0x5000, 1775},
                                      {0x6000, 1776}, {0x7000, 1777}, {0x8000, 1778}};

int LanguageCount(PUICONTEXT context) {
    int model = SheetModel(context);
    bool shortList = IsExportModel(context) && (model == MODEL_C10 || model == MODEL_A10);
    return shortList ? kExportLanguages : static_cast<int>(std::size(kLanguages));
}

void FillLanguageList(HWND hwnd, PUICONTEXT context) {
    HWND list = GetDlgItem(hwnd, kLanguageList);
    if (!list) return;
    // The list is refilled after each choice, so the old entries must go first or they would pile
    // up.
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    // When no row matches the current code, the first entry is shown and the code itself stays
    // until the user picks one.
    int selection = 0;
    for (int i = 0; i < LanguageCount(context); ++i) {
        LPCWSTR name =
            LoadLangText(context->ucLangModule, kLanguages[i].lrString | context->ucLangCode);
        // The position comes from the control and is used from here on, as it need not equal i;
        // negative values are errors.
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (at < 0) continue;
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), kLanguages[i].lrCode);
        if (kLanguages[i].lrCode == context->ucDlgLangCode) selection = static_cast<int>(at);
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

void ShowUnits(HWND hwnd, PUICONTEXT context) {
    DWORD flags = context->ucDlgUnitFlags;
    // CheckRadioButton clears every button in the id range before it checks one, so the ids of a
    // pair must stay adjacent.
    CheckRadioButton(hwnd, kMillimetres, kInches, (flags & kInchBit) ? kInches : kMillimetres);
    CheckRadioButton(hwnd, kA4, kLetter, (flags & kLetterBit) ? kLetter : kA4);
}

void OnLanguageChoice(HWND hwnd, PUICONTEXT context) {
    HWND list = GetDlgItem(hwnd, kLanguageList);
    LRESULT at = list ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
    // CB_ERR is negative, so one test covers a missing list and an empty selection.
    if (at < 0) return;
    LRESULT code = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (code == CB_ERR) return;
    context->ucDlgLangCode = static_cast<DWORD>(code);
    // Setting the selection from code sends no CBN_SELCHANGE, so the refill does not lead back
    // here.
    FillUnitsLangDialog(hwnd, context);
}

void SetUnitBit(HWND hwnd, PUICONTEXT context, DWORD bit, bool on) {
    // Touches one bit only: flags 0x3 with bit 0x2 switched off become 0x1, so inches survive a
    // change to A4.
    context->ucDlgUnitFlags =
        on ? (context->ucDlgUnitFlags | bit) : (context->ucDlgUnitFlags & ~bit);
    ShowUnits(hwnd, context);
}

void OnLocaleDefaults(HWND hwnd, PUICONTEXT context) {
    // Replaces both working values at once; the settings still change only on OK.
    GetLocaleDefaults(&context->ucDlgLangCode, &context->ucDlgUnitFlags, context->ucPrinter);
    FillUnitsLangDialog(hwnd, context);
}

void OnOk(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    pd.pdUnitFlags = static_cast<BYTE>(context->ucDlgUnitFlags & 0xFF);
    // The SHORT keeps the bits but not the sign: 0x8000 is stored as -32768.
    pd.pdLanguage = static_cast<SHORT>(context->ucDlgLangCode);
    EndDialog(hwnd, IDOK);
}

INT_PTR UnitsLangCommand(HWND hwnd, PUICONTEXT context, UINT id, UINT code) {
    switch (id) {
    case kLanguageList:
        if (code != CBN_SELCHANGE) return 0;
        OnLanguageChoice(hwnd, context);
        return 1;
    case kA4: SetUnitBit(hwnd, context, kLetterBit, false); return 1;
    case kLetter: SetUnitBit(hwnd, context, kLetterBit, true); return 1;
    case kMillimetres: SetUnitBit(hwnd, context, kInchBit, false); return 1;
    case kInches: SetUnitBit(hwnd, context, kInchBit, true); return 1;
    case kLocaleDefaults: OnLocaleDefaults(hwnd, context); return 1;
    case kHelp: ShowTopicHelp(context, hwnd, PageHelpTopic(context, HTP_UNITS)); return 1;
    case IDOK: OnOk(hwnd, context); return 1;
    case IDCANCEL: EndDialog(hwnd, IDCANCEL); return 1;
    default: return 0;
    }
}

void InitUnitsLang(HWND hwnd, PUICONTEXT context) {
    SetWindowTextW(hwnd, LoadLangText(context->ucLangModule, kCaption | context->ucLangCode));
    SetControlTexts(context, hwnd, 40);
    context->ucDlgUnitFlags = context->ucDevMode->pd.pdUnitFlags;
    // The WORD cast undoes the sign: -32768 becomes 0x8000 again, not 0xFFFF8000, which would
    // match no row of the list.
    context->ucDlgLangCode = static_cast<WORD>(context->ucDevMode->pd.pdLanguage);
    FillUnitsLangDialog(hwnd, context);
}

const HELPIDPAIR* UnitsLangHelpTable(PUICONTEXT) { return UnitsLanguageHelpIds; }

const PAGEDEF kUnitsLangDialog = {
    40,      UnitsLangDlgHandler, nullptr, kDescription, 0, 0, nullptr, nullptr, nullptr, nullptr,
    nullptr, UnitsLangHelpTable,
};

}  // namespace

void FillUnitsLangDialog(HWND hwnd, PUICONTEXT context) {
    EnableControlRange(hwnd, 1001, 1005, TRUE);
    EnableControl(hwnd, kLocaleDefaults, true);
    FillLanguageList(hwnd, context);
    ShowUnits(hwnd, context);
}

INT_PTR UnitsLangDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    // The start and OK steps read the settings record without a test of their own, so nothing is
    // handled without it.
    if (!context->ucDevMode) return 0;
    switch (message) {
    case WM_INITDIALOG: InitUnitsLang(hwnd, context); return 1;
    case WM_COMMAND: return UnitsLangCommand(hwnd, context, LOWORD(wParam), HIWORD(wParam));
    default: return PageCommonCases(&kUnitsLangDialog, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK UnitsLangDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kUnitsLangDialog, hwnd, message, wParam, lParam);
}
