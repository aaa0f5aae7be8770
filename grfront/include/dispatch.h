// The primitive dispatch: every drawing primitive reaches its writer here,
// after the device's pending span run is closed (unless the primitive can
// join it) and its pending image strip flushed (unless it is an image),
// once without clip, once with one clip handle, or once per piece of a
// region clip. A loop over pieces gives 0, or the first writer result that
// is not 0.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;
struct CLIPREC;

// Closes the span run and flushes the image strip: what a page end does.
void FlushPendingDrawing(DRVMODULES* m, PDEV* dev);

LONG DispatchImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG dx, LONG dy, LONG dw, LONG dh,
                   LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits, DWORD dwRop,
                   DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec);
LONG DispatchScaledImage(DRVMODULES* m, PDEV* dev, PVOID pvUser, LONG dx, LONG dy, LONG dw, LONG dh,
                         LONG sx, LONG sy, LONG sw, LONG sh, BITMAPINFO* pbmi, PVOID pvBits,
                         DWORD dwRop, DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec, SHORT wImageRes,
                         SHORT wDeviceRes);
LONG DispatchBltFill(DRVMODULES* m, PDEV* dev, RECTL* prcl, DL_BRUSH* brush, DL_ATTR* attr,
                     CLIPREC* rec);
LONG DispatchBezier(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                    DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec, BYTE* types, WORD flags);
LONG DispatchPolyline(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                      DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec);
LONG DispatchPolygon(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                     DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec, WORD fillMode);
// A fill-only rectangle of at most one row joins the device's span run
// (without a layout, or with R2_COPYPEN under one): 0.
LONG DispatchRectangle(DRVMODULES* m, PDEV* dev, WORD kind, RECTL* prcl, DL_PEN* pen,
                       DL_BRUSH* brush, DL_ATTR* attr, CLIPREC* rec);
LONG DispatchString(DRVMODULES* m, PDEV* dev, SHORT x, SHORT y, RECTL* box, CLIPREC* rec,
                    const WORD* codes, WORD cCodes, DL_FONTINFO* font, DL_ATTR* attr);
// The clip's rectangles cut to the bounds, each through DispatchRectangle
// without clip: 0, or the first result that was not 0.
LONG FillClipRects(DRVMODULES* m, PDEV* dev, CLIPOBJ* pco, DL_BRUSH* brush, DL_ATTR* attr,
                   const RECTL* prclBounds);

// The glyph forwards: no span run closed, no strip flushed, no clip; the
// writer's result (1 from a query: the glyph is already stored).
LONG ForwardDownloadQuery(DRVMODULES* m, PDEV* dev, FONTOBJ* pfo, DL_GLYPHINFO* glyph);
LONG ForwardDownloadCache(DRVMODULES* m, PDEV* dev, FONTOBJ* pfo, STROBJ* pstro, GLYPHPOS* pgp,
                          DL_GLYPHINFO* glyph);
LONG ForwardDeviceQuery(DRVMODULES* m, PDEV* dev, DL_GLYPHINFO* glyph);
LONG ForwardDeviceCache(DRVMODULES* m, PDEV* dev, DL_GLYPHINFO* glyph);

// Maps a stretch from source S to destination D onto the piece P of D
// (cut to D first): the source columns and rows the piece samples, whole,
// and the destination they cover. 0, or -1 when the destination or the
// source is empty or the piece misses the destination.
int MapClippedStretch(const RECTL* S, const RECTL* D, const RECTL* P, RECTL* pS, RECTL* pD);
