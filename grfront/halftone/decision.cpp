// Whether an image is halftoned: the source checks, the switch rule of the
// data file and the settings, and the size rule.
#include <climits>

#include "halftone.h"
#include "pdev.h"

namespace {

constexpr DWORD kFunctionHalftone = 0x200;  // pdFunctionFlags: inverts the data-file switch

bool DepthHandled(WORD bits) {
    return bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool CompressionHandled(const BITMAPINFOHEADER& h) {
    if (h.biCompression == BI_RGB) return true;
    return h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
}

// Both rectangles have an area, and the source one lies inside the bitmap.
bool RectanglesHandled(const BITMAPINFOHEADER& h, const HTSOURCE& s) {
    if (s.dstW <= 0 || s.dstH <= 0 || s.srcW <= 0 || s.srcH <= 0) return false;
    if (s.srcX < 0 || s.srcY < 0) return false;
    return static_cast<LONGLONG>(s.srcX) + s.srcW <= h.biWidth &&
           static_cast<LONGLONG>(s.srcY) + s.srcH <= h.biHeight;
}

bool FitsLong(LONGLONG v) { return v >= 0 && v <= INT_MAX; }

// X = the data file's switch, F = the function flag: when they agree either
// image-correction bit asks for halftoning, when they differ only bit 1.
bool SwitchWanted(const MODELDATA* file, const DRVDEVMODE& dm) {
    bool x = ModelDataDword(file, MDF_TAG_FLAGS) & MDT_HALFTONE;
    bool f = dm.pd.pdFunctionFlags & kFunctionHalftone;
    return dm.pd.pdImageCorrect & (x == f ? 3 : 2);
}

// The source carries more than the destination can show: b * S against D
// (4 * D in colour), scaled by the quality. In 64 bits; the products S and
// D themselves must fit in 32 signed bits.
bool SizeWanted(const DRVDEVMODE& dm, const HTSOURCE& s) {
    const LONGLONG S = static_cast<LONGLONG>(s.srcW) * s.srcH;
    const LONGLONG D = static_cast<LONGLONG>(s.dstW) * s.dstH;
    if (!FitsLong(S) || !FitsLong(D)) return false;
    const int b = s.pbih->biBitCount, q = dm.pd.pdImageQuality;
    if (q < 1 || q > 3) return false;
    const LONGLONG bS = b * S;
    if (s.fColour) {
        if (b <= 4) return false;
        static const int kDivisor[2][3] = {{4, 16, 1}, {2, 8, 1}};  // 5 to 8 bits, above 8
        return bS / kDivisor[b > 8][q - 1] > 4 * D;
    }
    if (b == 1) return false;
    static const int kDivisor[3] = {2, 8, 1};
    return bS / kDivisor[q - 1] > D;
}

}  // namespace

// The source and rectangles as HalftoneImage was given them, checked: NULL
// pointers, a header smaller than its 40 bytes, a top-down or empty bitmap,
// a depth or compression this halftoning does not read, a source rectangle
// outside the bitmap and empty rectangles are declined.
BOOL HtCheckSource(const BITMAPINFO* pbmi, const void* pvBits, HTSOURCE* s) {
    if (!pbmi || !pvBits) return FALSE;
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight <= 0) return FALSE;
    if (!DepthHandled(h.biBitCount) || !CompressionHandled(h)) return FALSE;
    if (!RectanglesHandled(h, *s)) return FALSE;
    s->pbih = &h;
    s->pbBits = static_cast<const BYTE*>(pvBits);
    s->cbStride = ((static_cast<SIZE_T>(h.biWidth) * h.biBitCount + 7) / 8 + 3) & ~SIZE_T{3};
    s->pColors = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(pbmi) + h.biSize);
    if (h.biBitCount <= 8) {
        DWORD full = 1u << h.biBitCount;
        s->cColors = h.biClrUsed && h.biClrUsed < full ? h.biClrUsed : full;
    }
    return TRUE;
}

BOOL HalftoneWanted(const MODELDATA* file, const PDEV* dev, const HTSOURCE* src) {
    const DRVDEVMODE& dm = dev->dvDevmode;
    return SwitchWanted(file, dm) && SizeWanted(dm, *src);
}
