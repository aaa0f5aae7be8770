// One image call as the image writers pass it between their steps.
#pragma once

#include <windows.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;

struct IMAGECALL {
    PVOID pvUser;
    LONG x, y, w, h;      // destination
    LONG sx, sy, sw, sh;  // source
    BITMAPINFO* pbmi;
    PVOID pvBits;
    DWORD dwRop;
    DL_BRUSH* brush;
    DL_ATTR* attr;
    HDLCLIP clip;
    bool fScaled;
    SHORT wImageRes, wDeviceRes;  // scaled calls only
};

// EmitStretchBlt, or EmitStretchBltScaled for a scaled call.
LONG StretchImage(DRVMODULES* m, PDEV* dev, IMAGECALL c);
