// The ten window classes of the library and the helpers every control uses.
#include "frame/frame.h"
#include "preview/preview.h"
#include "sliders/sliders.h"
#include "spin/spin.h"
#include "tabs/tabs.h"

namespace ctls {
namespace {

// Registers the library's window classes from one table and supplies the window operations its
// controls share. Each table row pairs a class name with its procedure and the extra bytes
// reserved per window. Controls keep their state in those bytes, with a state word at offset 0 and
// child handles at other offsets, which SetStateBits and DestroyChildAt work on. Composite
// controls use the last helpers to make messages about their parts appear to come from the control
// itself.
struct ControlClass {
    LPCWSTR name;
    WNDPROC proc;
    int extraBytes;
};

// The extra bytes the window layout names, or more where a class's fields
// with native-width handles need more.
constexpr int Bytes(int named, int needed) { return named > needed ? named : needed; }

// In the order of registration.
const ControlClass kClasses[] = {
    {ZML_CLASS_BUTTON, ZmlButtonWndProc, 6},
    {ZML_CLASS_BITMAP, ZmlBitmapWndProc, 30},
    {ZML_CLASS_SCROLL, ZmlScrollWndProc, Bytes(36, kScrollBytes)},
    {ZML_CLASS_SCROLLEX, ZmlScrollExWndProc, Bytes(56, kExBytes)},
    {ZML_CLASS_SCROLLRGB, ZmlScrollRGBWndProc, Bytes(56, kRgbBytes)},
    {ZML_CLASS_SPIN, ZmlSpinWndProc, Bytes(30, kSpinBytes)},
    {ZML_CLASS_TABBTN, ZmlTabBtnWndProc, Bytes(38, kTabBytes)},
    {ZML_CLASS_STRING, ZmlStringWndProc, 30},
    {ZML_CLASS_BMPBTN, ZmlBmpBtnWndProc, 30},
    {ZML_CLASS_EXTBMP, ZmlExtBmpWndProc, Bytes(30, kPvBytes)},
};

// The last detach unregisters the Bitmap class first, then the others in
// the order of registration.
const LPCWSTR kUnregisterOrder[] = {
    ZML_CLASS_BITMAP, ZML_CLASS_BUTTON, ZML_CLASS_SCROLL, ZML_CLASS_SCROLLEX, ZML_CLASS_SCROLLRGB,
    ZML_CLASS_SPIN,   ZML_CLASS_TABBTN, ZML_CLASS_STRING, ZML_CLASS_BMPBTN,   ZML_CLASS_EXTBMP,
};

}  // namespace

void RegisterControlClasses(HINSTANCE instance) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    for (const ControlClass& c : kClasses) {
        WNDCLASSW wc{ZML_CLASS_STYLE,
                     c.proc,
                     0,
                     c.extraBytes,
                     instance,
                     nullptr,
                     arrow,
                     reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)),
                     nullptr,
                     c.name};
        // A class that fails to register does not keep the later ones from being tried.
        RegisterClassW(&wc);
    }
}

void UnregisterControlClasses(HINSTANCE instance) {
    for (LPCWSTR name : kUnregisterOrder) UnregisterClassW(name, instance);
}

int ControlText(HWND hwnd, WCHAR (&text)[kMaxControlText + 1]) {
    // Leaves an empty string if the text cannot be fetched; longer text is cut to 63 characters
    // plus the terminator.
    text[0] = 0;
    return GetWindowTextW(hwnd, text, kMaxControlText + 1);
}

HWND CreateControlWindow(LPCWSTR cls, HWND parent, int id, DWORD style, LPCWSTR text,
                         const RECT* box, LONG grow) {
    if (!box) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    // Sign extension turns an id of 0xFFFF into -1, the same value as an id passed as -1.
    auto child = reinterpret_cast<HMENU>(static_cast<INT_PTR>(static_cast<SHORT>(id)));
    // A box from 10 to 50 with grow 1 gives a width of 41.
    return CreateWindowExW(0, cls, text, style | WS_CHILD | WS_VISIBLE, box->left, box->top,
                           box->right - box->left + grow, box->bottom - box->top + grow, parent,
                           child, instance, nullptr);
}

BOOL PostControlCommand(HWND hwnd) {
    // The WORD cast clears the high half, where WM_COMMAND carries the notification code, so an id
    // of -1 arrives as 0xFFFF with code 0.
    WPARAM id = static_cast<WPARAM>(static_cast<WORD>(GetDlgCtrlID(hwnd)));
    return PostMessageW(GetParent(hwnd), WM_COMMAND, id, CommandHandle(hwnd));
}

void RepaintControl(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    // Paints before returning instead of waiting for the message loop to get to WM_PAINT.
    UpdateWindow(hwnd);
}

WORD SetStateBits(HWND hwnd, WORD bits, bool on) {
    WORD state = GetWindowWord(hwnd, 0);
    state = on ? WORD(state | bits) : WORD(state & ~bits);
    SetWindowWord(hwnd, 0, state);
    return state;
}

void DestroyChildAt(HWND hwnd, int offset) {
    // The slot must lie wholly inside the class's extra bytes at native pointer width. Clearing it
    // afterwards makes a second call harmless, as a zero handle is skipped.
    if (auto child = reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, offset))) DestroyWindow(child);
    SetWindowLongPtrW(hwnd, offset, 0);
}

void PostSetCursorToParent(HWND hwnd, LPARAM lParam) {
    PostMessageW(GetParent(hwnd), WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), lParam);
}

LRESULT HelpAsControl(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // Changes the caller's record in place; a null record is passed on untouched.
    if (auto* info = reinterpret_cast<HELPINFO*>(lParam)) info->hItemHandle = hwnd;
    return DefWindowProcW(hwnd, WM_HELP, wParam, lParam);
}

}  // namespace ctls
