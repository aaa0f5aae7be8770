#include <algorithm>

#include "user32/dialog.h"

namespace winplat::user {
namespace {

void Collect(Window* parent, std::vector<Window*>* out) {
    for (Window* c : parent->children) {
        if (c->dead) continue;
        if ((c->exStyle & WS_EX_CONTROLPARENT) && (c->style & WS_VISIBLE) &&
            !(c->style & WS_DISABLED))
            Collect(c, out);
        else
            out->push_back(c);
    }
}

// The control's own styles count, not its dialog's: a hidden dialog being
// made has its tab order already.
bool Usable(const Window* c) { return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED); }

// The next (or previous) control after index i, cyclically within
// [lo, hi), that passes the test; the start itself when none other does.
template <typename Test>
Window* Cycle(const std::vector<Window*>& list, size_t lo, size_t hi, size_t i, bool prev,
              Test ok) {
    size_t n = hi - lo;
    for (size_t step = 1; step < n; ++step) {
        size_t k = prev ? lo + (i - lo + n - step) % n : lo + (i - lo + step) % n;
        if (ok(list[k])) return list[k];
    }
    return ok(list[i]) ? list[i] : nullptr;
}

HWND HandleOr(Window* w) { return w ? w->handle : nullptr; }

LRESULT DlgCode(HWND focus, MSG* msg) {
    return focus ? SendMessageW(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
                 : 0;
}

// Enter: the focused push button, else the default one (IDOK without one).
void PressDefault(HWND dlg, HWND focus) {
    int id = IDOK;
    if (focus &&
        (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = GetDlgCtrlID(focus);
    } else {
        LRESULT def = SendMessageW(dlg, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
    }
    HWND button = GetDlgItem(dlg, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool Arrow(WPARAM vk) { return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN; }

// The keys the dialog manager takes: true when it used the key.
bool DialogKey(HWND dlg, MSG* msg) {
    HWND focus = GetFocus();
    LRESULT code = DlgCode(focus, msg);
    if (code & DLGC_WANTMESSAGE) return false;
    switch (msg->wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        SendMessageW(dlg, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, 0);
        return true;
    case VK_RETURN: PressDefault(dlg, focus); return true;
    case VK_ESCAPE:
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
        return true;
    default:
        if (!Arrow(msg->wParam) || (code & DLGC_WANTARROWS)) return false;
        if (HWND next =
                GetNextDlgGroupItem(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP))
            SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        return true;
    }
}

}  // namespace

std::vector<Window*> DialogControls(Window* dlg) {
    std::vector<Window*> out;
    Collect(dlg, &out);
    return out;
}

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    Window* d = Check(hDlg);
    if (!d) return nullptr;
    std::vector<Window*> list = DialogControls(d);
    auto tabStop = [](const Window* c) { return Usable(c) && (c->style & WS_TABSTOP); };
    Window* from = hCtl ? Find(hCtl) : nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    if (it == list.end()) {
        if (bPrevious) std::reverse(list.begin(), list.end());
        auto first = std::find_if(list.begin(), list.end(), tabStop);
        return first == list.end() ? nullptr : (*first)->handle;
    }
    return HandleOr(Cycle(list, 0, list.size(), static_cast<size_t>(it - list.begin()),
                          bPrevious != 0, tabStop));
}

// A group runs from a control with WS_GROUP up to the next one.
WINBASEAPI HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    Window* d = Check(hDlg);
    if (!d) return nullptr;
    std::vector<Window*> list = DialogControls(d);
    if (list.empty()) return nullptr;
    Window* from = hCtl ? Find(hCtl) : nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    size_t i = it == list.end() ? 0 : static_cast<size_t>(it - list.begin());
    size_t lo = i, hi = i + 1;
    while (lo > 0 && !(list[lo]->style & WS_GROUP)) --lo;
    while (hi < list.size() && !(list[hi]->style & WS_GROUP)) ++hi;
    return HandleOr(Cycle(list, lo, hi, i, bPrevious != 0, Usable));
}

// Messages of the dialog and its controls: the dialog's keys are taken,
// everything else is translated and dispatched here.
WINBASEAPI BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
    Window* d = Find(hDlg);
    if (!d || !lpMsg || !lpMsg->hwnd) return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
    Hold hold(d);
    if (lpMsg->message == WM_KEYDOWN && DialogKey(hDlg, lpMsg)) return TRUE;
    TranslateMessage(lpMsg);
    DispatchMessageW(lpMsg);
    return TRUE;
}
