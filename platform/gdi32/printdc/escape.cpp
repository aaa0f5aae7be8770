// Escape and ExtEscape: a printer DC's escapes go to the driver's
// DrvEscape, but for the page size and offset, which the engine answers
// from the device's GDIINFO.
#include <cstring>

#include "gdi32/dc/dc.h"
#include "gdi32/printdc/printdc.h"

namespace winplat::gdi {
namespace {

// What Escape, which is given no output size, hands on as the size of an
// output buffer.
struct EscapeOutput {
    int escape;
    int size;
};
const EscapeOutput kOutputSizes[] = {
    {SETCOPYCOUNT, sizeof(int)},
    {GETPHYSPAGESIZE, sizeof(POINT)},
    {GETPRINTINGOFFSET, sizeof(POINT)},
};

int OutputSize(int escape) {
    for (const EscapeOutput& e : kOutputSizes)
        if (e.escape == escape) return e.size;
    return 0;
}

bool AnsweredHere(int escape) { return escape == GETPHYSPAGESIZE || escape == GETPRINTINGOFFSET; }

// The escape number that QUERYESCSUPPORT asks about: 16 bits, as drivers
// read it; -1 when the input is too short.
int QueriedEscape(ULONG cjIn, const void* pvIn) {
    if (cjIn < sizeof(USHORT)) return -1;
    USHORT queried;
    std::memcpy(&queried, pvIn, sizeof queried);
    return queried;
}

int PageEscape(const PrinterDevice& p, int escape, ULONG cjOut, void* pvOut) {
    if (cjOut < sizeof(POINT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    const GDIINFO& g = p.gdiInfo;
    POINT pt = escape == GETPHYSPAGESIZE ? POINT{g.szlPhysSize.cx, g.szlPhysSize.cy}
                                         : POINT{g.ptlPhysOffset.x, g.ptlPhysOffset.y};
    std::memcpy(pvOut, &pt, sizeof pt);
    return 1;
}

// PASSTHROUGH data is a 16-bit count and that many bytes.
bool WellFormed(int escape, ULONG cjIn, const void* pvIn) {
    if (escape != PASSTHROUGH) return true;
    if (cjIn < sizeof(USHORT)) return false;
    USHORT count;
    std::memcpy(&count, pvIn, sizeof count);
    return count <= cjIn - sizeof(USHORT);
}

// Before the first document the driver has no surface yet; it is then given
// one that names only its device.
int DriverEscape(PrinterDevice& p, int escape, ULONG cjIn, void* pvIn, ULONG cjOut, void* pvOut) {
    SURFOBJ stub{};
    stub.dhpdev = p.dhpdev;
    stub.hdev = p.hdev;
    stub.iType = STYPE_DEVICE;
    SetLastError(ERROR_SUCCESS);
    ULONG r = DdiEscape(p, p.pso ? p.pso : &stub, ULONG(escape), cjIn, pvIn, cjOut, pvOut);
    return static_cast<int>(r);
}

int PrinterEscape(PrinterDevice& p, int escape, ULONG cjIn, void* pvIn, ULONG cjOut, void* pvOut) {
    if (!WellFormed(escape, cjIn, pvIn)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    if (AnsweredHere(escape)) return PageEscape(p, escape, cjOut, pvOut);
    if (escape == QUERYESCSUPPORT && AnsweredHere(QueriedEscape(cjIn, pvIn))) return 1;
    return DriverEscape(p, escape, cjIn, pvIn, cjOut, pvOut);
}

// Other DCs implement no escape.
int OtherEscape(HDC hdc) {
    Guard guard(Lock());
    if (FindDc(hdc)) return 0;
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
}

}  // namespace
}  // namespace winplat::gdi

using namespace winplat::gdi;

WINBASEAPI int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput,
                                LPSTR lpOutData) {
    if (cjInput < 0 || cjOutput < 0 || (cjInput && !lpInData) || (cjOutput && !lpOutData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    if (!IsPrinterDc(hdc)) return OtherEscape(hdc);
    PrinterCall call(hdc);
    if (!call.get()) return SP_ERROR;
    return PrinterEscape(*call.get(), iEscape, ULONG(cjInput), const_cast<char*>(lpInData),
                         ULONG(cjOutput), lpOutData);
}

// Escape knows no output size: the escapes with an output of known size get
// it, the others none.
WINBASEAPI int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut) {
    int cjOut = pvOut ? OutputSize(iEscape) : 0;
    return ExtEscape(hdc, iEscape, cjIn, pvIn, cjOut, static_cast<LPSTR>(pvOut));
}
