// The colour-management dialog (template 71): the method and intent of the
// system's colour management, on a snapshot level of its own.
#include <iterator>

#include "colormatching.h"
#include "colormatchingchoices.h"
#include "records.h"

namespace {

// Lets the user pick a method and an intent from two drop-down lists and writes each choice
// straight into the settings record. InitIcm takes a snapshot before anything can change, and OK
// or Cancel passes it to EndSettingsDialog together with which of the two was pressed. After a
// choice or a reset FillIcmDlg loads both lists from the record again, so the dialog shows what is
// stored.
constexpr UINT kCaption = 1944;
constexpr int kMethodList = 2032;
constexpr int kIntentList = 2034;
constexpr int kDefaults = 2035;

const COLORCHOICE kMethods[] = {{2, 4062}, {3, 4063}};
const COLORCHOICE kIntents[] = {{1, 4064}, {2, 4065}, {3, 4066}, {4, 4067}};

// The controls the refresh enables.
const int kEnabled[] = {2031, 2033, kMethodList, kIntentList, kDefaults};

// The snapshot of the open dialog; one at a time.
DIALOGSNAPSHOT g_snapshot;

const PAGEDEF kIcmDialog = {
    ICM_TEMPLATE, IcmDlgHandler, nullptr, 0,       0,       PGF_PICTURES,
    nullptr,      nullptr,       nullptr, nullptr, nullptr, nullptr,
};

// The refill also runs when no choice could be read, which puts the list back to the stored value.
// Selecting an item by message sends no CBN_SELCHANGE, so the refill does not lead back here.
void TakeChoice(HWND hwnd, PUICONTEXT context, int id, DWORD* field) {
    DWORD value = 0;
    if (ChosenChoice(hwnd, id, &value)) *field = value;
    FillIcmDlg(hwnd, context);
}

void RestoreDefaults(HWND hwnd, PUICONTEXT context) {
    ResetSettingsGroup(context, GROUP_COLORMGMT);
    FillIcmDlg(hwnd, context);
    if (HWND button = GetDlgItem(hwnd, kDefaults)) SetFocus(button);
}

INT_PTR IcmCommand(PUICONTEXT context, HWND hwnd, WPARAM wParam) {
    int id = LOWORD(wParam);
    bool chosen = HIWORD(wParam) == CBN_SELCHANGE;
    DRVDEVMODE& record = *context->ucDevMode;
    switch (id) {
    case IDOK:
    case IDCANCEL: EndSettingsDialog(context, &g_snapshot, hwnd, id == IDOK); return 1;
    case kMethodList:
        if (chosen) TakeChoice(hwnd, context, id, &record.pd.pdIcmMethod);
        return 1;
    case kIntentList:
        if (chosen) TakeChoice(hwnd, context, id, &record.dm.dmICMIntent);
        return 1;
    case kDefaults: RestoreDefaults(hwnd, context); return 1;
    default: return 0;
    }
}

void InitIcm(PUICONTEXT context, HWND hwnd) {
    // The snapshot must be taken first, because later choices write to the record itself and not
    // to a copy.
    OpenDialogSnapshot(context, &g_snapshot);
    SetDialogCaption(hwnd, context, kCaption);
    SetControlTexts(context, hwnd, ICM_TEMPLATE);
    FillIcmDlg(hwnd, context);
}

}  // namespace

void FillIcmDlg(HWND hwnd, PUICONTEXT context) {
    for (int id : kEnabled)
        if (HWND control = GetDlgItem(hwnd, id)) EnableWindow(control, TRUE);
    const DRVDEVMODE& record = *context->ucDevMode;
    // Fallback 0 shows the first item when the stored value is not in the table, but the record
    // keeps its value until the user picks something. A stored method of 0, for example, shows the
    // item of value 2.
    FillChoiceList(hwnd, context, kMethodList, kMethods, static_cast<int>(std::size(kMethods)),
                   record.pd.pdIcmMethod, 0);
    FillChoiceList(hwnd, context, kIntentList, kIntents, static_cast<int>(std::size(kIntents)),
                   record.dm.dmICMIntent, 0);
}

INT_PTR IcmDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!context->ucDevMode) return 0;
    switch (message) {
    case WM_INITDIALOG: InitIcm(context, hwnd); return 1;
    case WM_COMMAND: return IcmCommand(context, hwnd, wParam);
    case WM_HELP:
    case WM_CONTEXTMENU: return 1;  // no help in this dialog
    case WM_SETCURSOR:
    case WM_MOUSEMOVE: return 0;
    case WM_ACTIVATE: return PageCommonCases(&kIcmDialog, context, hwnd, message, wParam, lParam);
    default: return PageCtlColor(context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK IcmDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ModalFrameProc(&kIcmDialog, hwnd, message, wParam, lParam);
}
