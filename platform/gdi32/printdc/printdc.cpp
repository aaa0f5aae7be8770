// CreateDCW and the document calls of a printer DC.
#include <string>

#include "gdi32/dc/dc.h"
#include "gdi32/printdc/journal.h"

namespace winplat::gdi {
namespace {

PrinterDevice* FindPrinter(HDC hdc) {
    Dc* dc = FindDc(hdc);
    if (!dc || dc->kind != DcKind::Printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc->printer;
}

// The surface lives from the first document to the DC's end.
bool EnsureSurface(PrinterDevice& p) {
    if (p.pso) return true;
    p.hsurf = DdiEnableSurface(p);
    if (!p.hsurf) return false;
    p.pso = EngLockSurface(p.hsurf);
    return p.pso != nullptr;
}

// Keeps the first failure's error across the clean-up after it.
template <typename F>
void Undo(F undo) {
    DWORD error = GetLastError();
    undo();
    SetLastError(error);
}

}  // namespace
}  // namespace winplat::gdi

using namespace winplat::gdi;

WINBASEAPI HDC WINAPI CreateDCW(LPCWSTR, LPCWSTR pwszDevice, LPCWSTR, const DEVMODEW* pdm) {
    Guard guard(Lock());
    if (!pwszDevice || !*pwszDevice) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Dc* dc = NewDc(DcKind::Printer);
    if (!dc) return nullptr;
    dc->printer = OpenPrinterDevice(pwszDevice, pdm);
    if (!dc->printer) {
        Undo([&] { FreeDc(dc); });
        return nullptr;
    }
    return dc->handle;
}

WINBASEAPI int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi) {
    Guard guard(Lock());
    PrinterDevice* p = FindPrinter(hdc);
    if (!p) return SP_ERROR;
    if (!lpdi || p->inDoc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    std::u16string docName;
    try {
        if (lpdi->lpszDocName) docName = lpdi->lpszDocName;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return SP_ERROR;
    }
    LPWSTR name = lpdi->lpszDocName ? docName.data() : nullptr;
    if (!EnsureSurface(*p)) return SP_ERROR;
    DOC_INFO_1W info{name, const_cast<LPWSTR>(lpdi->lpszOutput),
                     const_cast<LPWSTR>(lpdi->lpszDatatype)};
    DWORD job = StartDocPrinterW(p->printer, 1, reinterpret_cast<LPBYTE>(&info));
    if (!job) return SP_ERROR;
    p->jobId = job;
    if (!DdiStartDoc(*p, name)) {
        Undo([&] { AbortPrinter(p->printer); });
        return SP_ERROR;
    }
    p->inDoc = true;
    return static_cast<int>(job);
}

WINBASEAPI int WINAPI StartPage(HDC hdc) {
    Guard guard(Lock());
    PrinterDevice* p = FindPrinter(hdc);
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
    Guard guard(Lock());
    PrinterDevice* p = FindPrinter(hdc);
    if (!p) return SP_ERROR;
    if (!p->inPage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    p->inPage = false;
    return FinishPage(*p) ? 1 : SP_ERROR;
}

// A page still open is sent first. A driver that cannot end the document
// leaves no half job behind.
WINBASEAPI int WINAPI EndDoc(HDC hdc) {
    Guard guard(Lock());
    PrinterDevice* p = FindPrinter(hdc);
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
    p->inDoc = false;
    return EndDocPrinter(p->printer) ? 1 : SP_ERROR;
}

WINBASEAPI int WINAPI AbortDoc(HDC hdc) {
    Guard guard(Lock());
    PrinterDevice* p = FindPrinter(hdc);
    if (!p) return SP_ERROR;
    if (!p->inDoc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    AbortDocument(*p);
    return 1;
}
