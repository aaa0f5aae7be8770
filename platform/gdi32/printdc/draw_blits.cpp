// Block transfers onto a printer surface: the source wrapped as an engine
// bitmap with its palette, then DrvStretchBlt, DrvBitBlt or DrvCopyBits as
// the surface hooks them. A stretch the driver does not take is made by
// the engine into a bitmap of the device's format, then copied.
#include <algorithm>
#include <cstdlib>

#include "gdi32/engine/xlate.h"
#include "gdi32/printdc/draw_objects.h"
#include "gdi32/printdc/journal.h"

namespace winplat::gdi {
namespace {

// Turns one block transfer into driver or engine calls. DdiTransfer cuts the destination to the
// drawable region, hands the transfer to the journal if one is being kept, and otherwise wraps the
// source, builds the colour translation and makes the clip. Transfers of equal size go to
// CopyOnSurface; others go to the driver's stretch hook or through EngineStretch, which ends in
// CopyOnSurface too. The holders own the temporary engine objects and free them on every return
// path, so the source pixels need only last for the call.
struct SurfaceHolder {
    HBITMAP h = nullptr;
    SURFOBJ* so = nullptr;
    ~SurfaceHolder() {
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(reinterpret_cast<HSURF>(h));
    }
};

struct XlateHolder {
    HPALETTE palette = nullptr;
    XLATEOBJ* xlo = nullptr;
    ~XlateHolder() {
        // The translation was made from the palette, so it goes first.
        engine::DeleteTranslation(xlo);
        if (palette) EngDeletePalette(palette);
    }
};

// On failure the bitmap stays in the holder, whose destructor deletes it without unlocking.
bool Lock(SurfaceHolder* s) {
    s->so = s->h ? EngLockSurface(reinterpret_cast<HSURF>(s->h)) : nullptr;
    return s->so != nullptr;
}

// The source's pixels in place, as an engine bitmap.
bool WrapSource(const Surface& src, SurfaceHolder* out) {
    const raster::View& v = src.view;
    LONG stride = std::abs(v.delta);
    // The engine wants the lowest address. With a negative delta scan0 is the top row, at the
    // highest address: for 3 rows and a delta of -8, low is scan0 - 16. Leaving out BMF_TOPDOWN
    // then tells the engine that the rows run upwards.
    BYTE* low = v.delta < 0 ? v.scan0 + static_cast<ptrdiff_t>(v.delta) * (v.cy - 1) : v.scan0;
    out->h =
        EngCreateBitmap(SIZEL{v.cx, v.cy}, stride, v.format, v.delta < 0 ? 0 : BMF_TOPDOWN, low);
    return Lock(out);
}

// The source's colours to the device's. Between DCs a 1-bit source takes
// the DC's text colour for 0 and its background colour for 1.
bool Translation(const Target& t, const Surface& src, const COLORREF* srcBk, XlateHolder* out) {
    std::vector<ULONG> colors;
    ULONG mode = PAL_BGR, masks[3] = {0, 0, 0};
    // srcBk serves only as a sign that the source is a DC; its colour is not read here. The masks
    // drop the top byte of a COLORREF, which is not part of the colour.
    if (src.view.format == BMF_1BPP && srcBk) {
        colors = {t.dc->textColor & 0xFFFFFF, t.dc->bkColor & 0xFFFFFF};
        mode = PAL_INDEXED;
    } else if (src.view.format <= BMF_8BPP) {
        for (ULONG i = 0; i < src.colorCount; ++i) colors.push_back(ColorOfRgb(src.colors[i]));
        // A short colour table is filled up with zeros, so that every possible pixel value has an
        // entry: a 4-bit source with 10 colours gets 16. A longer table is cut.
        colors.resize(size_t(1) << raster::BitsPerPixel(src.view.format));
        mode = PAL_INDEXED;
    } else if (src.view.format == BMF_16BPP) {
        mode = PAL_BITFIELDS;
        // Five bits each for red, green and blue, with the top bit unused. Deeper formats keep
        // PAL_BGR and need no masks or table.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    }
    out->palette = EngCreatePalette(mode, static_cast<ULONG>(colors.size()), colors.data(),
                                    masks[0], masks[1], masks[2]);
    if (!out->palette) return false;
    out->xlo = engine::CreateTranslation(out->palette, t.dc->printer->devInfo.hpalDefault);
    return out->xlo != nullptr;
}

// A mirrored rectangle has its edges swapped: left 10 and right 4 become 4 and 10.
RECTL Ordered(const RECTL& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

bool CopyOnSurface(Target& t, SURFOBJ* src, CLIPOBJ* co, XLATEOBJ* xlo, RECTL* dst, POINTL* at,
                   BYTE rop3) {
    // DrvCopyBits takes no raster operation, so it serves only for a plain copy (0xCC), and only
    // when DrvBitBlt is not hooked. Its failure is final; the engine does not try again.
    if (rop3 == 0xCC && !(DdiHooks(t) & HOOK_BITBLT) && (DdiHooks(t) & HOOK_COPYBITS)) {
        RecordDdiCall("DrvCopyBits", "clip=%s bounds=%d,%d,%d,%d", ClipName(co), dst->left,
                      dst->top, dst->right, dst->bottom);
        SetLastError(ERROR_SUCCESS);
        if (CallHook(DrvHook<PFN_DrvCopyBits>(t, INDEX_DrvCopyBits), DdiSurface(t), src, co, xlo,
                     dst, at))
            return true;
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    BrushHolder brush;
    POINTL org = BrushOrigin(*t.dc);
    // The DC's brush is made only for an operation that reads a pattern; otherwise the brush stays
    // null.
    if (raster::Rop3UsesPattern(rop3) && !MakeBrush(t, Paint{BrushOf(t), 0}, &brush)) return false;
    // The same operation goes in both bytes, so 0xCC becomes 0xCCCC: no mask is given, and
    // foreground and background are treated alike.
    return BitBltOnSurface(t, src, co, xlo, dst, at, brush.bo, &org, ROP4(rop3) | ROP4(rop3) << 8);
}

// The engine's stretch: into a bitmap of the device's format the size of
// the destination, mirrored as the rectangles ask.
bool EngineStretch(Target& t, SURFOBJ* src, CLIPOBJ* co, XLATEOBJ* xlo, const RECTL& dst,
                   const RECTL& srcRect, BYTE rop3) {
    RECTL box = Ordered(dst);
    SurfaceHolder tmp;
    tmp.h = EngCreateBitmap(SIZEL{box.right - box.left, box.bottom - box.top}, 0,
                            DdiSurface(t)->iBitmapFormat, BMF_TOPDOWN, nullptr);
    if (!Lock(&tmp)) return false;
    // The destination relative to the box, with its direction kept. For left 100 and right 50 the
    // box starts at 50, so into runs from 50 to 0 and the engine mirrors the picture.
    RECTL into{dst.left - box.left, dst.top - box.top, dst.right - box.left, dst.bottom - box.top};
    RECTL from = srcRect;
    // Colours are translated in this step, which is why the copy below passes no translation; a
    // second one would change them again. The clip and the raster operation wait for that copy,
    // since the temporary bitmap holds nothing to combine with.
    if (!EngStretchBlt(tmp.so, src, nullptr, nullptr, xlo, nullptr, nullptr, &into, &from, nullptr,
                       COLORONCOLOR))
        return false;
    POINTL zero{0, 0};
    return CopyOnSurface(t, tmp.so, co, nullptr, &box, &zero, rop3);
}

}  // namespace

bool DdiTransfer(Target& t, const RECTL& dst, const Surface& src, const RECTL& srcRect, BYTE rop3,
                 const COLORREF* srcBk) {
    geometry::Region r = geometry::Region(Ordered(dst)).Intersect(t.drawable);
    // Nothing visible is a success, even for a source that would be refused below.
    if (r.Empty()) return true;
    if (!src.view.scan0) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a device surface is no source
        return false;
    }
    if (Journaling(t)) return JournalTransfer(t, dst, src, srcRect, rop3, srcBk);
    SurfaceHolder source;
    XlateHolder colors;
    ClipHolder clip;
    if (!WrapSource(src, &source) || !Translation(t, src, srcBk, &colors) ||
        !MakeClip(t, r, false, &clip))
        return false;
    // The extents keep their sign, so a destination of width -50 from a source of width 50 counts
    // as a stretch and is mirrored.
    bool stretch = dst.right - dst.left != srcRect.right - srcRect.left ||
                   dst.bottom - dst.top != srcRect.bottom - srcRect.top;
    if (!stretch) {
        RECTL d = dst;
        POINTL at{srcRect.left, srcRect.top};
        return CopyOnSurface(t, source.so, clip.co, colors.xlo, &d, &at, rop3);
    }
    // This form of the hook has no raster operation either, so anything but a plain copy takes the
    // engine's route even when the hook exists.
    if (rop3 == 0xCC && (DdiHooks(t) & HOOK_STRETCHBLT)) {
        // The hook takes pointers to rectangles it could change, so it gets copies.
        RECTL d = dst, s = srcRect;
        POINTL htOrg{0, 0};
        RecordDdiCall("DrvStretchBlt", "clip=%s dst=%d,%d,%d,%d src=%d,%d,%d,%d", ClipName(clip.co),
                      d.left, d.top, d.right, d.bottom, s.left, s.top, s.right, s.bottom);
        SetLastError(ERROR_SUCCESS);
        if (CallHook(DrvHook<PFN_DrvStretchBlt>(t, INDEX_DrvStretchBlt), DdiSurface(t), source.so,
                     nullptr, clip.co, colors.xlo, nullptr, &htOrg, &d, &s, nullptr, COLORONCOLOR))
            return true;
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    return EngineStretch(t, source.so, clip.co, colors.xlo, dst, srcRect, rop3);
}

}  // namespace winplat::gdi
