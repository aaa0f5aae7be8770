// The writer's brush and attribute records of a drawing call, and the
// axis-aligned rectangle test of closed paths.
#include <algorithm>

#include "brushes.h"
#include "pdev.h"

// The result is the device's single brush record, so it holds until the next call for the same
// device overwrites it. Null means there is no device, no brush object or no realised brush.
DL_BRUSH* RealizeBrushForBackEnd(PDEV* dev, SURFOBJ*, BRUSHOBJ* pbo, POINTL* pptlOrg) {
    if (!dev || !pbo) return nullptr;
    DL_BRUSH& b = dev->dvBrush;
    if (pbo->iSolidColor != 0xFFFFFFFF) {
        b.wKind = DLBR_SOLID;
        b.xOrigin = b.yOrigin = 0;
        b.crColorA = pbo->iSolidColor;
        b.crColorB = 0xFFFFFF;
        return &b;
    }
    const auto* rb = static_cast<const RBRUSH*>(BRUSHOBJ_pvGetRbrush(pbo));
    if (!rb) return nullptr;
    // A copy of the header, so the origin set below does not alter the brush the engine keeps;
    // pBits still points into the engine's memory.
    b = rb->hdr;
    b.xOrigin = b.yOrigin = 0;
    if (pptlOrg) {
        WORD x = static_cast<WORD>(pptlOrg->x), y = static_cast<WORD>(pptlOrg->y);
        // A negative origin has wrapped to 16 bits by now. As these sizes divide 65536, the
        // remainder stays right: -5 becomes 65531, and 65531 % 32 is 27.
        if (b.cxPattern == 16 || b.cxPattern == 32 || b.cxPattern == 64) {
            x = static_cast<WORD>(x % b.cxPattern);
            y = static_cast<WORD>(y % b.cxPattern);
        }
        b.xOrigin = x;
        b.yOrigin = y;
    }
    return &b;
}

// The foreground code in the low byte, the background code in the next,
// each read as its low 4 bits.
void MixToRop2(PDEV*, MIX mix, DL_ATTR* attr) {
    const SHORT f = static_cast<SHORT>(mix & 0x0F), b = static_cast<SHORT>(mix >> 8 & 0x0F);
    // A background code other than R2_NOP becomes the raster operation, and the foreground only
    // picks the background mode: 0x0D0D gives R2_COPYPEN and OPAQUE, 0x0B0D falls to the last
    // branch and gives R2_COPYPEN and TRANSPARENT.
    if (b != R2_NOP) {
        attr->wRop2 = b;
        attr->wBkMode = f == R2_COPYPEN ? OPAQUE : TRANSPARENT;
    } else if (f == R2_NOP) {
        attr->wRop2 = R2_NOP;
        attr->wBkMode = OPAQUE;
    } else {
        attr->wRop2 = R2_COPYPEN;
        attr->wBkMode = TRANSPARENT;
    }
    attr->crColorB = 0xFFFFFF;
}

// Takes four points, or five when the last repeats the first. On 0 the output is left untouched.
int GetAxisRect(const POINTL* P, LONG n, RECTL* out, int fEnable) {
    if (!fEnable || !P) return 0;
    if (n != 4 && !(n == 5 && P[4].x == P[0].x && P[4].y == P[0].y)) return 0;
    // The first edge may run either way, so both orders are tried. In both P[0] and P[2] are
    // opposite corners, which is why their minima and maxima give the whole rectangle.
    const bool vertical =
        P[0].x == P[1].x && P[2].x == P[3].x && P[0].y == P[3].y && P[1].y == P[2].y;
    const bool horizontal =
        P[0].x == P[3].x && P[1].x == P[2].x && P[0].y == P[1].y && P[2].y == P[3].y;
    if (!vertical && !horizontal) return 0;
    *out = {std::min(P[0].x, P[2].x), std::min(P[0].y, P[2].y), std::max(P[0].x, P[2].x),
            std::max(P[0].y, P[2].y)};
    return 1;
}
