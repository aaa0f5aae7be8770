// Bit-block transfers: the pieces of DrvCopyBits, DrvStretchBlt and
// DrvBitBlt that the hooks share.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;
struct CLIPREC;

// The R2 mix of a ROP3 without a source: one of sixteen, 0 for the others.
SHORT Rop3ToRop2(BYTE rop3);

// Exchanges the first and third byte of every pixel of a 24-bit bitmap.
void SwapRedBlue(SURFOBJ* pso);

// A fill under a DC_COMPLEX clip, rectangle by rectangle: 1; 0 when the
// clip is not complex, there is no device or the brush cannot be realised.
int FillComplexClip(DRVMODULES* m, SURFOBJ* psoTrg, CLIPOBJ* pco, RECTL* prclTrg, BRUSHOBJ* pbo,
                    POINTL* pptlBrush, ROP4 rop4);

// A 1-, 4- or 8-bit source under a clip object, one sub-image per clip
// rectangle (pages at 0 and 180 degrees) or per piece of the clip record
// (90 and 270); plain selects SendImage over SendRopImage. SENDIMAGE_SENT,
// or SENDIMAGE_NO_MEMORY when a piece or a sub-image cannot be made.
int CopyBitsByClipRects(DRVMODULES* m, PDEV* dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, CLIPOBJ* pco,
                        XLATEOBJ* pxlo, const RECTL* prclTrg, const POINTL* pptlSrc,
                        DL_BRUSH* brush, DL_ATTR* attr, ULONG rop, BOOL plain);
int CopyBitsByClipPieces(DRVMODULES* m, PDEV* dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, CLIPOBJ* pco,
                         XLATEOBJ* pxlo, const RECTL* prclTrg, const POINTL* pptlSrc,
                         DL_BRUSH* brush, DL_ATTR* attr, ULONG rop, BOOL plain);
// The part of the source under the clip rectangle K of the target as a
// bitmap of its own, sent to K: SENDIMAGE_SENT, SENDIMAGE_NOT_SENT when K
// misses the target or the source, SENDIMAGE_NO_MEMORY when the bitmap
// cannot be made or the image cannot be prepared.
int SendClipRectImage(DRVMODULES* m, PDEV* dev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                      const RECTL* prclTrg, const POINTL* pptlSrc, const RECTL* prclClip,
                      DL_BRUSH* brush, DL_ATTR* attr, ULONG rop, BOOL plain, CLIPREC* clip);
