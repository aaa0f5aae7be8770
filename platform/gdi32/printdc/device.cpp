// A printer DC's device: the printer opened, the driver found through the
// spooler, DrvEnablePDEV and DrvCompletePDEV; and the way back.
#include <memory>
#include <new>
#include <utility>

#include "gdi32/engine/surface.h"
#include "gdi32/gdiobj/gdiobj.h"
#include "gdi32/printdc/journal.h"

namespace winplat::gdi {
namespace {

// A spooler query into a buffer sized by its first answer.
template <typename Query>
bool QueryInfo(Query query, std::unique_ptr<BYTE[]>* out) {
    DWORD needed = 0;
    // With no buffer the one useful answer is ERROR_INSUFFICIENT_BUFFER, which comes with the
    // size. Success here leaves nothing to read, so it fails like any other error, with
    // ERROR_INVALID_DATA if none is set.
    if (query(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    out->reset(new (std::nothrow) BYTE[needed]);
    if (!*out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // If the data has grown since the first call, this one fails and its error goes to the caller;
    // there is no second try.
    return query(out->get(), needed, &needed);
}

// Port and driver path of the open printer.
bool ReadPrinter(PrinterDevice& p, std::u16string* driverPath) {
    std::unique_ptr<BYTE[]> info, driver;
    if (!QueryInfo(
            [&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(p.printer, 2, b, cb, n); },
            &info) ||
        !QueryInfo([&](LPBYTE b, DWORD cb,
                       LPDWORD n) { return GetPrinterDriverW(p.printer, nullptr, 2, b, cb, n); },
                   &driver))
        return false;
    // The strings in both structures lie in the buffers above, so they must be copied before this
    // function returns. A printer without a port gets an empty one, but a missing driver path is
    // an error.
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.get());
    const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(driver.get());
    if (!di->pDriverPath || !*di->pDriverPath) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    try {
        p.port = pi->pPortName ? pi->pPortName : u"";
        *driverPath = di->pDriverPath;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

}  // namespace

bool EnableDevice(PrinterDevice& p, const DEVMODEW* pdm) {
    // A failure at either step leaves what was already made in p, for DisableDevice to undo.
    p.dhpdev = DdiEnablePDEV(p, pdm);
    if (!p.dhpdev) return false;
    p.hdev = engine::CreateDevice(p.dhpdev, p.devInfo.hpalDefault);
    if (!p.hdev) return false;
    // The driver is told of hdev only once the engine has made it, and the engine needs dhpdev and
    // the default palette from the step before.
    DdiCompletePDEV(p);
    return true;
}

bool EnableSurface(PrinterDevice& p) {
    if (p.pso) return true;
    // hsurf is kept when locking fails, so a later call tries the lock again without enabling a
    // second surface.
    if (!p.hsurf) p.hsurf = DdiEnableSurface(p);
    if (!p.hsurf) return false;
    SURFOBJ* pso = EngLockSurface(p.hsurf);
    Guard guard(Lock());  // drawing calls read pso under it
    p.pso = pso;
    return pso != nullptr;
}

void DisableDevice(PrinterDevice& p) {
    SURFOBJ* pso;
    {
        Guard guard(Lock());  // another DC blitting from this one reads it
        // pso is cleared under the lock but unlocked after it, so a reader sees either a surface
        // still locked or null.
        pso = p.pso;
        p.pso = nullptr;
    }
    // Teardown runs in the reverse order of setup: the surface lock, the surface, the PDEV, then
    // the engine's device. The null checks let it run on a device that was only partly enabled, or
    // twice.
    if (pso) EngUnlockSurface(pso);
    if (p.hsurf) DdiDisableSurface(p);
    if (p.dhpdev) DdiDisablePDEV(p);
    if (p.hdev) engine::DeleteDevice(p.hdev);
    p.hsurf = nullptr;
    p.dhpdev = nullptr;
    p.hdev = nullptr;
}

void SwapDevices(PrinterDevice& a, PrinterDevice& b) {
    // The driver, printer handle, names and job stay where they are. Both devices must therefore
    // use the same driver, as each dhpdev is later disabled through the driver of its new holder.
    Guard guard(Lock());
    std::swap(a.dhpdev, b.dhpdev);
    std::swap(a.hdev, b.hdev);
    std::swap(a.patterns, b.patterns);
    std::swap(a.gdiInfo, b.gdiInfo);
    std::swap(a.devInfo, b.devInfo);
    std::swap(a.hsurf, b.hsurf);
    std::swap(a.pso, b.pso);
}

PrinterDevice* OpenPrinterDevice(const std::u16string& printerName, const DEVMODEW* pdm) {
    auto* p = new (std::nothrow) PrinterDevice;
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::u16string driverPath;
    bool ok = false;
    try {
        p->name = printerName;
        ok = true;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    // Each step needs the one before it: the open printer gives the driver path, the path the
    // driver, the driver the PDEV. The first failure stops the chain.
    ok = ok && OpenPrinterW(p->name.data(), &p->printer, nullptr) && ReadPrinter(*p, &driverPath) &&
         (p->driver = AcquireDriver(driverPath)) != nullptr && EnableDevice(*p, pdm);
    if (ok) return p;
    // Closing may change the last error, so that of the failed step is saved and put back.
    DWORD error = GetLastError();
    ClosePrinterDevice(p);
    SetLastError(error);
    return nullptr;
}

void AbortDocument(PrinterDevice& p) {
    // The driver hears of the abort first, while its surface and the spooler's job still exist.
    DdiEndDoc(p, ED_ABORTDOC);
    AbortPrinter(p.printer);
    DropJournal(p);
    p.inDoc = p.inPage = false;
}

void ClosePrinterDevice(PrinterDevice* p, bool free) {
    // A document still open is aborted, not finished. This needs the driver and printer, so it
    // comes before both are released.
    if (p->inDoc) AbortDocument(*p);
    DropJournal(*p);
    DisableDevice(*p);
    if (p->driver) ReleaseDriver(p->driver);
    if (p->printer) ClosePrinter(p->printer);
    p->driver = nullptr;
    p->printer = nullptr;
    // With free false the struct lives on with its handles null, and closing it again skips them.
    if (free) delete p;
}

// GetDeviceCaps of a printer DC: what the driver put in GDIINFO.
int PrinterCaps(const PrinterDevice& p, int index) {
    const GDIINFO& g = p.gdiInfo;
    // Sizes in millimetres, or micrometres when negative.
    auto mm = [](ULONG v) { return LONG(v) < 0 ? -LONG(v) / 1000 : LONG(v); };
    switch (index) {
    case DRIVERVERSION: return int(g.ulVersion);
    case TECHNOLOGY: return int(g.ulTechnology);
    // A value of 210 is returned as it is, and -210000 gives 210. The division drops the fraction,
    // so -215900 gives 215.
    case HORZSIZE: return mm(g.ulHorzSize);
    case VERTSIZE: return mm(g.ulVertSize);
    case HORZRES: return int(g.ulHorzRes);
    case VERTRES: return int(g.ulVertRes);
    case BITSPIXEL: return int(g.cBitsPixel);
    case PLANES: return int(g.cPlanes);
    case NUMCOLORS: return int(g.ulNumColors);
    case RASTERCAPS: return int(g.flRaster);
    case LOGPIXELSX: return int(g.ulLogPixelsX);
    case LOGPIXELSY: return int(g.ulLogPixelsY);
    case SIZEPALETTE: return int(g.ulNumPalReg);
    case PHYSICALWIDTH: return g.szlPhysSize.cx;
    case PHYSICALHEIGHT: return g.szlPhysSize.cy;
    case PHYSICALOFFSETX: return g.ptlPhysOffset.x;
    case PHYSICALOFFSETY: return g.ptlPhysOffset.y;
    default: return 0;
    }
}

}  // namespace winplat::gdi
