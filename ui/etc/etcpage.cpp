// The Etc page: the less common printing options, the colour planes, and
// the buttons that open the units and language, paper-orientation, stamp
// and About dialogs.
#include <prsht.h>

#include "etclayout.h"
#include "etcpage.h"
#include "helptables.h"
#include "messages.h"
#include "output.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "records.h"
#include "validator.h"

namespace {

enum : UINT {
    kPaperBits = 902,
    kOption1 = 903,
    kOption3 = 904,
    kRotate180 = 905,
    kBanding = 906,
    kSurface = 907,
    kPaperBit5 = 908,
    kDuplexExtra = 909,
    kUnitsLang = 919,
    kPlaneGroup = 923,
    kOrientation = 934,
    kOption2 = 935,
    kStamp = 937,
    kAbout = 938,
    kDefaults = 939,
    kDescription = 941,
};

constexpr WORD kSurfaceOn = 0x0101;
constexpr WORD kSurfaceOff = 0x0308;
constexpr BYTE kRotateBoth = 3;
constexpr DWORD kStampFunction = 1u << 25;
// Passed to the validator in place of a control number when the page is left.
constexpr int kLeavePage = -201;

// The colour-plane boxes and their bits of pdColorPlanes.
struct PLANEBOX {
    UINT pbCtrlId;
    BYTE pbBit;
};
// The bits do not follow the control numbers: 926 has 0x2 and 925 has 0x4.
constexpr PLANEBOX kPlanes[] = {{924, 0x1}, {926, 0x2}, {925, 0x4}, {927, 0x8}};

// The row of zeros marks the end, as the table goes into kEtcPage without a count.
const CHANGEMARK kEtcChanges[] = {{902, 0}, {903, 0}, {904, 0}, {905, 0}, {906, 0},
                                  {907, 0}, {908, 0}, {909, 0}, {924, 0}, {925, 0},
                                  {926, 0}, {927, 0}, {935, 0}, {939, 0}, {0, 0}};

PRIVDEVMODE& Pd(PUICONTEXT context) { return context->ucDevMode->pd; }
const MODELREC& Model(PUICONTEXT context) { return *context->ucGlobals->pModelRec; }

void ShowControl(HWND hwnd, UINT id, bool show) {
    if (HWND control = GetDlgItem(hwnd, static_cast<int>(id)))
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void ShowEnabled(HWND hwnd, UINT id, bool on) {
    ShowControl(hwnd, id, on);
    EnableControl(hwnd, id, on);
}

void FillPlanes(HWND hwnd, PUICONTEXT context) {
    // The boxes are disabled as well as hidden, so the keyboard cannot reach them either.
    // pdColorPlanes keeps its value.
    if (Model(context).mrEtcHideMask & EHM_PLANES) {
        ShowEnabled(hwnd, kPlaneGroup, false);
        for (const PLANEBOX& box : kPlanes) ShowEnabled(hwnd, box.pbCtrlId, false);
        return;
    }
    // Monochrome greys the boxes but still shows the stored bits, so the choice is there again
    // when colour returns.
    bool colour = context->ucDevMode->dm.dmColor != DMCOLOR_MONOCHROME;
    EnableControl(hwnd, kPlaneGroup, colour);
    for (const PLANEBOX& box : kPlanes) {
        CheckControl(hwnd, box.pbCtrlId, (Pd(context).pdColorPlanes & box.pbBit) != 0);
        EnableControl(hwnd, box.pbCtrlId, colour);
    }
}

// A box that asks the validator before it is checked: its state, or false
// (and unchecked) when refused.
bool ValidatedCheck(HWND hwnd, PUICONTEXT context, UINT id) {
    // Unchecking needs no approval, so the validator is not asked.
    if (!IsControlChecked(hwnd, id)) return false;
    if (ValidateSettingChange(hwnd, context, GROUP_ETC, static_cast<int>(id), 0, 0)) return true;
    CheckControl(hwnd, id, false);
    return false;
}

// Changes one bit and keeps the rest: 0x21 with bit 0x20 turned off gives 0x01.
void SetBit(BYTE* field, BYTE bit, bool on) {
    *field = static_cast<BYTE>(on ? (*field | bit) : (*field & ~bit));
}

void StoreCheck(HWND hwnd, PUICONTEXT context, UINT id) {
    PRIVDEVMODE& pd = Pd(context);
    // The state before any validation. kRotate180 and kBanding use the answer of ValidatedCheck
    // instead, since a refusal unchecks the box.
    bool on = IsControlChecked(hwnd, id);
    switch (id) {
    case kPaperBits:
        // The low two bits hold 2 for checked and 1 for unchecked. The other bits are kept, so
        // 0x21 becomes 0x22 when the box is checked.
        pd.pdPaperBits = static_cast<BYTE>((pd.pdPaperBits & ~3) | (on ? 2 : 1));
        break;
    case kOption1: pd.pdEtcOption1 = on ? 1 : 0; break;
    case kOption3: pd.pdEtcOption3 = on ? 1 : 0; break;
    case kRotate180: pd.pdRotate180 = ValidatedCheck(hwnd, context, id) ? kRotateBoth : 0; break;
    case kBanding: pd.pdBanding = ValidatedCheck(hwnd, context, id) ? 1 : 0; break;
    // FillEtcPage shows any word but kSurfaceOn as unchecked; a click then stores one of these
    // two.
    case kSurface: pd.pdSurfaceFormat = on ? kSurfaceOn : kSurfaceOff; break;
    case kPaperBit5: SetBit(&pd.pdPaperBits, 0x20, on); break;
    case kDuplexExtra: pd.pdDuplexExtra = on ? 2 : 1; break;
    case kOption2: pd.pdEtcOption2 = on ? 1 : 0; break;
    default:
        for (const PLANEBOX& box : kPlanes)
            if (box.pbCtrlId == id) SetBit(&pd.pdColorPlanes, box.pbBit, on);
        break;
    }
}

bool IsStoredCheck(UINT id) {
    // Must agree with the cases of StoreCheck: 902 to 909, 924 to 927 and 935. An id left out here
    // never reaches StoreCheck, and its box would not be stored.
    return (id >= kPaperBits && id <= kDuplexExtra) || (id >= 924 && id <= 927) || id == kOption2;
}

INT_PTR EtcCommand(HWND hwnd, PUICONTEXT context, UINT id) {
    if (IsStoredCheck(id)) {
        StoreCheck(hwnd, context, id);
        return 1;
    }
    switch (id) {
    case kOrientation: return 1;
    // EtcDlgProc has already run the About dialog by now. Refilling picks up a flag word changed
    // there, which can show or hide the stamp button.
    case kAbout: FillEtcPage(hwnd, context); return 1;
    case kDefaults:
        ResetSettingsGroup(context, GROUP_ETC);
        FillEtcPage(hwnd, context);
        SetFocus(GetDlgItem(hwnd, kDefaults));
        return 1;
    default: return 0;
    }
}

void InitEtcPage(PUICONTEXT context, HWND hwnd) {
    LayOutEtcPage(hwnd, context);
    SetControlTexts(context, hwnd, GROUP_ETC);
    FillEtcPage(hwnd, context);
    // Cleared last, so that a flag raised while the page is being filled does not count as a
    // change. SaveUserCode tests the same flag.
    context->ucFlags &= ~UCF_CHANGED;
}

BOOL LeaveEtcPage(PUICONTEXT context, HWND hwnd) {
    return ValidateSettingChange(hwnd, context, GROUP_ETC, kLeavePage, 0, 0);
}

void FillPage(PUICONTEXT context, HWND hwnd) { FillEtcPage(hwnd, context); }

DWORD EtcHelpTopic(PUICONTEXT context) { return PageHelpTopic(context, HTP_ETC); }

const PAGEDEF kEtcPage = {
    GROUP_ETC,    EtcPageHandler,   kEtcChanges, kDescription, 0,
    PGF_PICTURES, nullptr,          FillPage,    LeaveEtcPage, nullptr,
    EtcHelpTopic, EtcPageHelpTable,
};

// The dialogs the page's buttons open, before the page's own work.
void OpenButtonDialog(HWND hwnd, UINT id) {
    PUICONTEXT context = PageContext(hwnd);
    if (!context || !context->ucGlobals) return;
    WORD templateId = 0;
    DLGPROC proc = nullptr;
    switch (id) {
    case kUnitsLang: templateId = 40, proc = UnitsLangDlgProc; break;
    case kOrientation: templateId = 41, proc = PaperOrientDlgProc; break;
    case kStamp: templateId = 66, proc = StampDlgProc; break;
    case kAbout:
        // The result is not looked at, so closing About does not mark the sheet as changed.
        RunContextDialog(hwnd, context, SheetModel(context) == MODEL_P90 ? 132 : 112, AboutDlgProc);
        return;
    default: return;
    }
    // 1 is the value of IDOK. Any other result, including the -1 of a dialog that could not be
    // shown, leaves the sheet's Apply button as it was.
    if (RunContextDialog(hwnd, context, templateId, proc) == 1)
        SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
}

}  // namespace

INT_PTR RunContextDialog(HWND owner, PUICONTEXT context, WORD templateId, DLGPROC proc) {
    // Modal, so the call returns once the dialog has ended. The context reaches proc as the lParam
    // of WM_INITDIALOG.
    return DialogBoxParamW(context->ucGlobals->hCtlModule, MAKEINTRESOURCEW(templateId), owner,
                           proc, reinterpret_cast<LPARAM>(context));
}

// Copies the working settings into the controls and leaves the settings as they are. Used at
// opening, after the defaults are restored, after About and through FillPage.
void FillEtcPage(HWND hwnd, PUICONTEXT context) {
    if (!context || !context->ucDevMode) return;
    const PRIVDEVMODE& pd = Pd(context);
    DWORD mask = Model(context).mrEtcHideMask;
    ShowEnabled(hwnd, kUnitsLang, IsExportModel(context));
    // Only the value 2 counts as checked; 0, 1 and 3 show as unchecked.
    CheckControl(hwnd, kPaperBits, (pd.pdPaperBits & 3) == 2);
    CheckControl(hwnd, kOption1, pd.pdEtcOption1 == 1);
    CheckControl(hwnd, kOption3, pd.pdEtcOption3 == 1);
    CheckControl(hwnd, kRotate180, pd.pdRotate180 == kRotateBoth);
    CheckControl(hwnd, kBanding, pd.pdBanding == 1);
    CheckControl(hwnd, kSurface, pd.pdSurfaceFormat == kSurfaceOn);
    CheckControl(hwnd, kPaperBit5, (pd.pdPaperBits & 0x20) != 0);
    CheckControl(hwnd, kDuplexExtra, pd.pdDuplexExtra == 2);
    // Needs both conditions: EHM_909 clear in the mask and bit 0 set in pdSourceOption.
    ShowControl(hwnd, kDuplexExtra, !(mask & EHM_909) && (pd.pdSourceOption & 1));
    FillPlanes(hwnd, context);
    CheckControl(hwnd, kOption2, pd.pdEtcOption2 == 1);
    // Without EHM_STAMP the button is left as it is. With it, bit 25 decides, which is box 1627
    // (1602 + 25) of the function-level dialog.
    if (mask & EHM_STAMP) ShowControl(hwnd, kStamp, (pd.pdFunctionFlags & kStampFunction) != 0);
    // Comes last, because the calls above enable controls and could undo a lockdown applied
    // earlier.
    ApplyLockdown(hwnd, context);
}

INT_PTR EtcPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: InitEtcPage(context, hwnd); return 1;
    case WM_COMMAND: return EtcCommand(hwnd, context, LOWORD(wParam));
    default: return PageCommonCases(&kEtcPage, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK EtcDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog runs to its end before the page frame gets the command, so the page's own
    // handling already sees the settings the dialog changed.
    if (message == WM_COMMAND) OpenButtonDialog(hwnd, LOWORD(wParam));
    return PageFrameProc(&kEtcPage, hwnd, message, wParam, lParam);
}
