// Image output: the image writers and the pending strip that later strips
// of the same image may join.
#pragma once

#include <windows.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;

// Sends the pending strip, if any, and frees it. 0.
int FlushPendingStrip(DRVMODULES* m, PDEV* dev);

// One image for one clip handle: the writer's result, 0 when nothing was
// sent.
LONG EmitImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h, LONG sx,
               LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits, DWORD dwRop,
               DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip);
// The same with the resolution pair the writer resamples by.
LONG EmitScaledImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG x, LONG y, LONG w, LONG h,
                     LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits,
                     DWORD dwRop, DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, SHORT wImageRes,
                     SHORT wDeviceRes);
