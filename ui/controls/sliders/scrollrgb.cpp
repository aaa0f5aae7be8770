// ctlx50JPScrollRGB: three basic sliders for red, green and blue, each with
// a value field, and a pair of triangle buttons that move all three.
#include "frame/frame.h"
#include "glyph/glyph.h"
#include "sliders/sliders.h"

namespace ctls {
namespace {

// Combines three sliders, their value fields and two step buttons into one control, with a copy of
// each channel's value in its extra bytes. A slider moved by the user posts its new value here,
// while the step buttons send each slider a step and take back the value it reached. Both paths
// store and show the result, then post one notification to the parent, which has to ask for the
// channel values itself. Values set from outside go to the slider and the field without notifying.
constexpr int kChannels = 3;
// Indexed by channel; each name becomes the text of that channel's slider, which selects its track
// picture.
const LPCWSTR kTracks[kChannels] = {TEXT("RedBar"), TEXT("GreenBar"), TEXT("BlueBar")};

// Byte offset of a field in a channel's record. With 8-byte handles a record takes 20 bytes, so
// the slider of channel 1 is at 6 + 20 + 8 = 34.
int ChannelAt(int channel, int field) { return kRgbChannels + channel * kRgbChannelBytes + field; }

HWND Handle(HWND hwnd, int offset) {
    return reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, offset));
}
void SetHandle(HWND hwnd, int offset, HWND child) {
    SetWindowLongPtrW(hwnd, offset, reinterpret_cast<LONG_PTR>(child));
}

HWND FieldOf(HWND hwnd, int channel) { return Handle(hwnd, ChannelAt(channel, kRgbChannelField)); }
HWND SliderOf(HWND hwnd, int channel) {
    return Handle(hwnd, ChannelAt(channel, kRgbChannelSlider));
}

// Row k of the three, a = the row height: the field, then the slider. The
// client area's top is 0.
bool CreateChannel(HWND hwnd, int k, const RECT& c, LONG a, LONG f, DWORD style) {
    HWND field = CreateValueField(hwnd, kRgbFieldId + k, c.left + 2, k * a + 5, f, a - 7);
    // The gap after the field holds the minus button, from f + 5 to f + 15, and the 13 pixels at
    // the right hold the plus button and the frame's edge.
    const RECT box = {c.left + f + 16, k * a + 2, c.right - 13, (k + 1) * a - 2};
    HWND slider = ZmlCreateScrollWindow(hwnd, kRgbSliderId + k, style, kTracks[k], &box);
    // Handles are stored before they are checked, so a child that was made is on record even when
    // its partner failed.
    SetHandle(hwnd, ChannelAt(k, kRgbChannelField), field);
    SetHandle(hwnd, ChannelAt(k, kRgbChannelSlider), slider);
    return field && slider;
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
    RECT c;
    GetClientRect(hwnd, &c);
    DWORD style = static_cast<DWORD>(cs->style);
    // Whole pixels only: a height of 62 gives rows of 20 and leaves the last two pixels unused,
    // which is why the buttons end at 3 * a.
    LONG a = c.bottom / 3, f = ControlFieldWidth(hwnd);
    SetWindowLongW(hwnd, kRgbStyle, static_cast<LONG>(style));
    SetWindowLongW(hwnd, kRgbFieldWidth, f);
    if (!f) return -1;
    bool made = true;
    // The call stands before made, since the other order would skip the remaining rows after one
    // failure.
    for (int k = 0; k < kChannels; ++k) made = CreateChannel(hwnd, k, c, a, f, style) && made;
    const RECT minus = {c.left + f + 5, c.top, c.left + f + 15, 3 * a};
    const RECT plus = {c.right - 10, c.top, c.right, 3 * a};
    HWND minusButton =
        ZmlCreateButtonWindow(hwnd, kRgbMinusId, style | ZBS_LEFT, TEXT("ScrollRGBMinus"), &minus);
    HWND plusButton =
        ZmlCreateButtonWindow(hwnd, kRgbPlusId, style | ZBS_RIGHT, TEXT("ScrollRGBPlus"), &plus);
    SetHandle(hwnd, kRgbMinus, minusButton);
    SetHandle(hwnd, kRgbPlus, plusButton);
    return made && minusButton && plusButton ? 0 : -1;
}

void OnDestroy(HWND hwnd) {
    for (int k = 0; k < kChannels; ++k) DestroyChildAt(hwnd, ChannelAt(k, kRgbChannelField));
    for (int k = 0; k < kChannels; ++k) DestroyChildAt(hwnd, ChannelAt(k, kRgbChannelSlider));
    DestroyChildAt(hwnd, kRgbMinus);
    DestroyChildAt(hwnd, kRgbPlus);
}

// The field width is measured again in the paint DC; the slider frames
// start 36 pixels in, whatever the field width.
void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT c;
    GetClientRect(hwnd, &c);
    LONG a = c.bottom / 3, f = MeasureFieldWidth(dc);
    for (LONG k = 0; k < kChannels; ++k) {
        const RECT field = {c.left, c.top + 1 + k * a, f + 4, (k + 1) * a};
        const RECT slider = {c.left + 36, c.top + k * a, c.right - 11, (k + 1) * a};
        ZmlDrawFrame3D(dc, &field, TRUE);
        ZmlDrawFrame3D(dc, &slider, TRUE);
    }
    EndPaint(hwnd, &ps);
}

// Updates only the copy and the field, for values the slider has already taken.
void StoreChannel(HWND hwnd, int k, int value) {
    SetWindowLongW(hwnd, ChannelAt(k, kRgbChannelValue), value);
    ShowFieldValue(FieldOf(hwnd, k), value);
}

// The lParam is 0 because three values changed or may have changed; the parent reads them with
// ZCM_GETVALUE for channels 1 to 3.
void NotifyParent(HWND hwnd) {
    PostMessageW(GetParent(hwnd), ZCN_VALUECHANGED, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), 0);
}

// The triangle buttons step every channel, each clamped by its slider.
LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    WORD id = LOWORD(wParam);
    if (id != kRgbMinusId && id != kRgbPlusId) return 0;
    // The -1 wraps to a large WPARAM and becomes -1 again when the slider casts it to int.
    WPARAM step = static_cast<WPARAM>(id == kRgbMinusId ? -1 : 1);
    // The step is sent, not posted, because its result is the clamped value to store. With a
    // maximum of 255, the values 254, 100 and 255 step up to 255, 101 and 255, so the distances
    // between channels can shrink at an end.
    for (int k = 0; k < kChannels; ++k)
        StoreChannel(hwnd, k,
                     static_cast<int>(SendMessageW(SliderOf(hwnd, k), ZCM_STEPVALUE, step, 0)));
    NotifyParent(hwnd);
    return DefWindowProcW(hwnd, WM_COMMAND, wParam, lParam);
}

LRESULT OnSliderChanged(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The slider ids are consecutive, so 1025 gives channel 1, green. Other ids fall outside 0 to
    // 2 and are ignored.
    int k = static_cast<int>(wParam) - kRgbSliderId;
    if (k < 0 || k >= kChannels) return 0;
    StoreChannel(hwnd, k, static_cast<int>(lParam));
    NotifyParent(hwnd);
    return DefWindowProcW(hwnd, ZCN_VALUECHANGED, wParam, lParam);
}

// Messages count channels from 1, storage from 0. An unknown channel returns 0, which cannot be
// told from a stored 0.
LRESULT GetChannel(HWND hwnd, WPARAM channel) {
    if (channel < 1 || channel > kChannels) return 0;
    return GetWindowLongW(hwnd, ChannelAt(static_cast<int>(channel) - 1, kRgbChannelValue));
}

void SetChannel(HWND hwnd, WPARAM channel, int value) {
    if (channel >= 1 && channel <= kChannels) {
        int k = static_cast<int>(channel) - 1;
        SetWindowLongW(hwnd, ChannelAt(k, kRgbChannelValue), value);
        // Setting a value makes the slider move without notifying, so this does not come back
        // through OnSliderChanged.
        SendMessageW(SliderOf(hwnd, k), ZCM_SETVALUE, static_cast<WPARAM>(value), 0);
        ShowFieldValue(FieldOf(hwnd, k), value);
        InvalidateRect(SliderOf(hwnd, k), nullptr, TRUE);
        InvalidateRect(FieldOf(hwnd, k), nullptr, TRUE);
    } else {
        // A channel outside 1 to 3 changes no value and just repaints the control.
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    UpdateWindow(hwnd);
}

}  // namespace
}  // namespace ctls

using namespace ctls;

LRESULT CALLBACK ZmlScrollRGBWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: OnDestroy(hwnd); return 0;
    case WM_ENABLE:
        SetStateBits(hwnd, kScrollDisabled, !wParam);
        RepaintControl(hwnd);
        return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_SETCURSOR: PostSetCursorToParent(hwnd, lParam); return 0;
    case WM_HELP: return HelpAsControl(hwnd, wParam, lParam);
    case WM_COMMAND: return OnCommand(hwnd, wParam, lParam);
    case ZCM_GETVALUE: return GetChannel(hwnd, wParam);
    case ZCM_SETVALUE: SetChannel(hwnd, wParam, static_cast<int>(lParam)); return 0;
    case ZCN_VALUECHANGED: return OnSliderChanged(hwnd, wParam, lParam);
    case ZCM_SETRANGE:
        // All three channels share one range, with the maximum in wParam and the minimum in
        // lParam; stored values are not adjusted to it.
        for (int k = 0; k < kChannels; ++k)
            SendMessageW(SliderOf(hwnd, k), ZCM_SETRANGE, wParam, lParam);
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
