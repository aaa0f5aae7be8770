// DrvEscape: the support query, the copy count, the technology name and the
// device units.
#include <cstring>

#include "device.h"
#include "drvmodules.h"
#include "hooks.h"
#include "pdev.h"

namespace {

// Answers the escapes in this list and returns 0 for other numbers. DrvEscape handles the support
// query before it looks up the device, so that query needs no device; the rest get theirs from the
// surface. The handlers check buffer sizes first and move values with memcpy, so the caller's
// buffers need no alignment. An escape added here also needs its own case in DrvEscape, whose
// default reports device units.
constexpr ULONG kEscapes[] = {QUERYESCSUPPORT, SETCOPYCOUNT, GETTECHNOLOGY, GETDEVICEUNITS};
// Reads as -1 when the caller takes the result as signed, which sets it apart from the 0 other
// refusals return.
constexpr ULONG kNoInput = static_cast<ULONG>(-1);
constexpr LONG kMaxCopies = 999;

bool Supported(ULONG esc) {
    for (ULONG e : kEscapes)
        if (e == esc) return true;
    return false;
}

// The 16-bit escape number at pvIn.
ULONG QueryEscSupport(ULONG cjIn, const void* pvIn) {
    if (!pvIn || cjIn < sizeof(WORD)) return 0;
    WORD esc;
    std::memcpy(&esc, pvIn, sizeof esc);
    return Supported(esc) ? 1 : 0;
}

// Input shorter than a count is no input. The count written back is the one
// kept.
ULONG SetCopyCount(DRVMODULES* m, PDEV* dev, ULONG cjIn, const void* pvIn, ULONG cjOut,
                   void* pvOut) {
    if (!pvIn || cjIn < sizeof(LONG)) return kNoInput;
    LONG asked;
    std::memcpy(&asked, pvIn, sizeof asked);
    // The cap has to come before the cut to 16 bits: 70000 becomes 999 here, where its low 16 bits
    // alone would give 4464.
    if (asked >= kMaxCopies) asked = kMaxCopies;
    SHORT copies = static_cast<SHORT>(asked & 0xFFFF);
    // Requests of 0 and -1 both end up as one copy.
    if (copies < 1) copies = 1;
    // With no writer the count is only stored in the device record.
    if (dev->dvWriter && m && m->pDlTable)
        reinterpret_cast<const DLFUNCTIONS*>(m->pDlTable)
            ->pfnDlControl(dev->dvWriter, DLOP_SETCOPIES, &copies, 0);
    dev->dvCopies = copies;
    if (pvOut && cjOut >= sizeof(DWORD)) {
        DWORD out = static_cast<DWORD>(copies);
        std::memcpy(pvOut, &out, sizeof out);
    }
    return 1;
}

ULONG GetTechnology(ULONG cjOut, void* pvOut) {
    LPCSTR name = GetTechnologyName(1);
    size_t length = std::strlen(name);
    // The length leaves out the terminator, so an equal size is still too small: "MLC" needs 4
    // bytes.
    if (!pvOut || cjOut <= length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::memcpy(pvOut, name, length + 1);
    return 1;
}

// Printable size, and its offset on the paper while a page is open.
ULONG GetDeviceUnits(const PDEV* dev, ULONG cjOut, void* pvOut) {
    if (!pvOut || cjOut < 4 * sizeof(FLOAT)) return 0;
    const bool open = dev->dvJobFlags & DVJ_PAGEOPEN;
    const FLOAT units[4] = {static_cast<FLOAT>(dev->dvPrintWidthPx),
                            static_cast<FLOAT>(dev->dvPrintLengthPx),
                            open ? static_cast<FLOAT>(dev->dvPrintLeft) : 0.0f,
                            open ? static_cast<FLOAT>(dev->dvPrintTop) : 0.0f};
    std::memcpy(pvOut, units, sizeof units);
    return 1;
}

}  // namespace

ULONG DrvEscape(DRVMODULES* m, SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                PVOID pvOut) {
    if (!Supported(iEsc)) return 0;
    if (iEsc == QUERYESCSUPPORT) return QueryEscSupport(cjIn, pvIn);
    PDEV* dev = SurfaceDevice(pso);
    if (!dev) return 0;
    switch (iEsc) {
    case SETCOPYCOUNT: return SetCopyCount(m, dev, cjIn, pvIn, cjOut, pvOut);
    case GETTECHNOLOGY: return GetTechnology(cjOut, pvOut);
    default: return GetDeviceUnits(dev, cjOut, pvOut);
    }
}
