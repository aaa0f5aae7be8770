// Entry point, module protocol and the routines the library exports for
// its callers' dialogs.
#include "frame/frame.h"
#include "modproto.h"
#include "preview/preview.h"

namespace ctls {

// Built on the first call, so LibMain and the exported routines reach the same state whichever
// runs first.
LibraryState& Library() {
    static LibraryState state;
    return state;
}

namespace {

// Callers reach these by position, so the order must match the CTLFUNCTIONS slots.
const CTLFUNCTIONS kFunctions = {ZMLCntrlInit, CreateZMLPalette, DrawBitmap};

// Needs s.instance already set, because the window classes are registered under it.
void FirstAttach(LibraryState& s) {
    s.faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    s.palette = CreateZMLPalette();
    RegisterControlClasses(s.instance);
}

void LastDetach(LibraryState& s) {
    if (s.faceBrush) DeleteObject(s.faceBrush);
    if (s.palette) DeleteObject(s.palette);
    s.faceBrush = nullptr;
    s.palette = nullptr;
    UnregisterControlClasses(s.instance);
    ReleasePreviewCursors();
    // As an unloaded library, the next first attach starts afresh.
    s.instance = nullptr;
    s.callerGlobals = nullptr;
}

}  // namespace

}  // namespace ctls

using namespace ctls;

BOOL WINAPI LibMain(HINSTANCE instance, DWORD reason, LPVOID) {
    LibraryState& s = Library();
    if (reason == DLL_PROCESS_ATTACH) {
        if (!s.instance) s.instance = instance;
        // The old count is tested here and the new one below: attaches take it 0, 1, 2 and only
        // the first sets up; detaches take it 2, 1, 0 and only the last cleans up.
        if (s.attachCount++ == 0) FirstAttach(s);
    } else if (reason == DLL_PROCESS_DETACH) {
        if (--s.attachCount == 0) LastDetach(s);
    }
    return TRUE;
}

DLL_ENTRY_POINT(LibMain);

// Without both outputs the call is refused as for another level.
BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table) {
    // Both outputs are written only after this check, so a refused call leaves them untouched.
    if (!ModuleLevelAccepted(version) || !count || !table) return FALSE;
    *table = const_cast<CTLFUNCTIONS*>(&kFunctions);
    *count = CTLFUNCTIONS_COUNT;
    return TRUE;
}

void WINAPI DisableModule(void) {}

int WINAPI ZMLCntrlInit(void* globals) {
    Library().callerGlobals = globals;
    return 0;
}

LRESULT WINAPI DefControlProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    HBRUSH face = Library().faceBrush;
    switch (message) {
    case WM_ERASEBKGND: {
        RECT box;
        if (GetClipBox(dc, &box) != ERROR && face) FillRect(dc, &box, face);
        return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSTATIC:
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // The library keeps ownership of this brush until the last detach; the receiver must not
        // delete it.
        return reinterpret_cast<LRESULT>(face);
    default: return 0;
    }
}
