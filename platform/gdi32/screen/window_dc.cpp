// DCs on windows, and the window manager's painting hooks.
#include <new>

#include "gdi32/dc/dc.h"
#include "gdi32/screen/screen.h"
#include "user32/paint_hooks.h"

namespace winplat::gdi {
namespace {

// Shared path of GetDC, GetWindowDC and the BeginPaint hook. Holds the lock throughout, prunes
// dead surfaces, and computes the placement before creating the DC, so a bad window leaves no DC
// to free. The caller gives the handle back through ReleaseDC.
HDC WindowDc(HWND hwnd, bool window, const RECT* paint) {
    Guard guard(Lock());
    try {
        DropDeadSurfaces();
        POINT origin;
        geometry::Region visible;
        if (!WindowPlacement(hwnd, window, paint, &origin, &visible)) return nullptr;
        Dc* dc = NewDc(DcKind::Window);
        if (!dc) return nullptr;
        dc->hwnd = hwnd;
        dc->origin = origin;
        dc->limited = true;
        dc->visible = std::move(visible);
        return dc->handle;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HDC BeginPaintHook(HWND hwnd, const RECT* paint) { return WindowDc(hwnd, false, paint); }

void EndPaintHook(HWND hwnd, HDC dc) { ReleaseDC(hwnd, dc); }

void EraseHook(HWND hwnd, HDC dc, HBRUSH brush) {
    RECT box;
    // A null brush means no erasing, and a DC whose clip box cannot be had is left alone.
    if (brush && GetClipBox(dc, &box) != ERROR) FillRect(dc, &box, brush);
}

// Edit fields and list boxes on the window colour, everything else on the
// button face; text in the window text colour.
LRESULT CtlColorHook(HWND hwnd, HDC dc, UINT message) {
    int back = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
               : message == WM_CTLCOLORSCROLLBAR                           ? COLOR_SCROLLBAR
                                                                           : COLOR_BTNFACE;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(back));
    // The brush and the background colour come from the same index, so the area behind text
    // matches the rest of the control.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

// Its initializer registers the hooks during static initialization; the value itself only gives
// that code a place to run.
const bool g_installed = [] {
    user::SetPaintHooks({BeginPaintHook, EndPaintHook, EraseHook, CtlColorHook});
    return true;
}();

}  // namespace
}  // namespace winplat::gdi

using namespace winplat::gdi;

WINBASEAPI HDC WINAPI GetDC(HWND hWnd) { return WindowDc(hWnd, false, nullptr); }

WINBASEAPI HDC WINAPI GetWindowDC(HWND hWnd) { return WindowDc(hWnd, true, nullptr); }

WINBASEAPI int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    Guard guard(Lock());
    Dc* dc = FindDc(hDC);
    // Only window DCs are freed here; other handles return 0. hWnd plays no part in the lookup.
    if (!dc || dc->kind != DcKind::Window) return 0;
    FreeDc(dc);
    return 1;
}
