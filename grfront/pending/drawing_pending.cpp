// Stand-ins for the drawing hooks until their bodies are built: each
// accepts its call for a device and draws nothing.
#include "hooks.h"
#include "pdev.h"

BOOL DrvBitBlt(DRVMODULES*, SURFOBJ* psoTrg, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*,
               POINTL*, POINTL*, BRUSHOBJ*, POINTL*, ROP4) {
    return SurfaceDevice(psoTrg) != nullptr;
}

BOOL DrvStretchBlt(DRVMODULES*, SURFOBJ* psoDest, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*,
                   COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*, POINTL*, ULONG) {
    return SurfaceDevice(psoDest) != nullptr;
}

BOOL DrvCopyBits(DRVMODULES*, SURFOBJ* psoDest, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
    return SurfaceDevice(psoDest) != nullptr;
}
