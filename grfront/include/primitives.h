// The primitive writers: the last step before the page-description writer.
// Each skips its work while the page is skipped, maps its geometry, pen
// widths and glyphs into the current cell of an N-up or scaling layout and
// clips it to that cell, and tidies vertex lists before they are encoded.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;

// Drawing writers: the writer's result, 0 while the page is skipped or for
// a dropped primitive, -1 when a point copy cannot be allocated.
LONG EmitFillRect(DRVMODULES* m, PDEV* dev, RECTL* prcl, DL_BRUSH* brush, DL_ATTR* attr,
                  HDLCLIP clip);
LONG EmitPolyBezier(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                    DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, BYTE* types, WORD flags);
LONG EmitPolyline(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen, DL_BRUSH*,
                  DL_ATTR* attr, HDLCLIP clip);
LONG EmitPolygon(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen, DL_BRUSH* brush,
                 DL_ATTR* attr, HDLCLIP clip, WORD fillMode);
LONG EmitPolygonTrimmed(DRVMODULES* m, PDEV* dev, WORD cPoints, POINTL* pts, DL_PEN* pen,
                        DL_BRUSH* brush, DL_ATTR* attr, HDLCLIP clip, WORD fillMode);
// A rectangle without pen and clip of at most one pixel each way goes out
// as a one-pixel span run (result 0).
LONG EmitRectangle(DRVMODULES* m, PDEV* dev, WORD kind, RECTL* prcl, DL_PEN* pen, DL_BRUSH* brush,
                   DL_ATTR* attr, HDLCLIP clip);
LONG EmitStringOut(DRVMODULES* m, PDEV* dev, SHORT x, SHORT y, RECTL* box, HDLCLIP clip,
                   const WORD* codes, WORD cCodes, DL_FONTINFO* font, DL_ATTR* attr, LONG_PTR,
                   LONG_PTR);

// Font writers, not skipped with the page: the writer's result (a font
// query gives 1 for a glyph already stored); -1 when a copy or the
// resampled bitmap cannot be allocated.
LONG EmitFontQuery(DRVMODULES* m, PDEV* dev, DL_GLYPHINFO* glyph);
LONG EmitFontCache(DRVMODULES* m, PDEV* dev, DL_GLYPHINFO* glyph);
// A downloaded glyph with its 1-bpp bitmap (rows of (cx + 7) / 8 bytes, top
// row first; sizes exchanged at 90 and 270 degrees); under a layout the
// bitmap is resampled into the cell, and a glyph that maps to no pixels is
// sent empty.
LONG EmitGlyphDownload(DRVMODULES* m, PDEV* dev, FONTOBJ*, STROBJ*, GLYPHPOS* pgp,
                       DL_GLYPHINFO* glyph);

// The cell's clip handle, declared once per cell and sheet; 0 when the
// writer gave none (the next call asks again).
HDLCLIP GetCellClip(DRVMODULES* m, PDEV* dev, int iCell);
// A pen width mapped into the current cell, at least 1.
LONG MapPenWidth(PDEV* dev, LONG lWidth);

// The user record of EmitPolygonPiece, the callback of FixPolygonEdges.
struct POLYPIECE {
    DLCONTEXT* ctx;
    DL_PEN* pen;
    DL_BRUSH* brush;
    DL_ATTR* attr;
    HDLCLIP clip;
    DRVMODULES* m;
};
LONG EmitPolygonPiece(PVOID pvPiece, LONG cPoints, POINTL* pts);

// Vertex operations, in place: the new count.
LONG RemoveCollinearPoints(LONG n, POINTL* p);
LONG SimplifyPolyline(LONG n, POINTL* p);
LONG RemoveDuplicatePoints(LONG n, POINTL* p);
LONG PullInMaxEdges(LONG n, POINTL* p);
LONG TrimPolygonEdges(LONG n, POINTL* p);
// Keeps mapped vertices that collapsed onto each other one pixel apart, in
// the direction of the unmapped ones. 0.
LONG SeparateThinVertices(LONG n, const POINTL* src, POINTL* dst);
// Whether an image strip of w by h device pixels is to be turned: 1 for a
// one-pixel column on an upright page, 2 for a one-pixel row on a turned
// one, else 0 (always 0 unless the model data file asks for it).
int GetThinStripTurn(DRVMODULES* m, PDEV* dev, LONG w, LONG h);
