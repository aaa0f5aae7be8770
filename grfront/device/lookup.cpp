// The device behind a hook's handle or surface.
#include "pdev.h"

PDEV* DeviceOf(DHPDEV dhpdev) {
    if (!dhpdev) SetLastError(ERROR_INVALID_PARAMETER);
    return reinterpret_cast<PDEV*>(dhpdev);
}

PDEV* SurfaceDevice(const SURFOBJ* pso) { return DeviceOf(pso ? pso->dhpdev : nullptr); }
