// Simulated bold: the stroke width from the model's three size bands, and
// the glyph bitmap ORed with copies of itself shifted by 0 to that width.
#include <cstring>

#include "arena.h"
#include "bold.h"
#include "pdev.h"

namespace {

// Largest bitmap dimension the smear accepts; larger input is no bold.
constexpr ULONGLONG kMaxPixels = 0x7FFFFFFF;

ULONG StrokeWidth(const PDEV* dev, ULONG h) {
    const LONG* b = dev->dvBold;
    if (b[BOLD_MODE] == 0 || (b[BOLD_MODE] == 1 && dev->dvSubstCount == 0)) return 0;
    ULONG dpi = USHORT(dev->dvDpi);
    if (dpi == 0) return 0;
    ULONG size = ULONG(ULONGLONG(h) * 72 / dpi);
    LONG w = size < ULONG(b[BOLD_LIMIT1])   ? b[BOLD_WIDTH1]
             : size < ULONG(b[BOLD_LIMIT2]) ? b[BOLD_WIDTH2]
                                            : b[BOLD_WIDTH3];
    return ULONG(ULONGLONG(dpi) * ULONG(w) / 600);
}

// Systems of major version 5 or more with a minor version of 1 or more get
// no thickened glyphs (6.0 does); nor does a system that gives no version.
bool SkipsGlyphBold() {
    OSVERSIONINFOW vi{};
    vi.dwOSVersionInfoSize = sizeof vi;
    if (!GetVersionExW(&vi)) return true;
    return vi.dwMajorVersion > 4 && vi.dwMinorVersion >= 1;
}

BYTE* NewBitmap(ULONGLONG rows, ULONGLONG rowBytes) {
    SIZE_T size = SIZE_T(rows * rowBytes);
    auto* out = static_cast<BYTE*>(DrvAlloc(size > 0 ? size : 1));
    if (out) std::memset(out, 0, size);
    return out;
}

// Each output row ORs the source rows from c above it down to itself.
BYTE* SmearVertical(const BYTE* src, ULONG w, ULONG h, ULONG c) {
    ULONG rb = (w + 7) / 8;
    BYTE* out = NewBitmap(ULONGLONG(h) + c, rb);
    if (!out) return nullptr;
    for (ULONG y = 0; y < h; y++)
        for (ULONG k = 0; k <= c; k++) {
            BYTE* dst = out + SIZE_T(y + k) * rb;
            for (ULONG j = 0; j < rb; j++) dst[j] |= src[SIZE_T(y) * rb + j];
        }
    return out;
}

// Each output row ORs the source row shifted right by 0 to c pixels; bits
// past the output row's width are dropped.
BYTE* SmearHorizontal(const BYTE* src, ULONG w, ULONG h, ULONG c, ULONG outW) {
    ULONG rb = (w + 7) / 8, outRb = outW / 8;
    BYTE* out = NewBitmap(h, outRb);
    if (!out) return nullptr;
    for (ULONG y = 0; y < h; y++) {
        const BYTE* row = src + SIZE_T(y) * rb;
        BYTE* dst = out + SIZE_T(y) * outRb;
        for (ULONG j = 0; j < rb; j++) {
            if (!row[j]) continue;
            for (ULONG s = 0; s <= c; s++) {
                ULONGLONG bit = ULONGLONG(j) * 8 + s;
                ULONG d = ULONG(bit / 8), r = ULONG(bit % 8);
                if (d < outRb) dst[d] |= BYTE(row[j] >> r);
                if (r && d + 1 < outRb) dst[d + 1] |= BYTE(row[j] << (8 - r));
            }
        }
    }
    return out;
}

}  // namespace

ULONG GetBoldWidth(PDEV* dev, ULONG cyPixels) { return dev ? StrokeWidth(dev, cyPixels) : 0; }

BYTE* EmboldenGlyph(PDEV* dev, LONG lEscapement, const BYTE* pjBits, ULONG* pcx, ULONG* pcy,
                    LONG* plShift) {
    if (!dev || !pjBits || !pcx || !pcy || !plShift || SkipsGlyphBold()) return nullptr;
    ULONG w = *pcx, h = *pcy, c = StrokeWidth(dev, h);
    if (c == 0 || w == 0 || h == 0) return nullptr;
    if (lEscapement == 90 || lEscapement == 270) {
        if (ULONGLONG(h) + c > kMaxPixels) return nullptr;
        BYTE* out = SmearVertical(pjBits, w, h, c);
        if (!out) return nullptr;
        *pcx = h + c;
        *pcy = w;
        *plShift = lEscapement == 90 ? -LONG(c) : 0;
        return out;
    }
    ULONGLONG outW = (ULONGLONG(w) + c + 7) / 8 * 8;
    if (outW > kMaxPixels) return nullptr;
    BYTE* out = SmearHorizontal(pjBits, w, h, c, ULONG(outW));
    if (!out) return nullptr;
    *pcx = ULONG(outW);
    *plShift = lEscapement == 180 ? LONG(outW - w - c) : 0;
    return out;
}

int FreeBoldGlyph(PDEV*, BYTE* pjBits) {
    DrvFree(pjBits);
    return 0;
}
