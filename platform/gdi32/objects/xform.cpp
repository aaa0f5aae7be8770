// XFORMOBJ services. Results are rounded to the nearest whole unit (of a
// pixel, or of 1/16 pixel for XF_LTOFX), halves away from zero.
#include "gdi32/objects/xform.h"

#include <cmath>
#include <limits>
#include <new>

#include "gdi32/objects/live.h"

namespace winplat::objects {

XFORMOBJ* CreateXform(double m11, double m12, double m21, double m22, double dx, double dy) {
    auto* r = new (std::nothrow) XformRecord{{}, m11, m12, m21, m22, dx, dy};
    try {
        if (r) {
            Live<XformRecord>().Add(r);
            return &r->xo;
        }
    } catch (const std::bad_alloc&) {
        delete r;
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

XformRecord* FindXform(XFORMOBJ* pxo) {
    return pxo ? Live<XformRecord>().Find(reinterpret_cast<XformRecord*>(pxo)) : nullptr;
}

void DeleteXform(XFORMOBJ* pxo) {
    auto* r = reinterpret_cast<XformRecord*>(pxo);
    if (pxo && Live<XformRecord>().Remove(r)) delete r;
}

size_t LiveXforms() { return Live<XformRecord>().Count(); }

}  // namespace winplat::objects

namespace {

using winplat::objects::XformRecord;

bool Fits(double v) {
    return std::isfinite(v) && v >= std::numeric_limits<LONG>::min() &&
           v <= std::numeric_limits<LONG>::max();
}

// Applies m (or its inverse) to one point, scaling the result by scale.
bool Apply(const XformRecord& m, bool inverse, double x, double y, double scale, LONG out[2]) {
    double rx, ry;
    if (!inverse) {
        rx = x * m.m11 + y * m.m21 + m.dx;
        ry = x * m.m12 + y * m.m22 + m.dy;
    } else {
        double det = m.m11 * m.m22 - m.m12 * m.m21;
        if (det == 0) return false;
        double u = x - m.dx, v = y - m.dy;
        rx = (u * m.m22 - v * m.m21) / det;
        ry = (v * m.m11 - u * m.m12) / det;
    }
    rx = std::round(rx * scale);
    ry = std::round(ry * scale);
    if (!Fits(rx) || !Fits(ry)) return false;
    out[0] = static_cast<LONG>(rx);
    out[1] = static_cast<LONG>(ry);
    return true;
}

}  // namespace

ENGAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
    XformRecord* m = winplat::objects::FindXform(pxo);
    if (!m) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return DDI_ERROR;
    }
    if (pxform)
        *pxform = {FLOATL(m->m11), FLOATL(m->m12), FLOATL(m->m21),
                   FLOATL(m->m22), FLOATL(m->dx),  FLOATL(m->dy)};
    if (m->m12 != 0 || m->m21 != 0) return GX_GENERAL;
    if (m->m11 != 1 || m->m22 != 1) return GX_SCALE;
    return m->dx != 0 || m->dy != 0 ? GX_OFFSET : GX_IDENTITY;
}

// XF_LTOL and XF_INV_LTOL take and give POINTL; XF_LTOFX gives POINTFIX
// (1/16 pixel) and XF_INV_FXTOL takes it. FALSE for another mode, a
// transform without inverse or a result beyond a LONG.
ENGAPI BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                        PVOID pvOut) {
    XformRecord* m = winplat::objects::FindXform(pxo);
    if (!m || !pvIn || !pvOut || iMode > XF_INV_FXTOL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* in = static_cast<const LONG*>(pvIn);
    auto* out = static_cast<LONG*>(pvOut);
    const bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
    const double inScale = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
    const double outScale = iMode == XF_LTOFX ? 16.0 : 1.0;
    for (ULONG i = 0; i < cPoints; ++i) {
        LONG result[2];
        if (!Apply(*m, inverse, in[2 * i] * inScale, in[2 * i + 1] * inScale, outScale, result)) {
            SetLastError(ERROR_ARITHMETIC_OVERFLOW);
            return FALSE;
        }
        out[2 * i] = result[0];
        out[2 * i + 1] = result[1];
    }
    return TRUE;
}
