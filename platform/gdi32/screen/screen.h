// The screen: one 24-bit surface per top-level window, covering its window
// rectangle, made when a DC first draws on the window and resized with it.
#pragma once

#include "gdi32/geometry/region.h"
#include "gdi32/raster/pixels.h"
#include "windows.h"

namespace winplat::gdi {

// The surface of hwnd's top-level window; false when hwnd is no window or
// memory is short (the last error set).
bool WindowSurface(HWND hwnd, raster::View* view);
// Where a DC on hwnd's client area (or with window, its whole rectangle)
// draws in that surface: the origin of its coordinates and the pixels it
// may touch, cut to paint (client coordinates) when given, and without the
// children of a WS_CLIPCHILDREN window and the siblings above a
// WS_CLIPSIBLINGS child.
bool WindowPlacement(HWND hwnd, bool window, const RECT* paint, POINT* origin,
                     geometry::Region* visible);
// Drops the surfaces of windows that no longer exist.
void DropDeadSurfaces();

}  // namespace winplat::gdi
