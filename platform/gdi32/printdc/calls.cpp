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

// The DC's device when hdc is a printer DC; only compared, never used.
const PrinterDevice* DeviceOf(HDC hdc) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    return dc ? dc->printer : nullptr;
}

thread_local PrinterCall* t_innermost = nullptr;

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
    outer_ = t_innermost;
    t_innermost = this;
}

PrinterCall::~PrinterCall() {
    if (!device_) return;
    t_innermost = outer_;
    device_->lock.unlock();
    ReleaseHold(device_);
}

PrinterDevice* RunningDevice() { return t_innermost ? t_innermost->get() : nullptr; }

bool RunsHere(const PrinterDevice* p) {
    for (const PrinterCall* c = t_innermost; c; c = c->outer())
        if (c->get() == p) return true;
    return false;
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

BOOL DeletePrinterDc(HDC hdc) {
    if (const PrinterDevice* running = DeviceOf(hdc); running && RunsHere(running)) {
        SetLastError(ERROR_BUSY);  // a hook of the DC deleting it
        return FALSE;
    }
    PrinterCall call(hdc);
    PrinterDevice* p = call.get();
    if (!p) return FALSE;
    {
        Guard guard(Lock());
        if (Dc* dc = FindDc(hdc); dc && dc->printer == p) FreeDc(dc);
    }
    ClosePrinterDevice(p, false);
    Guard guard(Lock());
    p->closed = true;  // freed when the call drops its hold
    return TRUE;
}

int PrinterDeviceCaps(HDC hdc, int index) {
    PrinterCall call(hdc);
    return call.get() ? PrinterCaps(*call.get(), index) : 0;
}

}  // namespace winplat::gdi
