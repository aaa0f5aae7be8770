// Calls into a printer's graphics driver, each recorded with its main
// arguments first, so that a test sees the order the engine drives.
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "gdi32/printdc/printdc.h"

namespace winplat::gdi {
namespace {

// Wraps the driver's entry points so that callers get a plain result and a usable last error. The
// calls that concern the driver as a whole take a function pointer; the others find their hook
// through the PrinterDevice. Where failure is reported through the last error, the wrapper records
// the call, clears the error, calls the hook and lets Checked supply an error if the driver set
// none. Records from all threads share one list under one lock, which is not held while the driver
// runs.
std::mutex g_recordLock;
std::vector<DdiRecord> g_record;

void Record(const char* name) {
    std::lock_guard<std::mutex> guard(g_recordLock);
    try {
        g_record.push_back({name, ""});
    } catch (const std::bad_alloc&) {
        // The record is for tests; a lost entry shows there as a mismatch.
    }
}

template <typename F>
F HookOf(const PrinterDevice& p, ULONG index) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(p.driver->Hook(index)));
}

// A failed hook's error as the application will see it.
template <typename T>
T Checked(T result) {
    // This relies on the caller having cleared the last error just before the hook; otherwise a
    // stale error would pass for the driver's. A null handle and FALSE both count as failure, and
    // an error the driver did set is kept.
    if (!result && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
    return result;
}

}  // namespace

void RecordDdiCall(const char* name, const char* format, ...) {
    // Arguments longer than 255 characters are cut, and vsnprintf still ends the string.
    // Formatting comes before the lock, so other threads wait only for the append.
    char args[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(args, sizeof args, format, ap);
    va_end(ap);
    std::lock_guard<std::mutex> guard(g_recordLock);
    try {
        g_record.push_back({name, args});
    } catch (const std::bad_alloc&) {}
}

std::vector<DdiRecord> RecordedDdiCalls() {
    std::lock_guard<std::mutex> guard(g_recordLock);
    // The copy is made while the lock is held, so later calls do not change what the caller got.
    return g_record;
}

void ClearRecordedDdiCalls() {
    std::lock_guard<std::mutex> guard(g_recordLock);
    g_record.clear();
}

BOOL DdiQueryDriverInfo(PFN_DrvQueryDriverInfo f, DWORD* value) {
    RecordDdiCall("DrvQueryDriverInfo", "mode=%u", DRVQUERY_USERMODE);
    DWORD needed = 0;
    SetLastError(ERROR_SUCCESS);
    return Checked(f(DRVQUERY_USERMODE, value, sizeof *value, &needed));
}

BOOL DdiEnableDriver(PFN_DrvEnableDriver f, DRVENABLEDATA* ded) {
    RecordDdiCall("DrvEnableDriver", "version=%08x cj=%zu", DDI_DRIVER_VERSION_NT5_01, sizeof *ded);
    // Cleared after recording, so that an error left by the recording itself cannot reach Checked.
    SetLastError(ERROR_SUCCESS);
    return Checked(f(DDI_DRIVER_VERSION_NT5_01, sizeof *ded, ded));
}

void DdiDisableDriver(PFN_DrvDisableDriver f) {
    Record("DrvDisableDriver");
    f();
}

DHPDEV DdiEnablePDEV(PrinterDevice& p, const DEVMODEW* pdm) {
    RecordDdiCall("DrvEnablePDEV", "devmode=%s cPat=%d cjCaps=%zu cjDevInfo=%zu",
                  pdm ? "given" : "null", HS_DDI_MAX, sizeof p.gdiInfo, sizeof p.devInfo);
    auto f = HookOf<PFN_DrvEnablePDEV>(p, INDEX_DrvEnablePDEV);
    SetLastError(ERROR_SUCCESS);
    // The driver writes straight into p: up to HS_DDI_MAX pattern handles, then the two info
    // structures, each bounded by the size passed with it. The port and name must be filled in by
    // now.
    return Checked(f(const_cast<DEVMODEW*>(pdm), p.port.data(), HS_DDI_MAX, p.patterns,
                     sizeof p.gdiInfo, reinterpret_cast<ULONG*>(&p.gdiInfo), sizeof p.devInfo,
                     &p.devInfo, nullptr, p.name.data(), p.printer));
}

void DdiCompletePDEV(PrinterDevice& p) {
    Record("DrvCompletePDEV");
    // The driver gets the engine's handle here, so hdev must exist as well as dhpdev. The hook
    // returns nothing, so there is no result to check.
    HookOf<PFN_DrvCompletePDEV>(p, INDEX_DrvCompletePDEV)(p.dhpdev, p.hdev);
}

void DdiDisablePDEV(PrinterDevice& p) {
    Record("DrvDisablePDEV");
    HookOf<PFN_DrvDisablePDEV>(p, INDEX_DrvDisablePDEV)(p.dhpdev);
}

HSURF DdiEnableSurface(PrinterDevice& p) {
    Record("DrvEnableSurface");
    SetLastError(ERROR_SUCCESS);
    return Checked(HookOf<PFN_DrvEnableSurface>(p, INDEX_DrvEnableSurface)(p.dhpdev));
}

void DdiDisableSurface(PrinterDevice& p) {
    Record("DrvDisableSurface");
    HookOf<PFN_DrvDisableSurface>(p, INDEX_DrvDisableSurface)(p.dhpdev);
}

// The document and page hooks are optional: a driver without one has
// nothing to do there.
BOOL DdiStartDoc(PrinterDevice& p, LPWSTR docName) {
    // The hook is looked up before recording, so a missing one leaves no record and counts as
    // success.
    auto f = HookOf<PFN_DrvStartDoc>(p, INDEX_DrvStartDoc);
    if (!f) return TRUE;
    RecordDdiCall("DrvStartDoc", "job=%u", p.jobId);
    SetLastError(ERROR_SUCCESS);
    return Checked(f(p.pso, docName, p.jobId));
}

BOOL DdiEndDoc(PrinterDevice& p, FLONG fl) {
    auto f = HookOf<PFN_DrvEndDoc>(p, INDEX_DrvEndDoc);
    if (!f) return TRUE;
    RecordDdiCall("DrvEndDoc", "fl=%u", fl);
    SetLastError(ERROR_SUCCESS);
    return Checked(f(p.pso, fl));
}

BOOL DdiStartPage(PrinterDevice& p) {
    auto f = HookOf<PFN_DrvStartPage>(p, INDEX_DrvStartPage);
    if (!f) return TRUE;
    Record("DrvStartPage");
    SetLastError(ERROR_SUCCESS);
    return Checked(f(p.pso));
}

BOOL DdiSendPage(PrinterDevice& p) {
    auto f = HookOf<PFN_DrvSendPage>(p, INDEX_DrvSendPage);
    if (!f) return TRUE;
    Record("DrvSendPage");
    SetLastError(ERROR_SUCCESS);
    return Checked(f(p.pso));
}

BOOL DdiResetPDEV(PrinterDevice& old, PrinterDevice& fresh) {
    // The hook comes from the old device but receives both handles, so the two devices must belong
    // to the same driver.
    auto f = HookOf<PFN_DrvResetPDEV>(old, INDEX_DrvResetPDEV);
    if (!f) return TRUE;
    RecordDdiCall("DrvResetPDEV", "in document=%d", old.inDoc ? 1 : 0);
    SetLastError(ERROR_SUCCESS);
    return Checked(f(old.dhpdev, fresh.dhpdev));
}

ULONG DdiEscape(PrinterDevice& p, SURFOBJ* pso, ULONG esc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                PVOID pvOut) {
    auto f = HookOf<PFN_DrvEscape>(p, INDEX_DrvEscape);
    if (!f) return 0;
    RecordDdiCall("DrvEscape", "esc=%u cjIn=%u cjOut=%u", esc, cjIn, cjOut);
    // Not passed through Checked: the result is a number whose meaning depends on esc, and 0 need
    // not be an error.
    return f(pso, esc, cjIn, pvIn, cjOut, pvOut);
}

BOOL DdiStartBanding(PrinterDevice& p, POINTL* band) {
    auto f = HookOf<PFN_DrvStartBanding>(p, INDEX_DrvStartBanding);
    // Unlike the document hooks, a missing one is a failure: success would let the caller use a
    // band position that nobody had set.
    if (!f) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    Record("DrvStartBanding");
    SetLastError(ERROR_SUCCESS);
    return Checked(f(p.pso, band));
}

BOOL DdiNextBand(PrinterDevice& p, POINTL* band) {
    auto f = HookOf<PFN_DrvNextBand>(p, INDEX_DrvNextBand);
    if (!f) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // The position is recorded as it comes in, before the driver can overwrite it.
    RecordDdiCall("DrvNextBand", "band=%d,%d", band->x, band->y);
    SetLastError(ERROR_SUCCESS);
    return Checked(f(p.pso, band));
}

}  // namespace winplat::gdi
