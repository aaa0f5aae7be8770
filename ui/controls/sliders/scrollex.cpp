// ctlx50JPScrollEx: a basic slider with a field at its left that shows the
// value in decimal digits.
#include "frame/frame.h"
#include "sliders/sliders.h"

namespace ctls {
namespace {

// Joins a basic slider and a text field into one control and keeps its own copy of the value. A
// move by the user arrives from the slider as a posted ZCN_VALUECHANGED, is stored and shown, and
// is posted on to the parent under this control's id. A value set from outside goes the other way,
// to the slider and the field, without a notification.
HWND Child(HWND hwnd, int offset) {
    return reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, offset));
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
    RECT c;
    GetClientRect(hwnd, &c);
    LONG f = ControlFieldWidth(hwnd);
    SetWindowLongW(hwnd, kExStyle, static_cast<LONG>(cs->style));
    SetWindowLongW(hwnd, kExFieldWidth, f);
    // A width of 0 means that the font could not be measured, so creation fails before any child
    // is made.
    if (!f) return -1;
    HWND field = CreateValueField(hwnd, kExFieldId, c.left + 2, c.top + 4, f, c.bottom - c.top - 6);
    // Leaves two pixels inside the frames of OnPaint. With f = 24 the field covers 2 to 26 within
    // a frame from 0 to 28, and the slider starts at 31 within a frame from 29.
    const RECT box = {c.left + f + 7, c.top + 2, c.right - 2, c.bottom - 2};
    WCHAR track[kMaxControlText + 1];
    // The control's own text becomes the slider's text, which the slider uses as the name of its
    // track picture.
    ControlText(hwnd, track);
    HWND slider =
        ZmlCreateScrollWindow(hwnd, kExSliderId, static_cast<DWORD>(cs->style), track, &box);
    SetWindowLongPtrW(hwnd, kExField, reinterpret_cast<LONG_PTR>(field));
    SetWindowLongPtrW(hwnd, kExSlider, reinterpret_cast<LONG_PTR>(slider));
    return field && slider ? 0 : -1;
}

void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT c;
    GetClientRect(hwnd, &c);
    LONG f = GetWindowLongW(hwnd, kExFieldWidth);
    const RECT field = {c.left, c.top, c.left + f + 4, c.bottom};
    const RECT slider = {c.left + f + 5, c.top, c.right, c.bottom};
    ZmlDrawFrame3D(dc, &field, TRUE);
    ZmlDrawFrame3D(dc, &slider, TRUE);
    EndPaint(hwnd, &ps);
}

// Leaves the slider alone, since the value comes from there.
void SetValue(HWND hwnd, int value) {
    SetWindowLongW(hwnd, kExValue, value);
    ShowFieldValue(Child(hwnd, kExField), value);
}

void OnSliderChanged(HWND hwnd, WPARAM id, int value) {
    if (id != kExSliderId) return;
    SetValue(hwnd, value);
    PostMessageW(GetParent(hwnd), ZCN_VALUECHANGED, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), value);
}

}  // namespace
}  // namespace ctls

using namespace ctls;

LRESULT CALLBACK ZmlScrollExWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY:
        DestroyChildAt(hwnd, kExField);
        DestroyChildAt(hwnd, kExSlider);
        return 0;
    case WM_ENABLE:
        SetStateBits(hwnd, kScrollDisabled, !wParam);
        RepaintControl(hwnd);
        return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_SETCURSOR: PostSetCursorToParent(hwnd, lParam); return 0;
    case WM_HELP: return HelpAsControl(hwnd, wParam, lParam);
    case ZCM_GETVALUE: return GetWindowLongW(hwnd, kExValue);
    // The slider does not notify for a value set by message, so the copy and the field are updated
    // here. The value is not clamped.
    case ZCM_SETVALUE:
        SetWindowLongW(hwnd, kExValue, static_cast<LONG>(wParam));
        SendMessageW(Child(hwnd, kExSlider), ZCM_SETVALUE, wParam, 0);
        ShowFieldValue(Child(hwnd, kExField), static_cast<int>(wParam));
        return 0;
    case ZCN_VALUECHANGED: OnSliderChanged(hwnd, wParam, static_cast<int>(lParam)); return 0;
    // Only the slider knows the range; the stored value and the field stay unchanged.
    case ZCM_SETRANGE: SendMessageW(Child(hwnd, kExSlider), ZCM_SETRANGE, wParam, lParam); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
