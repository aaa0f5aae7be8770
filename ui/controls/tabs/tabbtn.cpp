// ctlx50JPTabBtn: tabs added one by one, laid out into rows, chosen with
// the arrow keys or the mouse; a choice is posted to the parent.
#include <cstring>
#include <initializer_list>

#include "frame/frame.h"
#include "tabs/tabs.h"

namespace ctls {
namespace {

// The five arrays are moveable global blocks, zero-filled and kept locked.
void* NewBlock(SIZE_T bytes) {
    HGLOBAL h = GlobalAlloc(GHND, bytes);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) GlobalFree(h);
    return p;
}

void FreeBlock(void* p) {
    if (!p) return;
    HGLOBAL h = GlobalHandle(p);
    GlobalUnlock(h);
    GlobalFree(h);
}

template <typename T>
T* Array(HWND hwnd, int offset) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, offset));
}
void SetArray(HWND hwnd, int offset, void* p) {
    SetWindowLongPtrW(hwnd, offset, reinterpret_cast<LONG_PTR>(p));
}

void FreeAt(HWND hwnd, int offset) {
    FreeBlock(Array<void>(hwnd, offset));
    SetArray(hwnd, offset, nullptr);
}

// The arrays grown to count tabs, old entries kept; on a failure nothing
// changes.
bool GrowArrays(HWND hwnd, int count) {
    const int offsets[] = {kTabTexts, kTabLengths, kTabTextWidths, kTabWidths};
    const SIZE_T sizes[] = {kTabTextChars * sizeof(WCHAR), sizeof(WORD), sizeof(WORD),
                            sizeof(WORD)};
    void* grown[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!(grown[i] = NewBlock(sizes[i] * count))) {
            for (void* p : grown) FreeBlock(p);
            return false;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (void* old = Array<void>(hwnd, offsets[i]))
            memcpy(grown[i], old, sizes[i] * (count - 1));
        FreeAt(hwnd, offsets[i]);
        SetArray(hwnd, offsets[i], grown[i]);
    }
    return true;
}

// The sum over the characters of (character width - 1) in the strip's font.
bool MeasureText(HWND hwnd, const WCHAR* text, int length, WORD* width) {
    HDC dc = GetDC(hwnd);
    if (!dc) return false;
    auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kTabFont));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    LONG sum = 0;
    bool ok = true;
    for (int i = 0; i < length && ok; ++i) {
        INT w = 0;
        ok = GetCharWidth32W(dc, text[i], text[i], &w) != FALSE;
        sum += w - 1;
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    *width = static_cast<WORD>(sum);
    return ok;
}

// The text cut to 31 characters, its length and its width; a failed
// measurement or growth adds no tab.
void AddTab(HWND hwnd, const WCHAR* text) {
    WCHAR cut[kTabTextChars] = {};
    int length = 0;
    while (text && length < kTabTextChars - 1 && text[length]) cut[length] = text[length], ++length;
    WORD width = 0;
    if (!MeasureText(hwnd, cut, length, &width)) return;
    const int count = GetWindowWord(hwnd, kTabCount);
    if (count >= 0xFFFF || !GrowArrays(hwnd, count + 1)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    memcpy(Array<WCHAR>(hwnd, kTabTexts) + count * kTabTextChars, cut, sizeof cut);
    Array<WORD>(hwnd, kTabLengths)[count] = static_cast<WORD>(length);
    Array<WORD>(hwnd, kTabTextWidths)[count] = width;
    SetWindowWord(hwnd, kTabCount, static_cast<WORD>(count + 1));
}

// A second layout replaces the first's row table; without a new one the
// old layout stays.
LRESULT LayoutTabs(HWND hwnd) {
    const int count = GetWindowWord(hwnd, kTabCount);
    WORD* rows = static_cast<WORD*>(NewBlock(sizeof(WORD) * RowTableEntries(count)));
    WORD* widths = static_cast<WORD*>(NewBlock(sizeof(WORD) * (count > 0 ? count : 1)));
    if (!rows || !widths) {
        FreeBlock(rows);
        FreeBlock(widths);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    RECT c;
    GetClientRect(hwnd, &c);
    int estimate =
        LayoutTabRows(Array<WORD>(hwnd, kTabTextWidths), count, c.right - c.left, widths, rows);
    FreeAt(hwnd, kTabRows);
    FreeAt(hwnd, kTabWidths);
    SetArray(hwnd, kTabRows, rows);
    SetArray(hwnd, kTabWidths, widths);
    return estimate;
}

void Select(HWND hwnd, int tab) {
    SetWindowWord(hwnd, kTabCurrent, static_cast<WORD>(tab));
    WPARAM id = static_cast<WORD>(GetDlgCtrlID(hwnd));
    PostMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(id, tab), reinterpret_cast<LPARAM>(hwnd));
    RepaintControl(hwnd);
}

// VK_UP: the first tab of the row drawn above whose right end passes the
// current tab's centre, else the end of that row.
int TabAbove(const TabRows& v, int c) {
    int row = v.RowOf(c);
    if (v.rows < 2 || row < 0) return c;
    LONG centre = v.Width(c) / 2;
    for (int k = v.First(row); k < c; ++k) centre += v.Width(k);
    const int target = (row + 1) % v.rows;
    LONG right = 0;
    for (int k = v.First(target); k < v.End(target); ++k)
        if ((right += v.Width(k)) > centre) return k;
    return v.End(target);
}

void OnKeyDown(HWND hwnd, WPARAM key) {
    TabRows v = ReadTabRows(hwnd);
    if (!v.count) return;
    int c = GetWindowWord(hwnd, kTabCurrent);
    int next = key == VK_LEFT ? c - 1 : key == VK_RIGHT ? c + 1 : key == VK_UP ? TabAbove(v, c) : c;
    Select(hwnd, next < 0 ? 0 : next > v.count - 1 ? v.count - 1 : next);
}

// The band under the pointer gives the row; the tabs from 2 pixels inside
// the strip give the tab. A click past a row's last tab changes nothing.
void OnButtonDown(HWND hwnd, LPARAM lParam) {
    SetFocus(hwnd);
    TabRows v = ReadTabRows(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    const LONG x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
    int band = 1;
    while (band < v.rows && y >= band * c.bottom / v.rows) ++band;
    int current = v.RowOf(GetWindowWord(hwnd, kTabCurrent));
    const int row = (v.rows + (current < 0 ? 0 : current) - band) % v.rows;
    LONG right = 2;
    for (int k = v.First(row); k < v.End(row); ++k)
        if ((right += v.Width(k)) > x) return Select(hwnd, k);
}

LRESULT OnFocus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SetStateBits(hwnd, kTabFocus, message == WM_SETFOCUS);
    RepaintControl(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(hwnd, &ps)) {
        PaintTabStrip(hwnd, dc);
        EndPaint(hwnd, &ps);
    }
}

void OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
    SetWindowWord(hwnd, kTabState, 0);
    SetWindowLongW(hwnd, kTabStyle, static_cast<LONG>(cs->style));
    SetWindowWord(hwnd, kTabCurrent, 0);
    SetWindowWord(hwnd, kTabCount, 0);
}

void OnDestroy(HWND hwnd) {
    for (int offset : {kTabTexts, kTabLengths, kTabTextWidths, kTabWidths, kTabRows})
        FreeAt(hwnd, offset);
    SetWindowWord(hwnd, kTabCount, 0);
}

}  // namespace

TabRows ReadTabRows(HWND hwnd) {
    TabRows v;
    v.count = GetWindowWord(hwnd, kTabCount);
    v.textWidths = Array<WORD>(hwnd, kTabTextWidths);
    v.table = Array<WORD>(hwnd, kTabRows);
    v.tabWidths = v.table ? Array<WORD>(hwnd, kTabWidths) : nullptr;
    // Tabs added after the layout are not in its tables.
    if (v.table && v.table[v.table[0] + 1] != v.count) v.table = nullptr, v.tabWidths = nullptr;
    v.rows = v.table ? v.table[0] : 1;
    return v;
}

}  // namespace ctls

using namespace ctls;

HWND WINAPI ZmlCreateTabBtnWindow(HWND parent, int id, DWORD style, LPCWSTR text, const RECT* box) {
    return CreateControlWindow(ZML_CLASS_TABBTN, parent, id, style | WS_TABSTOP, text, box, 0);
}

LRESULT CALLBACK ZmlTabBtnWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_DESTROY: OnDestroy(hwnd); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocus(hwnd, message, wParam, lParam);
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_SETFONT: SetWindowLongPtrW(hwnd, kTabFont, static_cast<LONG_PTR>(wParam)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: OnKeyDown(hwnd, wParam); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, lParam); return 0;
    case ZCM_ADDTAB: AddTab(hwnd, reinterpret_cast<const WCHAR*>(lParam)); return 0;
    case ZCM_GETTABCOUNT: return GetWindowWord(hwnd, kTabCount);
    case ZCM_SETCURTAB:
        SetWindowWord(hwnd, kTabCurrent, static_cast<WORD>(wParam));
        RepaintControl(hwnd);
        return 0;
    case ZCM_LAYOUTTABS: return LayoutTabs(hwnd);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
