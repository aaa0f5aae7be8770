// Process-wide state of the controls library and the drawing helpers its
// controls share.
#pragma once

#include <windows.h>

#include "tqctls.h"

namespace ctls {

// One set per process, written only at attach and detach.
struct LibraryState {
    HINSTANCE instance;  // stored at the first attach that finds it unset
    LONG attachCount;
    HBRUSH faceBrush;     // solid COLOR_BTNFACE of the first attach
    HPALETTE palette;     // the shared palette the pictures select
    void* callerGlobals;  // ZMLCntrlInit's argument, kept and never read
};
LibraryState& Library();

// Registers the ten classes in their order, and unregisters them in the
// order of the last detach; results are ignored.
void RegisterControlClasses(HINSTANCE instance);
void UnregisterControlClasses(HINSTANCE instance);

// The window text of a control, at most 63 characters.
constexpr int kMaxControlText = 63;
int ControlText(HWND hwnd, WCHAR (&text)[kMaxControlText + 1]);

// The low 16 bits of a control's handle, as its WM_COMMAND carries them.
inline LPARAM CommandHandle(HWND hwnd) {
    return static_cast<LPARAM>(LOWORD(reinterpret_cast<ULONG_PTR>(hwnd)));
}
// Creates a child control of a class with style | WS_CHILD | WS_VISIBLE at
// the box's top-left corner, grow pixels larger than the box in each
// direction, the id sign-extended from 16 bits, the parent's instance.
HWND CreateControlWindow(LPCWSTR cls, HWND parent, int id, DWORD style, LPCWSTR text,
                         const RECT* box, LONG grow);
// Posts WM_COMMAND (control id, code 0; the handle's low 16 bits) to the
// parent.
BOOL PostControlCommand(HWND hwnd);

// Invalidates the whole client area with erase and updates the window.
void RepaintControl(HWND hwnd);
// Sets or clears bits of the state word at offset 0 of a control's extra
// bytes; returns the new state.
WORD SetStateBits(HWND hwnd, WORD bits, bool on);
// Destroys the child window whose handle is stored at offset of a
// control's extra bytes and clears the handle.
void DestroyChildAt(HWND hwnd, int offset);
// Composite controls: the pointer over the control or its children is
// posted to the parent as over the control itself.
void PostSetCursorToParent(HWND hwnd, LPARAM lParam);
// Help on a part of a composite control is help on the control: the
// record's item becomes the control before the default procedure passes the
// message on.
LRESULT HelpAsControl(HWND hwnd, WPARAM wParam, LPARAM lParam);

}  // namespace ctls

// The two-pixel 3-D frame of every control: raised or sunken.
void ZmlDrawFrame3D(HDC dc, const RECT* box, BOOL sunken);
