// The stretch-blit recorder (records 45 and 46): only the source rectangle
// of the bitmap is stored, its palette and 24-bit rows already converted,
// so that a played record needs no colour callback.
#include <cstring>

#include "records.h"
#include "rowpack.h"

namespace {

// Row bytes of a device-independent bitmap row: whole 32-bit words.
ULONGLONG DibRowBytes(LONGLONG cx, DWORD bpp) {
    return ((static_cast<ULONGLONG>(cx) * bpp + 31) / 32) * 4;
}

struct BltPlan {
    DWORD bpp;
    ULONGLONG cbSrcRow;
    DWORD cbStoredRow;
    DWORD cbPixels;  // bytes of a stored row that hold pixels (8 bits and more)
    DWORD cEntries;  // palette entries
    DWORD cbPalette;
    DWORD cbImage;
    LONG yFirst;  // bitmap row, counted from the first row in memory
};

// A colour table lies biSize bytes into the header; bit-field masks always
// follow its first 40 bytes, whatever biSize says.
DWORD PaletteOffset(const BITMAPINFOHEADER* h, const BltPlan& p) {
    return p.bpp >= 16 ? sizeof(BITMAPINFOHEADER) : h->biSize;
}

// Checks the call and sizes what is stored; false: nothing is recorded.
bool PlanBlt(const DL_BLTINFO* b, const BITMAPINFOHEADER* h, BltPlan* p) {
    p->bpp = h->biBitCount;
    if (p->bpp < 16) {
        if (p->bpp != 1 && p->bpp != 4 && p->bpp != 8) return false;
        DWORD most = 1u << p->bpp;
        p->cEntries = h->biClrUsed && h->biClrUsed < most ? h->biClrUsed : most;
    } else if (p->bpp != 16 && p->bpp != 24 && p->bpp != 32) {
        return false;
    }
    // The source rectangle must lie in the bitmap (bottom-up rows).
    if (b->cxSrc <= 0 || b->cySrc <= 0 || b->xSrc < 0 || b->ySrc < 0 || h->biHeight <= 0 ||
        static_cast<LONGLONG>(b->xSrc) + b->cxSrc > h->biWidth ||
        static_cast<LONGLONG>(b->ySrc) + b->cySrc > h->biHeight)
        return false;
    p->cbSrcRow = DibRowBytes(h->biWidth, p->bpp);
    ULONGLONG stored = DibRowBytes(b->cxSrc, p->bpp);
    ULONGLONG image = stored * static_cast<ULONGLONG>(b->cySrc);
    if (image > 0x7FFFFFFF) return false;
    p->cbStoredRow = static_cast<DWORD>(stored);
    p->cbImage = static_cast<DWORD>(image);
    p->cbPixels = static_cast<DWORD>(b->cxSrc) * (p->bpp / 8);
    // Bit-field masks lie where a palette would; they travel as one.
    if (p->bpp != 24 && p->bpp >= 16 && h->biCompression == BI_BITFIELDS)
        p->cbPalette = 12;
    else
        p->cbPalette = p->cEntries * 4;
    p->yFirst = h->biHeight - b->ySrc - b->cySrc;
    return true;
}

void WriteHeader(DL_RECORDER* r, const DL_BLTINFO* b, const BITMAPINFOHEADER* h, const BltPlan& p,
                 DWORD cbBrush, const DL_ATTR* pAttr, HDLCLIP hClip) {
    DLR_SCALEDBLT body{};
    DLR_STRETCHBLT& s = body.blt;
    s.xDst = b->xDst;
    s.yDst = b->yDst;
    s.cxDst = b->cxDst;
    s.cyDst = b->cyDst;
    s.cxStored = b->cxSrc;
    s.cyStored = b->cySrc;
    BitmapHeaderToForm(h, &s.bmih);
    s.bmih.biWidth = b->cxSrc;
    s.bmih.biHeight = b->cySrc;
    if (s.bmih.biSizeImage) s.bmih.biSizeImage = p.cbImage;
    // A colour count past the depth's is cut with the palette it counts.
    if (s.bmih.biClrUsed > p.cEntries && p.bpp < 16) s.bmih.biClrUsed = p.cEntries;
    s.cbPalette = p.cbPalette;
    s.cbImage = p.cbImage;
    s.dwRop = b->dwRop;
    s.cbBrush = cbBrush;
    AttrToForm(pAttr, &s.attr);
    s.dwClip = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(hClip));
    body.dwImageRes = b->wImageRes;
    body.dwDeviceRes = b->wDeviceRes;
    bool scaled = b->wImageRes && b->wDeviceRes;
    RecFileWriteRecord(r, scaled ? DLREC_SCALEDBLT : DLREC_STRETCHBLT, &body,
                       scaled ? sizeof(DLR_SCALEDBLT) : sizeof(DLR_STRETCHBLT));
}

// The palette, through the callback in its palette form when there is one.
void WritePalette(DL_RECORDER* r, const DL_BLTINFO* b, const BITMAPINFOHEADER* h, const BltPlan& p,
                  WORD fsImage) {
    const BYTE* palette = reinterpret_cast<const BYTE*>(h) + PaletteOffset(h, p);
    BYTE* copy = nullptr;
    if (b->pfnColor && p.cEntries) copy = static_cast<BYTE*>(PoolAlloc(r->owner, p.cbPalette));
    if (copy) {
        b->pfnColor(b->pvUser, static_cast<LONG_PTR>(p.cEntries | 0x10000),
                    reinterpret_cast<LONG_PTR>(palette), reinterpret_cast<LONG_PTR>(copy), fsImage);
        RecFileWrite(r, copy, p.cbPalette);
        PoolFree(copy);
        return;
    }
    RecFileWrite(r, palette, p.cbPalette);
}

// 1 and 4 bits per pixel without a working row: repacked piecewise through
// a small buffer; the pieces end on whole output bytes.
void WritePackedRowInPieces(DL_RECORDER* r, const BYTE* src, const DL_BLTINFO* b,
                            const BltPlan& p) {
    BYTE piece[256];
    DWORD perPiece = sizeof piece * 8 / p.bpp, done = 0, written = 0;
    while (done < static_cast<DWORD>(b->cxSrc)) {
        DWORD n = static_cast<DWORD>(b->cxSrc) - done;
        if (n > perPiece) n = perPiece;
        RepackRow(src, static_cast<DWORD>(b->xSrc) + done, n, static_cast<WORD>(p.bpp), piece);
        DWORD cb = (n * p.bpp + 7) / 8;
        RecFileWrite(r, piece, cb);
        written += cb;
        done += n;
    }
    static const BYTE kZero[4] = {};
    RecFileWrite(r, kZero, p.cbStoredRow - written);
}

// One stored row into the working row: repacked, or the pixel bytes copied
// and then smoothed and converted at 24 bits.
void FillRow(BYTE* row, const BYTE* src, const DL_BLTINFO* b, const BltPlan& p, WORD fsImage) {
    std::memset(row, 0, p.cbStoredRow);
    if (p.bpp < 8) {
        RepackRow(src, static_cast<DWORD>(b->xSrc), static_cast<DWORD>(b->cxSrc),
                  static_cast<WORD>(p.bpp), row);
        return;
    }
    std::memcpy(row, src + static_cast<size_t>(b->xSrc) * (p.bpp / 8), p.cbPixels);
    if (p.bpp != 24) return;
    if (b->wSmoothing)
        SmoothRgbRow(row, p.cbStoredRow, static_cast<DWORD>(b->cxSrc), b->wSmoothing);
    if (b->pfnColor) b->pfnColor(b->pvUser, reinterpret_cast<LONG_PTR>(row), b->cxSrc, 24, fsImage);
}

void WriteRows(DL_RECORDER* r, const DL_BLTINFO* b, const BYTE* bits, const BltPlan& p,
               WORD fsImage) {
    static const BYTE kZero[4] = {};
    // Without a working row the rows are written unconverted.
    BYTE* row = static_cast<BYTE*>(PoolAlloc(r->owner, p.cbStoredRow));
    for (LONG i = 0; i < b->cySrc && !r->wStatus; i++) {
        const BYTE* src = bits + static_cast<size_t>(p.yFirst + i) * p.cbSrcRow;
        if (row) {
            FillRow(row, src, b, p, fsImage);
            RecFileWrite(r, row, p.cbStoredRow);
        } else if (p.bpp < 8) {
            WritePackedRowInPieces(r, src, b, p);
        } else {
            // The pixel bytes, then the row's padding: reading a whole stored
            // row from an inner source position could pass the source row.
            RecFileWrite(r, src + static_cast<size_t>(b->xSrc) * (p.bpp / 8), p.cbPixels);
            RecFileWrite(r, kZero, p.cbStoredRow - p.cbPixels);
        }
    }
    if (row) PoolFree(row);
}

}  // namespace

LONG RecStretchBlt(DL_RECORDER* r, const DL_BLTINFO* pBlt, const BITMAPINFOHEADER* pbmi,
                   const void* pBits, const DL_BRUSH* pBrush, DL_ATTR* pAttr, HDLCLIP hClip) {
    if (!r->fRecording) return 0;
    if (!pBlt || !pbmi || !pBits) return DLERR_PARAM;
    BltPlan plan{};
    if (!PlanBlt(pBlt, pbmi, &plan)) return 0;
    WORD fsImage = pAttr ? pAttr->fsImage : 0;
    DLF_BRUSH brush{};
    if (pBrush) BrushToForm(pBrush, &brush);
    DWORD cbBrush = pBrush ? sizeof brush + brush.cbPattern : 0;
    WriteHeader(r, pBlt, pbmi, plan, cbBrush, pAttr, hClip);
    WritePalette(r, pBlt, pbmi, plan, fsImage);
    WriteRows(r, pBlt, static_cast<const BYTE*>(pBits), plan, fsImage);
    if (pBrush) {
        RecFileWrite(r, &brush, sizeof brush);
        RecFileWrite(r, pBrush->pBits, brush.cbPattern);
    }
    return r->wStatus;
}
