// Transforms of the colour engine and the device's three of them.
#include "icc.h"
#include "pdev.h"

// Builds, applies and frees colour transforms, and fills a device's dvXform slots with them. A
// transform owns the two tables loaded from its profiles, while pTable is the one colours are
// looked up in. A nonzero dwBusy makes both translation and deletion refuse.
// CreateDeviceTransforms first deletes the old set, then makes a transform for each empty slot
// whose class has a mode and both profiles.
ICCXFORM* CreateIccTransform(LPCWSTR srcProfile, LPCWSTR dstProfile, int refuse) {
    if (refuse) return nullptr;
    auto* xform = static_cast<ICCXFORM*>(IccAlloc(sizeof(ICCXFORM)));
    if (!xform) return nullptr;
    xform->pSource = LoadIccTable(srcProfile);
    // The checks below read pDest even when this load is skipped, so the record must start zeroed.
    if (xform->pSource) xform->pDest = LoadIccTable(dstProfile);
    // A destination without a grid would turn every colour black.
    if (xform->pDest && !xform->pDest->bGrid) {
        SetLastError(ERROR_INVALID_DATA);
        FreeIccTable(xform->pDest);
        xform->pDest = nullptr;
    }
    if (!xform->pDest) {
        FreeIccTable(xform->pSource);
        IccFree(xform);
        return nullptr;
    }
    // CombineIccTables returns the destination itself: pTable is an alias and must not be freed.
    xform->pTable = CombineIccTables(xform->pSource, xform->pDest);
    return xform;
}

int DeleteIccTransform(ICCXFORM* xform) {
    if (!xform || xform->dwBusy) return -1;
    FreeIccTable(xform->pSource);
    FreeIccTable(xform->pDest);
    IccFree(xform);
    return 0;
}

int TranslateIccColor(ICCXFORM* xform, COLORREF color, COLORREF* out, PVOID) {
    if (!xform || !out || xform->dwBusy) return 0;
    const BYTE in[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    BYTE rgb[3];
    InterpolateIcc(xform->pTable, in, rgb);
    *out = RGB(rgb[0], rgb[1], rgb[2]);
    return 1;
}

namespace {

DWORD ClassMode(const PDEV* dev, int cls) {
    const DWORD modes[DV_CLASSES] = {dev->dvDevmode.pd.pdColorMatchText,
                                     dev->dvDevmode.pd.pdColorMatchGraphic,
                                     dev->dvDevmode.pd.pdColorMatchImage};
    return modes[cls];
}

}  // namespace

void CreateDeviceTransforms(PDEV* dev) {
    if (!dev->dvDriverMatching) return;
    DeleteDeviceTransforms(dev);
    for (int cls = 0; cls < DV_CLASSES; cls++) {
        // A slot still filled here holds a busy transform that could not be deleted; overwriting
        // it would lose it.
        if (!dev->dvXform[cls] && ClassMode(dev, cls) && dev->dvSrcProfile &&
            dev->dvDstProfile[cls])
            dev->dvXform[cls] = CreateIccTransform(dev->dvSrcProfile, dev->dvDstProfile[cls], 0);
    }
}

void DeleteDeviceTransforms(PDEV* dev) {
    if (!dev->dvDriverMatching) return;
    for (ICCXFORM*& xform : dev->dvXform) {
        if (xform && DeleteIccTransform(xform) == 0) xform = nullptr;
    }
}
