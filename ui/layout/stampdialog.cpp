// The stamp dialog: which stamp texts are printed, where, and the two text
// templates. It works on a snapshot level of the sheet, so that its changes
// reach the sheet's record only through OK.
#include <prsht.h>

#include <initializer_list>

#include "bookletpages.h"
#include "etcpage.h"
#include "output.h"
#include "records.h"
#include "utils.h"
#include "validator.h"

namespace {

enum : UINT {
    kPerUser = 1730,
    kDateOn = 1800,
    kUserOn = 1801,
    kPosition = 1803,
    kDefaults = 1804,
    kDescription = 1806,
    kDateText = 1807,
    kUserText = 1808,
};

constexpr UINT kCaption = 1936;
constexpr DWORD kPerUserBit = 0x400;
// The record's text fields hold 32 characters; the graphics driver expands
// them as terminated texts, so an edit gives at most 31.
constexpr int kTextChars = 32;

PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }

// Whether this dialog pushed its snapshot level, kept with the window.
DIALOGSNAPSHOT Snapshot(HWND hwnd) {
    return DIALOGSNAPSHOT{GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0 ? TRUE : FALSE};
}

void KeepSnapshot(HWND hwnd, const DIALOGSNAPSHOT& snapshot) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, snapshot.dsPushed ? 1 : 0);
}

// A record field, which need not be terminated, into an edit.
void ShowText(HWND hwnd, UINT id, const WCHAR (&field)[kTextChars]) {
    WCHAR text[kTextChars];
    WStrNCpy(text, field, kTextChars - 1);
    text[kTextChars - 1] = 0;
    SetDlgItemTextW(hwnd, static_cast<int>(id), text);
}

void ShowStoredTexts(HWND hwnd, PUICONTEXT c) {
    ShowText(hwnd, kUserText, Pd(c).pdStampUserText);
    ShowText(hwnd, kDateText, Pd(c).pdStampDateText);
}

// An edit's text, at most kTextChars - 1 characters and the terminator.
int ReadText(HWND hwnd, UINT id, WCHAR (&text)[kTextChars]) {
    text[0] = 0;
    GetDlgItemTextW(hwnd, static_cast<int>(id), text, kTextChars);
    text[kTextChars - 1] = 0;
    return WStrLen(text);
}

void StoreText(WCHAR (&field)[kTextChars], const WCHAR (&text)[kTextChars]) {
    WStrNCpy(field, text, kTextChars - 1);
    field[kTextChars - 1] = 0;
}

void InitStampDialog(HWND hwnd, PUICONTEXT c) {
    DIALOGSNAPSHOT snapshot{FALSE};
    if (!IsStampSheetPage(hwnd)) OpenDialogSnapshot(c, &snapshot);
    KeepSnapshot(hwnd, snapshot);
    SetWindowTextW(hwnd, LoadLangText(c->ucLangModule, kCaption | c->ucLangCode));
    SetControlTexts(c, hwnd, GROUP_STAMP);
    FillStampDialog(hwnd, c);
    for (UINT id : {kUserText, kDateText})
        SendDlgItemMessageW(hwnd, static_cast<int>(id), EM_LIMITTEXT, kTextChars - 1, 0);
    ShowStoredTexts(hwnd, c);
}

// With a stamp part on, both texts are checked (the product of their
// lengths: an empty one of a part that is on is refused) and taken; a
// refusal gives an empty edit the stored text back and keeps the dialog.
void OnOk(HWND hwnd, PUICONTEXT c) {
    PRIVDEVMODE& pd = Pd(c);
    if (pd.pdStampDateOn == 1 || pd.pdStampUserOn == 1) {
        WCHAR date[kTextChars], user[kTextChars];
        LONG_PTR product = static_cast<LONG_PTR>(ReadText(hwnd, kDateText, date)) *
                           ReadText(hwnd, kUserText, user);
        if (!ValidateSettingChange(hwnd, c, GROUP_STAMP, PSN_KILLACTIVE, product, 0)) {
            if (!date[0]) ShowText(hwnd, kDateText, pd.pdStampDateText);
            if (!user[0]) ShowText(hwnd, kUserText, pd.pdStampUserText);
            return;
        }
        StoreText(pd.pdStampDateText, date);
        StoreText(pd.pdStampUserText, user);
    }
    if (IsStampSheetPage(hwnd)) return;
    DIALOGSNAPSHOT snapshot = Snapshot(hwnd);
    EndSettingsDialog(c, &snapshot, hwnd, TRUE);
}

void OnCancel(HWND hwnd, PUICONTEXT c) {
    if (IsStampSheetPage(hwnd)) return;
    DIALOGSNAPSHOT snapshot = Snapshot(hwnd);
    EndSettingsDialog(c, &snapshot, hwnd, FALSE);
}

void OnDefaults(HWND hwnd, PUICONTEXT c) {
    ResetSettingsGroup(c, GROUP_STAMP);
    FillStampDialog(hwnd, c);
    ShowStoredTexts(hwnd, c);
    SetFocus(GetDlgItem(hwnd, kDefaults));
}

INT_PTR OnStampCommand(HWND hwnd, PUICONTEXT c, UINT id, UINT code) {
    PRIVDEVMODE& pd = Pd(c);
    switch (id) {
    case IDOK: OnOk(hwnd, c); return 1;
    case IDCANCEL: OnCancel(hwnd, c); return 1;
    case kPerUser: pd.pdPerUserGroups ^= kPerUserBit; break;
    case kDateOn: pd.pdStampDateOn = IsControlChecked(hwnd, kDateOn) ? 1 : 0; break;
    case kUserOn: pd.pdStampUserOn = IsControlChecked(hwnd, kUserOn) ? 1 : 0; break;
    case kPosition: {
        if (code != CBN_SELCHANGE) return 1;
        LRESULT at = SendDlgItemMessageW(hwnd, kPosition, CB_GETCURSEL, 0, 0);
        if (at < 0) return 1;
        pd.pdStampPosition = static_cast<BYTE>(
            SendDlgItemMessageW(hwnd, kPosition, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        break;
    }
    case kDefaults: OnDefaults(hwnd, c); return 1;
    default: return 0;
    }
    FillStampDialog(hwnd, c);
    return 1;
}

const PAGEDEF kStampDialog = {
    GROUP_STAMP, StampDlgHandler, nullptr, kDescription, 0,       PGF_PICTURES,
    nullptr,     nullptr,         nullptr, nullptr,      nullptr, BookletHelpTable,
};

}  // namespace

const PAGEDEF* StampDialogDef(void) { return &kStampDialog; }

BOOL IsStampSheetPage(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0; }

INT_PTR StampDlgHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!context || !context->ucDevMode || !context->ucGlobals)
        return PageCommonCases(&kStampDialog, context, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG: InitStampDialog(hwnd, context); return 1;
    case WM_COMMAND: return OnStampCommand(hwnd, context, LOWORD(wParam), HIWORD(wParam));
    default: return PageCommonCases(&kStampDialog, context, hwnd, message, wParam, lParam);
    }
}
