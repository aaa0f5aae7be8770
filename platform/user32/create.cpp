/*
 * Creates and destroys windows and answers simple questions about them. CreateWindowExW resolves
 * the relatives, builds and links the Window, then sends the creation messages; Destroy undoes
 * this in two passes, WM_DESTROY from the top down and WM_NCDESTROY from the bottom up. Both run
 * application code at each Send, which may destroy the very window in hand. So a Hold keeps the
 * object readable and w->dead is tested before the window is used again.
 */
#include <algorithm>

#include "kernel32/handles.h"
#include "user32/window.h"

namespace winplat::user {
namespace {

const HandleKind kWindowKind{"window", RefuseClose, false};

// The handle table keeps the low 16 bits unique among live handles, so the
// cut form of a window handle names one window.
HWND NewHandle(Window* w) {
    // The low-word map has to follow the handle table: the entry added here is erased in FreeTree
    // just before the handle is taken back.
    HWND h = static_cast<HWND>(AddHandle(&kWindowKind, w));
    if (!h) return nullptr;
    S().byLowWord[static_cast<WORD>(reinterpret_cast<uintptr_t>(h))] = w;
    return h;
}

bool CreationFails() {
    State& s = S();
    // A countdown to one forced failure. With failCreateAt at 3, two calls pass and leave 1, the
    // third fails and leaves 0, and 0 turns the countdown off.
    if (s.failCreateAt == 0) return false;
    if (--s.failCreateAt != 0) return false;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

Window* TopLevelOf(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

// Resolves the parent (children) or owner (others).
bool Relatives(HWND given, DWORD style, Window** parent, Window** owner) {
    *parent = *owner = nullptr;
    Window* g = nullptr;
    if (given && given != HWND_MESSAGE && !(g = Check(given))) return false;
    // The desktop and HWND_MESSAGE both count as no window: fine for an owner, an error for a
    // WS_CHILD window, which must have a real parent. An owner is raised to its top-level
    // ancestor, so passing a child control makes the window around it the owner.
    if (IsDesktop(g)) g = nullptr;
    if (style & WS_CHILD) {
        if (!g) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return false;
        }
        *parent = g;
    } else {
        *owner = TopLevelOf(g);
    }
    return true;
}

void Place(Window* w, int x, int y, int cx, int cy) {
    const int* m = S().metrics;
    bool overlapped = !(w->style & (WS_CHILD | WS_POPUP));
    // CW_USEDEFAULT in x discards y as well, and in cx discards cy. An overlapped window then gets
    // three quarters of the screen, 750 on a width of 1000; others get 0. Negative sizes become 0.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) {
        cx = overlapped ? m[SM_CXSCREEN] * 3 / 4 : 0;
        cy = overlapped ? m[SM_CYSCREEN] * 3 / 4 : 0;
    }
    w->rect = {x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
}

// New children go to the end of their parent's list, new top-level windows to the front of theirs.
void Link(Window* w) {
    if (w->parent)
        w->parent->children.push_back(w);
    else
        S().topLevel.insert(S().topLevel.begin(), w);
}

void Unlink(Window* w) {
    auto& list = Siblings(w);
    auto it = std::find(list.begin(), list.end(), w);
    if (it != list.end()) list.erase(it);
}

// Climbs from the window through its ancestors, stopping at the first one that is not a child or
// has WS_EX_NOPARENTNOTIFY. The id and handle sent stay those of w at each level.
void NotifyParents(Window* w, UINT event) {
    WPARAM wp = MAKEWPARAM(event, static_cast<WORD>(w->id));
    for (Window* c = w; c->parent && (c->style & WS_CHILD) && !(c->exStyle & WS_EX_NOPARENTNOTIFY);
         c = c->parent) {
        Send(c->parent, WM_PARENTNOTIFY, wp, reinterpret_cast<LPARAM>(w->handle));
        if (w->dead || c->dead) return;
    }
}

// WM_DESTROY to the window, then to its children.
void SendDestroy(Window* w) {
    // Set before the message, so that a DestroyWindow call from the WM_DESTROY handler returns
    // without starting a second destruction.
    w->destroying = true;
    Send(w, WM_DESTROY, 0, 0);
    HoldAll kids(w->children);
    for (Window* c : kids.list())
        if (!c->dead) SendDestroy(c);
}

// Children first, each with WM_NCDESTROY as its last message.
void FreeTree(Window* w) {
    State& s = S();
    // Each child unlinks itself from w->children as it is freed, so the loop walks a held list and
    // not the live one.
    HoldAll kids(w->children);
    for (Window* c : kids.list())
        if (!c->dead) FreeTree(c);
    Hold hold(w);
    Send(w, WM_NCDESTROY, 0, 0);
    // From here on the window leaves the shared state. Timers, queued messages and the low-word
    // entry are looked up by w->handle, so they go before TakeHandle; dead is set last.
    Unlink(w);
    if (s.focus == w) s.focus = nullptr;
    if (s.active == w) s.active = nullptr;
    if (s.capture == w) s.capture = nullptr;
    for (Window* o : s.topLevel)
        if (o->owner == w) o->owner = nullptr;
    KillWindowTimers(w->handle);
    DropWindowMessages(w->handle);
    s.byLowWord.erase(static_cast<WORD>(reinterpret_cast<uintptr_t>(w->handle)));
    TakeHandle(w->handle, &kWindowKind);
    if (w->cls) --w->cls->windows;
    --s.liveWindows;
    w->dead = true;
}

void Destroy(Window* w) {
    Hold hold(w);
    State& s = S();
    std::vector<Window*> owned;
    for (Window* o : s.topLevel)
        if (o->owner == w) owned.push_back(o);
    HoldAll held(owned);
    // Owned windows go before their owner. One already being destroyed is left to the call that
    // began it.
    for (Window* o : held.list())
        if (!o->dead && !o->destroying) Destroy(o);
    if (w->dead) return;
    NotifyParents(w, WM_DESTROY);
    if (!w->dead && (w->style & WS_VISIBLE))
        SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (w->dead) return;
    FocusOnDestroy(w);
    if (w->dead) return;
    SendDestroy(w);
    if (!w->dead) FreeTree(w);
}

Window* NewWindow(WindowClass* cls, DWORD exStyle, DWORD style, HMENU menu, HINSTANCE instance) {
    auto w = std::make_unique<Window>();
    w->handle = NewHandle(w.get());
    if (!w->handle) return nullptr;
    w->cls = cls;
    w->exStyle = exStyle;
    // Overlapped windows always have a caption; top-level windows clip siblings.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
    if (!(style & WS_CHILD)) style |= WS_CLIPSIBLINGS;
    // WS_VISIBLE is held back until CreateWindowExW has sent the creation messages and calls
    // ShowWindow.
    w->style = style & ~WS_VISIBLE;
    w->proc = cls->proc;
    w->instance = instance;
    // For a child, the menu argument carries its control id.
    if (style & WS_CHILD) w->id = reinterpret_cast<LONG_PTR>(menu);
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    ++cls->windows;
    ++S().liveWindows;
    return w.release();
}

}  // namespace

void DestroyTree(Window* w) { Destroy(w); }

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                                       DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                       HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                       LPVOID lpParam) {
    if (CreationFails()) return nullptr;
    WindowClass* cls = FindClass(lpClassName, hInstance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window *parent, *owner;
    if (!Relatives(hWndParent, dwStyle, &parent, &owner)) return nullptr;
    Window* w = NewWindow(cls, dwExStyle, dwStyle, hMenu, hInstance);
    if (!w) return nullptr;
    w->parent = parent;
    w->owner = owner;
    Place(w, X, Y, nWidth, nHeight);
    Link(w);
    Hold hold(w);
    // The structure shows the caller's raw arguments: a CW_USEDEFAULT position and the WS_VISIBLE
    // bit are still in it, although the Window already holds the adjusted values.
    CREATESTRUCTW cs{lpParam,
                     hInstance,
                     hMenu,
                     hWndParent,
                     nHeight,
                     nWidth,
                     Y,
                     X,
                     static_cast<LONG>(dwStyle),
                     lpWindowName,
                     lpClassName,
                     dwExStyle};
    // A window that refuses WM_NCCREATE is freed with WM_NCDESTROY alone. One that answers -1 to
    // WM_CREATE goes through Destroy and gets WM_DESTROY too.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (!w->dead) FreeTree(w);
        return nullptr;
    }
    if (w->dead || Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (!w->dead) Destroy(w);
        return nullptr;
    }
    RECT client = ClientSize(w);
    POINT at = ClientOrigin(w);
    // WM_MOVE reports the client origin in the parent's client coordinates, or in screen
    // coordinates without a parent.
    if (w->parent) ScreenToClient(w->parent->handle, &at);
    if (!w->dead) Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (!w->dead) Send(w, WM_MOVE, 0, MAKELPARAM(at.x, at.y));
    if (!w->dead) NotifyParents(w, WM_CREATE);
    if (!w->dead && (dwStyle & WS_VISIBLE)) ShowWindow(w->handle, SW_SHOW);
    return w->dead ? nullptr : w->handle;
}

WINBASEAPI BOOL WINAPI DestroyWindow(HWND hWnd) {
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    if (IsDesktop(w)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A window already on its way out counts as success.
    if (!w->destroying) Destroy(w);
    return TRUE;
}

WINBASEAPI BOOL WINAPI IsWindow(HWND hWnd) { return Find(hWnd) != nullptr; }

WINBASEAPI BOOL WINAPI IsWindowVisible(HWND hWnd) {
    Window* w = Find(hWnd);
    return w && Visible(w);
}

WINBASEAPI BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    Window* w = Find(hWnd);
    return w && !(w->style & WS_DISABLED);
}

WINBASEAPI BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    Window* p = Find(hWndParent);
    Window* w = Find(hWnd);
    return p && w && w != p && InTree(p, w);
}

WINBASEAPI HWND WINAPI GetDesktopWindow(void) {
    Window* d = Desktop();
    return d ? d->handle : nullptr;
}
