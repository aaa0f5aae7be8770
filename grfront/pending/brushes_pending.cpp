// Stand-ins until the brushes are built: solid brushes only (a pattern
// brush cannot be realised) and every mix drawn as a transparent copy.
#include "brushes.h"

#include "pdev.h"

DL_BRUSH* RealizeBrushForBackEnd(PDEV* dev, SURFOBJ*, BRUSHOBJ* pbo, POINTL*) {
    if (!dev || !pbo || pbo->iSolidColor == 0xFFFFFFFF) return nullptr;
    dev->dvBrush.wKind = DLBR_SOLID;
    dev->dvBrush.xOrigin = 0;
    dev->dvBrush.yOrigin = 0;
    dev->dvBrush.crColorA = pbo->iSolidColor;
    dev->dvBrush.crColorB = 0xFFFFFF;
    return &dev->dvBrush;
}

void MixToRop2(PDEV*, MIX, DL_ATTR* attr) {
    attr->wRop2 = R2_COPYPEN;
    attr->wBkMode = TRANSPARENT;
    attr->crColorB = 0xFFFFFF;
}
