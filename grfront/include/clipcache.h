// The device's clip state: a clip object of the engine becomes a clip
// record the dispatch applies to any primitive, declared to the writer
// (mapped into the cell under a layout) and kept in a one-entry cache. A
// complex clip goes out as one clip path when the device takes it, else as
// the pieces the region builder makes of its rectangles.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"
#include "rgnbuilder.h"

struct DRVMODULES;
struct PDEV;

// CLIPREC.dwKind
#define CLIPREC_RECT 0
#define CLIPREC_PATH 1
#define CLIPREC_REGION 2

// hClip holds the HDLCLIP of kinds 0 and 1 and the region job of kind 2;
// it is pointer-sized.
struct CLIPREC {
    DWORD dwKind;
    RECTL rclBounds;  // kind 0: the clip rectangle
    ULONG_PTR hClip;
};

struct CLIPCACHE {
    DWORD fValid;
    ULONG iUniq;
    CLIPREC* pRec;
    DWORD iComplexity;  // DC_RECT or DC_COMPLEX
    RECTL rclBounds;
};

#define CLIP_BATCH_RECTS 1800
// GetClipRecord's failure.
#define CLIPREC_FAILED (reinterpret_cast<CLIPREC*>(-1))

// The user of the region callbacks: the module record and the device.
struct CLIPUSER {
    DRVMODULES* m;
    PDEV* dev;
};

// 0, or -1 when a part cannot be allocated (whatever was made is freed, and
// the device then refuses clipped calls).
int CreateClipState(PDEV* dev);
// Frees whatever of the state exists; 0.
int DestroyClipState(PDEV* dev);
void ResetClipCache(PDEV* dev);

// NULL: nothing to clip; CLIPREC_FAILED: another complexity, no clip
// state, or no memory; else the record, valid until the page ends.
CLIPREC* GetClipRecord(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco);
int IsMultiPieceClip(DRVMODULES* m, PDEV* dev, const CLIPREC* rec);
void RewindClipPieces(DRVMODULES* m, PDEV* dev, CLIPREC* rec);
// 1 with the next piece's bounds and handle, 0 at the end.
int NextClipPiece(DRVMODULES* m, PDEV* dev, CLIPREC* rec, RECTL* prcl, HDLCLIP* phClip);

// Form 0 outlines, 1 merged rectangles of the clip's rectangles within the
// bounds, given to the callback; 0, or -1 for another form, when the job
// cannot be made or a piece cannot be kept.
int EnumClipRegion(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco, int iForm, PFN_RGNEMIT pfn, PVOID pvUser,
                   const RECTL* prclBounds);
typedef void (*PFN_CLIPPIECE)(PVOID pvUser, const RECTL* prcl, CLIPREC* rec);
// The callback once per piece of the record (once with NULL for no record,
// once with the record for kinds 0 and 1). 0.
int ForEachClipPiece(DRVMODULES* m, PDEV* dev, CLIPOBJ*, PFN_CLIPPIECE pfn, PVOID pvUser,
                     CLIPREC* rec, const RECTL* prclBounds);

// Declares a clip of kind DLPATH_RECT (two corners), DLPATH_POLYGON or
// DLPATH_BEZIER, mapped into the cell under a layout: the writer's handle,
// 0 on failure or while the page is skipped.
HDLCLIP EmitClipPath(DRVMODULES* m, PDEV* dev, WORD kind, WORD cPoints, const POINTL* pts,
                     const BYTE* types);
// The same, polygons with their right and bottom edges pulled in.
HDLCLIP EmitClipPathTrimmed(DRVMODULES* m, PDEV* dev, WORD kind, WORD cPoints, const POINTL* pts,
                            const BYTE* types);
// The rectangle, mapped into the cell under a layout: 0, or -1 when the
// result has no width or no height.
int MapRectToCell(DRVMODULES* m, PDEV* dev, const RECTL* in, RECTL* out);

// The region builder's callbacks: pvUser is a CLIPUSER.
ULONG_PTR EmitRegionOutline(PVOID pvUser, LONG cPoints, POINTL* pts);
ULONG_PTR EmitRegionRect(PVOID pvUser, LONG cPoints, POINTL* pts);
