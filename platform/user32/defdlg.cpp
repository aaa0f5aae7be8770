/*
 * Gives a dialog window its behaviour: DefDlgProcW calls the application's dialog procedure and
 * passes what it declines to Default, which handles focus, the default button, the font and
 * closing. What has to last between messages lives in DialogState: defId, savedFocus, the font and
 * the result. FocusMovedInDialog and DM_SETDEFID both end in SetDefaultButton, which keeps the
 * button styles in step with the focus. EndDialog only records the result and hides a modal
 * dialog; it does not destroy the window.
 */
#include "user32/dialog.h"

namespace winplat::user {
namespace {

// Messages whose answer is the dialog procedure's return value itself.
bool AnswersDirectly(UINT msg) {
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
           msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON ||
           msg == WM_INITDIALOG;
}

bool IsButtonClass(const Window* w) {
    return w && w->cls && w->cls->system && w->cls->name == u"Button";
}

// The default push button follows the focus: a focused push button is the
// default; otherwise the button of DM_SETDEFID is.
void SetDefaultButton(Window* dlg, Window* target) {
    // Other default buttons are demoted before the target is promoted, so two are not marked at
    // once. A null target only demotes. The messages can run application code, hence the held list
    // and the dead tests.
    HoldAll kids(DialogControls(dlg));
    for (Window* c : kids.list())
        if (c != target && !c->dead && IsButtonClass(c) &&
            (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            SendMessageW(c->handle, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (target && !target->dead && IsButtonClass(target) &&
        (target->style & BS_TYPEMASK) == BS_PUSHBUTTON)
        SendMessageW(target->handle, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

Window* DefIdButton(Window* dlg) {
    DialogState* d = DialogOf(dlg);
    return d && d->defId ? Find(GetDlgItem(dlg->handle, d->defId)) : nullptr;
}

void RestoreFocus(Window* w, DialogState* d) {
    HWND to = d->savedFocus;
    // The remembered control may have been destroyed, moved, disabled or hidden meanwhile; the
    // first tab stop then takes its place.
    if (!to || !IsChild(w->handle, to) || !IsWindowEnabled(to) || !IsWindowVisible(to))
        to = GetNextDlgTabItem(w->handle, nullptr, FALSE);
    if (to) DialogSetFocus(to);
}

LRESULT NextCtl(Window* w, WPARAM wp, LPARAM lp) {
    // A nonzero lp means that wp is the control itself. Otherwise wp is a direction, nonzero for
    // the previous tab stop.
    HWND to = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(w->handle, GetFocus(), wp != 0);
    if (to) DialogSetFocus(to);
    return 0;
}

LRESULT SetDefId(Window* w, DialogState* d, WPARAM id) {
    d->defId = static_cast<WORD>(id);
    Window* f = S().focus;
    // While a push button has the focus it stays the default; the new id shows once the focus
    // moves on.
    if (!(f && f->parent == w && IsPushButton(f))) SetDefaultButton(w, DefIdButton(w));
    return TRUE;
}

// WM_CLOSE presses Cancel, unless a Cancel button is there and disabled.
LRESULT Close(Window* w) {
    HWND cancel = GetDlgItem(w->handle, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) return 0;
    // Posted, so the command is handled after WM_CLOSE has returned. Without a Cancel button
    // lParam is null.
    PostMessageW(w->handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cancel));
    return 0;
}

LRESULT Default(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
    DialogState* d = DialogOf(w);
    // A window without dialog state, such as one still being created, gets plain window handling.
    if (!d) return DefWindowProcW(w->handle, msg, wp, lp);
    switch (msg) {
    case DM_GETDEFID: return d->defId ? MAKELRESULT(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: return SetDefId(w, d, wp);
    case WM_NEXTDLGCTL: return NextCtl(w, wp, lp);
    case WM_CLOSE: return Close(w);
    case WM_SETFOCUS: RestoreFocus(w, d); return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = GetFocus();
            // The focus is remembered only while it is still inside the dialog; otherwise the
            // earlier value stays.
            if (f && IsChild(w->handle, f)) d->savedFocus = f;
        } else {
            RestoreFocus(w, d);
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETFONT: d->font = reinterpret_cast<HFONT>(wp); return 0;
    default: return DefWindowProcW(w->handle, msg, wp, lp);
    }
}

}  // namespace

bool IsPushButton(const Window* w) {
    // The window must not be null here. The class test matters because other classes use the same
    // low style bits for other things.
    DWORD t = w->style & BS_TYPEMASK;
    return IsButtonClass(w) && (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON);
}

bool IsRadioButton(const Window* w) {
    DWORD t = w->style & BS_TYPEMASK;
    return IsButtonClass(w) && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON);
}

void FocusMovedInDialog(Window* focus) {
    Window* dlg = DialogParentOf(focus);
    if (!dlg) return;
    Hold hold(dlg);
    SetDefaultButton(dlg, IsPushButton(focus) ? focus : DefIdButton(dlg));
}

void DialogSetFocus(HWND control) {
    // An edit control reports DLGC_HASSETSEL and gets its whole text selected, 0 to -1, before it
    // takes the focus.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

}  // namespace winplat::user

using namespace winplat::user;

// The dialog procedure first; what it leaves (FALSE) gets the default
// handling. Its answer is DWLP_MSGRESULT, reset before each call, except
// for the messages that take the procedure's return value.
WINBASEAPI LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Check(hDlg);
    if (!w || w->dead) return 0;
    Hold hold(w);
    // The procedure is stored in the extra bytes, so a class with too few of them is treated as
    // having none.
    auto proc = w->extra.size() >= DLGWINDOWEXTRA
                    ? reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hDlg, DWLP_DLGPROC))
                    : nullptr;
    if (proc) {
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
        INT_PTR r = proc(hDlg, Msg, wParam, lParam);
        // The procedure may have destroyed the window, and DWLP_MSGRESULT can then no longer be
        // read.
        if (w->dead) return AnswersDirectly(Msg) ? r : 0;
        // A zero answer to a colour message falls through to the default brush, but for
        // WM_INITDIALOG zero is itself an answer.
        if (AnswersDirectly(Msg) && (r || Msg == WM_INITDIALOG)) return r;
        if (r) return GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
    }
    if (Msg == WM_INITDIALOG) return 0;
    return Default(w, Msg, wParam, lParam);
}

// Marks the dialog ended; a modal one hides and gives its owner back.
WINBASEAPI BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    Window* w = Check(hDlg);
    DialogState* d = DialogOf(w);
    if (!d) return FALSE;
    Hold hold(w);
    d->ended = true;
    d->result = nResult;
    if (d->modal) {
        if (d->disabledOwner) {
            HWND owner = d->disabledOwner;
            // Cleared first, so that a nested or second EndDialog does not enable the owner again.
            d->disabledOwner = nullptr;
            EnableWindow(owner, TRUE);
        }
        if (!w->dead) ShowWindow(hDlg, SW_HIDE);
    }
    return TRUE;
}
