// Grey copies of 24-bit bitmaps for monochrome pages.
#include "coloradjust.h"

namespace {

// Rows of DIB memory are padded to four bytes.
ULONG Stride(ULONG bytes) { return (bytes + 3) & ~3u; }

// The product is taken in 64 bits so that a large height cannot wrap and pass the cjBits test.
bool HoldsRows(const SURFOBJ* so, ULONG stride) {
    return so->pvBits && static_cast<ULONGLONG>(stride) * so->sizlBitmap.cy <= so->cjBits;
}

bool CanConvert(const SURFOBJ* dst, const SURFOBJ* src) {
    if (!dst || !src || src->iBitmapFormat != BMF_24BPP || dst->iBitmapFormat != BMF_8BPP)
        return false;
    const SIZEL& s = src->sizlBitmap;
    const SIZEL& d = dst->sizlBitmap;
    // The sign test comes before HoldsRows, which works on unsigned sizes. The destination may be
    // larger than the source; its extra pixels are not written.
    if (s.cx < 0 || s.cy < 0 || d.cx < s.cx || d.cy < s.cy) return false;
    return HoldsRows(src, Stride(3 * static_cast<ULONG>(s.cx))) &&
           HoldsRows(dst, Stride(static_cast<ULONG>(d.cx)));
}

// The caller must give info room for 256 colours, as BITMAPINFO itself declares one. The palette
// maps each index to the same grey, so a pixel byte is its own grey level.
void FillGreyHeader(const SURFOBJ* dst, BITMAPINFO* info) {
    BITMAPINFOHEADER& h = info->bmiHeader;
    h = {};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = dst->sizlBitmap.cx;
    h.biHeight = dst->sizlBitmap.cy;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dst->sizlBitmap.cx) * static_cast<DWORD>(dst->sizlBitmap.cy);
    h.biClrUsed = 256;
    RGBQUAD* palette = info->bmiColors;
    for (int i = 0; i < 256; i++)
        palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
}

}  // namespace

void GreyScale24To8(const BYTE* bgr, BYTE* grey, ULONG count) {
    for (ULONG i = 0; i < count; i++, bgr += 3) grey[i] = GreyOfRgb(bgr[2], bgr[1], bgr[0]);
}

int ConvertToGrey8(const DRVMODULES*, PDEV*, SURFOBJ* dst, SURFOBJ* src, BITMAPINFO* info) {
    // Refuses before anything is written, so on -1 both dst and info are unchanged.
    if (!info || !CanConvert(dst, src)) return -1;
    const auto cx = static_cast<ULONG>(src->sizlBitmap.cx);
    const ULONG srcStride = Stride(3 * cx);
    // Each bitmap is stepped by its own padded row: 5 pixels take 15 bytes in a 16-byte source
    // row, and 5 bytes in an 8-byte destination row.
    const ULONG dstStride = Stride(static_cast<ULONG>(dst->sizlBitmap.cx));
    const auto* from = static_cast<const BYTE*>(src->pvBits);
    auto* to = static_cast<BYTE*>(dst->pvBits);
    for (LONG y = 0; y < src->sizlBitmap.cy; y++, from += srcStride, to += dstStride)
        GreyScale24To8(from, to, cx);
    FillGreyHeader(dst, info);
    return 0;
}
