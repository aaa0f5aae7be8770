// What the stand-in of the image path was given, for the tests until the
// image path exists.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

// Called with each image SendImage receives; NULL stops it.
typedef void (*PFN_SENDIMAGEPROBE)(void* context, const SURFOBJ* psoSrc, const RECTL* prclTrg,
                                   const RECTL* prclSrc, const DL_ATTR* attr, ULONG rop);
void SetSendImageProbe(PFN_SENDIMAGEPROBE probe, void* context);
// The result SendImage gives from now on (1 at first).
void SetSendImageResult(int result);
