/*
 * Keeps the table of window classes in the shared S().classes list and answers questions about it.
 * Both exported registration calls end in Register, which checks the description, refuses a
 * clashing name and appends an entry with the next atom from a rising counter. FindClass calls
 * RegisterDialogClasses before it searches by name or atom, and Lookup decides which class wins
 * when several share a name. Windows point at their class through cls, so an entry may only leave
 * the list while its window count is zero.
 */
#include <algorithm>

#include "user32/dialog.h"

namespace winplat::user {
namespace {

// Class names compare without regard to case (ASCII letters).
bool SameName(const std::u16string& a, LPCWSTR b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y) return false;
    }
    // Both strings must end together; the loop stops at the shorter one, so without this "Edit"
    // would match "EditBox".
    return i == a.size() && !b[i];
}

bool Names(const WindowClass& c, LPCWSTR name) {
    // An atom travels as a small integer in the pointer itself, so this test must come before
    // SameName reads through it.
    if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    return SameName(c.name, name);
}

// Local classes of the instance first, then global, then system classes.
WindowClass* Lookup(LPCWSTR name, HINSTANCE instance, bool systemToo) {
    auto& list = S().classes;
    for (auto& c : list)
        if (!c->system && !(c->style & CS_GLOBALCLASS) && c->instance == instance &&
            Names(*c, name))
            return c.get();
    for (auto& c : list)
        if (!c->system && (c->style & CS_GLOBALCLASS) && Names(*c, name)) return c.get();
    // Register passes false here for a program's class, so a program may register a name that a
    // system class has; the first two passes then find the program's class before the system's.
    if (systemToo)
        for (auto& c : list)
            if (c->system && Names(*c, name)) return c.get();
    return nullptr;
}

ATOM Register(const WNDCLASSEXW& wc, bool system) {
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !wc.lpszClassName[0] ||
        !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& s = S();
    // For a program's class this finds its own instance's local class or a global one. A local
    // class of another instance is not found, so two instances may use the same name.
    WindowClass* same = Lookup(wc.lpszClassName, wc.hInstance, system);
    bool clash = same && (same->system == system) &&
                 ((same->style & CS_GLOBALCLASS) || (wc.style & CS_GLOBALCLASS) ||
                  same->instance == wc.hInstance);
    // The counter stops at 0xFFFF, so 0xFFFE is the last atom given out. Unregistering a class
    // does not give its atom back.
    if (clash || s.nextAtom == 0xFFFF) {
        SetLastError(clash ? ERROR_CLASS_ALREADY_EXISTS : ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = wc.lpszClassName;
    c->atom = s.nextAtom++;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtra = wc.cbClsExtra;
    c->wndExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSm = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    c->system = system;
    c->windows = 0;
    // Read before the move below, which leaves c null.
    ATOM atom = c->atom;
    s.classes.push_back(std::move(c));
    return atom;
}

}  // namespace

WindowClass* FindClass(LPCWSTR name, HINSTANCE instance) {
    RegisterDialogClasses();
    return name ? Lookup(name, instance, true) : nullptr;
}

// The system's own classes register through here (the controls of the
// window system); they serve every instance and cannot be unregistered.
ATOM RegisterSystemClass(const WNDCLASSEXW& wc) { return Register(wc, true); }

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* lpWndClass) {
    if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*lpWndClass, false);
}

WINBASEAPI ATOM WINAPI RegisterClassW(const WNDCLASSW* lpWndClass) {
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WNDCLASSW& c = *lpWndClass;
    // The fields go in by position, so the order must follow WNDCLASSEXW. The older structure has
    // no small icon, hence the closing null.
    WNDCLASSEXW ex{sizeof(WNDCLASSEXW), c.style,        c.lpfnWndProc,   c.cbClsExtra,
                   c.cbWndExtra,        c.hInstance,    c.hIcon,         c.hCursor,
                   c.hbrBackground,     c.lpszMenuName, c.lpszClassName, nullptr};
    return Register(ex, false);
}

WINBASEAPI BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
    auto& list = S().classes;
    // A null name matches nothing and ends as ERROR_CLASS_DOES_NOT_EXIST. A global class matches
    // only for the instance that registered it.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) {
        return lpClassName && !c->system && c->instance == hInstance && Names(*c, lpClassName);
    });
    if (it == list.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Erasing destroys the WindowClass, which would leave the cls pointer of a live window
    // dangling.
    if ((*it)->windows) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    list.erase(it);
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass,
                                       LPWNDCLASSEXW lpwcx) {
    WindowClass* c = FindClass(lpszClass, hInstance);
    if (!c || !lpwcx) {
        // A missing class is reported ahead of a null buffer when both apply.
        SetLastError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *lpwcx = {sizeof(WNDCLASSEXW), c->style,    c->proc,   c->clsExtra,
              c->wndExtra,         c->instance, c->icon,   c->cursor,
              c->background,       nullptr,     lpszClass, c->iconSm};
    return c->atom;
}

WINBASEAPI int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    Window* w = Check(hWnd);
    if (!w || !w->cls) return 0;
    if (!lpClassName || nMaxCount <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // One place is kept for the terminator: "ComboBox" with nMaxCount 5 gives min(8, 4) = 4, so
    // "Comb" is copied and 4 returned.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), nMaxCount - 1);
    std::copy_n(w->cls->name.begin(), n, lpClassName);
    lpClassName[n] = 0;
    return n;
}

WINBASEAPI ULONG_PTR WINAPI GetClassLongPtrW(HWND hWnd, int nIndex) {
    Window* w = Check(hWnd);
    if (!w || !w->cls) return 0;
    const WindowClass& c = *w->cls;
    switch (nIndex) {
    case GCL_STYLE: return c.style;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtra);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    // Zero can also be a real value, such as no extra window bytes, so only the last error tells a
    // bad index apart.
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}
