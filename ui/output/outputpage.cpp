// The Output page: printer-side collation, the finishing list, the optional
// output unit and reverse order; on the older templates (26, 119) collation
// alone.
#include <prsht.h>

#include "constraints.h"
#include "ctlproto.h"
#include "finishing.h"
#include "helptables.h"
#include "messages.h"
#include "output.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "records.h"
#include "summary.h"
#include "validator.h"
#include "wmform.h"
#include "wmlist.h"

namespace {

// Two runs matter here. EnableByOptions walks from kCollate to kFinishList number by number, and
// CheckRadioButton takes kStack to kSort as one radio group.
enum : UINT {
    kBack = 603,
    kPreview = 604,
    kLegacyLabel = 605,
    kSummary = 606,
    kCollate = 608,
    kStackPicture = 609,
    kSortPicture = 610,
    kStack = 611,
    kSort = 612,
    kListLabel = 613,
    kFinishList = 614,
    kOutputUnit = 615,
    kReverse = 616,
    kDefaults = 617,
    kDescription = 619,
};

// These are the bits of pdSortStack. On printer-side models 0x80 turns collation on and the low
// bits hold the order, so 0x82 is stack in use and 0x02 is stack remembered while collation is
// off.
constexpr BYTE kSortOn = 0x80;
constexpr BYTE kSortBit = 0x01;
constexpr BYTE kStackBit = 0x02;
// Either bit is enough to open the collation and finishing controls.
constexpr DWORD kFinishers = 0x20 | 0x80;
constexpr DWORD kOutputUnitOption = 0x200;
// Not a control number: LeaveOutputPage passes it where the other callers of Validate pass the
// control that changed.
constexpr int kLeavePage = -201;

constexpr HELPIDPAIR kOutputHelpIds[] = {
    {602, 1010}, {603, 1010}, {604, 1010}, {606, 1010}, {605, 1010}, {607, 1036},
    {608, 1036}, {611, 1036}, {609, 1036}, {612, 1036}, {610, 1036}, {613, 1037},
    {614, 1037}, {615, 1038}, {616, 1284}, {617, 1020}, {0, 0}};
// The size counts the closing {0, 0} pair too.
static_assert(std::size(kOutputHelpIds) <= HELP_LONGEST_TABLE);

// Pairs of control and notification code, where 0 is a click. The list is entered with
// LBN_SELCHANGE, the one list notification that OutputCommand acts on.
const CHANGEMARK kOutputChanges[] = {{608, 0}, {609, 0}, {610, 0},
                                     {611, 0}, {612, 0}, {615, 0},
                                     {616, 0}, {617, 0}, {614, LBN_SELCHANGE},
                                     {0, 0}};

// The code of the finishing item last painted selected, process-wide.
WORD g_paintedFinishCode = 0;

// These three helpers do not test for null, so the record, the globals and the model record must
// be in place before they are used.
DRVDEVMODE& Record(PUICONTEXT context) { return *context->ucDevMode; }
PRIVDEVMODE& Pd(PUICONTEXT context) { return context->ucDevMode->pd; }
const MODELREC& Model(PUICONTEXT context) { return *context->ucGlobals->pModelRec; }

// Splits the page in two. When true, the whole set of controls is driven; when false, the sort and
// stack radios alone are, and pdSortStack is read differently.
bool PrinterSide(PUICONTEXT context) {
    return (Model(context).mrOutputFlags & MROF_SORTSTACK) != 0;
}

// FALSE means the change is refused, and the caller must then leave or put back the old setting.
BOOL Validate(HWND hwnd, PUICONTEXT context, int id, LONG_PTR value) {
    return ValidateSettingChange(hwnd, context, GROUP_OUTPUT, id, value, 0);
}

// The last letter of a collation picture's name, as in HardDSortP for a portrait sheet.
LPCWSTR Suffix(PUICONTEXT context) {
    return Record(context).dm.dmOrientation == DMORIENT_PORTRAIT ? TEXT("P") : TEXT("L");
}

void Summary(HWND hwnd, PUICONTEXT context) { ShowSettingsSummary(hwnd, context, kSummary, 1); }

void EnableCollationPictures(HWND hwnd, bool enable) {
    for (UINT id : {kSortPicture, kStackPicture, kSort, kStack}) EnableControl(hwnd, id, enable);
}

// Step 1: what the installed output options allow.
void EnableByOptions(HWND hwnd, PUICONTEXT context) {
    DWORD options = Pd(context).pdOutputOption;
    // With a finisher the output unit is open on K30 alone. Without one, the unit and reverse
    // order exclude each other: options 0x200 open the unit and close reverse, options 0 do the
    // opposite.
    if (options & kFinishers) {
        for (UINT id = kCollate; id <= kFinishList; ++id) EnableControl(hwnd, id, true);
        EnableControl(hwnd, kOutputUnit, SheetModel(context) == MODEL_K30);
        EnableControl(hwnd, kReverse, true);
    } else {
        for (UINT id = kCollate; id <= kFinishList; ++id) EnableControl(hwnd, id, false);
        bool unit = (options & kOutputUnitOption) != 0;
        EnableControl(hwnd, kOutputUnit, unit);
        EnableControl(hwnd, kReverse, !unit);
    }
    // Comes last because both branches above may have enabled reverse order.
    if (Model(context).mrOutputFlags & MROF_NOREVERSE) EnableControl(hwnd, kReverse, false);
}

// Step 2: the collation check box and pictures; finishing forces sort.
void ShowCollation(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = Pd(context);
    LPCWSTR suffix = Suffix(context);
    bool enabled = false;
    LPCWSTR sort = TEXT("HardDSort"), stack = TEXT("HardDStack");
    // The box is locked while finishing is on. It opens again because EnableByOptions, which runs
    // before this on each fill, enables it where a finisher is installed.
    if (pd.pdFinishOn == 1) {
        // The whole byte is replaced, so a stored stack order is lost: 0x82 becomes 0x81, and sort
        // stays chosen after finishing is turned off.
        pd.pdSortStack = kSortOn | kSortBit;
        CheckControl(hwnd, kCollate, true);
        EnableControl(hwnd, kCollate, false);
    } else if (pd.pdSortStack & kSortOn) {
        sort = TEXT("HardESort");
        stack = TEXT("HardEStack");
        CheckControl(hwnd, kCollate, true);
        enabled = true;
    } else {
        CheckControl(hwnd, kCollate, false);
    }
    SetPictureName(hwnd, kSortPicture, sort, suffix, nullptr);
    SetPictureName(hwnd, kStackPicture, stack, suffix, nullptr);
    EnableCollationPictures(hwnd, enabled);
    // The radios show the remembered order even while they are disabled. Without the stack bit, as
    // in a byte of 0, sort is shown.
    CheckRadioButton(hwnd, kStack, kSort, (pd.pdSortStack & kStackBit) ? kStack : kSort);
    RepaintPageControl(hwnd, kSortPicture);
    RepaintPageControl(hwnd, kStackPicture);
}

// Step 3: one column per choice (three on oxbrin export models).
void SetListMetrics(HWND hwnd, PUICONTEXT context) {
    // The sizes are set once and kept for later fills. If the list or its client area cannot be
    // had, the flag stays clear and the next fill tries again.
    if (context->ucListInit614) return;
    HWND list = GetDlgItem(hwnd, kFinishList);
    RECT client;
    if (!list || !GetClientRect(list, &client)) return;
    int columns = IsOxbrinModel(SheetModel(context)) && IsExportModel(context) ? 3 : 4;
    // A client area 200 wide gives columns of 50, or 66 when there are three. The item height
    // below is the full client height, so the choices form a single row.
    SendMessageW(list, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(client.right / columns), 0);
    SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(client.bottom, 0));
    context->ucListInit614 = TRUE;
}

// Step 5: the choices the settings allow, the stored one selected.
void FillFinishList(HWND hwnd, PUICONTEXT context) {
    HWND list = GetDlgItem(hwnd, kFinishList);
    if (!list) return;
    const PRIVDEVMODE& pd = Pd(context);
    const FINISHTABLE* table = FinishTableOf(context);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // Stays at the first item when the stored finishing is not among the choices offered. The
    // record itself is not changed here.
    int selection = 0;
    for (int i = 0; i < table->ftCount; ++i) {
        WORD code = table->ftCodes[i];
        int kind = code >> 8, position = code & 0xFF;
        // Code 0 skips the test, so no finishing is offered whatever the settings are.
        if (code && !IsFinishingAvailable(context, kind, position)) continue;
        // The item carries its table index, because skipped choices shift the list positions. If
        // 0x0502 is not available on K30, 0x0501 sits at position 1 but carries 2.
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, i);
        if (at < 0) continue;
        if (kind == pd.pdFinishKind && position == pd.pdFinishPosition)
            selection = static_cast<int>(at);
    }
    // LB_SETCURSEL sends no LBN_SELCHANGE, so filling the list does not run OnFinishChoice, which
    // itself refills the page.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

void FillPrinterSide(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = Pd(context);
    // The order matters: ShowCollation comes after this to lock the box or set the pictures and
    // radios according to the stored settings.
    EnableByOptions(hwnd, context);
    ShowCollation(hwnd, context);
    SetListMetrics(hwnd, context);
    // Cleared before the list is filled, so that a leftover kind and position do not select a
    // choice while finishing is off.
    if (pd.pdFinishOn == 0) pd.pdFinishKind = pd.pdFinishPosition = 0;
    FillFinishList(hwnd, context);
    CheckRadioButton(hwnd, kStack, kSort, (pd.pdSortStack & kStackBit) ? kStack : kSort);
    // The stored flag is inverted: 0 means the output unit is used.
    CheckControl(hwnd, kOutputUnit, pd.pdOutputUnitOff == 0);
    CheckControl(hwnd, kReverse, pd.pdReverseOrder == 1);
}

void FillSoftSide(HWND hwnd, PUICONTEXT context) {
    LPCWSTR suffix = Suffix(context);
    SetPictureName(hwnd, kSortPicture, TEXT("SoftSort"), suffix, nullptr);
    SetPictureName(hwnd, kStackPicture, TEXT("SoftStack"), suffix, nullptr);
    // On this side 0x80 alone tells sort from stack; the two low bits are not looked at.
    CheckRadioButton(hwnd, kStack, kSort, (Pd(context).pdSortStack & kSortOn) ? kSort : kStack);
}

// The code of the list's selection; false without one.
bool SelectedFinishCode(HWND hwnd, PUICONTEXT context, WORD* code) {
    HWND list = GetDlgItem(hwnd, kFinishList);
    // A missing list is treated like one without a selection.
    LRESULT at = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (at < 0) return false;
    LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    const FINISHTABLE* table = FinishTableOf(context);
    // LB_ERR is negative and fails here as well, so the table is read only with an index inside
    // it.
    if (data < 0 || data >= table->ftCount) return false;
    *code = table->ftCodes[data];
    return true;
}

void OnCollate(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = Pd(context);
    // Unticking needs no validation. A refused tick takes the same branch as an unticked box.
    if (IsControlChecked(hwnd, kCollate) && Validate(hwnd, context, kCollate, 0)) {
        CheckControl(hwnd, kCollate, true);
        // The order comes from the radio and the other order's bit is cleared: 0x01 with Stack
        // chosen becomes 0x82.
        pd.pdSortStack |= kSortOn;
        if (IsControlChecked(hwnd, kStack))
            pd.pdSortStack = static_cast<BYTE>((pd.pdSortStack & ~kSortBit) | kStackBit);
        else
            pd.pdSortStack = static_cast<BYTE>((pd.pdSortStack | kSortBit) & ~kStackBit);
    } else {
        // The low bits stay, so ticking the box again finds the earlier order.
        pd.pdSortStack &= static_cast<BYTE>(~kSortOn);
    }
    // The refill sets the box from the stored bit, which also takes back a refused tick.
    FillOutputPage(hwnd, context);
    Summary(hwnd, context);
}

void OnSortStack(HWND hwnd, PUICONTEXT context, bool sort) {
    PRIVDEVMODE& pd = Pd(context);
    // Without printer-side collation the choice is the 0x80 bit itself. Otherwise that bit is left
    // alone and the low bits are swapped, for example 0x81 to 0x82.
    if (!PrinterSide(context))
        pd.pdSortStack =
            static_cast<BYTE>(sort ? (pd.pdSortStack | kSortOn) : (pd.pdSortStack & ~kSortOn));
    else if (sort)
        pd.pdSortStack = static_cast<BYTE>((pd.pdSortStack | kSortBit) & ~kStackBit);
    else
        pd.pdSortStack = static_cast<BYTE>((pd.pdSortStack & ~kSortBit) | kStackBit);
    Summary(hwnd, context);
}

void OnPicture(HWND hwnd, PUICONTEXT context, bool sort) {
    UINT radio = sort ? kSort : kStack;
    // CheckRadioButton sends no click, so the setting has to be stored by the call to OnSortStack
    // below.
    CheckRadioButton(hwnd, kStack, kSort, radio);
    SetFocus(GetDlgItem(hwnd, static_cast<int>(radio)));
    OnSortStack(hwnd, context, sort);
}

// The stored code is the list's selection, not the last one painted, which
// a key press or a list not yet painted leaves behind.
// A refused choice keeps the finishing stored before it.
void OnFinishChoice(HWND hwnd, PUICONTEXT context) {
    WORD code = 0;
    if (SelectedFinishCode(hwnd, context, &code)) {
        PRIVDEVMODE& pd = Pd(context);
        // Copied before Validate runs, since a refusal must bring back all four fields as they
        // were.
        const BYTE on = pd.pdFinishOn, kind = pd.pdFinishKind, position = pd.pdFinishPosition;
        const BYTE extra = pd.pdFinishExtra;
        if (!Validate(hwnd, context, kFinishList, code)) {
            pd.pdFinishOn = on;
            pd.pdFinishKind = kind;
            pd.pdFinishPosition = position;
            pd.pdFinishExtra = extra;
        } else if (code != 0) {
            // Only the on flag is written here; the accepted kind and position are left to the
            // Validate call, which was given the whole code.
            pd.pdFinishOn = 1;
        } else {
            FinishingOff(context->ucDevMode);
        }
    }
    // Refilled in every case: finishing forces sort and locks the collation box, and after a
    // refusal the list must return to the stored choice.
    FillOutputPage(hwnd, context);
    Summary(hwnd, context);
}

void OnOutputUnit(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = Pd(context);
    // Set to off first, so validation sees the unit off and a refusal has only the check box to
    // undo.
    pd.pdOutputUnitOff = 1;
    if (IsControlChecked(hwnd, kOutputUnit)) {
        if (Validate(hwnd, context, kOutputUnit, 0))
            pd.pdOutputUnitOff = 0;
        else
            CheckControl(hwnd, kOutputUnit, false);
    }
    Summary(hwnd, context);
}

// The finishing position checked again for the new page order.
void RecheckFinishPosition(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = Pd(context);
    // K30 has a check of its own, which also gets the context and the window; its result is not
    // used here.
    if (SheetModel(context) == MODEL_K30) {
        CheckFinishingFeedK30(context->ucGlobals, context, pd.pdFinishKind, pd.pdFinishPosition,
                              hwnd);
        return;
    }
    int answer = DmCheckFinishing(context->ucGlobals, context->ucDevMode, pd.pdFinishKind,
                                  pd.pdFinishPosition);
    // The answer has two independent parts: 0x10 exchanges kinds 1 and 2, and the low four bits
    // can ask for positions 1 and 2 to be exchanged. With both, kind 1 at position 2 becomes kind
    // 2 at position 1.
    if (answer & 0x10) pd.pdFinishKind = pd.pdFinishKind == 1 ? 2 : 1;
    if ((answer & 0x0F) == DMFIN_SWAPPOS) pd.pdFinishPosition = pd.pdFinishPosition == 2 ? 1 : 2;
}

void OnReverse(HWND hwnd, PUICONTEXT context) {
    PRIVDEVMODE& pd = Pd(context);
    // Cleared before validation, so a refusal leaves reverse order off in the record.
    pd.pdReverseOrder = 0;
    if (IsControlChecked(hwnd, kReverse)) {
        if (Validate(hwnd, context, kReverse, 0))
            pd.pdReverseOrder = 1;
        else
            CheckControl(hwnd, kReverse, false);
    }
    // Done for ticking and unticking alike, as either one changes the page order. The refill after
    // it shows the corrected position in the list.
    RecheckFinishPosition(hwnd, context);
    FillOutputPage(hwnd, context);
    Summary(hwnd, context);
}

void OnDefaults(HWND hwnd, PUICONTEXT context) {
    if (PrinterSide(context)) {
        int model = SheetModel(context);
        // On these models with the output unit option, the reset first needs the validator's
        // consent for the unit. A refusal returns before any setting is reset.
        if ((model == MODEL_K10 || model == MODEL_K20) &&
            (Pd(context).pdOutputOption & kOutputUnitOption) &&
            !Validate(hwnd, context, kOutputUnit, 0))
            return;
        ResetSettingsGroup(context, GROUP_OUTPUT);
    } else {
        ResetSettingsGroup(context, GROUP_OUTPUT_OLD);
    }
    FillOutputPage(hwnd, context);
    Summary(hwnd, context);
    FillOutputPage(hwnd, context);
    SetFocus(GetDlgItem(hwnd, kDefaults));
}

INT_PTR OutputCommand(HWND hwnd, PUICONTEXT context, UINT id, UINT code) {
    switch (id) {
    case kCollate: OnCollate(hwnd, context); return 1;
    case kStackPicture: OnPicture(hwnd, context, false); return 1;
    case kSortPicture: OnPicture(hwnd, context, true); return 1;
    case kStack: OnSortStack(hwnd, context, false); return 1;
    case kSort: OnSortStack(hwnd, context, true); return 1;
    case kFinishList:
        // The list's other notifications are reported as not handled.
        if (code != LBN_SELCHANGE) return 0;
        OnFinishChoice(hwnd, context);
        return 1;
    case kOutputUnit: OnOutputUnit(hwnd, context); return 1;
    case kReverse: OnReverse(hwnd, context); return 1;
    case kDefaults: OnDefaults(hwnd, context); return 1;
    default: return 0;
    }
}

void InitOutputPage(PUICONTEXT context, HWND hwnd) {
    // The preview gets its context before the first fill, which refreshes the watermark preview.
    SendDlgItemMessageW(hwnd, kPreview, ZCM_SETCONTEXT, 0, reinterpret_cast<LPARAM>(context));
    SetControlTexts(context, hwnd, PrinterSide(context) ? GROUP_OUTPUT : GROUP_OUTPUT_OLD);
    SetPageBackground(hwnd, kBack, kLegacyLabel, (Model(context).mrOutputFlags & MR_LEGACY) != 0);
    FillOutputPage(hwnd, context);
    // Cleared last, so that filling the controls does not count as a change by the user.
    context->ucFlags &= ~UCF_CHANGED;
}

BOOL LeaveOutputPage(PUICONTEXT context, HWND hwnd) {
    // The older side leaves without asking the validator.
    if (!PrinterSide(context)) return TRUE;
    return Validate(hwnd, context, kLeavePage, 0);
}

// Swaps the arguments into the order that the page definition's fill entry uses.
void FillPage(PUICONTEXT context, HWND hwnd) { FillOutputPage(hwnd, context); }

DWORD OutputHelpTopic(PUICONTEXT context) {
    switch (SheetModel(context)) {
    case MODEL_K10:
    case MODEL_K20:
    case MODEL_K30:
    case MODEL_B10:
    case MODEL_B20:
    case MODEL_A30: return 1074;
    default: return IsExportModel(context) ? 1074 : 1;
    }
}

const HELPIDPAIR* OutputHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, kOutputHelpIds);
}

// The initialisers go by position, so they must follow the field order of PAGEDEF. The message
// handler and the dialog procedure below both pass this one definition on.
const PAGEDEF kOutputPage = {
    GROUP_OUTPUT,    OutputPageHandler, kOutputChanges, kDescription,    0,
    PGF_PICTURES,    nullptr,           FillPage,       LeaveOutputPage, nullptr,
    OutputHelpTopic, OutputHelpTable,
};

}  // namespace

void FillOutputPage(HWND hwnd, PUICONTEXT context) {
    // Without a record there is nothing to show, and the helpers below would follow a null
    // pointer.
    if (!context || !context->ucDevMode) return;
    if (PrinterSide(context))
        FillPrinterSide(hwnd, context);
    else
        FillSoftSide(hwnd, context);
    RefreshWatermarkPreview(context, SelectedWatermark(context), Pd(context).pdWatermarkOn);
    Summary(hwnd, context);
    // Must stay the last step, because the fills above enable controls again.
    ApplyLockdown(hwnd, context);
}

INT_PTR OutputPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: InitOutputPage(context, hwnd); return 1;
    // Commands end here: one that OutputCommand does not know returns 0 and does not reach
    // PageCommonCases.
    case WM_COMMAND: return OutputCommand(hwnd, context, LOWORD(wParam), HIWORD(wParam));
    case WM_DRAWITEM:
        // Draw requests of other controls go on to the common cases.
        if (wParam != kFinishList) break;
        DrawFinishItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), context,
                       &g_paintedFinishCode);
        return 1;
    default: break;
    }
    return PageCommonCases(&kOutputPage, context, hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK OutputDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageFrameProc(&kOutputPage, hwnd, message, wParam, lParam);
}
