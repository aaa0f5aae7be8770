// What the window manager asks of the screen's device contexts. The drawing
// side installs these; until it does, BeginPaint hands out no DC and the
// default erase draws nothing (it still reports the background erased).
#pragma once

#include "windows.h"

namespace winplat::user {

struct PaintHooks {
    // A DC on the window's client area, clipped to paint (client coordinates).
    HDC (*beginPaint)(HWND hwnd, const RECT* paint);
    void (*endPaint)(HWND hwnd, HDC dc);
    // Fills the DC's clip box with the brush: a brush handle, or a system
    // colour index + 1 as a class's background may give.
    void (*eraseBackground)(HWND hwnd, HDC dc, HBRUSH brush);
    // The default answer to WM_CTLCOLOR* (colours set on dc, a brush returned).
    LRESULT (*ctlColor)(HWND hwnd, HDC dc, UINT message);
};

void SetPaintHooks(const PaintHooks& hooks);
const PaintHooks& GetPaintHooks();

}  // namespace winplat::user
