// The value fields of the composite sliders: right-aligned static texts in
// the font of the dialog that holds the slider.
#include "frame/frame.h"
#include "glyph/glyph.h"
#include "sliders/sliders.h"

namespace ctls {

// Room for three digits in the DC's current font.
LONG MeasureFieldWidth(HDC dc) {
    SIZE zero = {0, 0};
    if (!dc || !GetTextExtentPoint32W(dc, TEXT("0"), 1, &zero)) return 0;
    return 3 * zero.cx;
}

LONG ControlFieldWidth(HWND control) {
    HDC dc = GetDC(control);
    if (!dc) return 0;
    LONG width = MeasureFieldWidth(dc);
    ReleaseDC(control, dc);
    return width;
}

HWND CreateValueField(HWND control, int id, LONG x, LONG y, LONG cx, LONG cy) {
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(control, GWLP_HINSTANCE));
    HWND field = CreateWindowExW(
        0, TEXT("static"), TEXT(""), WS_CHILD | WS_VISIBLE | SS_RIGHT, x, y, cx, cy, control,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (!field) return nullptr;
    LRESULT font = SendMessageW(GetParent(control), WM_GETFONT, 0, 0);
    SendMessageW(field, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return field;
}

void ShowFieldValue(HWND field, int value) {
    WCHAR text[16];
    ZmlFormatInt(value, text);
    SetWindowTextW(field, text);
}

}  // namespace ctls
