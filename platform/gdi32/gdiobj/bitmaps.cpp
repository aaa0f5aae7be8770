// Bitmaps: device-dependent ones of CreateBitmap and CreateCompatibleBitmap,
// and DIB sections whose bits the application addresses.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gdi32/dc/dc.h"
#include "gdi32/gdiobj/gdiobj.h"

namespace winplat::gdi {
namespace {

// RGBQUAD stores blue first, so index 1, {0, 0, 128, 0}, is dark red and index 4 is dark blue. The
// position in the table is the pixel value.
const RGBQUAD kVga[16] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};

bool ValidDepth(UINT bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

}  // namespace

// The colours of a device-dependent bitmap of an indexed depth: black and
// white, the 16 VGA colours, or a 3-3-2 colour cube.
std::vector<RGBQUAD> DefaultColors(WORD bpp) {
    switch (bpp) {
    case 1: return {{0, 0, 0, 0}, {255, 255, 255, 0}};
    case 4: return std::vector<RGBQUAD>(std::begin(kVga), std::end(kVga));
    case 8: {
        std::vector<RGBQUAD> c(256);
        // The low 2 bits of the index give blue, the next 3 green and the top 3 red, each scaled
        // to 0..255. Index 227 (binary 11100011) has blue 3, green 0 and red 7, which makes {255,
        // 0, 255}, magenta.
        for (int i = 0; i < 256; ++i)
            c[i] = {BYTE((i & 3) * 255 / 3), BYTE((i >> 2 & 7) * 255 / 7),
                    BYTE((i >> 5 & 7) * 255 / 7), 0};
        return c;
    }
    default: return {};
    }
}

// A zeroed bitmap; nullptr with the last error when the size is bad, memory
// is short or a creation fault hits.
Bitmap* NewBitmap(LONG cx, LONG cy, WORD bpp) {
    // DibStride answers -1 for a width outside 1 to 0x100000, so the sign test below is also the
    // width check.
    LONG stride = DibStride(cx, bpp);
    if (stride < 0 || cy <= 0 || cy > 0x100000 || !ValidDepth(bpp)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Asked only after the size check, so a refused size does not use up a step of the fault
    // countdown.
    if (CreationFails()) return nullptr;
    auto* b = new (std::nothrow) Bitmap;
    size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(cy);
    if (b) b->bits = static_cast<BYTE*>(std::calloc(bytes, 1));
    if (!b || !b->bits) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    b->type = OBJ_BITMAP;
    b->cx = cx;
    b->cy = cy;
    b->bpp = bpp;
    b->stride = stride;
    // The colour table can throw after the pixels are allocated. Deleting the bitmap frees both,
    // since its destructor releases bits.
    try {
        b->colors = DefaultColors(bpp);
    } catch (const std::bad_alloc&) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return b;
}

// Made once under the lock, which is recursive, so callers that already hold it may call this. It
// does not go through NewBitmap, so the fault countdown is left alone.
HBITMAP StockBitmap() {
    static HBITMAP stock = nullptr;
    Guard guard(Lock());
    if (!stock) {
        auto* b = new (std::nothrow) Bitmap;
        // One pixel at 1 bpp still takes a whole padded row of 4 bytes.
        if (!b || !(b->bits = static_cast<BYTE*>(std::calloc(4, 1)))) {
            delete b;
            return nullptr;
        }
        b->type = OBJ_BITMAP;
        // Must be set before AddObject, which leaves stock objects out of the live count.
        b->stock = true;
        b->cx = b->cy = 1;
        b->bpp = 1;
        b->stride = 4;
        b->colors = DefaultColors(1);
        stock = static_cast<HBITMAP>(AddObject(b));
    }
    return stock;
}

}  // namespace winplat::gdi

using namespace winplat::gdi;

WINBASEAPI HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                                       const VOID* lpBits) {
    if (nPlanes != 1 || !ValidDepth(nBitCount) || nWidth < 0 || nHeight < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty size gives the shared stock bitmap, not a new one; DeleteObject on it reports
    // success and leaves it in place.
    if (nWidth == 0 || nHeight == 0) return StockBitmap();
    Guard guard(Lock());
    Bitmap* b = NewBitmap(nWidth, nHeight, static_cast<WORD>(nBitCount));
    if (!b) return nullptr;
    if (lpBits) {
        // The caller's rows are padded to 2 bytes.
        size_t row = (static_cast<size_t>(nWidth) * nBitCount + 15) / 16 * 2;
        // Only the bytes that hold pixels are copied, because source and target rows are padded
        // differently. Three pixels at 24 bpp use 9 bytes, come in rows of 10 and go into rows of
        // 12.
        size_t used = (static_cast<size_t>(nWidth) * nBitCount + 7) / 8;
        for (LONG y = 0; y < nHeight; ++y)
            std::memcpy(b->bits + static_cast<size_t>(y) * b->stride,
                        static_cast<const BYTE*>(lpBits) + y * row, used);
    }
    return static_cast<HBITMAP>(AddObject(b));
}

WINBASEAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    Guard guard(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (cx == 0 || cy == 0) return StockBitmap();
    WORD bpp = 24;
    // A memory DC passes on the depth of its selected bitmap; other DCs get 24. A new memory DC
    // holds the 1 x 1 monochrome bitmap, so it yields 1 bpp.
    const Bitmap* cur = dc->kind == DcKind::Memory ? Find<Bitmap>(dc->bitmap, OBJ_BITMAP) : nullptr;
    if (cur) bpp = cur->bpp;
    Bitmap* b = NewBitmap(cx, cy, bpp);
    if (!b) return nullptr;
    // A selected DIB section may have its own colours, so they replace the defaults that NewBitmap
    // filled in.
    if (cur && bpp <= 8) b->colors = cur->colors;
    return static_cast<HBITMAP>(AddObject(b));
}

WINBASEAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage,
                                           VOID** ppvBits, HANDLE hSection, DWORD offset) {
    // Cleared before any check, so a refused call leaves a null pointer behind.
    if (ppvBits) *ppvBits = nullptr;
    const BITMAPINFOHEADER* h = pbmi ? &pbmi->bmiHeader : nullptr;
    if (!h || h->biSize < sizeof(BITMAPINFOHEADER) || h->biPlanes != 1 || hSection ||
        h->biCompression != BI_RGB || usage != DIB_RGB_COLORS || h->biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard guard(Lock());
    LONG cy = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    Bitmap* b = NewBitmap(h->biWidth, cy, h->biBitCount);
    if (!b) return nullptr;
    b->dibSection = true;
    b->bottomUp = h->biHeight > 0;
    if (b->bpp <= 8) {
        // Zero biClrUsed means a full table, and larger counts are cut to what the depth can
        // index: at 8 bpp, 0 and 300 both give 256, while 16 stays 16.
        size_t n = h->biClrUsed ? std::min<size_t>(h->biClrUsed, size_t(1) << b->bpp)
                                : size_t(1) << b->bpp;
        // The table is found by biSize, so headers longer than BITMAPINFOHEADER work too.
        const RGBQUAD* table =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(pbmi) + h->biSize);
        try {
            b->colors.assign(table, table + n);
        } catch (const std::bad_alloc&) {
            delete b;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    // The application gets the bitmap's own buffer, not a copy; it lasts until the Bitmap is
    // destroyed.
    if (ppvBits) *ppvBits = b->bits;
    return static_cast<HBITMAP>(AddObject(b));
}
