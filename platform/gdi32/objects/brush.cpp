// BRUSHOBJ services: the driver's realisation of a pattern or hatch brush,
// made once through its DrvRealizeBrush and freed with the brush.
#include "gdi32/engine/alloc.h"
#include "gdi32/engine/objects.h"
#include "windows.h"

using winplat::engine::BrushKind;
using winplat::engine::BrushRecord;

ENGAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
    BrushRecord* b = winplat::engine::FindBrushRecord(pbo);
    if (!b || cj == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The new block is obtained before the old one is released, so when memory runs out the brush
    // keeps its earlier block and the realisation count stays as it was.
    void* p = winplat::engine::Alloc(cj);
    if (!p) return nullptr;
    if (b->rbrush) {
        winplat::engine::Free(b->rbrush);
        winplat::engine::CountRealization(-1);
    }
    b->rbrush = p;
    winplat::engine::CountRealization(1);
    return p;
}

ENGAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
    BrushRecord* b = winplat::engine::FindBrushRecord(pbo);
    if (!b) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A solid brush yields null without touching the last error, unlike the invalid parameter
    // cases around it.
    if (b->kind == BrushKind::Solid) return nullptr;
    if (b->realizeTried) return pbo->pvRbrush;
    if (!b->realize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Set before the driver is called, so a failed realisation is not attempted again: later calls
    // return early with whatever pbo->pvRbrush holds.
    b->realizeTried = true;
    ULONG iHatch = b->kind == BrushKind::Hatch ? b->iHatch : HS_DDI_MAX;
    if (!b->realize(pbo, b->target, b->pattern, nullptr, &b->xlo, iHatch)) {
        // The count drops only if the driver had allocated a block before it failed, matching the
        // increment in BRUSHOBJ_pvAllocRbrush.
        if (b->rbrush) winplat::engine::CountRealization(-1);
        winplat::engine::Free(b->rbrush);
        b->rbrush = nullptr;
        return nullptr;
    }
    pbo->pvRbrush = b->rbrush;
    return pbo->pvRbrush;
}
