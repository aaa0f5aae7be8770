// CLIPOBJ services over the engine's clip records. A DC_COMPLEX clip
// enumerates its rectangles; DC_RECT and DC_TRIVIAL clips their bounds.
#include <algorithm>

#include "gdi32/engine/alloc.h"
#include "gdi32/engine/objects.h"
#include "gdi32/objects/path.h"

using winplat::engine::ClipRecord;

namespace {

ClipRecord* Record(CLIPOBJ* pco) { return const_cast<ClipRecord*>(winplat::engine::FindClip(pco)); }

// Rows top to bottom (CD_RIGHTDOWN, CD_LEFTDOWN, CD_ANY) or bottom to top,
// each row left to right or right to left.
bool Before(ULONG direction, const RECTL& a, const RECTL& b) {
    bool up = direction == CD_RIGHTUP || direction == CD_LEFTUP;
    bool left = direction == CD_LEFTDOWN || direction == CD_LEFTUP;
    if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
    return left ? a.left > b.left : a.left < b.left;
}

}  // namespace

ENGAPI CLIPOBJ* WINAPI EngCreateClip(VOID) {
    if (winplat::engine::CallFails("EngCreateClip")) return nullptr;
    return winplat::engine::CreateClip(nullptr, 0, true);
}

ENGAPI VOID WINAPI EngDeleteClip(CLIPOBJ* pco) { winplat::engine::DeleteClip(pco); }

// The count of rectangles, or 0xFFFFFFFF when there are more than cLimit
// (cLimit 0: no limit). bAll is immaterial: no clip here is bigger than
// the drawing.
ENGAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection,
                                       ULONG cLimit) {
    ClipRecord* r = Record(pco);
    if (!r || iType != CT_RECTANGLES || iDirection > CD_ANY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0xFFFFFFFF;
    }
    r->enumNext = 0;
    r->enumDirection = iDirection;
    ULONG count = 1;
    if (pco->iDComplexity == DC_COMPLEX) {
        std::sort(r->rects, r->rects + r->count, [iDirection](const RECTL& a, const RECTL& b) {
            return Before(iDirection, a, b);
        });
        count = r->count;
    }
    return cLimit && count > cLimit ? 0xFFFFFFFF : count;
}

// Fills the caller's ENUMRECTS with as many rectangles as cj bytes hold;
// FALSE with the last batch.
ENGAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
    auto* e = reinterpret_cast<ENUMRECTS*>(pul);
    ClipRecord* r = Record(pco);
    if (!r || !e || cj < sizeof(ULONG)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool complex = pco->iDComplexity == DC_COMPLEX;
    const RECTL* rects = complex ? r->rects : &pco->rclBounds;
    const ULONG total = complex ? r->count : 1;
    const ULONG room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
    e->c = 0;
    while (e->c < room && r->enumNext < total) e->arcl[e->c++] = rects[r->enumNext++];
    if (r->enumNext < total) return TRUE;
    if (r->emptyLastBatch && e->c > 0) return TRUE;  // an empty batch follows
    return FALSE;
}

// A copy of the path the test control gave, else a new path of one closed
// figure per rectangle, its corners on whole
// device coordinates, rectangles in CD_RIGHTDOWN order; the caller deletes
// it with EngDeletePath. NULL for an empty clip or without memory.
ENGAPI PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
    ClipRecord* r = Record(pco);
    if (!r) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (r->pathModel) {
        PATHOBJ* ppo = winplat::objects::CopyPath(r->pathModel);
        if (ppo) winplat::objects::MarkClipPath(ppo);
        return ppo;
    }
    const bool complex = pco->iDComplexity == DC_COMPLEX;
    if (complex)
        std::sort(r->rects, r->rects + r->count,
                  [](const RECTL& a, const RECTL& b) { return Before(CD_RIGHTDOWN, a, b); });
    const RECTL* rects = complex ? r->rects : &pco->rclBounds;
    const ULONG total = complex ? r->count : 1;
    try {
        winplat::geometry::Path path;
        for (ULONG i = 0; i < total; ++i) {
            const RECTL& c = rects[i];
            if (c.left >= c.right || c.top >= c.bottom) continue;
            using winplat::geometry::FixOf;
            path.MoveTo({FixOf(c.left), FixOf(c.top)});
            POINTFIX corners[] = {{FixOf(c.right), FixOf(c.top)},
                                  {FixOf(c.right), FixOf(c.bottom)},
                                  {FixOf(c.left), FixOf(c.bottom)}};
            path.LineTo(corners, 3);
            path.CloseFigure();
        }
        if (path.Empty()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        PATHOBJ* ppo = winplat::objects::CreatePath(std::move(path), 0, true, false);
        winplat::objects::MarkClipPath(ppo);
        return ppo;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}
