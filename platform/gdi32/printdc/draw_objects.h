// The engine objects one drawing call on a printer surface hands the
// driver, each freed when the call ends.
#pragma once

#include "gdi32/engine/objects.h"
#include "gdi32/objects/path.h"
#include "gdi32/printdc/draw_ddi.h"
#include "gdi32/printdc/printdc.h"

namespace winplat::gdi {

struct ClipHolder {
    CLIPOBJ* co = nullptr;
    ~ClipHolder() { engine::DeleteClip(co); }
};
struct BrushHolder {
    BRUSHOBJ* bo = nullptr;
    ~BrushHolder() { engine::DeleteBrush(bo); }
};
struct PathHolder {
    PATHOBJ* po = nullptr;
    ~PathHolder() { objects::DeletePath(po); }
};

// The region as a clip: DC_RECT for one rectangle, DC_COMPLEX for more;
// DC_TRIVIAL when trivial and it is the whole surface.
bool MakeClip(const Target& t, const geometry::Region& region, bool trivial, ClipHolder* out);
// The paint as a brush the driver can realise through DrvRealizeBrush.
bool MakeBrush(Target& t, const Paint& paint, BrushHolder* out);
// The path in records the driver enumerates.
bool MakePath(const geometry::Path& path, PathHolder* out);
POINTL BrushOrigin(const Dc& dc);

// The hook of the DC's driver, or nullptr.
template <typename F>
F DrvHook(const Target& t, ULONG index) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(t.dc->printer->driver->Hook(index)));
}
SURFOBJ* DdiSurface(const Target& t);
// TRUE, FALSE or DDI_ERROR as a result; a failure without an error gets
// ERROR_GEN_FAILURE.
DdiResult ResultOf(BOOL answer);
const char* ClipName(const CLIPOBJ* co);

// DrvBitBlt when hooked, else EngBitBlt; false with the last error set.
bool BitBltOnSurface(Target& t, SURFOBJ* src, CLIPOBJ* co, XLATEOBJ* xlo, RECTL* dst,
                     POINTL* srcOrg, BRUSHOBJ* bo, POINTL* brushOrg, ROP4 rop4);

}  // namespace winplat::gdi
