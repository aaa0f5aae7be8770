// ctlx50JPBitmap, a picture of the bitmap resource its window text names,
// and ctlx50JPBmpBtn, a background picture that makes the windows lying on
// it paint again after it has painted.
#include "frame/frame.h"
#include "pictures/pictures.h"

namespace ctls {
namespace {

// Draws the named bitmap with the picture's style as drawing flags, the
// palette selected as a foreground palette.
void PaintPicture(HWND hwnd, HDC dc, HPALETTE palette) {
    WCHAR name[kMaxControlText + 1];
    ControlText(hwnd, name);
    RECT client;
    GetClientRect(hwnd, &client);
    HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) RealizePalette(dc);
    DrawBitmap(dc, static_cast<DWORD>(GetWindowLongW(hwnd, kPictureStyle)), name, &client);
    if (old) SelectPalette(dc, old, FALSE);
}

void PaintWithPalette(HWND hwnd, HPALETTE palette) {
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(hwnd, &ps)) {
        PaintPicture(hwnd, dc, palette);
        EndPaint(hwnd, &ps);
    }
}

// The background builds a palette of its own for each paint.
void PaintBackground(HWND hwnd) {
    HPALETTE palette = CreateZMLPalette();
    PaintWithPalette(hwnd, palette);
    if (palette) DeleteObject(palette);
    int count = GetWindowWord(hwnd, kRepaintCount);
    for (int i = 0; i < count && i < kRepaintMax; ++i) {
        auto target =
            reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, kRepaintFirst + kHandleBytes * i));
        if (target) InvalidateRect(target, nullptr, FALSE);
    }
}

// Keeps the first two windows of the list.
void SetRepaintList(HWND hwnd, WPARAM count, const HWND* windows) {
    int kept = windows ? static_cast<int>(count < kRepaintMax ? count : kRepaintMax) : 0;
    for (int i = 0; i < kRepaintMax; ++i)
        SetWindowLongPtrW(hwnd, kRepaintFirst + kHandleBytes * i,
                          i < kept ? reinterpret_cast<LONG_PTR>(windows[i]) : 0);
    SetWindowWord(hwnd, kRepaintCount, static_cast<WORD>(kept));
}

LONG StoreCreationStyle(HWND hwnd, LPARAM lParam) {
    LONG style = static_cast<LONG>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style);
    SetWindowLongW(hwnd, kPictureStyle, style);
    return style;
}

}  // namespace
}  // namespace ctls

using namespace ctls;

LRESULT CALLBACK ZmlBitmapWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (StoreCreationStyle(hwnd, lParam) & ZSS_DISABLED) EnableWindow(hwnd, FALSE);
        return 0;
    case WM_ERASEBKGND: return 0;
    case WM_PAINT: PaintWithPalette(hwnd, Library().palette); return 0;
    case WM_LBUTTONDOWN:
        if (!(GetWindowLongW(hwnd, kPictureStyle) & ZSS_CLICK)) break;
        PostControlCommand(hwnd);
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ZmlBmpBtnWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        StoreCreationStyle(hwnd, lParam);
        SetWindowWord(hwnd, kRepaintCount, 0);
        EnableWindow(hwnd, FALSE);
        return 0;
    case WM_DESTROY: return 0;
    case WM_PAINT: PaintBackground(hwnd); return 0;
    case ZCM_SETREPAINTLIST:
        SetRepaintList(hwnd, wParam, reinterpret_cast<const HWND*>(lParam));
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
