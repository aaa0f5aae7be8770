// The scan-run batcher: one-row fills collected into a pending span run of
// the device, emitted as scan lines or through the region builder; and the
// mapped fills and callbacks on the writer side of that road.
#pragma once

#include <windows.h>

#include "dlapi.h"

struct DRVMODULES;
struct PDEV;

#define SPANRUN_SEGMENTS 7500
// Elements of one DlScanline (line header included) before the line is sent.
#define SPANRUN_LINE_ELEMENTS 2020
#define SPANRUN_LINE_SLACK 20

// One segment: the row y, from x0 to x1 (exclusive).
struct SPANSEG {
    LONG x0;
    LONG y;
    LONG x1;
    LONG yNext;  // y + 1
};

struct SPANRUN {
    DL_PEN* pPen;      // private copies, NULL when none was given
    DL_BRUSH* pBrush;  // pattern bytes follow the header
    DL_ATTR* pAttr;
    LONG cSegments;
    LONG cxWidest;
    LONG cLargestCall;  // DL_SPAN count of one AddSpans, line element included
    LONG xMin, yMin, xMax, yMax;
    SPANSEG aSeg[SPANRUN_SEGMENTS];
};

// User data of the region-builder callbacks for one emission.
struct SPANBATCHCTX {
    DRVMODULES* m;
    PDEV* dev;
    DL_PEN* pen;
    DL_BRUSH* brush;
    DL_ATTR* attr;
    DWORD dwReserved;
    DLCONTEXT* ctx;
    BOOL fRunOpen;  // a DlBeginNscan of the callbacks is open
    LONG yLastBottom;
    LONG xLastRight;
};

// The new run with copies of the records given; NULL when the run or one
// of its copies cannot be allocated (nothing is kept then).
SPANRUN* CreateSpanRun(DRVMODULES* m, PDEV* dev, DL_PEN* pen, DL_BRUSH* brush, DL_ATTR* attr);
// Element 0 is the line (its y in x1); the spans follow. count - 1, or -1
// for no run or count <= 1. A full run is emitted and emptied first.
LONG AddSpans(DRVMODULES* m, PDEV* dev, SHORT count, const DL_SPAN* spans, const RECTL* clip,
              SPANRUN* run);
// Emits the run (NULL allowed) with the device's writer and cell, and
// frees it.
void FlushSpanRun(DRVMODULES* m, PDEV* dev, SPANRUN* run);
// 0; -1 when the region job cannot be created.
int EmitSpanRun(DRVMODULES* m, PDEV* dev, SPANRUN* run);
// Frees the run and its copies without emitting it.
void FreeSpanRun(SPANRUN* run);
// 0 when equal (two NULL brushes too).
int CompareBrushes(const DL_BRUSH* a, const DL_BRUSH* b);
// Pattern bytes of a brush of kind 2 or 3, else 0.
SIZE_T BrushPatternBytes(const DL_BRUSH* brush);

// The device's pending run, if any, flushed and forgotten.
void CloseSpanRun(DRVMODULES* m, PDEV* dev);

// Mapped fills: a rectangle as DlFillRect or rows of a scan run, rows
// already drawn in the cell dropped. The last writer result, 0 when
// nothing was sent.
LONG FillRectMapped(DRVMODULES* m, PDEV* dev, const RECTL* prcl, DL_BRUSH* brush, DL_ATTR* attr);
void ForgetMappedFill(DRVMODULES* m, PDEV* dev);
void EndMappedFill(DRVMODULES* m, PDEV* dev);
// Region-builder callbacks; pvUser is a SPANBATCHCTX. Always 1.
ULONG_PTR SpanBatchRect(PVOID pvUser, LONG cPoints, POINTL* pts);
ULONG_PTR SpanBatchOutline(PVOID pvUser, LONG cPoints, POINTL* pts);
// One DlScanline of the two elements; 0 without a call while the page is
// skipped.
LONG EmitScanRow(DRVMODULES* m, PDEV* dev, const DL_SPAN* spans);
