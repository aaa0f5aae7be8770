// ctlx50JPString: a transparent text label that takes no input.
#include "frame/frame.h"
#include "pictures/pictures.h"

namespace ctls {
namespace {

void PaintLabel(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    WCHAR text[kMaxControlText + 1];
    int length = ControlText(hwnd, text);
    RECT client;
    GetClientRect(hwnd, &client);
    auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kStringFont));
    // Null until WM_SETFONT brings a font; the DC's own font then serves.
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, client.left, client.top, ETO_CLIPPED, &client, text, static_cast<UINT>(length),
                nullptr);
    // SetBkMode returns 0 on failure, so only a real previous mode is put back.
    if (oldMode) SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

}  // namespace
}  // namespace ctls

using namespace ctls;

HWND WINAPI ZmlCreateStringWindow(HWND parent, int id, DWORD style, LPCWSTR text, const RECT* box) {
    return CreateControlWindow(ZML_CLASS_STRING, parent, id, style, text, box, 1);
}

LRESULT CALLBACK ZmlStringWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongW(hwnd, kStringStyle, static_cast<LONG>(cs->style));
        SetWindowWord(hwnd, kStringState, 0);
        // A disabled window gets no mouse or keyboard input; clicks go to the parent instead.
        EnableWindow(hwnd, FALSE);
        return 0;
    }
    // Nothing is erased, so the pixels already there stay visible between the letters.
    case WM_ERASEBKGND: return 0;
    case WM_PAINT: PaintLabel(hwnd); return 0;
    // Only the handle is stored: the font still belongs to the sender and must stay valid as long
    // as the label paints with it.
    case WM_SETFONT: SetWindowLongPtrW(hwnd, kStringFont, static_cast<LONG_PTR>(wParam)); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
