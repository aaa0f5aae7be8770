// Printer device contexts: a printer's graphics driver loaded once for all
// its DCs, and per DC the driver's device, its surface and the document
// state. Every call holds the one GDI lock.
#pragma once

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
    PageJournal* journal = nullptr;  // the page's calls on a banding surface
};

// CreateDCW's work: the printer opened, its driver's device enabled and
// completed; nullptr with the last error set.
PrinterDevice* OpenPrinterDevice(const std::u16string& printerName, const DEVMODEW* pdm);
// Aborts an open document, disables surface and device, closes the printer
// and releases the driver.
void ClosePrinterDevice(PrinterDevice* p);
// Ends the open document on both sides, the job taken back out.
void AbortDocument(PrinterDevice& p);
int PrinterCaps(const PrinterDevice& p, int index);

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
