// Image analysis: one image of a transfer prepared for the image writers.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;
struct CLIPREC;

// 1 sent, 0 not.
int SendImage(DRVMODULES* m, PDEV* dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
              const RECTL* prclTrg, const RECTL* prclSrc, CLIPREC* clip, DL_BRUSH* brush,
              DL_ATTR* attr, ULONG rop);
