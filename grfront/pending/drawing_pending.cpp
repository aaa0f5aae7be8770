// Stand-ins for the drawing hooks until their bodies are built: each
// accepts its call for a device and draws nothing.
#include "hooks.h"
#include "pdev.h"

BOOL DrvTextOut(DRVMODULES*, SURFOBJ* pso, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*,
                BRUSHOBJ*, POINTL*, MIX) {
    return SurfaceDevice(pso) != nullptr;
}

BOOL DrvStrokePath(DRVMODULES*, SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*,
                   LINEATTRS*, MIX) {
    return SurfaceDevice(pso) != nullptr;
}

BOOL DrvFillPath(DRVMODULES*, SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
    return SurfaceDevice(pso) != nullptr;
}

BOOL DrvStrokeAndFillPath(DRVMODULES*, SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*,
                          LINEATTRS*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
    return SurfaceDevice(pso) != nullptr;
}

// No realisation: the engine is told the brush cannot be realised.
BOOL DrvRealizeBrush(DRVMODULES*, BRUSHOBJ*, SURFOBJ* psoTarget, SURFOBJ*, SURFOBJ*, XLATEOBJ*,
                     ULONG) {
    if (SurfaceDevice(psoTarget)) SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
