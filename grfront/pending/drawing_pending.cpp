// Stand-ins for the drawing hooks until their bodies are built: each
// accepts its call for a device and draws nothing.
#include "hooks.h"
#include "pdev.h"

BOOL DrvTextOut(DRVMODULES*, SURFOBJ* pso, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*,
                BRUSHOBJ*, POINTL*, MIX) {
    return SurfaceDevice(pso) != nullptr;
}
