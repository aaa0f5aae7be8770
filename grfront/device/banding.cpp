// Banding: the page drawn strip by strip into the banding bitmap, each strip
// that is not all white sent as one image, the page ended after the last.
#include "imageanalysis.h"
#include "hooks.h"
#include "pdev.h"

namespace {

constexpr ULONG kWhite = 0xFFFFFF;

// The banding bitmap, locked for the caller; NULL with the last error.
SURFOBJ* LockBand(const PDEV* dev) {
    if (!dev->dvBandBitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return EngLockSurface(dev->dvBandBitmap);
}

BOOL EraseBand(SURFOBJ* band) {
    RECTL all = {0, 0, band->sizlBitmap.cx, band->sizlBitmap.cy};
    return EngEraseSurface(band, &all, kWhite);
}

LONG BandWidth(const PDEV* dev) {
    return dev->dvBand == dev->dvBandCount ? static_cast<LONG>(dev->dvLastBandWidth)
                                           : dev->dvBandSize;
}

BYTE* Pixel(const SURFOBJ* band, LONG x, LONG y) {
    return static_cast<BYTE*>(band->pvScan0) + static_cast<ptrdiff_t>(y) * band->lDelta + 3 * x;
}

// From the first pixel that is not white on, blue-green-red becomes
// red-green-blue; the white pixels before it read the same either way.
// FALSE when the band is all white.
bool SwapBandPixels(SURFOBJ* band, LONG width) {
    bool found = false;
    for (LONG y = 0; y < band->sizlBitmap.cy; y++)
        for (LONG x = 0; x < width; x++) {
            BYTE* p = Pixel(band, x, y);
            found = found || p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF;
            if (!found) continue;
            BYTE b = p[0];
            p[0] = p[2];
            p[2] = b;
        }
    return found;
}

}  // namespace

BOOL DrvStartBanding(DRVMODULES*, SURFOBJ* pso, POINTL* pptl) {
    PDEV* dev = SurfaceDevice(pso);
    if (!dev || !pptl) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SURFOBJ* band = LockBand(dev);
    if (!band) return FALSE;
    const LONG width = dev->dvPrintWidthPx, size = dev->dvBandSize;
    dev->dvBandCount = static_cast<DWORD>((width + size - 1) / size);
    dev->dvLastBandWidth = static_cast<DWORD>(width % size ? width % size : size);
    dev->dvBand = 1;
    *pptl = {0, 0};
    BOOL ok = EraseBand(band);
    EngUnlockSurface(band);
    return ok;
}

BOOL DrvNextBand(DRVMODULES* m, SURFOBJ* pso, POINTL* pptl) {
    PDEV* dev = SurfaceDevice(pso);
    if (!dev || !pptl) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SURFOBJ* band = LockBand(dev);
    if (!band) return FALSE;
    const LONG width = BandWidth(dev), left = static_cast<LONG>(dev->dvBand - 1) * dev->dvBandSize;
    if (SwapBandPixels(band, width)) {
        RECTL target = {left, 0, left + width, dev->dvPrintLengthPx};
        RECTL source = {0, 0, width, dev->dvPrintLengthPx};
        DL_ATTR attr = {R2_COPYPEN, OPAQUE, kWhite, kWhite, 0};
        if (SendImage(m, dev, pso, band, nullptr, &target, &source, nullptr, nullptr, &attr,
                      SRCCOPY) != SENDIMAGE_SENT) {
            EngUnlockSurface(band);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    }
    if (++dev->dvBand > dev->dvBandCount) {
        EngUnlockSurface(band);
        *pptl = {-1, -1};
        return DrvSendPage(m, pso);
    }
    *pptl = {static_cast<LONG>(dev->dvBand - 1) * dev->dvBandSize, 0};
    BOOL ok = EraseBand(band);
    EngUnlockSurface(band);
    return ok;
}
