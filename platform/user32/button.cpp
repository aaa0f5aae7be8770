/*
 * Implements the Button window class, from push buttons and check boxes to group boxes. ButtonProc
 * finds the window and its ButtonState, then hands mouse, key, focus, paint and BM_ messages to
 * the helpers. Mouse, space bar and focus all end in Clicked, which changes automatic kinds by
 * BM_SETCHECK and then tells the parent. Messages sent on the way can destroy the window, so dead
 * is tested before it is used further.
 */
#include "user32/dialog.h"

namespace winplat::user {
namespace {

// State kept for each button. check holds a BST_ value, and pushed is the pressed look, which may
// come and go while tracking stays true.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking = false;  // the left button went down here and is held
    HFONT font = nullptr;
};

DWORD TypeOf(const Window* w) { return w->style & BS_TYPEMASK; }

bool Checkable(DWORD t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_RADIOBUTTON || t == BS_3STATE ||
           t == BS_AUTO3STATE || t == BS_AUTORADIOBUTTON;
}

bool Radio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// Tells the dialog code how to treat the button; a group box answers as a static.
LRESULT DlgCode(const Window* w) {
    switch (TypeOf(w)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

void Redraw(Window* w) { InvalidateRect(w->handle, nullptr, FALSE); }

void SetPushed(Window* w, ButtonState* b, bool on) {
    // Without a change there is no repaint, so repeated mouse moves cost nothing.
    if (b->pushed == on) return;
    b->pushed = on;
    Redraw(w);
}

// Brings the state into the range the kind allows: a check box sent 2 stores 1, a three-state one
// keeps 2, and 5 becomes 1 for both. Other kinds ignore it.
void SetCheck(Window* w, ButtonState* b, WPARAM state) {
    DWORD t = TypeOf(w);
    if (!Checkable(t)) return;
    UINT v = static_cast<UINT>(state);
    if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
    if (v > BST_INDETERMINATE) v = BST_CHECKED;
    // A radio button is a tab stop while it is checked.
    if (Radio(t)) w->style = v ? (w->style | WS_TABSTOP) : (w->style & ~WS_TABSTOP);
    if (b->check != v) {
        b->check = v;
        Redraw(w);
    }
}

// The radio buttons of w's group, w's siblings between WS_GROUP marks.
void UncheckGroup(Window* w) {
    std::vector<Window*>& sib = w->parent->children;
    size_t i = 0;
    while (sib[i] != w) ++i;
    // The range starts at the nearest WS_GROUP mark at or before w and ends before the next one.
    // For A (marked), B, C, D (marked) and w = C, lo goes from 2 to 0 and hi stays 3, giving A, B,
    // C.
    size_t lo = i, hi = i + 1;
    while (lo > 0 && !(sib[lo]->style & WS_GROUP)) --lo;
    while (hi < sib.size() && !(sib[hi]->style & WS_GROUP)) ++hi;
    // A copy, because the messages sent below run window procedures that may change the parent's
    // list of children.
    std::vector<Window*> group(sib.begin() + static_cast<long>(lo),
                               sib.begin() + static_cast<long>(hi));
    HoldAll held(group);
    for (Window* c : held.list())
        if (c != w && !c->dead && IsRadioButton(c)) SendMessageW(c->handle, BM_SETCHECK, 0, 0);
}

// A click: automatic kinds change their state, then the parent hears BN_CLICKED.
void Clicked(Window* w, ButtonState* b) {
    switch (TypeOf(w)) {
    // The state goes by message and not by a direct SetCheck, so a procedure that subclasses the
    // button sees it too.
    case BS_AUTOCHECKBOX: SendMessageW(w->handle, BM_SETCHECK, !b->check, 0); break;
    // Steps through 0, 1, 2 and back to 0.
    case BS_AUTO3STATE: SendMessageW(w->handle, BM_SETCHECK, (b->check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
        SendMessageW(w->handle, BM_SETCHECK, BST_CHECKED, 0);
        if (w->parent && !w->dead) UncheckGroup(w);
        break;
    default: break;
    }
    if (!w->dead) NotifyParent(w, BN_CLICKED);
}

bool Inside(Window* w, LPARAM lp) {
    RECT r = ClientSize(w);
    // The casts keep the sign: while the mouse is captured, a point left of the button comes as
    // 0xFFFB and must be read as -5.
    return PtInRect(&r, {static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))});
}

// Draws no face or text itself. An owner-drawn button has its parent draw it by WM_DRAWITEM; for
// other kinds the parent gets the colour message, whose result is not used.
void Paint(Window* w, ButtonState* b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    if (w->parent) {
        if (TypeOf(w) == BS_OWNERDRAW) {
            // A button both pushed and focused gives 0x01 | 0x10 = 0x11.
            UINT state = (b->pushed ? ODS_SELECTED : 0) | (b->focused ? ODS_FOCUS : 0) |
                         ((w->style & WS_DISABLED) ? ODS_DISABLED : 0);
            DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(w->id),
                               0,          ODA_DRAWENTIRE,
                               state,      w->handle,
                               dc,         ClientSize(w),
                               0};
            Send(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id),
                 reinterpret_cast<LPARAM>(&dis));
        } else {
            UINT msg = IsPushButton(w) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
            Send(w->parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w->handle));
        }
    }
    // BeginPaint is matched by EndPaint unless the parent destroyed the button while handling the
    // message.
    if (!w->dead) EndPaint(w->handle, &ps);
}

void FocusIn(Window* w, ButtonState* b) {
    b->focused = true;
    Redraw(w);
    if (w->style & BS_NOTIFY) NotifyParent(w, BN_SETFOCUS);
    // A radio button that takes the focus by keyboard is chosen.
    if (!w->dead && Radio(TypeOf(w)) && !b->check && S().capture != w) Clicked(w, b);
}

void FocusOut(Window* w, ButtonState* b) {
    b->focused = false;
    if (b->tracking) {
        // Cleared before the release, so that the WM_CAPTURECHANGED it causes finds nothing left
        // to undo.
        b->tracking = false;
        ReleaseCapture();
    }
    SetPushed(w, b, false);
    if (!w->dead && (w->style & BS_NOTIFY)) NotifyParent(w, BN_KILLFOCUS);
}

LRESULT Mouse(Window* w, ButtonState* b, UINT msg, LPARAM lp) {
    if (TypeOf(w) == BS_GROUPBOX) return 0;
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Captured first, so that a radio button taking the focus by the
        // mouse is not chosen twice.
        SetCapture(w->handle);
        b->tracking = true;
        SetFocus(w->handle);
        // The focus change notifies other windows, which may have destroyed this one.
        if (w->dead) return 0;
        SetPushed(w, b, true);
        return 0;
    case WM_MOUSEMOVE:
        // Sliding off the held button lets it up, and sliding back presses it again.
        if (b->tracking) SetPushed(w, b, Inside(w, lp));
        return 0;
    default: {  // WM_LBUTTONUP
        if (!b->tracking) return 0;
        b->tracking = false;
        // The position is judged first, then the button is let up and the capture released, so the
        // parent's click handler finds the mouse free.
        bool in = Inside(w, lp);
        SetPushed(w, b, false);
        ReleaseCapture();
        if (in && !w->dead) Clicked(w, b);
        return 0;
    }
    }
}

LRESULT Key(Window* w, ButtonState* b, UINT msg, WPARAM vk) {
    if (vk != VK_SPACE || TypeOf(w) == BS_GROUPBOX) return 0;
    if (msg == WM_KEYDOWN) {
        SetPushed(w, b, true);
    } else if (b->pushed) {
        SetPushed(w, b, false);
        Clicked(w, b);
    }
    return 0;
}

LRESULT State(Window* w, ButtonState* b, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case BM_GETCHECK: return Checkable(TypeOf(w)) ? b->check : 0;
    case BM_SETCHECK: SetCheck(w, b, wp); return 0;
    // A checked button with the focus gives 1 | 8 = 9.
    case BM_GETSTATE: return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(w, b, wp != 0); return 0;
    case BM_SETSTYLE:
        // The low word holds the button's own style bits; the high word, with WS_ bits such as
        // WS_TABSTOP, is kept.
        w->style = (w->style & 0xFFFF0000u) | (static_cast<DWORD>(wp) & 0xFFFFu);
        if (lp) Redraw(w);
        return 0;
    default:  // BM_CLICK: a press and release at the button's corner
        // Goes through Mouse, so it also takes the capture and focus and clicks as a real press
        // would. A group box ignores it there.
        SendMessageW(w->handle, WM_LBUTTONDOWN, 0, 0);
        if (!w->dead) SendMessageW(w->handle, WM_LBUTTONUP, 0, 0);
        return 0;
    }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    ButtonState* b = ControlState<ButtonState>(w);
    switch (msg) {
    case WM_GETDLGCODE: return DlgCode(w);
    case WM_NCHITTEST:
        // Lets the mouse through to the controls that lie inside the group box.
        if (TypeOf(w) == BS_GROUPBOX) return HTTRANSPARENT;
        break;
    case WM_ENABLE: Redraw(w); return 0;
    case WM_SETTEXT: {
        // The default procedure stores the new text, so the redraw has to follow it.
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        Redraw(w);
        return r;
    }
    case WM_SETFONT:
        b->font = reinterpret_cast<HFONT>(wp);
        if (lp) Redraw(w);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(b->font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return Mouse(w, b, msg, lp);
    case WM_CAPTURECHANGED:
        // lp is the window that gains the capture. If another one takes it, the press ends without
        // a click; taking it again for itself changes nothing.
        if (b->tracking && reinterpret_cast<HWND>(lp) != hwnd) {
            b->tracking = false;
            SetPushed(w, b, false);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: return Key(w, b, msg, wp);
    case WM_SETFOCUS: FocusIn(w, b); return 0;
    case WM_KILLFOCUS: FocusOut(w, b); return 0;
    case BM_GETCHECK:
    case BM_SETCHECK:
    case BM_GETSTATE:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_CLICK: return State(w, b, msg, wp, lp);
    case WM_PAINT: Paint(w, b); return 0;
    // Claims the background as erased, so the default erase does not run.
    case WM_ERASEBKGND: return 1;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterButtonClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS turns a quick second press into WM_LBUTTONDBLCLK, which Mouse handles like a
    // first press, so fast clicks all count.
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = ButtonProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = u"Button";
    RegisterSystemClass(wc);
}

}  // namespace winplat::user
