/*
 * Reaches a dialog's controls by their ids. GetDlgItem turns a dialog and an id into a child's
 * handle, and the text, number, message and check calls hand it to the window text functions or
 * SendMessageW; no state is kept here. CheckRadioButton walks the children itself, as it works on
 * a range of ids. A control that is not found gives 0 or FALSE.
 */
#include <string>

#include "user32/dialog.h"

using namespace winplat::user;

WINBASEAPI HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    Window* w = Check(hDlg);
    if (!w) return nullptr;
    // Direct children only, and the first live match wins when ids repeat.
    for (Window* c : w->children)
        if (!c->dead && static_cast<int>(c->id) == nIDDlgItem) return c->handle;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

WINBASEAPI UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
    // Emptied before the lookup, so a missing control still leaves the caller a terminated string.
    if (lpString && cchMax > 0) lpString[0] = 0;
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? static_cast<UINT>(GetWindowTextW(item, lpString, cchMax)) : 0;
}

WINBASEAPI BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item && SetWindowTextW(item, lpString);
}

// Leading blanks, an optional minus sign when signed, then digits only; a
// value out of range is not translated.
WINBASEAPI UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
    if (lpTranslated) *lpTranslated = FALSE;
    WCHAR buf[64];
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    // Text of 64 characters or more is refused, not cut: a cut number would read as a different
    // value.
    if (!item || GetWindowTextLengthW(item) >= static_cast<int>(std::size(buf))) return 0;
    GetWindowTextW(item, buf, static_cast<int>(std::size(buf)));
    const WCHAR* p = buf;
    while (*p == u' ') ++p;
    bool negative = bSigned && *p == u'-';
    if (negative) ++p;
    if (!*p) return 0;
    unsigned long long v = 0;
    for (; *p; ++p) {
        if (*p < u'0' || *p > u'9') return 0;
        v = v * 10 + static_cast<unsigned>(*p - u'0');
        // Tested after each digit, so v never exceeds 32 bits before the next multiplication and
        // cannot overflow its 64.
        if (v > 0xFFFFFFFFull) return 0;
    }
    if (bSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (lpTranslated) *lpTranslated = TRUE;
    // "-5" gives v = 5 and returns 0xFFFFFFFB, the bits of int -5.
    return negative ? static_cast<UINT>(0u - static_cast<UINT>(v)) : static_cast<UINT>(v);
}

WINBASEAPI BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
    // 0xFFFFFFFF is written as "-1" when signed, as "4294967295" otherwise.
    std::string digits =
        bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(uValue);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

WINBASEAPI LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                              LPARAM lParam) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

WINBASEAPI BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    HWND item = GetDlgItem(hDlg, nIDButton);
    if (!item) return FALSE;
    SendMessageW(item, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

WINBASEAPI UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    HWND item = GetDlgItem(hDlg, nIDButton);
    return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// Checks one button of the range and clears the others.
WINBASEAPI BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton,
                                        int nIDCheckButton) {
    Window* w = Check(hDlg);
    if (!w) return FALSE;
    HoldAll kids(w->children);
    for (Window* c : kids.list()) {
        int id = static_cast<int>(c->id);
        // A handler run by an earlier BM_SETCHECK may destroy a later child, so dead is tested at
        // each step.
        if (c->dead || id < nIDFirstButton || id > nIDLastButton) continue;
        SendMessageW(c->handle, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}
