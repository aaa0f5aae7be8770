// Stand-ins for the reset and the job and page hooks until their bodies are
// built: pages accepted and nothing sent.
#include "drvmodules.h"
#include "hooks.h"
#include "pdev.h"

// No job is ever started on these devices, so there is nothing to carry over.
BOOL DrvResetPDEV(DRVMODULES*, DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    return DeviceOf(dhpdevOld) && DeviceOf(dhpdevNew);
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
