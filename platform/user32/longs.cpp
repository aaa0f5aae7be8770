/*
 * Reads and changes the per-window values behind the window-long, window-word, text and parent
 * calls. An entry point first turns the handle into a Window with Check and gives zero, FALSE or
 * null if that fails. Named negative indices map to fields of the Window, and other indices go to
 * the bounds-checked extra bytes. Style changes and text travel as messages, so the window
 * procedure can take part in them.
 */
#include <cstring>

#include "user32/window.h"

namespace winplat::user {
namespace {

// The extra bytes at offset, size bytes wide, or null (ERROR_INVALID_INDEX).
BYTE* Extra(Window* w, int offset, size_t size) {
    // A negative offset must be refused before the cast, which would turn it into a huge number.
    // The whole value has to fit: with 8 extra bytes, a 4-byte value at offset 4 ends at 8 and
    // passes, while an 8-byte one there would end at 12 and fails.
    if (offset < 0 || static_cast<size_t>(offset) + size > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return w->extra.data() + offset;
}

template <typename T>
T ReadExtra(Window* w, int offset) {
    T value{};
    // Copied by memcpy because the offset need not be aligned for T. On a bad offset the result is
    // zero, with the error set by Extra.
    if (BYTE* p = Extra(w, offset, sizeof(T))) std::memcpy(&value, p, sizeof(T));
    return value;
}

template <typename T>
T WriteExtra(Window* w, int offset, T value) {
    T old{};
    if (BYTE* p = Extra(w, offset, sizeof(T))) {
        std::memcpy(&old, p, sizeof(T));
        std::memcpy(p, &value, sizeof(T));
    }
    return old;
}

HWND Related(const Window* w) {
    const Window* r = (w->style & WS_CHILD) ? w->parent : w->owner;
    return r ? r->handle : nullptr;
}

// The window procedure sees the change twice: WM_STYLECHANGING may rewrite styleNew, and
// WM_STYLECHANGED reports what was stored. The hold spans both sends because w is used after
// handlers that may destroy the window.
LONG_PTR SetStyle(Window* w, int index, DWORD value) {
    DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
    STYLESTRUCT ss{field, value};
    Hold hold(w);
    Send(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    if (w->dead) return 0;
    // Read again after the send, since the handler may itself have changed this style in a nested
    // call.
    DWORD old = field;
    field = ss.styleNew;
    ss.styleOld = old;
    Send(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    return static_cast<LONG_PTR>(old);
}

}  // namespace
}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
    Window* w = Check(hWnd);
    if (!w) return 0;
    switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(Related(w));
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    // An unlisted negative index also lands here and fails in Extra with ERROR_INVALID_INDEX.
    default: return ReadExtra<LONG_PTR>(w, nIndex);
    }
}

WINBASEAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    Window* w = Check(hWnd);
    if (!w) return 0;
    LONG_PTR old;
    switch (nIndex) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        // The previous procedure goes back to the caller, which needs it to pass messages on when
        // subclassing.
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
        return old;
    case GWLP_HWNDPARENT: {
        old = reinterpret_cast<LONG_PTR>(Related(w));
        if (!(w->style & WS_CHILD)) w->owner = Find(reinterpret_cast<HWND>(dwNewLong));
        return old;
    }
    case GWLP_ID:
        old = w->id;
        w->id = dwNewLong;
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: return SetStyle(w, nIndex, static_cast<DWORD>(dwNewLong));
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = dwNewLong;
        return old;
    default: return WriteExtra<LONG_PTR>(w, nIndex, dwNewLong);
    }
}

// The 32-bit forms: pointer-sized fields other than the id and the user
// data have no 32-bit index on a 64-bit system.
WINBASEAPI LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
    Window* w = Check(hWnd);
    if (!w) return 0;
    if (nIndex == GWLP_WNDPROC || nIndex == GWLP_HINSTANCE || nIndex == GWLP_HWNDPARENT) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // Must not go through the pointer-sized call, which would read 8 bytes: the last 4 extra bytes
    // would then fail the bounds check.
    if (nIndex >= 0) return ReadExtra<LONG>(w, nIndex);
    return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
}

WINBASEAPI LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    Window* w = Check(hWnd);
    if (!w) return 0;
    if (nIndex == GWLP_WNDPROC || nIndex == GWLP_HINSTANCE || nIndex == GWLP_HWNDPARENT) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (nIndex >= 0) return WriteExtra<LONG>(w, nIndex, dwNewLong);
    // Style bits are widened without sign, so 0x80000000 stays that value instead of gaining high
    // one bits. The id and user data keep their sign: -1 is stored as a 64-bit -1.
    LONG_PTR value = nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE
                         ? static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong))
                         : dwNewLong;
    return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, value));
}

WINBASEAPI WORD WINAPI GetWindowWord(HWND hWnd, int nIndex) {
    Window* w = Check(hWnd);
    if (!w) return 0;
    if (nIndex == GWLP_ID) return static_cast<WORD>(w->id);
    return ReadExtra<WORD>(w, nIndex);
}

WINBASEAPI WORD WINAPI SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord) {
    Window* w = Check(hWnd);
    if (!w) return 0;
    return WriteExtra<WORD>(w, nIndex, wNewWord);
}

WINBASEAPI BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    return Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0;
}

WINBASEAPI int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    Window* w = Check(hWnd);
    if (!w || !lpString || nMaxCount <= 0) return 0;
    // Leaves an empty string in the buffer if the handler of WM_GETTEXT writes nothing.
    lpString[0] = 0;
    return static_cast<int>(
        Send(w, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

WINBASEAPI int WINAPI GetWindowTextLengthW(HWND hWnd) {
    Window* w = Check(hWnd);
    return w ? static_cast<int>(Send(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

WINBASEAPI HWND WINAPI GetParent(HWND hWnd) {
    Window* w = Check(hWnd);
    if (!w) return nullptr;
    // A child reports its parent and a popup its owner. An owned window with neither style gives
    // null here, though GetWindow with GW_OWNER still finds its owner.
    if (w->style & WS_CHILD) return w->parent ? w->parent->handle : nullptr;
    if ((w->style & WS_POPUP) && w->owner) return w->owner->handle;
    return nullptr;
}

WINBASEAPI HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    Window* w = Check(hWnd);
    if (!w) return nullptr;
    if (uCmd == GW_CHILD) {
        // Top-level windows are kept in the shared state, not in the desktop's own child list.
        auto& kids = IsDesktop(w) ? S().topLevel : w->children;
        return kids.empty() ? nullptr : kids.front()->handle;
    }
    if (uCmd == GW_OWNER) return w->owner ? w->owner->handle : nullptr;
    // GW_CHILD and GW_OWNER are dealt with above, so a command past GW_HWNDPREV is unknown and
    // sets the error. The desktop has no siblings and gives null for the four sibling commands
    // without setting one.
    if (IsDesktop(w) || uCmd > GW_HWNDPREV) {
        if (uCmd > GW_CHILD) SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& list = Siblings(w);
    // The search has no end test: it relies on w being in its own sibling list.
    size_t i = 0;
    while (list[i] != w) ++i;
    switch (uCmd) {
    case GW_HWNDFIRST: return list.front()->handle;
    case GW_HWNDLAST: return list.back()->handle;
    case GW_HWNDNEXT: return i + 1 < list.size() ? list[i + 1]->handle : nullptr;
    default: return i > 0 ? list[i - 1]->handle : nullptr;
    }
}

WINBASEAPI int WINAPI GetDlgCtrlID(HWND hWnd) {
    Window* w = Check(hWnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}
