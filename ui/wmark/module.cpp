// Entry point, module protocol and the two functions of the watermark
// drawing module: WmSelect keeps a copy of the caller's record and the
// scale, WmDraw measures and draws the kept mark.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "wmark.h"

namespace wmark {
namespace {

struct Kept {
    std::mutex lock;
    WMDRAWREC record{};
    bool selected = false;
    WORD scale = 1;  // never 0: the preview divides by it
};

Kept& State() {
    static Kept kept;
    return kept;
}

// Rectangles far past any page are refused, so that no sum overflows.
bool WithinLimits(const RECT& r) {
    const LONG limit = 1 << 28;
    for (LONG v : {r.left, r.top, r.right, r.bottom})
        if (v < -limit || v > limit) return false;
    return true;
}

WORD Clamped(LONG v) { return WORD(std::clamp<LONG>(v, 0, 0xFFFF)); }

BOOL DrawMark(HDC hdc, const WMDRAWREC& r, const RECT* place, Placement* at, SIZE* size,
              WORD scale) {
    Resolution res;
    if (!TargetResolution(hdc, scale, &res)) return FALSE;
    MarkShape shape;
    TextMark text;
    BitmapFile bitmap;
    bool isBitmap = (r.bType & WM_TYPE_ANSI) != 0;
    if (isBitmap ? !PrepareBitmap(r, res, &bitmap, &shape)
                 : !PrepareText(hdc, r, res, &text, &shape))
        return FALSE;
    PlaceMark(r, res, place, shape, at);
    int saved = SaveDC(hdc);
    if (!saved) return FALSE;
    BOOL ok = !place ||
              IntersectClipRect(hdc, place->left, place->top, place->right, place->bottom) != ERROR;
    if (ok)
        ok = isBitmap ? DrawBitmapMark(hdc, r, bitmap, shape, at->origin)
                      : DrawTextMark(hdc, r, text, shape, at->origin);
    RestoreDC(hdc, saved);
    *size = {shape.box.right - shape.box.left, shape.box.bottom - shape.box.top};
    return ok;
}

DWORD WINAPI WmSelect(const WMDRAWREC* record, ULONG_PTR scaleOrDc) {
    Kept& k = State();
    std::lock_guard<std::mutex> guard(k.lock);
    if (record) {
        std::memcpy(&k.record, record, sizeof k.record);
        k.selected = true;
        k.scale = std::max<WORD>(LOWORD(scaleOrDc), 1);
    }
    return MAKELONG(k.selected ? 1 : 0, k.scale);
}

// Nothing is drawn before a selection, for mode 0 or for a mark that gives
// no pixel; the measurements are then all 0.
DWORD WINAPI WmDraw(HDC hdc, const RECT* place, LONG* measurements) {
    if (measurements) std::fill(measurements, measurements + WM_MEASUREMENTS, 0);
    WMDRAWREC r;
    WORD scale;
    {
        Kept& k = State();
        std::lock_guard<std::mutex> guard(k.lock);
        if (!k.selected) {
            SetLastError(ERROR_INVALID_FUNCTION);
            return 0;
        }
        r = k.record;
        scale = k.scale;
    }
    if (!hdc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (place && !WithinLimits(*place)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!r.bMode) return 0;
    try {
        Placement at;
        SIZE size{};
        if (!DrawMark(hdc, r, place, &at, &size, scale)) return 0;
        if (measurements) std::copy(at.measure, at.measure + WM_MEASUREMENTS, measurements);
        return MAKELONG(Clamped(size.cx), Clamped(size.cy));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

const WMFUNCTIONS kFunctions = {WmSelect, WmDraw};

// A module loaded again starts without a selection.
BOOL WINAPI WmarkEntry(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH || reason == DLL_PROCESS_DETACH) {
        Kept& k = State();
        std::lock_guard<std::mutex> guard(k.lock);
        k.record = {};
        k.selected = false;
        k.scale = 1;
    }
    return TRUE;
}

}  // namespace
}  // namespace wmark

DLL_ENTRY_POINT(wmark::WmarkEntry);

// The table of WmSelect (slot 0) and WmDraw (slot 1).
BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table) {
    if (!ModuleLevelAccepted(version) || !count || !table) return FALSE;
    *count = WMF_SLOT_COUNT;
    *table = const_cast<WMFUNCTIONS*>(&wmark::kFunctions);
    return TRUE;
}

void WINAPI DisableModule(void) {}
