// The N-up and scaling layout: up to four cells of a sheet chosen by a
// layout key, the aspect-keeping fit of the logical page into each, the
// mapping of points, lengths and bitmaps into a cell, and the device's
// sheet ends with the dashed separator lines between cells.
#pragma once

#include <windows.h>

struct DRVMODULES;
struct PDEV;

// A layout key: rows, columns, order (0 when rows or columns is 1) and
// placement, one byte each from the lowest.
#define NUP_KEY(rows, cols, order, layout)                                             \
    ((DWORD)(BYTE)(rows) | ((DWORD)(BYTE)(cols) << 8) | ((DWORD)(BYTE)(order) << 16) | \
     ((DWORD)(BYTE)(layout) << 24))
#define NUP_KEY_SCALE 0x01000101
#define NUP_KEY_COUNT 9
#define NUP_MAX_CELLS 4

// pdFunctionFlags: a zoomed page is placed at the origin instead of centred.
#define NUP_ZOOM_AT_ORIGIN 0x8000

// The largest coordinate the printer takes.
#define NUP_MAX_COORD 0x7FFF

struct NUPCELL {
    RECTL rclSrc;  // the logical page, inclusive corners
    RECTL rclDst;  // the cell on the sheet, inclusive corners
    LONG cxSrc, cySrc;
    LONG cxDst, cyDst;
    PDEV* pDev;
    DWORD* pdwCols;  // resampling index tables, grown when an output is larger
    DWORD* pdwRows;
    DWORD cColsMax, cRowsMax;
};

struct NUPLAYOUT {
    DWORD cCells;  // 1, 2 or 4
    DWORD dwKey;
    NUPCELL* apCell[NUP_MAX_CELLS];  // in fill order
    DWORD cLines;                    // separator lines: 0, 1 or 2
    RECTL arclLine[2];               // each (x0, y0, x1, y1)
};

// Device glue: the layout from the settings at enabling (0; -1 when one
// was wanted and cannot be made: the device then has none), its end at
// disabling, the page rectangle of the current logical page (kept per
// device), and the end of a logical page: 1 when the sheet is complete,
// 0 when more logical pages go on it; without a layout fSeparator.
int CreateDeviceLayout(DRVMODULES* m, PDEV* dev);
void DestroyDeviceLayout(DRVMODULES* m, PDEV* dev);
void SetLayoutPageRect(DRVMODULES* m, PDEV* dev);
int EndLayoutPage(DRVMODULES* m, PDEV* dev, int fSeparator, int iCell, BOOL fForce);

// NULL for a key not in the table, an empty source or destination, cells
// that do not fit, or no memory.
NUPLAYOUT* CreateNupLayout(PDEV* dev, const RECTL* prclSrc, const RECTL* prclDst, DWORD dwKey);
int DestroyNupLayout(NUPLAYOUT* layout);
int GetCellRects(NUPLAYOUT* layout, int iCell, RECTL* prclSrc, RECTL* prclDst);
int IsSheetComplete(NUPLAYOUT* layout, int iCell, const RECTL* prclPage);

// Mode 0 maps points as they are, mode 1 clamps them into the cell (and
// with no input gives the cell's corners). 0, or -1 for bad arguments.
#define NUP_MAP_PLAIN 0
#define NUP_MAP_CLAMP 1
int MapCellPoints(NUPLAYOUT* layout, int iCell, int iMode, LONG cPoints, const POINTL* pIn,
                  POINTL* pOut);
int MapCellLength(NUPLAYOUT* layout, int iCell, LONG lLength, LONG* plOut);

// Nearest-neighbour resampling of the source extent (x0, y0, cx, cy) of a
// bitmap into a new one of cRows by cCols pixels, freed by FreeCellBitmap.
// Bitmaps: rows bottom-up, padded to 4 bytes, 1, 4, 8, 16, 24 or 32 bpp.
// Glyphs: rows top-down, byte-aligned, 1, 4, 8 or 24 bpp. The extent must
// lie inside the bitmap (glyphs too need their height for that). 0, or -1
// for bad arguments, an extent outside the bitmap or no memory.
int ResampleCellBitmap(NUPLAYOUT* layout, int iCell, const BYTE* pBits, int iBpp, LONG x0, LONG y0,
                       LONG cyExtent, LONG cxExtent, LONG cyBitmap, LONG cxBitmap, BYTE** ppOut,
                       LONG cRows, LONG cCols);
int ResampleCellGlyph(NUPLAYOUT* layout, int iCell, const BYTE* pBits, int iBpp, LONG x0, LONG y0,
                      LONG cyExtent, LONG cxExtent, LONG cyBitmap, LONG cxBitmap, BYTE** ppOut,
                      LONG cRows, LONG cCols);
int FreeCellBitmap(NUPLAYOUT* layout, int iCell, BYTE* pBits);
