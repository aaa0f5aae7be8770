// Stand-ins for the device, job and banding hooks until their bodies are
// built: a bare device record, no surface, pages accepted and nothing sent.
#include <cstring>

#include "arena.h"
#include "cms.h"
#include "drvmodules.h"
#include "hooks.h"
#include "pdev.h"

PDEV* DeviceOf(DHPDEV dhpdev) {
    if (!dhpdev) SetLastError(ERROR_INVALID_PARAMETER);
    return reinterpret_cast<PDEV*>(dhpdev);
}

PDEV* SurfaceDevice(const SURFOBJ* pso) { return DeviceOf(pso ? pso->dhpdev : nullptr); }

DHPDEV DrvEnablePDEV(DRVMODULES* m, DEVMODEW*, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG,
                     ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR, HANDLE hDriver, HMODULE hModule) {
    if (!hModule) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* dev = static_cast<PDEV*>(GlobalAllocFixed(sizeof(PDEV)));
    if (!dev) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(dev, 0, sizeof *dev);
    dev->dvPrinter = hDriver;
    dev->dvModule = hModule;
    dev->dvModules = m;
    for (ULONG i = 0; phsurfPatterns && i < cPat; i++) phsurfPatterns[i] = nullptr;
    return reinterpret_cast<DHPDEV>(dev);
}

VOID DrvCompletePDEV(DRVMODULES*, DHPDEV dhpdev, HDEV hdev) {
    if (PDEV* dev = DeviceOf(dhpdev)) dev->dvHdev = hdev;
}

// No job is ever started on these devices, so there is nothing to carry over.
BOOL DrvResetPDEV(DRVMODULES*, DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    return DeviceOf(dhpdevOld) && DeviceOf(dhpdevNew);
}

VOID DrvDisablePDEV(DRVMODULES*, DHPDEV dhpdev) {
    if (PDEV* dev = DeviceOf(dhpdev)) {
        FreeCmsState(dev->dvCmsState);
        GlobalFreeFixed(dev);
    }
}

HSURF DrvEnableSurface(DRVMODULES*, DHPDEV dhpdev) {
    if (DeviceOf(dhpdev)) SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

VOID DrvDisableSurface(DRVMODULES*, DHPDEV dhpdev) {
    if (PDEV* dev = DeviceOf(dhpdev)) dev->dvSurface = nullptr;
}

// One band, and the page is done.
BOOL DrvStartBanding(DRVMODULES*, SURFOBJ* pso, POINTL* pptl) {
    if (!SurfaceDevice(pso) || !pptl) return FALSE;
    *pptl = {0, 0};
    return TRUE;
}

BOOL DrvNextBand(DRVMODULES*, SURFOBJ* pso, POINTL* pptl) {
    if (!SurfaceDevice(pso) || !pptl) return FALSE;
    *pptl = {-1, -1};
    return TRUE;
}

BOOL DrvStartDoc(DRVMODULES* m, SURFOBJ* pso, LPWSTR, DWORD) {
    if (!SurfaceDevice(pso)) return FALSE;
    if (m) m->fDocOpen = TRUE;
    return TRUE;
}

BOOL DrvEndDoc(DRVMODULES* m, SURFOBJ* pso, FLONG) {
    if (!SurfaceDevice(pso)) return FALSE;
    if (m) m->fDocOpen = FALSE;
    return TRUE;
}

BOOL DrvStartPage(DRVMODULES*, SURFOBJ* pso) { return SurfaceDevice(pso) != nullptr; }

BOOL DrvSendPage(DRVMODULES*, SURFOBJ* pso) { return SurfaceDevice(pso) != nullptr; }
