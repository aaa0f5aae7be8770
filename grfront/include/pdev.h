// The device record behind the engine's DHPDEV: a whole settings record,
// then the driver's state of the device, in the order of its fields. It holds
// the fields the driver fills so far.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "devmode.h"

struct DRVMODULES;

struct PDEV {
    DRVDEVMODE dvDevmode;
    HANDLE dvPrinter;
    HDEV dvHdev;
    HSURF dvSurface;
    HMODULE dvModule;       // the driver module (device-font resources)
    DRVMODULES* dvModules;  // the module record, for callbacks given only the device
};

// The device of a hook's surface or handle; NULL, with
// ERROR_INVALID_PARAMETER, when there is none.
PDEV* DeviceOf(DHPDEV dhpdev);
PDEV* SurfaceDevice(const SURFOBJ* pso);
