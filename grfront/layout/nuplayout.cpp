// Layouts from the nine keys: the fitted cells, separator lines, and the
// mapping of points and lengths into a cell.
#include <algorithm>
#include <cstring>

#include "arena.h"
#include "cells.h"

namespace {

// Where a cell sits on the sheet.
enum CellPos { POS_FULL, POS_TL, POS_TR, POS_BL, POS_BR };

// A row's place in kKeys matters as much as its key: AvailableSize decides from the row number
// which sides are halved. The order of aPos is the cell numbering, so cell 0 of a layout sits at
// aPos[0].
struct NUPKEYROW {
    DWORD dwKey;
    DWORD cCells;
    CellPos aPos[NUP_MAX_CELLS];  // in fill order
    bool fVertical, fHorizontal;  // separator lines
};

// Halves side by side use the left and right positions, halves one above
// the other the top and bottom ones.
const NUPKEYROW kKeys[NUP_KEY_COUNT] = {
    {0x01000101, 1, {POS_FULL}, false, false},
    {0x04000102, 2, {POS_TL, POS_TR}, true, false},
    {0x03000102, 2, {POS_TR, POS_TL}, true, false},
    {0x01000201, 2, {POS_TL, POS_BL}, false, true},
    {0x02000102, 2, {POS_BL, POS_TL}, false, true},
    {0x04010202, 4, {POS_TL, POS_TR, POS_BL, POS_BR}, true, true},
    {0x03010202, 4, {POS_TR, POS_TL, POS_BR, POS_BL}, true, true},
    {0x01040202, 4, {POS_TL, POS_BL, POS_TR, POS_BR}, true, true},
    {0x01030202, 4, {POS_TR, POS_BR, POS_TL, POS_BL}, true, true},
};

// Returns the row number, not the row, because CreateNupLayout needs it both for AvailableSize and
// for kKeys. An unknown key gives -1 and no layout.
int KeyIndex(DWORD key) {
    for (int i = 0; i < NUP_KEY_COUNT; i++)
        if (kKeys[i].dwKey == key) return i;
    return -1;
}

// The room of one cell: each half loses 5 pixels of gap and 2 of margin.
void AvailableSize(int index, LONGLONG W, LONGLONG H, LONGLONG* aw, LONGLONG* ah) {
    // Rows 1 and 2 halve the width, 3 and 4 the height, 5 and up both. For W = 1000 a halved width
    // is 1000 / 2 - 7 = 493. Moving or inserting rows in kKeys means changing these tests too.
    bool split_x = index == 1 || index == 2 || index >= 5;
    bool split_y = index >= 3;
    *aw = index == 0 ? W : split_x ? W / 2 - 7 : W - 2;
    *ah = index == 0 ? H : split_y ? H / 2 - 7 : H - 2;
}

bool FitsLong(LONGLONG v) { return v >= -0x80000000LL && v <= 0x7FFFFFFFLL; }

// Corners are inclusive, so a fitted size of 0 gives r = l - 1 and is refused here. The sums
// arrive in 64 bits and are narrowed only once all four fit a LONG; on failure 'out' is left
// alone.
bool MakeRect(LONGLONG l, LONGLONG t, LONGLONG r, LONGLONG b, RECTL* out) {
    if (!FitsLong(l) || !FitsLong(t) || !FitsLong(r) || !FitsLong(b) || r < l || b < t)
        return false;
    *out = {LONG(l), LONG(t), LONG(r), LONG(b)};
    return true;
}

// Only grows, and drops the old contents, so the caller must fill the table afterwards. The old
// table is freed after the new one exists, which leaves the table and its size usable when memory
// runs out.
bool GrowTable(DWORD** table, DWORD* cMax, LONG cNeeded) {
    if (DWORD(cNeeded) <= *cMax) return true;
    auto* grown = static_cast<DWORD*>(DrvAlloc(SIZE_T(cNeeded) * sizeof(DWORD)));
    if (!grown) return false;
    DrvFree(*table);
    *table = grown;
    *cMax = DWORD(cNeeded);
    return true;
}

// Accepts null because DestroyNupLayout passes it each slot of apCell, filled or not. The tables
// go first, since their pointers live in the cell.
void FreeCell(NUPCELL* cell) {
    if (!cell) return;
    DrvFree(cell->pdwCols);
    DrvFree(cell->pdwRows);
    DrvFree(cell);
}

NUPCELL* MakeCell(PDEV* dev, const RECTL& src, const RECTL& dst) {
    auto* cell = static_cast<NUPCELL*>(DrvAlloc(sizeof(NUPCELL)));
    if (!cell) return nullptr;
    // The zeroed table sizes make GrowTable allocate on first use, and the null pointers let
    // FreeCell take a cell whose second table failed.
    std::memset(cell, 0, sizeof *cell);
    cell->rclSrc = src;
    cell->rclDst = dst;
    // Both edges belong to the rectangle, hence the + 1: 0 to 999 is 1000 pixels. cxSrc and cySrc
    // are later divisors in the mapping, so a source turned inside out must be refused before this
    // point.
    cell->cxSrc = src.right - src.left + 1;
    cell->cySrc = src.bottom - src.top + 1;
    cell->cxDst = dst.right - dst.left + 1;
    cell->cyDst = dst.bottom - dst.top + 1;
    cell->pDev = dev;
    if (!GrowTable(&cell->pdwCols, &cell->cColsMax, cell->cxDst) ||
        !GrowTable(&cell->pdwRows, &cell->cRowsMax, cell->cyDst)) {
        FreeCell(cell);
        return nullptr;
    }
    return cell;
}

// The cell rectangle of a position, from the fitted size (fw, fh) at the
// offset origin (X, Y) of a destination of W by H.
bool CellRect(CellPos pos, LONGLONG X, LONGLONG Y, LONGLONG W, LONGLONG H, LONGLONG fw, LONGLONG fh,
              RECTL* out) {
    // The right and lower cells start 6 pixels past the middle. With X = 0, W = 1000 and fw = 493
    // the left cell covers 1 to 493 and the right one 506 to 998, leaving the line at 500 clear.
    LONGLONG xr = X + W / 2 + 6, yb = Y + H / 2 + 6;
    switch (pos) {
    case POS_FULL: return MakeRect(X, Y, X + fw - 1, Y + fh - 1, out);
    case POS_TL: return MakeRect(X + 1, Y + 1, X + fw, Y + fh, out);
    case POS_TR: return MakeRect(xr, Y + 1, xr + fw - 1, Y + fh, out);
    case POS_BL: return MakeRect(X + 1, yb, X + fw, yb + fh - 1, out);
    case POS_BR: return MakeRect(xr, yb, xr + fw - 1, yb + fh - 1, out);
    }
    return false;
}

// Relies on cLines starting at 0. The horizontal line is added first, so with four cells it is
// arclLine[0] and the vertical one arclLine[1]. A line is a rectangle whose two opposite edges
// coincide.
void AddSeparators(NUPLAYOUT* layout, const NUPKEYROW& row, const RECTL& D, LONGLONG W,
                   LONGLONG H) {
    if (row.fHorizontal)
        layout->arclLine[layout->cLines++] = {0, LONG(H / 2), D.right, LONG(H / 2)};
    if (row.fVertical) layout->arclLine[layout->cLines++] = {LONG(W / 2), 0, LONG(W / 2), D.bottom};
}

// Multiplies in 64 bits before dividing, to keep precision. From origin 0 and size 1000 to origin
// 506 and size 493, v = 250 gives 506 + 123250 / 1000 = 629. Division truncates toward zero, so v
// = -1 lands on 506 as well.
LONG MapCoord(LONG v, LONG srcOrg, LONG dstOrg, LONG dstSize, LONG srcSize) {
    return static_cast<LONG>(dstOrg + (LONGLONG(v) - srcOrg) * dstSize / srcSize);
}

}  // namespace

NUPCELL* LayoutCell(NUPLAYOUT* layout, int iCell) {
    if (!layout || iCell < 0 || DWORD(iCell) >= layout->cCells) return nullptr;
    return layout->apCell[iCell];
}

NUPLAYOUT* CreateNupLayout(PDEV* dev, const RECTL* prclSrc, const RECTL* prclDst, DWORD dwKey) {
    int index = KeyIndex(dwKey);
    if (index < 0 || !prclSrc || !prclDst) return nullptr;
    const RECTL &S = *prclSrc, &D = *prclDst;
    LONGLONG W = LONGLONG(D.right) - D.left + 1, H = LONGLONG(D.bottom) - D.top + 1;
    LONGLONG w0 = LONGLONG(S.right) - S.left + 1, h0 = LONGLONG(S.bottom) - S.top + 1;
    LONGLONG aw, ah;
    AvailableSize(index, W, H, &aw, &ah);
    if (w0 <= 0 || h0 <= 0 || aw <= 0 || ah <= 0) return nullptr;
    // The scale is the smaller of the two whole percentages, so both sides fit. A 1000 by 1400
    // source in a room of 493 by 1398 gives min(99, 49) = 49, thus 490 by 686. A source over 100
    // times too large gives 0, and MakeRect then refuses the cell.
    LONGLONG p = std::min(ah * 100 / h0, aw * 100 / w0);
    LONGLONG fh = p * h0 / 100, fw = p * w0 / 100;
    // Half of the unused room goes before the picture; in the same example X moves by 1 and Y by
    // 356. One offset serves all the cells of the sheet.
    LONGLONG X = D.left + (aw - fw) / 2, Y = D.top + (ah - fh) / 2;

    auto* layout = static_cast<NUPLAYOUT*>(DrvAlloc(sizeof(NUPLAYOUT)));
    if (!layout) return nullptr;
    // Null cell slots are what lets DestroyNupLayout clean up after a failure at any cell.
    std::memset(layout, 0, sizeof *layout);
    const NUPKEYROW& row = kKeys[index];
    layout->dwKey = dwKey;
    for (DWORD i = 0; i < row.cCells; i++) {
        RECTL dst;
        RECTL src = S;
        if (S.right < S.left || S.bottom < S.top ||
            !CellRect(row.aPos[i], X, Y, W, H, fw, fh, &dst) ||
            !(layout->apCell[i] = MakeCell(dev, src, dst))) {
            DestroyNupLayout(layout);
            return nullptr;
        }
        layout->cCells = i + 1;
    }
    AddSeparators(layout, row, D, W, H);
    return layout;
}

int DestroyNupLayout(NUPLAYOUT* layout) {
    if (!layout) return 0;
    for (NUPCELL* cell : layout->apCell) FreeCell(cell);
    DrvFree(layout);
    return 0;
}

int GetCellRects(NUPLAYOUT* layout, int iCell, RECTL* prclSrc, RECTL* prclDst) {
    NUPCELL* cell = LayoutCell(layout, iCell);
    if (!cell) return -1;
    if (prclSrc) *prclSrc = cell->rclSrc;
    if (prclDst) *prclDst = cell->rclDst;
    return 0;
}

// Returns 1 after the last cell, for a missing layout or page, and when the page's rectangle
// differs from the source the layout was built for. With four cells and an equal page, cells 0 to
// 2 return 0 and cell 3 returns 1.
int IsSheetComplete(NUPLAYOUT* layout, int iCell, const RECTL* prclPage) {
    if (!layout || !layout->cCells || iCell < 0 || DWORD(iCell) + 1 >= layout->cCells) return 1;
    const RECTL& first = layout->apCell[0]->rclSrc;
    if (!prclPage) return 1;
    return first.left != prclPage->left || first.top != prclPage->top ||
                   first.right != prclPage->right || first.bottom != prclPage->bottom
               ? 1
               : 0;
}

int MapCellPoints(NUPLAYOUT* layout, int iCell, int iMode, LONG cPoints, const POINTL* pIn,
                  POINTL* pOut) {
    NUPCELL* cell = LayoutCell(layout, iCell);
    if (!cell || !pOut || (iMode != NUP_MAP_PLAIN && iMode != NUP_MAP_CLAMP)) return -1;
    const RECTL &s = cell->rclSrc, &d = cell->rclDst;
    // Without input points, clamp mode hands back the two corners of the cell; cPoints is ignored,
    // so pOut needs room for two.
    if (!pIn) {
        if (iMode != NUP_MAP_CLAMP) return -1;
        pOut[0] = {d.left, d.top};
        pOut[1] = {d.right, d.bottom};
        return 0;
    }
    for (LONG i = 0; i < cPoints; i++) {
        // Both coordinates are computed before pOut[i] is written, so pIn and pOut may be the same
        // array.
        LONG x = MapCoord(pIn[i].x, s.left, d.left, cell->cxDst, cell->cxSrc);
        LONG y = MapCoord(pIn[i].y, s.top, d.top, cell->cyDst, cell->cySrc);
        if (iMode == NUP_MAP_CLAMP) {
            x = std::clamp(x, d.left, d.right);
            y = std::clamp(y, d.top, d.bottom);
        }
        pOut[i] = {x, y};
    }
    return 0;
}

// Uses the vertical scale alone, which serves for both directions because the fit applies one
// percentage to width and height.
int MapCellLength(NUPLAYOUT* layout, int iCell, LONG lLength, LONG* plOut) {
    NUPCELL* cell = LayoutCell(layout, iCell);
    if (!cell || !plOut) return -1;
    *plOut = static_cast<LONG>(LONGLONG(lLength) * cell->cyDst / cell->cySrc);
    return 0;
}

bool GrowCellTables(NUPCELL* cell, LONG cRows, LONG cCols) {
    return GrowTable(&cell->pdwRows, &cell->cRowsMax, cRows) &&
           GrowTable(&cell->pdwCols, &cell->cColsMax, cCols);
}
