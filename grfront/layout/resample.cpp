// Nearest-neighbour resampling of bitmaps and glyphs into a cell.
#include <cstring>

#include "arena.h"
#include "cells.h"

namespace {

// Bytes of one row of n pixels: bitmaps pad to 4 bytes, glyphs to a byte.
SIZE_T RowBytes(int bpp, LONG n, bool glyph) {
    SIZE_T px = SIZE_T(n);
    SIZE_T bytes = 0;
    switch (bpp) {
    case 1: bytes = (px + 7) / 8; break;
    // Rounds an odd pixel up to a whole byte: 5 pixels give 24 / 8 = 3 bytes.
    case 4: bytes = (4 * px + 4) / 8; break;
    case 8: bytes = px; break;
    case 16: bytes = 2 * px; break;
    case 24: bytes = 3 * px; break;
    case 32: bytes = 4 * px; break;
    }
    // For a bitmap, 33 pixels at 1 bit take 5 bytes and are padded to 8; a glyph row stays at 5.
    return glyph ? bytes : (bytes + 3) & ~SIZE_T(3);
}

bool DepthSupported(int bpp, bool glyph) {
    if (glyph) return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24;
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// The source extent must lie inside the bitmap, so that no table entry
// points outside it.
bool ExtentInside(LONG x0, LONG y0, LONG cy, LONG cx, LONG cyBitmap, LONG cxBitmap) {
    // An extent of 0 passes, since its table entries all equal the origin, which must itself be
    // inside the bitmap.
    if (x0 < 0 || y0 < 0 || cx < 0 || cy < 0 || x0 >= cxBitmap || y0 >= cyBitmap) return false;
    return LONGLONG(x0) + cx <= cxBitmap && LONGLONG(y0) + cy <= cyBitmap;
}

// Entry i is the origin plus extent * i / n rounded down. Origin 2, extent 10 and n = 4 give 2, 4,
// 7, 9. Enlarging repeats entries, and a nonzero extent is never reached in full, so the last
// entry stays inside it.
void FillTable(DWORD* table, LONG origin, LONG extent, LONG n) {
    for (LONG i = 0; i < n; i++)
        table[i] = static_cast<DWORD>(origin + ULONGLONG(extent) * ULONGLONG(i) / ULONGLONG(n));
}

// At 1 bit per pixel only set bits are written, leftmost pixel in the high bit, so the output row
// must be zero beforehand.
void CopyRow(const BYTE* src, BYTE* dst, int bpp, const DWORD* cols, LONG n) {
    switch (bpp) {
    case 1:
        for (LONG j = 0; j < n; j++)
            if (src[cols[j] / 8] & (0x80 >> (cols[j] % 8))) dst[j / 8] |= BYTE(0x80 >> (j % 8));
        break;
    case 4:
        // Whole bytes: output byte k is the source byte of pixel cols[2k].
        for (LONG k = 0; 2 * k < n; k++) dst[k] = src[cols[2 * k] / 2];
        break;
    default: {
        SIZE_T px = SIZE_T(bpp / 8);
        for (LONG j = 0; j < n; j++) std::memcpy(dst + j * px, src + cols[j] * px, px);
    }
    }
}

// Filled by position in the two exported functions, so the member order must follow their
// initializers; note that heights come before widths.
struct RESAMPLE {
    const BYTE* pBits;
    int iBpp;
    LONG x0, y0, cyExtent, cxExtent, cyBitmap, cxBitmap;
    BYTE** ppOut;
    LONG cRows, cCols;
};

// Checks everything, fills the cell's row and column tables, then copies row by row through them.
// The tables are scratch space shared by all calls on the cell. *ppOut is set only on success, and
// the buffer then belongs to the caller.
int Resample(NUPLAYOUT* layout, int iCell, const RESAMPLE& r, bool glyph) {
    NUPCELL* cell = LayoutCell(layout, iCell);
    if (!cell || !r.pBits || !r.ppOut || r.cRows <= 0 || r.cCols <= 0 ||
        !DepthSupported(r.iBpp, glyph) ||
        !ExtentInside(r.x0, r.y0, r.cyExtent, r.cxExtent, r.cyBitmap, r.cxBitmap))
        return -1;
    // The source stride comes from the full bitmap width, not from the extent being sampled.
    SIZE_T srcRow = RowBytes(r.iBpp, r.cxBitmap, glyph), outRow = RowBytes(r.iBpp, r.cCols, glyph);
    // The division tests that outRow * cRows fits SIZE_T before it is used; cRows is known to be
    // positive here.
    if (outRow > ~SIZE_T(0) / SIZE_T(r.cRows) || !GrowCellTables(cell, r.cRows, r.cCols)) return -1;
    auto* out = static_cast<BYTE*>(DrvAlloc(outRow * SIZE_T(r.cRows)));
    if (!out) return -1;
    std::memset(out, 0, outRow * SIZE_T(r.cRows));
    FillTable(cell->pdwRows, r.y0, r.cyExtent, r.cRows);
    FillTable(cell->pdwCols, r.x0, r.cxExtent, r.cCols);
    for (LONG i = 0; i < r.cRows; i++) {
        // Bitmap rows are stored bottom-up, glyph rows top-down.
        SIZE_T s = glyph ? cell->pdwRows[i] : SIZE_T(r.cyBitmap) - cell->pdwRows[i] - 1;
        // Output row 0 of a 100-row bitmap is stored as row 99, matching the bottom-up source.
        SIZE_T d = glyph ? SIZE_T(i) : SIZE_T(r.cRows - i - 1);
        CopyRow(r.pBits + s * srcRow, out + d * outRow, r.iBpp, cell->pdwCols, r.cCols);
    }
    *r.ppOut = out;
    return 0;
}

}  // namespace

int ResampleCellBitmap(NUPLAYOUT* layout, int iCell, const BYTE* pBits, int iBpp, LONG x0, LONG y0,
                       LONG cyExtent, LONG cxExtent, LONG cyBitmap, LONG cxBitmap, BYTE** ppOut,
                       LONG cRows, LONG cCols) {
    RESAMPLE r = {pBits, iBpp, x0, y0, cyExtent, cxExtent, cyBitmap, cxBitmap, ppOut, cRows, cCols};
    return Resample(layout, iCell, r, false);
}

int ResampleCellGlyph(NUPLAYOUT* layout, int iCell, const BYTE* pBits, int iBpp, LONG x0, LONG y0,
                      LONG cyExtent, LONG cxExtent, LONG cyBitmap, LONG cxBitmap, BYTE** ppOut,
                      LONG cRows, LONG cCols) {
    RESAMPLE r = {pBits, iBpp, x0, y0, cyExtent, cxExtent, cyBitmap, cxBitmap, ppOut, cRows, cCols};
    return Resample(layout, iCell, r, true);
}

// With a bad layout or cell number the buffer is not freed and stays with the caller.
int FreeCellBitmap(NUPLAYOUT* layout, int iCell, BYTE* pBits) {
    if (!LayoutCell(layout, iCell)) return -1;
    DrvFree(pBits);
    return 0;
}
