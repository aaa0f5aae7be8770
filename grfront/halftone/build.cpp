// Building the halftoned image: the working record, the matrices of the
// resolution class, the output header and bits, and the method's run.
#include <climits>
#include <cstring>

#include "arena.h"
#include "halftone/htsample.h"
#include "pdev.h"

namespace {

// The output's colour tables (blue, green, red, reserved): a 4-bit pixel is
// 1 blue + 2 green + 4 red, a 1-bit pixel 1 for white.
constexpr RGBQUAD kColourTable[16] = {
    {0, 0, 0, 0},   {255, 0, 0, 0},   {0, 255, 0, 0},   {255, 255, 0, 0},
    {0, 0, 255, 0}, {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0},
};
constexpr RGBQUAD kMonoTable[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

template <typename T>
T* AllocZeroed(SIZE_T cb) {
    if (cb > INT_MAX) return nullptr;
    void* p = DrvAlloc(cb);
    if (p) std::memset(p, 0, cb);
    return static_cast<T*>(p);
}

int ResolutionClass(short dpi) { return dpi < 600 ? 0 : dpi < 1200 ? 1 : 2; }

bool PowerOfTwo(DWORD v) { return v && !(v & (v - 1)); }

// A matrix of the data model: a block, sizes powers of two, at most 32
// columns and 128 bytes per pattern.
bool PlaneUsable(const HTCONTEXT* ctx, int p) {
    const HTPLANE& m = ctx->aPlane[p];
    return ctx->apMatrix[p] && PowerOfTwo(m.wColumns) && PowerOfTwo(m.wRows) &&
           m.wColumns <= MDF_MATRIX_MAX_COLUMNS && m.wRowBytes * m.wRows <= MDF_MATRIX_LEVEL_BYTES;
}

// Step 1: each plane's matrix and tone table of the class.
void SetPlanes(HTCONTEXT* ctx, const MODELDATA* file, int c) {
    for (int p = 0; p < HT_PLANES; p++) {
        const DWORD at = MDF_MATRIX_SIZES + 0x20 * c + 8 * p;
        HTPLANE& m = ctx->aPlane[p];
        m.wColumns = ModelDataWord(file, at);
        m.wRows = ModelDataWord(file, at + 4);
        m.wRowMask = static_cast<WORD>(m.wRows - 1);
        m.wColumnMask = static_cast<WORD>(m.wColumns - 1);
        m.wRowBytes = static_cast<WORD>((m.wColumns + 7) / 8);
        ctx->apMatrix[p] = file->apMatrix[c][p];
        ctx->apTone[p] = file->abHeader + MDF_TONE_TABLES + 0x300 * p + 0x100 * c;
    }
    ctx->fSameSize = 1;
    for (int p = 1; p < HT_PLANES; p++)
        if (ctx->aPlane[p].wColumns != ctx->aPlane[0].wColumns ||
            ctx->aPlane[p].wRows != ctx->aPlane[0].wRows)
            ctx->fSameSize = 0;
}

// The ordered dither reads the planes of its output (plane 0's sizes serve
// every plane only when they agree).
bool DitherUsable(const HTCONTEXT* ctx, BOOL colour) {
    if (!colour) return PlaneUsable(ctx, HT_PLANE_GREY);
    return PlaneUsable(ctx, 0) && PlaneUsable(ctx, 1) && PlaneUsable(ctx, 2);
}

void FreeRows(HTCONTEXT* ctx) {
    DrvFree(ctx->pbWork);
    DrvFree(ctx->pbBitRow);
    ctx->pbWork = ctx->pbBitRow = nullptr;
}

void FreeContext(HTCONTEXT* ctx) {
    FreeRows(ctx);
    DrvFree(ctx->pbmiOut);
    DrvFree(ctx->pbOut);
    DrvFree(ctx);
}

// Step 2: the diffusion's work row and bit row.
bool AllocRows(HTCONTEXT* ctx, LONG dstW) {
    ctx->pbWork = AllocZeroed<BYTE>(2 * static_cast<SIZE_T>(dstW) + 16);
    ctx->pbBitRow = AllocZeroed<BYTE>(((static_cast<SIZE_T>(dstW) + 7) / 8 + 3) & ~SIZE_T{3});
    return ctx->pbWork && ctx->pbBitRow;
}

// Step 3: the bottom-up output bitmap with its colour table.
bool AllocOutput(HTCONTEXT* ctx, const HTSOURCE* s) {
    const WORD bpp = s->fColour ? 4 : 1;
    const SIZE_T stride = ((static_cast<SIZE_T>(s->dstW) * bpp + 7) / 8 + 3) & ~SIZE_T{3};
    const SIZE_T cbHeader = s->fColour ? HT_COLOUR_HEADER_SIZE : HT_MONO_HEADER_SIZE;
    ctx->pbmiOut = AllocZeroed<BITMAPINFO>(cbHeader);
    if (!ctx->pbmiOut || stride > INT_MAX / static_cast<SIZE_T>(s->dstH)) return false;
    BITMAPINFOHEADER& h = ctx->pbmiOut->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = s->dstW;
    h.biHeight = s->dstH;
    h.biPlanes = 1;
    h.biBitCount = bpp;
    h.biCompression = BI_RGB;
    if (s->fColour)
        std::memcpy(ctx->pbmiOut->bmiColors, kColourTable, sizeof kColourTable);
    else
        std::memcpy(ctx->pbmiOut->bmiColors, kMonoTable, sizeof kMonoTable);
    ctx->cbStride = static_cast<DWORD>(stride);
    ctx->pbOut = AllocZeroed<BYTE>(stride * s->dstH);
    return ctx->pbOut != nullptr;
}

// Sampling step 1: the source column of every output pixel, or NULL when
// there is no memory for it (each column is then worked out as needed).
DWORD* ColumnTable(const HTSOURCE* s) {
    auto* table = static_cast<DWORD*>(DrvAlloc(sizeof(DWORD) * static_cast<SIZE_T>(s->dstW)));
    if (!table) return nullptr;
    for (LONG i = 0; i < s->dstW; i++)
        table[i] = static_cast<DWORD>(static_cast<LONGLONG>(i) * s->srcW / s->dstW);
    return table;
}

// Step 4.
void RunMethod(HTCONTEXT* ctx, const MODELDATA* file, const HTSOURCE* src) {
    HTSOURCE s = *src;
    HTPALETTE palette;
    if (s.pbih->biBitCount <= 8) {
        HtBuildPalette(&s, &palette);
        s.pPalette = &palette;
    } else {
        DecodeColorMasks(s.pbih, s.aChannel);
    }
    DWORD* columns = ColumnTable(&s);
    s.pColumns = columns;
    if (ctx->fDiffuse)
        DiffuseImage(ctx, &s);
    else
        DitherImage(ctx, &s, (ModelDataDword(file, MDF_TAG_FLAGS) & MDT_HALFTONE_GREY24) != 0);
    DrvFree(columns);
    FreeRows(ctx);
}

}  // namespace

HTRESULT* BuildHalftonedImage(const MODELDATA* file, const PDEV* dev, int mode,
                              const HTSOURCE* src) {
    if (mode == 1 || !HalftoneWanted(file, dev, src)) return nullptr;
    auto* ctx = AllocZeroed<HTCONTEXT>(sizeof(HTCONTEXT));
    if (!ctx) return nullptr;
    const DRVDEVMODE& dm = dev->dvDevmode;
    SetPlanes(ctx, file, ResolutionClass(dm.dm.dmPrintQuality));
    ctx->fDiffuse = (dm.pd.pdImageCorrect & 1) == 0;
    bool ready = ctx->fDiffuse ? AllocRows(ctx, src->dstW) : DitherUsable(ctx, src->fColour);
    if (!ready || !AllocOutput(ctx, src)) {
        FreeContext(ctx);
        return nullptr;
    }
    RunMethod(ctx, file, src);
    auto* result = static_cast<HTRESULT*>(DrvAlloc(sizeof(HTRESULT)));
    if (!result) {
        FreeContext(ctx);
        return nullptr;
    }
    result->pbmi = ctx->pbmiOut;
    result->pbBits = ctx->pbOut;
    DrvFree(ctx);
    return result;
}

int FreeHalftoneResult(HTRESULT* result) {
    if (result) {
        DrvFree(result->pbmi);
        DrvFree(result->pbBits);
        DrvFree(result);
    }
    return 1;
}

BITMAPINFO* HalftoneImage(const MODELDATA* file, const PDEV* dev, int mode,
                          const BITMAPINFO* pbmiSrc, const void* pvSrcBits, void** ppvOutBits,
                          LONG dstX, LONG dstY, LONG dstW, LONG dstH, LONG srcX, LONG srcY,
                          LONG srcW, LONG srcH, LONG* plOutW, LONG* plOutH) {
    if (!file || !dev || !ppvOutBits || !plOutW || !plOutH) return nullptr;
    HTSOURCE s{};
    s.dstX = dstX, s.dstY = dstY, s.dstW = dstW, s.dstH = dstH;
    s.srcX = srcX, s.srcY = srcY, s.srcW = srcW, s.srcH = srcH;
    s.fColour = dev->dvDevmode.dm.dmColor == DMCOLOR_COLOR;
    if (!HtCheckSource(pbmiSrc, pvSrcBits, &s)) return nullptr;
    HTRESULT* result = BuildHalftonedImage(file, dev, mode, &s);
    if (!result) return nullptr;
    BITMAPINFO* pbmi = result->pbmi;
    *ppvOutBits = result->pbBits;
    *plOutW = dstW;
    *plOutH = dstH;
    // The header and bits now belong to the caller until FreeHalftonedImage.
    DrvFree(result);
    return pbmi;
}

int FreeHalftonedImage(BITMAPINFO* pbmi, void* pvBits) {
    DrvFree(pbmi);
    DrvFree(pvBits);
    return 0;
}
