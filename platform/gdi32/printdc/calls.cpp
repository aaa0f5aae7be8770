// The lock and the lifetime of a printer DC's device across threads.
#include "gdi32/dc/dc.h"
#include "gdi32/printdc/printdc.h"

namespace winplat::gdi {
namespace {

// The printer device of a live printer DC, held; nullptr with
// ERROR_INVALID_HANDLE.
PrinterDevice* Hold(HDC hdc) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc || dc->kind != DcKind::Printer || !dc->printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++dc->printer->holds;
    return dc->printer;
}

}  // namespace

PrinterCall::PrinterCall(HDC hdc) {
    PrinterDevice* p = Hold(hdc);
    if (!p) return;
    p->lock.lock();
    if (p->closed) {  // deleted while this call waited
        p->lock.unlock();
        ReleaseHold(p);
        SetLastError(ERROR_INVALID_HANDLE);
        return;
    }
    device_ = p;
}

PrinterCall::~PrinterCall() {
    if (!device_) return;
    device_->lock.unlock();
    ReleaseHold(device_);
}

void ReleaseHold(PrinterDevice* p) {
    bool last;
    {
        Guard guard(Lock());
        last = --p->holds == 0 && p->closed;
    }
    if (last) delete p;
}

bool IsPrinterDc(HDC hdc) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    return dc && dc->kind == DcKind::Printer;
}

void DeletePrinterDevice(PrinterDevice* p) {
    {
        std::lock_guard<std::recursive_mutex> guard(p->lock);
        ClosePrinterDevice(p, false);
        Guard gdi(Lock());
        p->closed = true;
    }
    ReleaseHold(p);
}

int PrinterDeviceCaps(HDC hdc, int index) {
    PrinterCall call(hdc);
    return call.get() ? PrinterCaps(*call.get(), index) : 0;
}

}  // namespace winplat::gdi
