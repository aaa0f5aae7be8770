// The stamp dialog's refresh (template 66): the user name, the text edits,
// the stamp checks and the position list.
#include "etcpage.h"
#include "messages.h"
#include "output.h"
#include "utils.h"

namespace {

enum : UINT {
    kPerUser = 1730,
    kDateOn = 1800,
    kUserOn = 1801,
    kPositionLabel = 1802,
    kPositionList = 1803,
    kDateText = 1807,
    kUserText = 1808,
};

constexpr DWORD kPerUserBit = 0x400;
constexpr DWORD kUserNameChars = 32;

// Position code and the string of its name, in the list's order.
struct STAMPPOSITION {
    BYTE spCode;
    WORD spString;
};
constexpr STAMPPOSITION kPositions[] = {{1, 1800}, {2, 1801}, {3, 1802},
                                        {4, 1803}, {5, 1804}, {6, 1805}};

void ShowControl(HWND hwnd, UINT id, bool show) {
    if (HWND control = GetDlgItem(hwnd, static_cast<int>(id)))
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// The name goes in only when the call succeeded: a name that does not fit
// fails and leaves the buffer undefined.
void StoreUserName(PRIVDEVMODE& pd) {
    WCHAR name[kUserNameChars] = {};
    DWORD size = kUserNameChars - 1;
    if (!GetUserNameW(name, &size) || !name[0]) return;
    name[kUserNameChars - 1] = 0;
    WStrNCpy(pd.pdUserName, name, static_cast<int>(kUserNameChars));
}

void FillPositions(HWND hwnd, PUICONTEXT context) {
    HWND list = GetDlgItem(hwnd, kPositionList);
    if (!list) return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const STAMPPOSITION& row : kPositions) {
        LPCWSTR name = LoadLangText(context->ucLangModule, row.spString | context->ucLangCode);
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (at < 0) continue;
        SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), row.spCode);
        if (row.spCode == context->ucDevMode->pd.pdStampPosition)
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

}  // namespace

void FillStampDialog(HWND hwnd, PUICONTEXT context) {
    if (!context || !context->ucDevMode) return;
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    StoreUserName(pd);
    bool texts = IsControlChecked(hwnd, kPerUser);
    bool k30 = SheetModel(context) == MODEL_K30;
    if (k30) {
        texts = true;
        ShowControl(hwnd, kPerUser, false);
    }
    ShowControl(hwnd, kDateText, texts);
    ShowControl(hwnd, kUserText, texts);
    bool any = pd.pdStampDateOn == 1 || pd.pdStampUserOn == 1;
    EnableControl(hwnd, kPositionLabel, any);
    EnableControl(hwnd, kPositionList, any);
    CheckControl(hwnd, kDateOn, pd.pdStampDateOn == 1);
    EnableControl(hwnd, kDateText, pd.pdStampDateOn == 1);
    CheckControl(hwnd, kUserOn, pd.pdStampUserOn == 1);
    EnableControl(hwnd, kUserText, pd.pdStampUserOn == 1);
    FillPositions(hwnd, context);
    CheckControl(hwnd, kPerUser, (pd.pdPerUserGroups & kPerUserBit) != 0);
}
