/*
 * Queues raw mouse and keyboard events and turns them into window messages, and finds the window
 * under a point. QueueInput stamps an event and moves the pointer at once, but NextInput builds
 * the message only when asked, so the target follows the capture, focus and windows of that
 * moment. It works on a copy of the key state, stored back when the event leaves the queue;
 * GetKeyState therefore follows the messages taken, not the events queued.
 */
#include <algorithm>
#include <cstdlib>

#include "kernel32/handles.h"
#include "user32/window.h"

namespace winplat::user {
namespace {

// Hit testing inside a window known to be visible, enabled and under pt:
// its children first (top of the z-order first), then itself.
Window* HitIn(Window* w, POINT pt, int* code) {
    Hold hold(w);
    RECT in = Insets(w);
    RECT r = ScreenRect(w);
    RECT client{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
    if (PtInRect(&client, pt)) {
        // Walks a held list and not w->children itself, as WM_NCHITTEST handlers may create,
        // destroy or reorder children meanwhile. Points on the frame skip the children altogether.
        HoldAll kids(w->children);
        for (Window* c : kids.list()) {
            // A disabled child is passed over, so the point goes to a sibling below it or to the
            // parent.
            if (c->dead || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
            RECT cr = ScreenRect(c);
            if (!PtInRect(&cr, pt)) continue;
            if (Window* hit = HitIn(c, pt, code)) return hit;
        }
    }
    if (w->dead) return nullptr;
    LRESULT ht = Send(w, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    // A null result sends the caller on to the next window beneath; *code is written only by the
    // window that takes the hit.
    if (ht == HTTRANSPARENT || w->dead) return nullptr;
    *code = static_cast<int>(ht);
    return w;
}

WORD KeyFlags(const BYTE* keys) {
    WORD f = 0;
    if (keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

bool Matches(const MSG& m, Window* filter, UINT lo, UINT hi) {
    // Only the filter window itself matches, not its children. A range of 0 to 0 lets any message
    // through.
    if (filter && m.hwnd != filter->handle) return false;
    return (lo == 0 && hi == 0) || (m.message >= lo && m.message <= hi);
}

bool IsDoubleClick(const State& s, const MSG& m) {
    const Click& c = s.lastClick;
    // The time difference is unsigned, so it survives the tick count wrapping: from 0xFFFFFFF0 to
    // 0x10 is 32 ms. With a width metric of 4, up to 2 pixels either way count as the same place.
    return c.hwnd == m.hwnd && c.message == m.message && m.time - c.time <= GetDoubleClickTime() &&
           std::abs(m.pt.x - c.pt.x) <= s.metrics[SM_CXDOUBLECLK] / 2 &&
           std::abs(m.pt.y - c.pt.y) <= s.metrics[SM_CYDOUBLECLK] / 2;
}

// One event's message before it is committed. keys is the key state as it will be after the event,
// and press says whether NextInput should keep it as the first half of a double click.
struct Pending {
    MSG msg;
    Window* target;
    int hit;
    BYTE keys[256];
    bool press;
};

void ApplyKey(BYTE* keys, UINT vk, bool down) {
    if (vk > 0xFF) return;
    if (down) {
        // Bit 0x80 means down and bit 1 is the toggle, flipped only when the key was up, so
        // auto-repeat leaves it alone. Two full presses from 0 go 0x81, 0x01, 0x80, 0x00.
        if (!(keys[vk] & 0x80)) keys[vk] ^= 1;
        keys[vk] |= 0x80;
    } else {
        keys[vk] &= static_cast<BYTE>(~0x80);
    }
}

// The message a mouse event makes, against the windows as they are now.
bool MouseMessage(State& s, const RawInput& in, Pending* p) {
    static const UINT kDown[2] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN};
    UINT msg = WM_MOUSEMOVE;
    if (in.kind != RawInput::Move) {
        ApplyKey(p->keys, in.button ? VK_RBUTTON : VK_LBUTTON, in.kind == RawInput::Press);
        // The up message is one above the down message for both buttons.
        msg = kDown[in.button] + (in.kind == RawInput::Release ? 1 : 0);
    }
    p->hit = HTCLIENT;
    // Under capture no hit test is made and the hit stays HTCLIENT, so the window gets client
    // coordinates even outside its area, where they may be negative.
    p->target = s.capture ? s.capture : HitTest(in.pt, &p->hit);
    if (!p->target) return false;
    p->press = in.kind == RawInput::Press;
    p->msg.hwnd = p->target->handle;
    p->msg.pt = in.pt;
    p->msg.time = in.time;
    if (p->hit == HTCLIENT) {
        POINT o = ClientOrigin(p->target);
        p->msg.message = msg;
        p->msg.wParam = KeyFlags(p->keys);
        p->msg.lParam =
            MAKELPARAM(static_cast<WORD>(in.pt.x - o.x), static_cast<WORD>(in.pt.y - o.y));
    } else {
        // The nonclient messages run in the same order as the client ones: WM_LBUTTONDOWN, 0x201,
        // becomes 0xA1, WM_NCLBUTTONDOWN. They carry the hit code and screen coordinates.
        p->msg.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        p->msg.wParam = static_cast<WPARAM>(p->hit);
        p->msg.lParam = MAKELPARAM(in.pt.x, in.pt.y);
    }
    if (p->press && IsDoubleClick(s, p->msg)) {
        // The double-click message is two above the down message, for client and nonclient alike.
        // Only classes with CS_DBLCLKS get it; others see a second plain press.
        if (p->target->cls && (p->target->cls->style & CS_DBLCLKS)) p->msg.message += 2;
        s.lastClick = Click{};
        // Keeps NextInput from storing this press as the first half of another pair.
        p->press = false;
    }
    return true;
}

bool KeyMessage(State& s, const RawInput& in, Pending* p) {
    p->target = s.focus ? s.focus : s.active;
    if (!p->target) return false;
    p->msg.hwnd = p->target->handle;
    p->msg.pt = s.cursorPos;
    p->msg.time = in.time;
    if (in.kind == RawInput::Char) {
        // Characters need a real focus; the fallback to the active window serves key presses and
        // releases only, which then arrive as WM_SYSKEY messages.
        if (!s.focus) return false;
        p->msg.message = WM_CHAR;
        p->msg.wParam = in.code;
        p->msg.lParam = 1;
        return true;
    }
    bool down = in.kind == RawInput::KeyDown;
    bool wasDown = in.code <= 0xFF && (p->keys[in.code] & 0x80);
    ApplyKey(p->keys, in.code, down);
    p->msg.message = (s.focus ? WM_KEYDOWN : WM_SYSKEYDOWN) + (down ? 0 : 1);
    p->msg.wParam = in.code;
    // Repeat count 1, bit 30 for a key that was already down, bit 31 for a release: a first press
    // gives 1, a repeat 0x40000001, a release 0xC0000001.
    p->msg.lParam = 1 | (wasDown ? 1 << 30 : 0) | (down ? 0 : static_cast<LPARAM>(3u << 30));
    return true;
}

// Activation of a clicked window and the cursor shape, as the mouse
// message is taken from the queue. False when the target went meanwhile.
bool MouseEffects(State& s, Pending& p) {
    Window* t = p.target;
    Hold hold(t);
    bool down = p.msg.message == WM_LBUTTONDOWN || p.msg.message == WM_RBUTTONDOWN ||
                p.msg.message == WM_LBUTTONDBLCLK || p.msg.message == WM_RBUTTONDBLCLK ||
                p.msg.message == WM_NCLBUTTONDOWN || p.msg.message == WM_NCRBUTTONDOWN;
    // Both messages below carry the client form of the mouse message, so a nonclient one is mapped
    // back.
    UINT mouse = p.hit == HTCLIENT ? p.msg.message : p.msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    Window* top = t;
    while (top->parent) top = top->parent;
    // The clicked window is asked, but its top-level window is the one activated.
    if (down && !s.capture && top != s.active) {
        LRESULT r = Send(t, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                         MAKELPARAM(p.hit, mouse));
        if (!t->dead && r != MA_NOACTIVATE) Activate(top, WA_CLICKACTIVE);
    }
    if (!s.capture && !t->dead)
        Send(t, WM_SETCURSOR, reinterpret_cast<WPARAM>(t->handle),
             MAKELPARAM(static_cast<WORD>(p.hit), mouse));
    return !t->dead;
}

void ClipPoint(const State& s, POINT* pt) {
    RECT r{0, 0, s.metrics[SM_CXSCREEN], s.metrics[SM_CYSCREEN]};
    if (s.clipped) r = s.clip;
    // right and bottom lie outside the rectangle, so a clip from 0 to 800 allows 0 to 799. The
    // inner max keeps the bounds in order for an empty rectangle, which clamp requires.
    pt->x = std::clamp<LONG>(pt->x, r.left, std::max(r.left, r.right - 1));
    pt->y = std::clamp<LONG>(pt->y, r.top, std::max(r.top, r.bottom - 1));
}

const HandleKind kCursorKind{"cursor", RefuseClose, false};

const WORD kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                               32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};

}  // namespace

Window* HitTest(POINT pt, int* code) {
    State& s = S();
    *code = HTNOWHERE;
    HoldAll tops(s.topLevel);
    for (Window* t : tops.list()) {
        RECT r = ScreenRect(t);
        if (t->dead || !(t->style & WS_VISIBLE) || !PtInRect(&r, pt)) continue;
        // A disabled top-level window ends the search, so a click on it does not fall through to
        // the window beneath.
        if (t->style & WS_DISABLED) return nullptr;
        if (Window* hit = HitIn(t, pt, code)) return hit->dead ? nullptr : hit;
    }
    return nullptr;
}

void QueueInput(const RawInput& in) {
    State& s = S();
    RawInput e = in;
    e.time = GetTickCount();
    if (e.kind == RawInput::Move || e.kind == RawInput::Press || e.kind == RawInput::Release) {
        ClipPoint(s, &e.pt);
        // A button event away from the pointer gets a move first: with the pointer at (10, 10), a
        // press at (50, 20) queues a move to (50, 20) and then the press.
        if (e.kind != RawInput::Move && (e.pt.x != s.cursorPos.x || e.pt.y != s.cursorPos.y)) {
            RawInput move = e;
            move.kind = RawInput::Move;
            s.input.push_back(move);
        }
        s.cursorPos = e.pt;
    }
    s.input.push_back(e);
}

// The message of the first waiting input event; events that reach no
// window are dropped.
bool NextInput(MSG* out, Window* filter, UINT lo, UINT hi, bool remove) {
    State& s = S();
    while (!s.input.empty()) {
        RawInput in = s.input.front();
        Pending p{};
        std::copy(std::begin(s.keys), std::end(s.keys), p.keys);
        bool mouse =
            in.kind == RawInput::Move || in.kind == RawInput::Press || in.kind == RawInput::Release;
        bool made = mouse ? MouseMessage(s, in, &p) : KeyMessage(s, in, &p);
        // An event that does not fit the filter stays at the front and the ones behind it are not
        // looked at, which keeps input in order.
        if (made && !Matches(p.msg, filter, lo, hi)) return false;
        if (made && !remove) {
            *out = p.msg;
            return true;
        }
        // Removed before MouseEffects sends messages, as a handler may run its own message loop
        // and come back here.
        s.input.pop_front();
        // Stored even when no window was reached, so a button released over nothing does not stay
        // down.
        std::copy(std::begin(p.keys), std::end(p.keys), s.keys);
        if (!made) continue;
        if (p.press) s.lastClick = {p.msg.hwnd, p.msg.message, p.msg.time, p.msg.pt};
        if (mouse && !MouseEffects(s, p)) continue;
        *out = p.msg;
        return true;
    }
    return false;
}

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpPoint = S().cursorPos;
    return TRUE;
}

// Moves the pointer (within the clip) and queues the move it makes.
WINBASEAPI BOOL WINAPI SetCursorPos(int X, int Y) {
    RawInput move{RawInput::Move, 0, {X, Y}, 0, 0};
    QueueInput(move);
    return TRUE;
}

WINBASEAPI BOOL WINAPI ClipCursor(const RECT* lpRect) {
    State& s = S();
    if (!lpRect) {
        s.clipped = false;
        return TRUE;
    }
    RECT screen{0, 0, s.metrics[SM_CXSCREEN], s.metrics[SM_CYSCREEN]};
    RECT r;
    if (!IntersectRect(&r, lpRect, &screen)) {
        // A rectangle off the screen confines the pointer to its nearest corner.
        LONG x = std::clamp<LONG>(lpRect->left, 0, screen.right - 1);
        LONG y = std::clamp<LONG>(lpRect->top, 0, screen.bottom - 1);
        r = {x, y, x + 1, y + 1};
    }
    s.clip = r;
    s.clipped = true;
    // The pointer moves into the new clip at once, with no move event queued.
    ClipPoint(s, &s.cursorPos);
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetClipCursor(LPRECT lpRect) {
    State& s = S();
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpRect = s.clipped ? s.clip : RECT{0, 0, s.metrics[SM_CXSCREEN], s.metrics[SM_CYSCREEN]};
    return TRUE;
}

WINBASEAPI HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    State& s = S();
    HCURSOR old = s.cursor;
    s.cursor = hCursor;
    return old;
}

WINBASEAPI HCURSOR WINAPI GetCursor(void) { return S().cursor; }

// The system cursors, or a module's cursor from its cursor groups.
WINBASEAPI HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    static HCURSOR handles[std::size(kSystemCursors)] = {};
    if (hInstance) return LoadModuleCursor(hInstance, lpCursorName);
    if (!hInstance && IS_INTRESOURCE(lpCursorName)) {
        WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(lpCursorName));
        for (size_t i = 0; i < std::size(kSystemCursors); ++i) {
            if (kSystemCursors[i] != id) continue;
            // Each handle is made on first use and kept, so loading the same cursor again returns
            // the same handle.
            if (!handles[i])
                handles[i] = static_cast<HCURSOR>(
                    AddHandle(&kCursorKind, const_cast<WORD*>(&kSystemCursors[i])));
            return handles[i];
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

WINBASEAPI SHORT WINAPI GetKeyState(int nVirtKey) {
    if (nVirtKey < 0 || nVirtKey > 0xFF) return 0;
    BYTE k = S().keys[nVirtKey];
    // The down bit moves to the sign bit, so a held key tests as negative: 0x81 becomes 0x8001.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

WINBASEAPI SHORT WINAPI GetAsyncKeyState(int vKey) {
    // Reads the same key table as GetKeyState, without the toggle bit.
    return static_cast<SHORT>(GetKeyState(vKey) & 0x8000);
}

WINBASEAPI UINT WINAPI GetDoubleClickTime(void) { return 500; }
