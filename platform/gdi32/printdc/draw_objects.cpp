// Clips, brushes and paths of drawing calls on a printer surface, and the
// region paint every fallback ends in.
#include "gdi32/printdc/draw_objects.h"

#include <algorithm>
#include <vector>

#include "gdi32/engine/palette.h"
#include "gdi32/engine/surface.h"
#include "gdi32/printdc/journal.h"

namespace winplat::gdi {

// Supplies what the drawing calls share: the surface, its hooks and colours, and the clip, brush
// and path objects given to a hook. Colours go through DeviceValue, so brushes carry the device's
// pixel values and not COLORREFs. Region paints run from DdiPaint through MakeClip and MakeBrush
// to BitBltOnSurface, which block transfers use as well. A surface set in the Target takes the
// place of the printer's own throughout, and brushes made for it get no driver realizer.
SURFOBJ* DdiSurface(const Target& t) { return t.pso ? t.pso : t.dc->printer->pso; }

FLONG DdiCaps(const Target& t) { return t.dc->printer->devInfo.flGraphicsCaps; }

FLONG DdiHooks(const Target& t) {
    // Without a surface, or when the engine does not know it, no hook counts as set.
    engine::SurfaceInfo info{};
    const SURFOBJ* pso = DdiSurface(t);
    return pso && engine::GetSurfaceInfo(pso->hsurf, &info) ? info.hooks : 0;
}

ULONG DeviceValue(const Target& t, COLORREF color) {
    const engine::Palette* p = engine::FindPalette(t.dc->printer->devInfo.hpalDefault);
    // The printer's default palette decides the value; the Target's surface is asked only when
    // that palette cannot be found. The mask removes the flag byte of a COLORREF.
    return p ? engine::PaletteValue(*p, color & 0xFFFFFF) : ValueOf(t.surface, color);
}

MIX MixOf(const Dc& dc) {
    MIX fore = static_cast<MIX>(dc.rop2);
    // With R2_COPYPEN (0x0D) an opaque DC gives 0x0D0D. A transparent one gives 0x0B0D, as R2_NOP
    // is 0x0B, which leaves the background pixels alone.
    return fore | (dc.bkMode == TRANSPARENT ? MIX(R2_NOP) : fore) << 8;
}

POINTL BrushOrigin(const Dc& dc) { return ToSurface(dc, dc.brushOrg.x, dc.brushOrg.y); }

DdiResult ResultOf(BOOL answer) {
    // DDI_ERROR is not zero, so it must be tested before the answer is read as true or false, or a
    // failure would pass for a finished drawing.
    if (answer == static_cast<BOOL>(DDI_ERROR)) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
        return DdiResult::Failed;
    }
    return answer ? DdiResult::Done : DdiResult::Engine;
}

const char* ClipName(const CLIPOBJ* co) {
    // No clip object at all is named like a trivial one.
    switch (co ? co->iDComplexity : DC_TRIVIAL) {
    case DC_RECT: return "rect";
    case DC_COMPLEX: return "complex";
    default: return "trivial";
    }
}

bool MakeClip(const Target& t, const geometry::Region& region, bool trivial, ClipHolder* out) {
    const RECTL whole{0, 0, t.surface.view.cx, t.surface.view.cy};
    // Both conditions are needed: a caller that passes false gets a rectangle even when the region
    // covers the whole surface.
    bool all = trivial && region == geometry::Region(whole);
    std::vector<RECTL> rects = region.Rects();
    out->co = engine::CreateClip(rects.data(), static_cast<ULONG>(rects.size()), all);
    // A hook may read the bounds of a trivial clip too, so they are set to the whole surface.
    if (out->co && all) out->co->rclBounds = whole;
    return out->co != nullptr;
}

namespace {

// A pattern brush for the driver: an indexed tile in its own format with
// the device values of its colours (a monochrome one's are the text and
// background colours), a tile of direct colours as 24-bit device values.
BRUSHOBJ* PatternBrush(const Target& t, const BrushPattern& p) {
    if (p.format <= BMF_8BPP) {
        std::vector<ULONG> table;
        if (p.monochrome)
            table = {DeviceValue(t, t.dc->textColor), DeviceValue(t, t.dc->bkColor)};
        else
            for (const RGBQUAD& c : p.colors) table.push_back(DeviceValue(t, ColorOfRgb(c)));
        size_t entries = size_t(1) << raster::BitsPerPixel(p.format);
        // The table must cover every value a pixel can hold: an 8-bit tile with 16 colours is
        // filled up to 256 entries with the device's black. A longer table is kept whole.
        table.resize(std::max(table.size(), entries), DeviceValue(t, 0));
        return engine::CreateBitmapPatternBrush({p.format, p.cx, p.cy, true, p.rows.data(),
                                                 table.data(), static_cast<ULONG>(table.size())});
    }
    std::vector<COLORREF> colors = PatternColors(p, *t.dc);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and get a stride of 16.
    size_t stride = (size_t(p.cx) * 3 + 3) / 4 * 4;
    std::vector<BYTE> rows(stride * size_t(p.cy));
    for (LONG y = 0; y < p.cy; ++y)
        for (LONG x = 0; x < p.cx; ++x) {
            ULONG v = DeviceValue(t, colors[size_t(y) * size_t(p.cx) + size_t(x)]);
            BYTE* px = &rows[size_t(y) * stride + size_t(x) * 3];
            // The value's lowest byte goes first, so 0x112233 is stored as 33 22 11.
            px[0] = BYTE(v), px[1] = BYTE(v >> 8), px[2] = BYTE(v >> 16);
        }
    return engine::CreateBitmapPatternBrush({BMF_24BPP, p.cx, p.cy, true, rows.data(), nullptr, 0});
}

}  // namespace

// A hatch keeps its gaps in the background colour; the engine paints a
// transparent one's lines alone (PaintBrush).
bool MakeBrush(Target& t, const Paint& paint, BrushHolder* out) {
    // A pattern is used ahead of the hatch style, and any other brush becomes a solid one. With no
    // brush the paint's own colour is used, which is how the stroke hooks pass the pen's colour.
    const Brush* b = paint.brush;
    if (b && b->pattern)
        out->bo = PatternBrush(t, *b->pattern);
    else if (b && b->log.lbStyle == BS_HATCHED)
        out->bo =
            engine::CreateHatchBrush(static_cast<ULONG>(b->log.lbHatch),
                                     DeviceValue(t, BrushColor(*b)), DeviceValue(t, t.dc->bkColor));
    else
        out->bo = engine::CreateSolidBrush(DeviceValue(t, b ? BrushColor(*b) : paint.color));
    if (!out->bo) return false;
    // A driver without this hook is no failure; the brush is then left without a realizer.
    auto realize = DrvHook<PFN_DrvRealizeBrush>(t, INDEX_DrvRealizeBrush);
    // A page played by the engine alone has no driver to realise brushes.
    return !realize || t.pso || engine::SetBrushRealizer(out->bo, realize, DdiSurface(t));
}

bool MakePath(const geometry::Path& path, PathHolder* out) {
    out->po = objects::CreatePath(path, 0, true, false);
    return out->po != nullptr;
}

bool BitBltOnSurface(Target& t, SURFOBJ* src, CLIPOBJ* co, XLATEOBJ* xlo, RECTL* dst,
                     POINTL* srcOrg, BRUSHOBJ* bo, POINTL* brushOrg, ROP4 rop4) {
    SURFOBJ* pso = DdiSurface(t);
    // Cleared here so that the test after the hook sees only an error from this call.
    SetLastError(ERROR_SUCCESS);
    if (DdiHooks(t) & HOOK_BITBLT) {
        RecordDdiCall("DrvBitBlt", "rop4=%04X clip=%s src=%s bounds=%d,%d,%d,%d", rop4,
                      ClipName(co),
                      src ? (src->iBitmapFormat == BMF_1BPP ? "1bpp" : "bitmap") : "none",
                      dst->left, dst->top, dst->right, dst->bottom);
        auto f = DrvHook<PFN_DrvBitBlt>(t, INDEX_DrvBitBlt);
        // Once the surface hooks the call, the driver's failure is final and EngBitBlt is not
        // tried. A hook flag without a function fails in the same way.
        if (f && CallHook(f, pso, src, nullptr, co, xlo, dst, srcOrg, nullptr, bo, brushOrg, rop4))
            return true;
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    if (pso->iType != STYPE_BITMAP) {
        SetLastError(ERROR_NOT_SUPPORTED);  // nothing the engine can draw on
        return false;
    }
    return EngBitBlt(pso, src, nullptr, co, xlo, dst, srcOrg, nullptr, bo, brushOrg, rop4);
}

bool DdiPaint(Target& t, const geometry::Region& region, const Paint& paint, BYTE rop3) {
    geometry::Region r = region.Intersect(t.drawable);
    if (r.Empty()) return true;
    // The journal gets the region already cut to the drawable area, and no engine objects are made
    // for it.
    if (Journaling(t)) return JournalPaint(t, r, paint, rop3);
    ClipHolder clip;
    BrushHolder brush;
    if (!MakeClip(t, r, false, &clip) || !MakeBrush(t, paint, &brush)) return false;
    // The bounds are one rectangle around the region; the clip keeps the paint off any gaps. For
    // an L-shaped region the bounds include the empty corner, and the clip leaves it out.
    RECTL bounds = r.Bounds();
    POINTL org = BrushOrigin(*t.dc);
    return BitBltOnSurface(t, nullptr, clip.co, nullptr, &bounds, nullptr, brush.bo, &org,
                           ROP4(rop3) | ROP4(rop3) << 8);
}

}  // namespace winplat::gdi
