/*
 * Keeps the pixel buffer behind each top-level window and works out which part of it a DC may draw
 * on. WindowSurface climbs from a window to its top-level ancestor, finds or creates that buffer,
 * fits it to the window's present size and hands out a View into it. WindowPlacement does the
 * matching geometry, turning screen coordinates into coordinates of the same buffer and cutting
 * the drawable region. The shared state is one map of buffers, which DropDeadSurfaces prunes. A
 * View points straight into a buffer, so it is valid only until that buffer is resized or dropped.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "gdi32/gdiobj/gdiobj.h"
#include "gdi32/screen/screen.h"
#include "user32/window.h"

namespace winplat::gdi {
namespace {

struct Pixels {
    LONG cx = 0;
    LONG cy = 0;
    LONG stride = 0;
    std::vector<BYTE> bits;
};

// Keyed by the top-level window; the desktop (a screen DC) by nullptr.
std::map<HWND, Pixels>& Surfaces() {
    // Allocated once and never deleted, so the map stays usable while static objects are being
    // destroyed.
    static auto* surfaces = new std::map<HWND, Pixels>;
    return *surfaces;
}

user::Window* TopLevel(user::Window* w) {
    while (w->parent && !user::IsDesktop(w->parent)) w = w->parent;
    return w;
}

// Resizes to cx x cy, keeping the pixels both sizes share; new ones white.
bool Resize(Pixels& p, LONG cx, LONG cy) {
    // The test for empty bits makes a new entry allocate even when the window is 0 x 0.
    if (p.cx == cx && p.cy == cy && !p.bits.empty()) return true;
    // Width and height are raised to at least 1 for the allocation, so the buffer has an address
    // even for an empty window; p still records the true size.
    LONG stride = DibStride(std::max<LONG>(cx, 1), 24);
    if (stride < 0 || cy > 0x100000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::vector<BYTE> bits;
    try {
        // The new buffer is complete before p changes, so a failure leaves the old pixels and size
        // in place.
        bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(std::max<LONG>(cy, 1)), 0xFF);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Copied row by row because the strides may differ. For a new entry the old size is 0 and
    // nothing is copied.
    LONG rows = std::min(cy, p.cy), bytes = std::min(cx, p.cx) * 3;
    for (LONG y = 0; y < rows && bytes > 0; ++y)
        std::memcpy(&bits[size_t(y) * stride], &p.bits[size_t(y) * p.stride], size_t(bytes));
    p = {cx, cy, stride, std::move(bits)};
    return true;
}

RECT Offset(RECT r, POINT by) {
    OffsetRect(&r, by.x, by.y);
    return r;
}

// A window with WS_CLIPCHILDREN never draws over its visible children.
void ExcludeChildren(const user::Window* w, POINT toSurface, geometry::Region* visible) {
    POINT client = user::ClientOrigin(w);
    for (const user::Window* c : w->children) {
        if (!(c->style & WS_VISIBLE) || visible->Empty()) continue;
        // Child rectangles are relative to the parent's client area, so they go to the screen
        // first and then to the surface. With the child at (10, 10), the client origin at (104,
        // 130) and the top-level window at (100, 100), the result is (14, 40).
        RECT r = Offset(Offset(c->rect, client), toSurface);
        *visible = visible->Subtract(geometry::Region(RECTL{r.left, r.top, r.right, r.bottom}));
    }
}

// A child with WS_CLIPSIBLINGS never draws over the visible siblings above
// it (those before it in its parent's list).
void ExcludeSiblingsAbove(const user::Window* w, POINT toSurface, geometry::Region* visible) {
    POINT client = user::ClientOrigin(w->parent);
    for (const user::Window* s : w->parent->children) {
        // The list runs from top to bottom, so the siblings from w onwards do not cover it.
        if (s == w) break;
        if (s->dead || !(s->style & WS_VISIBLE) || visible->Empty()) continue;
        RECT r = Offset(Offset(s->rect, client), toSurface);
        *visible = visible->Subtract(geometry::Region(RECTL{r.left, r.top, r.right, r.bottom}));
    }
}

}  // namespace

bool WindowSurface(HWND hwnd, raster::View* view) {
    LONG cx, cy;
    HWND key = nullptr;
    if (!hwnd) {
        cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    } else {
        user::Window* w = user::Find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        user::Window* top = TopLevel(w);
        key = top->handle;
        RECT r = user::ScreenRect(top);
        cx = r.right - r.left, cy = r.bottom - r.top;
    }
    // Creates an empty entry on first use, which Resize then fills.
    Pixels& p = Surfaces()[key];
    if (!Resize(p, cx, cy)) return false;
    view->scan0 = p.bits.data();
    view->delta = p.stride;
    view->cx = p.cx;
    view->cy = p.cy;
    view->format = BMF_24BPP;
    return true;
}

bool WindowPlacement(HWND hwnd, bool window, const RECT* paint, POINT* origin,
                     geometry::Region* visible) {
    if (!hwnd) {
        *origin = {};
        *visible = geometry::Region(
            RECTL{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
        return true;
    }
    user::Window* w = user::Find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    RECT topRect = user::ScreenRect(TopLevel(w));
    // Surface coordinates start at the top-level window's corner, borders included, so subtracting
    // that corner converts from the screen.
    POINT toSurface{-topRect.left, -topRect.top};
    RECT area = window ? user::ScreenRect(w) : Offset(user::ClientSize(w), user::ClientOrigin(w));
    *origin = {area.left + toSurface.x, area.top + toSurface.y};
    RECT cut = Offset(area, toSurface);
    // A child shows only inside the client area of each ancestor up to the top-level window. Once
    // cut is empty, further intersections leave it empty.
    for (user::Window* p = w->parent; p && !user::IsDesktop(p); p = p->parent) {
        RECT client = Offset(Offset(user::ClientSize(p), user::ClientOrigin(p)), toSurface);
        IntersectRect(&cut, &cut, &client);
    }
    if (paint) {
        RECT box = Offset(*paint, *origin);
        IntersectRect(&cut, &cut, &box);
    }
    *visible = IsRectEmpty(&cut)
                   ? geometry::Region()
                   : geometry::Region(RECTL{cut.left, cut.top, cut.right, cut.bottom});
    // Windows on top are removed last, from the rectangle already cut to its final bounds.
    if (w->style & WS_CLIPCHILDREN) ExcludeChildren(w, toSurface, visible);
    if ((w->style & (WS_CHILD | WS_CLIPSIBLINGS)) == (WS_CHILD | WS_CLIPSIBLINGS) && w->parent &&
        !user::IsDesktop(w->parent))
        ExcludeSiblingsAbove(w, toSurface, visible);
    return true;
}

void DropDeadSurfaces() {
    // The nullptr key is the screen itself and belongs to no window, so it is kept.
    std::erase_if(Surfaces(), [](const auto& e) { return e.first && !user::Find(e.first); });
}

}  // namespace winplat::gdi
