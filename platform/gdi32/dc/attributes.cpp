// Attributes of a DC and what the device can do.
#include "gdi32/dc/dc.h"
#include "gdi32/printdc/printdc.h"

using namespace winplat::gdi;

namespace {

// Sets one attribute of a DC and returns its previous value, or fail when
// the DC or the value is bad.
template <class T>
T Exchange(HDC hdc, T Dc::*field, T value, bool valid, T fail) {
    // The lock covers both the lookup and the swap, so the returned value is the one this call
    // replaced.
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc || !valid) {
        // The DC is judged first: a bad handle with a bad value reports the handle.
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return fail;
    }
    T old = dc->*field;
    dc->*field = value;
    return old;
}

// The getters' half of Exchange: the same lock and lookup, with the caller choosing the value that
// means failure.
template <class T>
T Read(HDC hdc, T Dc::*field, T fail) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return fail;
    }
    return dc->*field;
}

}  // namespace

WINBASEAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    // The top byte is dropped, so 0x02FF8040 is stored as 0xFF8040. A stored colour thus can't
    // equal CLR_INVALID, which has all 32 bits set, and a later call can tell the old colour from
    // a failure.
    return Exchange<COLORREF>(hdc, &Dc::textColor, color & 0xFFFFFF, true, CLR_INVALID);
}
WINBASEAPI COLORREF WINAPI GetTextColor(HDC hdc) {
    return Read<COLORREF>(hdc, &Dc::textColor, CLR_INVALID);
}
WINBASEAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    return Exchange<COLORREF>(hdc, &Dc::bkColor, color & 0xFFFFFF, true, CLR_INVALID);
}
WINBASEAPI COLORREF WINAPI GetBkColor(HDC hdc) {
    return Read<COLORREF>(hdc, &Dc::bkColor, CLR_INVALID);
}
WINBASEAPI int WINAPI SetBkMode(HDC hdc, int mode) {
    // Both modes are nonzero, so 0 can stand for failure.
    return Exchange<int>(hdc, &Dc::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE, 0);
}
WINBASEAPI int WINAPI GetBkMode(HDC hdc) { return Read<int>(hdc, &Dc::bkMode, 0); }
WINBASEAPI UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    // Accepts the combinations up to 31, such as TA_CENTER with TA_BASELINE, 6 + 24 = 30;
    // TA_RTLREADING, 256, is refused. Zero is a valid alignment (TA_LEFT with TA_TOP), which is
    // why failure is GDI_ERROR here.
    return Exchange<UINT>(hdc, &Dc::textAlign, align, align <= 0x1F, GDI_ERROR);
}
WINBASEAPI UINT WINAPI GetTextAlign(HDC hdc) { return Read<UINT>(hdc, &Dc::textAlign, GDI_ERROR); }
WINBASEAPI int WINAPI SetROP2(HDC hdc, int rop2) {
    // The raster operations run without gaps from R2_BLACK, 1, to R2_WHITE, 16, so a range check
    // is enough.
    return Exchange<int>(hdc, &Dc::rop2, rop2, rop2 >= R2_BLACK && rop2 <= R2_WHITE, 0);
}
WINBASEAPI int WINAPI GetROP2(HDC hdc) { return Read<int>(hdc, &Dc::rop2, 0); }
WINBASEAPI int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    return Exchange<int>(hdc, &Dc::stretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE, 0);
}
WINBASEAPI int WINAPI GetStretchBltMode(HDC hdc) { return Read<int>(hdc, &Dc::stretchMode, 0); }
WINBASEAPI int WINAPI SetPolyFillMode(HDC hdc, int mode) {
    return Exchange<int>(hdc, &Dc::fillMode, mode, mode == ALTERNATE || mode == WINDING, 0);
}
WINBASEAPI int WINAPI GetPolyFillMode(HDC hdc) { return Read<int>(hdc, &Dc::fillMode, 0); }

WINBASEAPI BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The old origin is handed out before it is overwritten; a null lppt means the caller doesn't
    // want it.
    if (lppt) *lppt = dc->brushOrg;
    dc->brushOrg = {x, y};
    return TRUE;
}

// Only MM_TEXT: one logical unit is one device pixel.
WINBASEAPI int WINAPI SetMapMode(HDC hdc, int iMode) {
    Guard guard(Lock());
    if (!FindDc(hdc) || iMode != MM_TEXT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The previous mode can only have been MM_TEXT, so nothing is stored in the DC.
    return MM_TEXT;
}

WINBASEAPI int WINAPI GetMapMode(HDC hdc) {
    Guard guard(Lock());
    return FindDc(hdc) ? MM_TEXT : 0;
}

// A printer's from its driver; the screen: its size in the system metrics,
// 24 bits, 96 pixels per inch.
WINBASEAPI int WINAPI GetDeviceCaps(HDC hdc, int index) {
    // Printer DCs are answered before the lock is taken, and their values don't come from the
    // screen metrics below.
    if (IsPrinterDc(hdc)) return PrinterDeviceCaps(hdc, index);
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres from pixels at 96 per inch and 25.4 mm per inch, scaled by ten to stay in
    // integers. Multiplying first keeps the precision: 1920 gives 508, and 1080 gives 285, cut
    // down from 285.75.
    case HORZSIZE: return cx * 254 / 960;
    case VERTSIZE: return cy * 254 / 960;
    case HORZRES: return cx;
    case VERTRES: return cy;
    case BITSPIXEL: return 24;
    case COLORRES: return 24;
    case PLANES: return 1;
    case NUMCOLORS:
    case NUMBRUSHES:
    // At 24 bits there is no colour table to count, which -1 reports.
    case NUMPENS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB;
    // An index not listed gives 0 without touching the last error, unlike a bad handle, which also
    // gives 0 but sets it.
    default: return 0;
    }
}
