// CreateDCW and the document calls of a printer DC.
#include <string>

#include "gdi32/dc/dc.h"
#include "gdi32/printdc/journal.h"
#include "gdi32/printdc/printfaults.h"

namespace winplat::gdi {
namespace {

// The DC of a device made without the GDI lock, so that a driver hook may
// make DCs of its own meanwhile.
HDC AttachDc(PrinterDevice* p) {
    {
        Guard guard(Lock());
        Dc* dc = NewDc(DcKind::Printer);
        if (dc) {
            dc->printer = p;
            return dc->handle;
        }
    }
    // The guard's block has ended by now, so the driver's clean-up hooks run without the GDI lock.
    // Undo keeps the error NewDc left from being replaced by the clean-up's.
    Undo([&] { ClosePrinterDevice(p); });
    return nullptr;
}

// Copies the name, since the caller's string need not outlive StartDocW while the open document's
// name is asked for again later. An allocation failure becomes a last error here so that no
// exception crosses the C entry point.
bool KeepDocName(PrinterDevice& p, const DOCINFOW& di) {
    try {
        p.docName = di.lpszDocName ? di.lpszDocName : u"";
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // A null name and an empty one both leave docName empty; only this flag tells them apart for
    // DocName.
    p.namedDoc = di.lpszDocName != nullptr;
    return true;
}

}  // namespace

// The pointer leads into docName's own storage, so it holds only until that string is next
// changed.
LPWSTR DocName(PrinterDevice& p) { return p.namedDoc ? p.docName.data() : nullptr; }

}  // namespace winplat::gdi

using namespace winplat::gdi;

namespace {

HDC CreatePrinterDc(LPCWSTR pwszDevice, const DEVMODEW* pdm) {
    if (!pwszDevice || !*pwszDevice) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Tested before the printer is opened, so a forced failure has nothing to clean up.
    if (PrintCallFails(PrintCall::CreateDc)) return nullptr;
    PrinterDevice* p = OpenPrinterDevice(pwszDevice, pdm);
    return p ? AttachDc(p) : nullptr;
}

}  // namespace

WINBASEAPI HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort,
                                const DEVMODEW* pdm) {
    HDC dc = CreatePrinterDc(pwszDevice, pdm);
    // Failed calls are recorded too, and Undo hands the caller the error of CreatePrinterDc, not
    // one left by the recording.
    Undo([&] { RecordCreateDc(pwszDriver, pwszDevice, pszPort, pdm, dc != nullptr); });
    return dc;
}

WINBASEAPI int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi) {
    PrinterCall call(hdc);
    PrinterDevice* p = call.get();
    if (!p) return SP_ERROR;
    if (!lpdi || p->inDoc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    if (PrintCallFails(PrintCall::StartDoc)) return SP_ERROR;
    // The name must be kept first, as DocName reads it below, and the surface is enabled before
    // the spooler has a job, so a failure up to here leaves no job to abort.
    if (!KeepDocName(*p, *lpdi) || !EnableSurface(*p)) return SP_ERROR;
    DOC_INFO_1W info{DocName(*p), const_cast<LPWSTR>(lpdi->lpszOutput),
                     const_cast<LPWSTR>(lpdi->lpszDatatype)};
    DWORD job = StartDocPrinterW(p->printer, 1, reinterpret_cast<LPBYTE>(&info));
    if (!job) return SP_ERROR;
    p->jobId = job;
    if (!DdiStartDoc(*p, DocName(*p))) {
        // The spooler's job already exists but inDoc is still false, so the job is aborted
        // directly and the DC can take another StartDocW.
        Undo([&] { AbortPrinter(p->printer); });
        return SP_ERROR;
    }
    p->inDoc = true;
    return static_cast<int>(job);
}

WINBASEAPI int WINAPI StartPage(HDC hdc) {
    PrinterCall call(hdc);
    PrinterDevice* p = call.get();
    if (!p) return SP_ERROR;
    if (!p->inDoc || p->inPage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    if (!DdiStartPage(*p)) return SP_ERROR;
    p->inPage = true;
    return 1;
}

WINBASEAPI int WINAPI EndPage(HDC hdc) {
    PrinterCall call(hdc);
    PrinterDevice* p = call.get();
    if (!p) return SP_ERROR;
    if (!p->inPage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    // Cleared before the page is finished, so after a failure EndDoc does not send the same page
    // again.
    p->inPage = false;
    return FinishPage(*p) ? 1 : SP_ERROR;
}

// A page still open is sent first. A driver that cannot end the document
// leaves no half job behind.
WINBASEAPI int WINAPI EndDoc(HDC hdc) {
    PrinterCall call(hdc);
    PrinterDevice* p = call.get();
    if (!p) return SP_ERROR;
    if (!p->inDoc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    if (p->inPage && !FinishPage(*p)) {
        Undo([&] { AbortDocument(*p); });
        return SP_ERROR;
    }
    p->inPage = false;
    if (!DdiEndDoc(*p, 0)) {
        Undo([&] { AbortPrinter(p->printer); });
        p->inDoc = false;
        return SP_ERROR;
    }
    // Cleared before the spooler's answer is known: the driver has ended its document, so the DC
    // is out of it even when EndDocPrinter fails.
    p->inDoc = false;
    return EndDocPrinter(p->printer) ? 1 : SP_ERROR;
}

WINBASEAPI int WINAPI AbortDoc(HDC hdc) {
    PrinterCall call(hdc);
    PrinterDevice* p = call.get();
    if (!p) return SP_ERROR;
    if (!p->inDoc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    AbortDocument(*p);
    return 1;
}
