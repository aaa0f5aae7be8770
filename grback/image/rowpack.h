// Raster row compression (byte runs, planar byte runs) and the row smoothing
// pre-filter. Pure functions from a buffer to a buffer; the caller sizes the
// output once from the bounds below.
#pragma once

#include <windows.h>

// Longest row the byte-run format carries: the printer keeps the row length
// in 16 bits.
constexpr DWORD ROWPACK_MAXROW = 0xFFFF;

// Most pixels a planar row may hold: 3 x n padded to a multiple of 4 must
// stay within ROWPACK_MAXROW.
constexpr DWORD ROWPACK_MAXPIXELS = 21844;

// Worst-case encoded size of a row of cb bytes. A segment costs at most one
// byte more than the 9 bytes it covers (a zero, then an 8-byte literal with
// its count extension); only a first literal without a leading zero costs
// two, hence the constant.
constexpr DWORD PackRowRunsBound(DWORD cb) { return cb + cb / 9 + 2; }

// Bytes of the plane buffer for a planar row of n pixels: 3 x n rounded up
// to a multiple of 4.
constexpr DWORD PlanarRowBytes(DWORD cPixels) { return (3 * cPixels + 3) & ~3u; }

// Worst-case encoded size of a planar row of n pixels.
constexpr DWORD PackPlanarRunsBound(DWORD cPixels) {
    return PackRowRunsBound(PlanarRowBytes(cPixels));
}

// Encodes cb bytes of pSrc into pDst. Returns the number of bytes written
// (0 for a row of zeros), or -1 without writing when cbDst is below
// PackRowRunsBound(cb).
LONG PackRowRuns(const BYTE* pSrc, WORD cb, BYTE* pDst, DWORD cbDst);

// Splits n 3-byte pixels into their three planes in pPlanes (at least
// PlanarRowBytes(n) bytes), pads with zeros and encodes that as one row.
// Returns the encoded byte count, or -1 without writing when n exceeds
// ROWPACK_MAXPIXELS or cbDst is below PackPlanarRunsBound(n).
LONG PackPlanarRuns(const BYTE* pPixels, WORD cPixels, BYTE* pDst, DWORD cbDst, BYTE* pPlanes);

// Lossy pre-filter on n 3-byte pixels, in place: per channel, a value within
// wTolerance of the running reference takes the reference, for at most 8
// pixels in a row. cbRow is not read. Returns 0.
int SmoothRgbRow(BYTE* pRow, DWORD cbRow, DWORD cPixels, WORD wTolerance);
