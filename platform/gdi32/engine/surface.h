// Surfaces and devices of the graphics engine. A surface handle (HSURF,
// HBITMAP) names a record whose first member is its SURFOBJ.
#pragma once

#include "winddi.h"

namespace winplat::engine {

// A device as the engine knows it: the driver's device record and the
// palette the driver gave for it.
HDEV CreateDevice(DHPDEV dhpdev, HPALETTE palette);
BOOL DeleteDevice(HDEV hdev);

// Facts of a live surface; false for an unknown handle.
struct SurfaceInfo {
    FLONG hooks;
    bool banding;
    HPALETTE palette;  // the associated device's, or NULL
};
bool GetSurfaceInfo(HSURF hsurf, SurfaceInfo* info);
// The palette a bitmap's pixels are read by, where no device is associated.
void SetSurfacePalette(HSURF hsurf, HPALETTE palette);
size_t LiveSurfaces();

}  // namespace winplat::engine
