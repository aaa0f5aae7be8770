// Printer device contexts: a printer's graphics driver loaded once for all
// its DCs, and per DC the driver's device, its surface and the document
// state.
//
// Locks: one DC's calls, its drawing included, run one at a time under its
// device's lock, while other DCs run on other threads. The order is device
// lock, then driver table, then the GDI lock; the GDI lock is held only for
// short work on the handle table and the DC's fields, never while a device
// lock is awaited and never while a driver hook runs (GdiUnlocked). A hook
// may so make, draw on and delete a DC of its own (even on the same driver).
// A banding page's journal is played, into the bands or into a whole page,
// under the device's lock alone: it holds copies of all it draws with.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "windows.h"
#include "winddi.h"
#include "winspool.h"

namespace winplat::gdi {

// A loaded graphics driver and the hooks DrvEnableDriver gave.
struct GraphicsDriver {
    std::u16string path;
    HMODULE module = nullptr;
    unsigned users = 0;  // printer DCs on it
    std::vector<DRVFN> hooks;
    PFN_DrvDisableDriver disable = nullptr;

    PFN Hook(ULONG index) const;
};

// The driver at the path, loaded and enabled at its first use; nullptr
// with the last error set.
GraphicsDriver* AcquireDriver(const std::u16string& path);
// After the last user: DrvDisableDriver and FreeLibrary.
void ReleaseDriver(GraphicsDriver* driver);

struct PageJournal;

struct PrinterDevice {
    std::recursive_mutex lock;  // held by each call on the DC
    unsigned holds = 0;         // calls that hold the record (GDI lock)
    bool closed = false;        // DeleteDC has shut it; freed at the last hold
    GraphicsDriver* driver = nullptr;
    HANDLE printer = nullptr;
    std::u16string name, port;
    DHPDEV dhpdev = nullptr;
    HDEV hdev = nullptr;
    HSURF patterns[HS_DDI_MAX] = {};
    GDIINFO gdiInfo{};
    DEVINFO devInfo{};
    HSURF hsurf = nullptr;
    SURFOBJ* pso = nullptr;  // locked while the surface is enabled
    bool inDoc = false, inPage = false;
    DWORD jobId = 0;
    std::u16string docName;          // of the open document
    bool namedDoc = false;           // the application gave a document name
    PageJournal* journal = nullptr;  // the page's calls on a banding surface
};

// One call on a printer DC: the DC's device found under the GDI lock and
// then held and locked for the call. get() is nullptr, with
// ERROR_INVALID_HANDLE, for anything but a live printer DC.
class PrinterCall {
public:
    explicit PrinterCall(HDC hdc);
    ~PrinterCall();
    PrinterCall(const PrinterCall&) = delete;
    PrinterCall& operator=(const PrinterCall&) = delete;
    PrinterDevice* get() const { return device_; }
    const PrinterCall* outer() const { return outer_; }

private:
    PrinterDevice* device_ = nullptr;
    PrinterCall* outer_ = nullptr;  // the call this one runs inside, same thread
};

// The device of the innermost printer call on this thread, or nullptr.
PrinterDevice* RunningDevice();
// True when a call on p runs on this thread (a hook of it is calling back).
bool RunsHere(const PrinterDevice* p);

// True when hdc is a printer DC (takes the GDI lock).
bool IsPrinterDc(HDC hdc);
// DeleteDC of a printer DC (called without the GDI lock): waits for the
// DC's running call, then frees the handle, shuts the device and frees it
// after the last hold. Fails with ERROR_BUSY inside a call of the DC.
BOOL DeletePrinterDc(HDC hdc);
// Drops one hold taken under the GDI lock.
void ReleaseHold(PrinterDevice* p);
// GetDeviceCaps of a printer DC, under its lock.
int PrinterDeviceCaps(HDC hdc, int index);

// CreateDCW's work: the printer opened, its driver's device enabled and
// completed; nullptr with the last error set.
PrinterDevice* OpenPrinterDevice(const std::u16string& printerName, const DEVMODEW* pdm);
// Aborts an open document, disables surface and device, closes the printer
// and releases the driver; frees the record when free is set.
void ClosePrinterDevice(PrinterDevice* p, bool free = true);
// The driver's device of p: DrvEnablePDEV, the engine's device,
// DrvCompletePDEV; false with the last error set.
bool EnableDevice(PrinterDevice& p, const DEVMODEW* pdm);
// The surface of p, enabled and locked; false with the last error set.
bool EnableSurface(PrinterDevice& p);
// Disables the surface and the device of p, whatever of them exists.
void DisableDevice(PrinterDevice& p);
// Exchanges the driver's device, its surface and their records between two
// records of one printer.
void SwapDevices(PrinterDevice& a, PrinterDevice& b);
// Ends the open document on both sides, the job taken back out.
void AbortDocument(PrinterDevice& p);
int PrinterCaps(const PrinterDevice& p, int index);
// The open document's name as DrvStartDoc takes it; nullptr when the
// application gave none.
LPWSTR DocName(PrinterDevice& p);

// The driver's hooks, each recorded before it is called. A BOOL or handle
// hook that fails leaves its last error, or ERROR_GEN_FAILURE when it left
// none.
BOOL DdiQueryDriverInfo(PFN_DrvQueryDriverInfo f, DWORD* value);
BOOL DdiEnableDriver(PFN_DrvEnableDriver f, DRVENABLEDATA* ded);
void DdiDisableDriver(PFN_DrvDisableDriver f);
DHPDEV DdiEnablePDEV(PrinterDevice& p, const DEVMODEW* pdm);
void DdiCompletePDEV(PrinterDevice& p);
void DdiDisablePDEV(PrinterDevice& p);
HSURF DdiEnableSurface(PrinterDevice& p);
void DdiDisableSurface(PrinterDevice& p);
BOOL DdiStartDoc(PrinterDevice& p, LPWSTR docName);
BOOL DdiEndDoc(PrinterDevice& p, FLONG fl);
BOOL DdiStartPage(PrinterDevice& p);
BOOL DdiSendPage(PrinterDevice& p);
// The band hooks; FALSE with ERROR_NOT_SUPPORTED when the driver has none.
BOOL DdiStartBanding(PrinterDevice& p, POINTL* band);
BOOL DdiNextBand(PrinterDevice& p, POINTL* band);
BOOL DdiResetPDEV(PrinterDevice& old, PrinterDevice& fresh);
// The escape through DrvEscape on pso; 0 when the driver has no DrvEscape.
ULONG DdiEscape(PrinterDevice& p, SURFOBJ* pso, ULONG esc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                PVOID pvOut);

// Keeps the first failure's error across the clean-up after it.
template <typename F>
void Undo(F undo) {
    DWORD error = GetLastError();
    undo();
    SetLastError(error);
}

// The record of DDI calls the test control reads.
struct DdiRecord {
    std::string name;
    std::string args;
};
std::vector<DdiRecord> RecordedDdiCalls();
// Records a call the drawing layer makes into the driver.
void RecordDdiCall(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ClearRecordedDdiCalls();

}  // namespace winplat::gdi
