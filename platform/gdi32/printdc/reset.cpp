// ResetDCW: a printer DC's driver device made anew from new settings, a
// running document carried over to it.
#include <new>

#include "gdi32/printdc/journal.h"

namespace winplat::gdi {
namespace {

// The new device's record: same printer, driver and job.
bool Sibling(const PrinterDevice& p, PrinterDevice* fresh) {
    try {
        fresh->name = p.name;
        fresh->port = p.port;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    fresh->driver = p.driver;
    fresh->printer = p.printer;
    fresh->jobId = p.jobId;
    fresh->inDoc = p.inDoc;
    return true;
}

// Every step that may fail, before the old device gives anything up: the
// new device, its surface when the old one has one, and DrvResetPDEV.
bool PrepareDevice(PrinterDevice& p, PrinterDevice& fresh, const DEVMODEW* pdm) {
    return Sibling(p, &fresh) && EnableDevice(fresh, pdm) && (!p.pso || EnableSurface(fresh)) &&
           DdiResetPDEV(p, fresh);
}

}  // namespace
}  // namespace winplat::gdi

using namespace winplat::gdi;

// Between pages only. After DrvResetPDEV the document lives on the new
// device; when the driver cannot start it there, it is aborted.
WINBASEAPI HDC WINAPI ResetDCW(HDC hdc, const DEVMODEW* lpdm) {
    PrinterCall call(hdc);
    PrinterDevice* p = call.get();
    if (!p) return nullptr;
    if (p->inPage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PrinterDevice fresh;
    if (!PrepareDevice(*p, fresh, lpdm)) {
        Undo([&] { DisableDevice(fresh); });
        return nullptr;
    }
    SwapDevices(*p, fresh);
    DisableDevice(fresh);
    // Calls kept since the last page are in the old settings' coordinates.
    DropJournal(*p);
    if (p->inDoc && !DdiStartDoc(*p, DocName(*p))) {
        Undo([&] { AbortPrinter(p->printer); });
        p->inDoc = false;
        return nullptr;
    }
    return hdc;
}
