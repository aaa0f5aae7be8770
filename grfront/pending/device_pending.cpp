// Stand-ins for the reset and the job and page hooks until their bodies are
// built: pages accepted and nothing sent but the drawing held back; the
// clip cache is reset where clip handles end.
#include "clipcache.h"
#include "dispatch.h"
#include "device.h"
#include "drvmodules.h"
#include "hooks.h"
#include "pdev.h"

// No job is ever started on these devices, so there is nothing to carry over.
BOOL DrvResetPDEV(DRVMODULES*, DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    if (!DeviceOf(dhpdevOld) || !DeviceOf(dhpdevNew)) return FALSE;
    ResetClipCache(DeviceOf(dhpdevNew));
    return TRUE;
}

// Colours adjusted for an earlier document are not reused: its settings or
// transforms may have changed.
BOOL DrvStartDoc(DRVMODULES* m, SURFOBJ* pso, LPWSTR, DWORD) {
    PDEV* dev = SurfaceDevice(pso);
    if (!dev) return FALSE;
    ResetColorCaches(dev);
    if (m) m->fDocOpen = TRUE;
    return TRUE;
}

BOOL DrvEndDoc(DRVMODULES* m, SURFOBJ* pso, FLONG) {
    if (!SurfaceDevice(pso)) return FALSE;
    if (m) m->fDocOpen = FALSE;
    ResetClipCache(SurfaceDevice(pso));
    return TRUE;
}

// Clip handles last until the page ends.
BOOL DrvStartPage(DRVMODULES*, SURFOBJ* pso) {
    PDEV* dev = SurfaceDevice(pso);
    ResetClipCache(dev);
    return dev != nullptr;
}

// The page end: what this device drew and holds back goes out first.
BOOL DrvSendPage(DRVMODULES* m, SURFOBJ* pso) {
    PDEV* dev = SurfaceDevice(pso);
    if (dev) FlushPendingDrawing(m ? m : dev->dvModules, dev);
    ResetClipCache(dev);
    return dev != nullptr;
}
