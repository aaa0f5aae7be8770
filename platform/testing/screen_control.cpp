// Test control of screen drawing: creation faults, live counts, window
// pictures.
#include <algorithm>

#include "gdi32/gdiobj/gdiobj.h"
#include "gdi32/screen/screen.h"
#include "user32/scripts.h"
#include "user32/window.h"
#include "winplat_test.h"

namespace winplat {
namespace {

// The plain frame and caption of a top-level window, drawn into its surface.
void DrawFrame(HWND top) {
    user::Window* w = user::Find(top);
    HDC dc = GetWindowDC(top);
    if (!w || !dc) return;
    RECT r = user::ScreenRect(w);
    // A window DC has its origin at the window's corner, so the screen rectangle is moved to (0,
    // 0).
    OffsetRect(&r, -r.left, -r.top);
    RECT in = user::Insets(w);
    // A 200 by 100 window with insets 4, 23, 4, 4 has its client area at {4, 23, 196, 96}.
    RECT client{in.left, in.top, r.right - in.right, r.bottom - in.bottom};
    HRGN frame = CreateRectRgnIndirect(&r), inner = CreateRectRgnIndirect(&client);
    // The window less its client area leaves a ring. With that as the clip, the fill over the
    // whole rectangle below cannot paint over the client's drawing.
    if (frame && inner && CombineRgn(frame, frame, inner, RGN_DIFF) != ERROR) {
        SaveDC(dc);
        SelectClipRgn(dc, frame);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a window
        // with only a border gets no caption.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            LONG border = in.left;
            RECT bar{border, border, r.right - border, border + GetSystemMetrics(SM_CYCAPTION) - 1};
            FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
            RECT text = bar;
            text.left += 2;
            DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        // Drops the clip region, text colour and background mode set since SaveDC.
        RestoreDC(dc, -1);
    }
    if (frame) DeleteObject(frame);
    if (inner) DeleteObject(inner);
    ReleaseDC(top, dc);
}

}  // namespace

void FailGdiCreationAt(unsigned long nth) { gdi::FailCreationAt(nth); }

size_t LiveGdiObjects(DWORD type) { return gdi::LiveObjects(type); }

// Copies the window's pixels out of its top-level window's surface, with the frame or the client
// area alone. Pending painting is done first, so the picture shows the current state. Returns
// false if the window is unknown, is destroyed by that painting or has no surface.
bool TakeWindowPicture(HWND hwnd, bool frame, WindowPicture* out) {
    user::Window* w = user::Find(hwnd);
    if (!w || !out) return false;
    user::Window* top = w;
    while (top->parent && !user::IsDesktop(top->parent)) top = top->parent;
    RedrawWindow(top->handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (frame) DrawFrame(top->handle);
    // Painting runs window procedures, which may destroy the window, so the handle is looked up
    // again.
    if (!(w = user::Find(hwnd))) return false;
    raster::View v;
    if (!gdi::WindowSurface(hwnd, &v)) return false;
    RECT topRect = user::ScreenRect(top);
    RECT area = user::ScreenRect(w);
    if (!frame) {
        POINT o = user::ClientOrigin(w);
        area = user::ClientSize(w);
        OffsetRect(&area, o.x, o.y);
    }
    // The surface starts at the top-level window's corner. With that window at (100, 50), a child
    // at (110, 80) is read from (10, 30).
    OffsetRect(&area, -topRect.left, -topRect.top);
    out->cx = area.right - area.left;
    out->cy = area.bottom - area.top;
    // Starts out white, which is what remains where the area reaches beyond the surface.
    out->pixels.assign(static_cast<size_t>(out->cx) * out->cy, 0xFFFFFF);
    std::vector<ULONG> row(static_cast<size_t>(out->cx));
    for (LONG y = 0; y < out->cy; ++y) {
        LONG sy = area.top + y;
        if (sy < 0 || sy >= v.cy) continue;
        for (LONG x = 0; x < out->cx; ++x) {
            LONG sx = area.left + x;
            if (sx < 0 || sx >= v.cx) continue;
            ULONG value;
            raster::ReadRow(v, sx, sy, 1, &value);
            // The surface holds red in the high byte and a COLORREF holds it in the low one:
            // 0x112233 becomes 0x332211.
            out->pixels[size_t(y) * out->cx + x] =
                RGB(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF);
        }
    }
    return true;
}

namespace {

bool WritePicturePng(const WindowPicture& pic, const std::string& hostPath) {
    if (pic.cx <= 0 || pic.cy <= 0) return false;
    std::vector<ULONG> bits(pic.pixels.size());
    for (size_t i = 0; i < bits.size(); ++i) {
        COLORREF c = pic.pixels[i];
        // Turns a COLORREF back into the bitmap's order, the reverse of the step in
        // TakeWindowPicture.
        bits[i] = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
    }
    SIZEL size{pic.cx, pic.cy};
    // The bitmap uses the memory of bits rather than its own, so the vector must outlive it. Four
    // bytes a pixel leave no padding between rows.
    HBITMAP hbm = EngCreateBitmap(size, pic.cx * 4, BMF_32BPP, BMF_TOPDOWN, bits.data());
    if (!hbm) return false;
    SURFOBJ* pso = EngLockSurface(reinterpret_cast<HSURF>(hbm));
    bool ok = pso && WriteBitmapPng(pso, nullptr, hostPath);
    // The surface is unlocked before it is deleted, also when writing the file failed.
    if (pso) EngUnlockSurface(pso);
    EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
    return ok;
}

// Copies a picture into a larger one, its top-left corner at (x, y).
void Paste(const WindowPicture& from, LONG x, LONG y, WindowPicture* into) {
    // Nothing is clipped here: the caller must have made the target large enough for the whole
    // picture at that place.
    for (LONG row = 0; row < from.cy; ++row)
        for (LONG col = 0; col < from.cx; ++col)
            into->pixels[size_t(y + row) * into->cx + (x + col)] = from.At(col, row);
}

// A window with its frame and the visible pop-ups it owns (an open
// drop-down list) over it, where they are on the screen; the picture grows
// to hold them.
bool TakeOwnedPicture(HWND hwnd, WindowPicture* out) {
    user::Window* w = user::Find(hwnd);
    if (!w) return false;
    struct Part {
        RECT box;
        WindowPicture pic;
    };
    // Part 0 is the window itself, so it is pasted first and the pop-ups land over it.
    std::vector<Part> parts(1);
    if (!TakeWindowPicture(hwnd, true, &parts[0].pic)) return false;
    parts[0].box = user::ScreenRect(w);
    // A copy, because taking a picture runs painting code that may change the list. It is reversed
    // so that the front of topLevel is pasted last and ends on top.
    std::vector<user::Window*> tops(user::S().topLevel.rbegin(), user::S().topLevel.rend());
    for (user::Window* t : tops) {
        if (t->owner != w || !(t->style & WS_VISIBLE)) continue;
        Part p{user::ScreenRect(t), {}};
        // A pop-up whose picture cannot be taken is left out; only a failure of the main window
        // fails the call.
        if (TakeWindowPicture(t->handle, true, &p.pic)) parts.push_back(std::move(p));
    }
    RECT all = parts[0].box;
    // A window at {0, 0, 100, 50} with a list at {10, 45, 90, 120} gives {0, 0, 100, 120}, and the
    // list is pasted at (10, 45).
    for (const Part& p : parts) UnionRect(&all, &all, &p.box);
    out->cx = all.right - all.left;
    out->cy = all.bottom - all.top;
    // Parts of the joint rectangle that no window covers stay white.
    out->pixels.assign(size_t(out->cx) * out->cy, 0xFFFFFF);
    for (const Part& p : parts) Paste(p.pic, p.box.left - all.left, p.box.top - all.top, out);
    return true;
}

}  // namespace

bool WriteWindowPng(HWND hwnd, bool frame, const std::string& hostPath) {
    WindowPicture pic;
    return TakeWindowPicture(hwnd, frame, &pic) && WritePicturePng(pic, hostPath);
}

namespace {

// The Picture step of modal scripts: the dialog with its frame and caption,
// and its open pop-ups.
const bool g_pictureHook = [] {
    user::SetPictureHook([](HWND window, const std::string& path) {
        WindowPicture pic;
        return TakeOwnedPicture(window, &pic) && WritePicturePng(pic, path);
    });
    return true;
}();

}  // namespace

}  // namespace winplat
