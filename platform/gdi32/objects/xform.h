// The engine's record behind XFORMOBJ: an affine transform of row vectors,
// x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
#pragma once

#include "windows.h"
#include "winddi.h"

namespace winplat::objects {

struct XformRecord {
    XFORMOBJ xo;
    double m11, m12, m21, m22, dx, dy;
};

// nullptr with ERROR_NOT_ENOUGH_MEMORY.
XFORMOBJ* CreateXform(double m11, double m12, double m21, double m22, double dx, double dy);
XformRecord* FindXform(XFORMOBJ* pxo);
void DeleteXform(XFORMOBJ* pxo);
size_t LiveXforms();

}  // namespace winplat::objects
