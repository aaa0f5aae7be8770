// Text on a printer DC. The font of a logical font is the driver's device
// font of that exact face when the surface hooks text, else the TrueType
// face of that family, else the engine's own face. DrvTextOut draws the
// string when hooked; otherwise the glyphs are put into a 1-bpp bitmap and
// blitted with the text colour as the brush where their bits are set.
#include <cmath>
#include <memory>

#include "gdi32/engine/xlate.h"
#include "gdi32/objects/font.h"
#include "gdi32/objects/font_catalogue.h"
#include "gdi32/objects/string.h"
#include "gdi32/printdc/draw_objects.h"
#include "gdi32/printdc/draw_text.h"
#include "gdi32/printdc/journal.h"

namespace winplat::gdi {
namespace {

// Lays out, draws and measures text on a printer DC. DdiTextRun realises the DC's font, sums the
// advances, turns the alignment into a baseline start, paints backgrounds and passes rounded glyph
// positions to DdiTextOut. That function records the run in the journal, calls the driver, or lets
// BlitGlyphs draw it. Extent and metrics use the same RealizeFont and LayoutOf as drawing. A font
// has to be realised before its advances or layout are asked for, since both look up its record.
struct StringHolder {
    STROBJ* so = nullptr;
    ~StringHolder() { objects::DeleteString(so); }
};

// The face's units to device pixels: lfHeight < 0 the em height, > 0 the
// cell height, 0 twelve points.
double ScaleOf(const LOGFONTW& lf, const IFIMETRICS& ifi, LONG dpi) {
    double cell = ifi.fwdWinAscender + ifi.fwdWinDescender;
    // Height -50 on a 2048-unit em gives 50 / 2048, about 0.0244 pixels per unit. A face that
    // reports no em size is divided by 1 instead of by zero.
    if (lf.lfHeight < 0) return -lf.lfHeight / double(ifi.fwdUnitsPerEm ? ifi.fwdUnitsPerEm : 1);
    // Zero height at 600 dpi becomes 12 * 600 / 72 = 100 pixels, then fitted to ascender plus
    // descender as a positive height is.
    double h = lf.lfHeight ? lf.lfHeight : 12.0 * dpi / 72;
    return h / (cell > 0 ? cell : 1);
}

objects::FontParams ParamsOf(const Target& t, const LOGFONTW& lf, const IFIMETRICS& ifi) {
    objects::FontParams p;
    LONG dpi = static_cast<LONG>(t.dc->printer->gdiInfo.ulLogPixelsY);
    // A device reporting zero vertical resolution is scaled as if at 300 dpi, which matters when
    // lfHeight is 0 and the size comes from the dpi.
    double s = ScaleOf(lf, ifi, dpi ? dpi : 300);
    double a = lf.lfEscapement / 10.0 * 3.14159265358979323846 / 180.0;
    // Escapement is counter-clockwise in tenths of a degree while device y grows downwards, hence
    // the minus: 900 gives {0, -s, s, 0}, a baseline running up the page. LayoutOf reads scale and
    // directions back out of this matrix, so the two must change together.
    p.transform = {s * std::cos(a), -s * std::sin(a), s * std::sin(a), s * std::cos(a)};
    p.resolution = {LONG(t.dc->printer->gdiInfo.ulLogPixelsX), dpi};
    return p;
}

// The device font hooks as the font objects call them: the driver's own,
// of the device whose call runs on this thread, without the GDI lock.
template <class F>
F RunningHook(DHPDEV dhpdev, ULONG index) {
    // Null when no device's call runs on this thread or when it belongs to another device, so a
    // font is not served by the wrong driver. The wrappers below turn that null, or an absent
    // hook, into their call's failure value.
    PrinterDevice* p = RunningDevice();
    if (!p || p->dhpdev != dhpdev) return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(p->driver->Hook(index)));
}

PIFIMETRICS WINAPI QueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid) {
    auto f = RunningHook<PFN_DrvQueryFont>(dhpdev, INDEX_DrvQueryFont);
    return f ? CallHook(f, dhpdev, iFile, iFace, pid) : nullptr;
}

PVOID WINAPI QueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode,
                           ULONG_PTR* pid) {
    auto f = RunningHook<PFN_DrvQueryFontTree>(dhpdev, INDEX_DrvQueryFontTree);
    return f ? CallHook(f, dhpdev, iFile, iFace, iMode, pid) : nullptr;
}

LONG WINAPI QueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd,
                          PVOID pv, ULONG cjSize) {
    auto f = RunningHook<PFN_DrvQueryFontData>(dhpdev, INDEX_DrvQueryFontData);
    return f ? CallHook(f, dhpdev, pfo, iMode, hg, pgd, pv, cjSize) : LONG(FD_ERROR);
}

// The device font whose family is exactly the face: its index among the
// DEVINFO.cFonts faces the device reported, or 0.
ULONG DeviceFace(const Target& t, const objects::DeviceFontHooks& hooks, const WCHAR* face) {
    ULONG_PTR id = 0;
    ULONG count = t.dc->printer->devInfo.cFonts;
    // Faces count from 1, which leaves 0 free to mean no match. The first match wins, and the
    // second bound ends the loop below 65536 whatever count the driver reports.
    for (ULONG i = 1; i <= count && i < 0x10000; ++i) {
        IFIMETRICS* ifi = hooks.queryFont(hooks.dhpdev, 0, i, &id);
        // The family name is a byte offset from the start of the structure. A face whose offset is
        // not inside cjThis is skipped, and the search goes on.
        if (!ifi || ifi->dpwszFamilyName <= 0 || ULONG(ifi->dpwszFamilyName) >= ifi->cjThis)
            continue;
        auto* name =
            reinterpret_cast<const WCHAR*>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFamilyName);
        if (std::u16string(name) == face) return i;
    }
    return 0;
}

FONTOBJ* DeviceFont(const Target& t, const LOGFONTW& lf) {
    // The three query hooks are needed as well as the text hook, because the engine cannot draw a
    // device font itself. Null here sends RealizeFont on to SourceFont.
    if (!(DdiHooks(t) & HOOK_TEXTOUT) || !DrvHook<PFN_DrvQueryFont>(t, INDEX_DrvQueryFont) ||
        !DrvHook<PFN_DrvQueryFontTree>(t, INDEX_DrvQueryFontTree) ||
        !DrvHook<PFN_DrvQueryFontData>(t, INDEX_DrvQueryFontData))
        return nullptr;
    objects::DeviceFontHooks hooks{QueryFont, QueryFontTree, QueryFontData, t.dc->printer->dhpdev};
    ULONG face = DeviceFace(t, hooks, lf.lfFaceName);
    ULONG_PTR id = 0;
    // DeviceFace hands back an index alone, so the chosen face's metrics are queried again.
    IFIMETRICS* ifi = face ? hooks.queryFont(hooks.dhpdev, 0, face, &id) : nullptr;
    if (!ifi) return nullptr;
    objects::FontParams p = ParamsOf(t, lf, *ifi);
    p.iFace = face;
    return objects::CreateDeviceFont(hooks, 0, p);
}

FONTOBJ* SourceFont(const Target& t, const LOGFONTW& lf) {
    LONG weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    objects::FaceChoice choice = objects::FindTrueTypeFace(lf.lfFaceName, weight, lf.lfItalic);
    // With no TrueType match the engine's own face is used and its style simulated: a weight of
    // 700 or more sets FO_SIM_BOLD, a nonzero lfItalic FO_SIM_ITALIC.
    if (!choice.source) {
        choice.source = fonts::MakeSyntheticSource(u"System");
        choice.simulations =
            (weight >= FW_BOLD ? FO_SIM_BOLD : 0) | (lf.lfItalic ? FO_SIM_ITALIC : 0);
    }
    // The metrics must be read before the source is moved into CreateFont. The vector owns the
    // IFIMETRICS bytes and has to live until ParamsOf has read them.
    std::vector<ULONG> ifi = objects::BuildIfiMetrics(choice.source->Metrics());
    objects::FontParams p = ParamsOf(t, lf, *reinterpret_cast<IFIMETRICS*>(ifi.data()));
    p.simulations = choice.simulations;
    return objects::CreateFont(std::move(choice.source), p);
}

// The glyphs' bits OR-ed into one 1-bpp bitmap over their boxes.
struct GlyphPage {
    HBITMAP h = nullptr;
    SURFOBJ* so = nullptr;
    RECTL box{};
    // The surface is unlocked before its bitmap is deleted; a step is skipped when Compose stopped
    // before reaching it.
    ~GlyphPage() {
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(reinterpret_cast<HSURF>(h));
    }
};

// Works in two passes: the union of the glyph boxes, in surface pixels, sizes the bitmap, then the
// bits are copied in. On failure the page still frees what it already holds.
bool Compose(objects::FontRecord& font, const std::vector<GLYPHPOS>& glyphs, GlyphPage* page) {
    bool first = true;
    for (const GLYPHPOS& g : glyphs) {
        GLYPHDATA* gd = objects::GlyphResult(font, g.hg);
        if (!gd) return false;
        const GLYPHBITS* b = gd->gdf.pgb;
        RECTL r{g.ptl.x + b->ptlOrigin.x, g.ptl.y + b->ptlOrigin.y,
                g.ptl.x + b->ptlOrigin.x + b->sizlBitmap.cx,
                g.ptl.y + b->ptlOrigin.y + b->sizlBitmap.cy};
        // The first box is taken as it is, because a union with the initial zero rectangle would
        // stretch the page to the surface's origin.
        page->box =
            first ? r
                  : RECTL{std::min(page->box.left, r.left), std::min(page->box.top, r.top),
                          std::max(page->box.right, r.right), std::max(page->box.bottom, r.bottom)};
        first = false;
    }
    SIZEL size{page->box.right - page->box.left, page->box.bottom - page->box.top};
    page->h = EngCreateBitmap(size, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    page->so = page->h ? EngLockSurface(reinterpret_cast<HSURF>(page->h)) : nullptr;
    if (!page->so) return false;
    auto* bits = static_cast<BYTE*>(page->so->pvScan0);
    // The bits are OR-ed in below, so the page must start clear; where boxes overlap, both glyphs
    // keep their pixels.
    std::fill_n(bits, static_cast<size_t>(page->so->lDelta) * size_t(size.cy), BYTE(0));
    for (const GLYPHPOS& g : glyphs) {
        GLYPHDATA* gd = objects::GlyphResult(font, g.hg);
        if (!gd) return false;
        const GLYPHBITS* b = gd->gdf.pgb;
        LONG ox = g.ptl.x + b->ptlOrigin.x - page->box.left;
        LONG oy = g.ptl.y + b->ptlOrigin.y - page->box.top;
        LONG rowBytes = (b->sizlBitmap.cx + 7) / 8;
        // The leftmost pixel is the high bit. For x = 10 the test reads bit 5 of byte 1; with ox =
        // 3 it lands on px = 13, which is byte 1, mask 0x80 >> 5 = 0x04.
        for (LONG y = 0; y < b->sizlBitmap.cy; ++y)
            for (LONG x = 0; x < b->sizlBitmap.cx; ++x)
                if (b->aj[y * rowBytes + x / 8] >> (7 - x % 8) & 1) {
                    LONG px = ox + x;
                    bits[(oy + y) * page->so->lDelta + px / 8] |= BYTE(0x80 >> (px % 8));
                }
    }
    return true;
}

// Set glyph bits take the brush, clear ones leave the page: DSPDxax.
bool BlitGlyphs(Target& t, objects::FontRecord& font, const std::vector<GLYPHPOS>& glyphs,
                const geometry::Region& drawable) {
    GlyphPage page;
    if (glyphs.empty()) return true;
    if (!Compose(font, glyphs, &page)) return false;
    // The whole box is the blit's destination and its part inside drawable the clip, so cutting
    // does not shift the source. No overlap counts as success.
    geometry::Region r = geometry::Region(page.box).Intersect(drawable);
    if (r.Empty()) return true;
    // Bit 0 becomes black and bit 1 white, all zeros or all ones in each colour, which the bitwise
    // raster operation needs to choose whole pixels.
    ULONG ends[2] = {0, 0xFFFFFF};
    HPALETTE mono = EngCreatePalette(PAL_INDEXED, 2, ends, 0, 0, 0);
    HPALETTE ink = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    XLATEOBJ* xlo = mono && ink ? engine::CreateTranslation(mono, ink) : nullptr;
    ClipHolder clip;
    BrushHolder brush;
    POINTL at{0, 0}, org = BrushOrigin(*t.dc);
    // 0xE2 computes D ^ (S & (P ^ D)): P where S is all ones, D where it is zero. It stands twice
    // because a ROP4 holds a foreground and a background operation.
    bool ok = xlo && MakeClip(t, r, false, &clip) &&
              MakeBrush(t, Paint{nullptr, t.dc->textColor}, &brush) &&
              BitBltOnSurface(t, page.so, clip.co, xlo, &page.box, &at, brush.bo, &org, 0xE2E2);
    engine::DeleteTranslation(xlo);
    if (mono) EngDeletePalette(mono);
    if (ink) EngDeletePalette(ink);
    return ok;
}

}  // namespace

bool Advances(FONTOBJ* pfo, const WCHAR* s, UINT n, bool indexes, std::vector<POINTL>* out);

void FontHolder::Reset() {
    // Clearing the pointer lets the destructor run after an explicit Reset without deleting the
    // same font twice.
    objects::DeleteFont(fo);
    fo = nullptr;
}

bool RealizeFont(const Target& t, FontHolder* out) {
    const LOGFONTW* lf = FontOf(t);
    if (!lf) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // A holder used again gives up its old font first. The logical font is kept beside the new one
    // because DdiTextMetrics takes the italic flag from it.
    out->Reset();
    out->fo = DeviceFont(t, *lf);
    if (!out->fo) out->fo = SourceFont(t, *lf);
    out->log = *lf;
    return out->fo != nullptr;
}

// Appends one advance per character, in 1/16 pixel, without clearing out; on failure the advances
// before the bad glyph remain there. With indexes set, the 16-bit values are used as glyph indices
// directly.
bool Advances(FONTOBJ* pfo, const WCHAR* s, UINT n, bool indexes, std::vector<POINTL>* out) {
    objects::FontRecord* font = objects::FindFont(pfo);
    for (UINT i = 0; i < n; ++i) {
        HGLYPH hg = indexes ? s[i] : objects::GlyphOfChar(*font, s[i]);
        POINTL advance;
        RECTL box;
        if (!objects::MeasureGlyph(*font, hg, &advance, &box)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        out->push_back(advance);
    }
    return true;
}

bool DdiTextOut(Target& t, FONTOBJ* pfo, const std::u16string& text, bool indexes,
                const std::vector<POINTL>& positions, const geometry::Region& drawable) {
    // On a banded page the run is stored here and comes back through this function at playback,
    // when Journaling is false and it is really drawn.
    if (Journaling(t)) return JournalText(t, text, indexes, positions, drawable);
    objects::StringParams sp;
    sp.text = text;
    sp.positions = positions;
    sp.flAccel = indexes ? SO_GLYPHINDEX_TEXTOUT : 0;
    StringHolder str;
    str.so = objects::CreateString(pfo, sp);
    if (!str.so) return false;
    if (DdiHooks(t) & HOOK_TEXTOUT) {
        ClipHolder clip;
        BrushHolder fore, back;
        POINTL org = BrushOrigin(*t.dc);
        if (!MakeClip(t, drawable, true, &clip) ||
            !MakeBrush(t, Paint{nullptr, t.dc->textColor}, &fore) ||
            !MakeBrush(t, Paint{nullptr, t.dc->bkColor}, &back))
            return false;
        // The low byte is the text's mix, the high byte the background's: transparent mode gives
        // 0x0B0D, opaque 0x0D0D.
        MIX mix = R2_COPYPEN | MIX(t.dc->bkMode == TRANSPARENT ? R2_NOP : R2_COPYPEN) << 8;
        RecordDdiCall("DrvTextOut", "glyphs=%u clip=%s mix=%04X device=%d", str.so->cGlyphs,
                      ClipName(clip.co), mix, (pfo->flFontType & FO_TYPE_DEVICE) != 0);
        SetLastError(ERROR_SUCCESS);
        // Both rectangle arguments are null because DdiTextRun paints the backgrounds itself. A
        // result of Engine falls through to the code below; any other ends the call.
        DdiResult r =
            ResultOf(CallHook(DrvHook<PFN_DrvTextOut>(t, INDEX_DrvTextOut), DdiSurface(t), str.so,
                              pfo, clip.co, nullptr, nullptr, fore.bo, back.bo, &org, mix));
        if (r != DdiResult::Engine) return r == DdiResult::Done;
    }
    if (pfo->flFontType & FO_TYPE_DEVICE) {
        SetLastError(ERROR_NOT_SUPPORTED);  // only the driver can draw its fonts
        return false;
    }
    auto* rec = reinterpret_cast<objects::StringRecord*>(str.so);
    return BlitGlyphs(t, *objects::FindFont(pfo), rec->glyphs, drawable);
}

}  // namespace winplat::gdi

namespace winplat::gdi {
namespace {

// The font's measures in device pixels: baseline and ascent directions.
struct Layout {
    double ux, uy;  // one pixel along the baseline
    double ax, ay;  // from the baseline up to the cell's top
    double dx, dy;  // from the baseline down to the cell's bottom
    double scale;
};

Layout LayoutOf(FONTOBJ* pfo) {
    objects::FontRecord* r = objects::FindFont(pfo);
    const IFIMETRICS* ifi = r->pifi;
    const fonts::Transform& m = r->transform;
    // The first matrix row is the baseline, so its length is the scale at any angle. Unrotated,
    // with scale 0.05, ascender 1800 and descender 400, the ascent is (0, -90) and the descent (0,
    // 20).
    double s = std::hypot(m.m11, m.m12);
    double A = ifi->fwdWinAscender, D = ifi->fwdWinDescender;
    return {m.m11 / s, m.m12 / s, -A * m.m21, -A * m.m22, D * m.m21, D * m.m22, s};
}

// Enough of a target to realise and measure a font; it gets no region or surface to draw on.
Target TextTarget(Dc& dc) {
    Target t;
    t.dc = &dc;
    return t;
}

}  // namespace

bool DdiTextRun(Target& t, int x, int y, UINT options, const RECT* rc, const WCHAR* s, UINT n,
                const INT* dx) {
    Dc& dc = *t.dc;
    FontHolder font;
    if (!RealizeFont(t, &font)) return false;
    bool indexes = options & ETO_GLYPH_INDEX;
    std::vector<POINTL> advances;
    if (!Advances(font.fo, s, n, indexes, &advances)) return false;
    Layout L = LayoutOf(font.fo);
    double wx = 0, wy = 0;  // the run's width, in pixels
    for (UINT i = 0; i < n; ++i) {
        // The caller's spacing replaces the font's advance and is laid along the baseline; the
        // font's own advances are already x and y vectors, in sixteenths.
        wx += dx ? dx[i] * L.ux : advances[i].x / 16.0;
        wy += dx ? dx[i] * L.uy : advances[i].y / 16.0;
    }
    POINT ref = (dc.textAlign & TA_UPDATECP) ? dc.pos : POINT{x, y};
    POINTL r = ToSurface(dc, ref.x, ref.y);
    double ox = r.x, oy = r.y;
    // The mask covers TA_BOTTOM's bit too, so it tells the three cases apart. Each moves from the
    // named edge to the baseline: with ay = -90 a top-aligned run gets its baseline 90 pixels
    // lower.
    switch (dc.textAlign & TA_BASELINE) {
    case TA_BASELINE: break;
    case TA_BOTTOM: ox -= L.dx, oy -= L.dy; break;
    default: ox -= L.ax, oy -= L.ay; break;
    }
    // TA_CENTER contains TA_RIGHT's bit, so the masked value is compared whole; testing that bit
    // alone would take centred text for right-aligned.
    double shift = (dc.textAlign & TA_CENTER) == TA_RIGHT    ? 1
                   : (dc.textAlign & TA_CENTER) == TA_CENTER ? 0.5
                                                             : 0;
    ox -= wx * shift, oy -= wy * shift;
    // A left-aligned run moves the current position forwards by its width, a right-aligned one
    // backwards; a centred one leaves it.
    if ((dc.textAlign & TA_UPDATECP) && (dc.textAlign & TA_CENTER) != TA_CENTER) {
        double sign = (dc.textAlign & TA_CENTER) == TA_RIGHT ? -1 : 1;
        dc.pos = {static_cast<LONG>(std::lround(ref.x + sign * wx)),
                  static_cast<LONG>(std::lround(ref.y + sign * wy))};
    }
    std::vector<POINTL> positions;
    double px = ox, py = oy;
    for (UINT i = 0; i < n; ++i) {
        // Rounding from the unrounded running sum keeps errors from adding up: advances of 166/16
        // = 10.375 pixels give 0, 10, 21, 31 instead of 0, 10, 20, 30.
        positions.push_back(
            {static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(py))});
        px += dx ? dx[i] * L.ux : advances[i].x / 16.0;
        py += dx ? dx[i] * L.uy : advances[i].y / 16.0;
    }
    geometry::Region box;
    if (rc) box = RectRegion(dc, rc->left, rc->top, rc->right, rc->bottom);
    // The rectangle is filled before the text, and for an empty string too, which returns further
    // down.
    if ((options & ETO_OPAQUE) && rc && !PaintSolid(t, box, dc.bkColor, R2_COPYPEN)) return false;
    geometry::Region drawable =
        (options & ETO_CLIPPED) && rc ? t.drawable.Intersect(box) : t.drawable;
    if (dc.bkMode == OPAQUE && n) {
        auto fix = [](double v) { return static_cast<FIX>(std::lround(v * 16)); };
        // The cell is a path, in 1/16 pixel, because under an escapement it is not an upright
        // rectangle. It is painted before the glyphs so that they land on top.
        geometry::Path cell;
        cell.MoveTo({fix(ox + L.ax), fix(oy + L.ay)});
        cell.LineTo({fix(ox + wx + L.ax), fix(oy + wy + L.ay)});
        cell.LineTo({fix(ox + wx + L.dx), fix(oy + wy + L.dy)});
        cell.LineTo({fix(ox + L.dx), fix(oy + L.dy)});
        cell.CloseFigure();
        // The narrower region goes into a copy, so ETO_CLIPPED cuts the background without
        // changing the caller's target.
        Target cut = t;
        cut.drawable = drawable;
        if (!PaintSolid(cut, geometry::Region::FromPath(cell, geometry::FillMode::Winding),
                        dc.bkColor, R2_COPYPEN))
            return false;
    }
    if (!n) return true;
    return DdiTextOut(t, font.fo, std::u16string(s, n), indexes, positions, drawable);
}

bool DdiTextExtent(Dc& dc, const WCHAR* s, UINT n, SIZE* out) {
    Target t = TextTarget(dc);
    FontHolder font;
    std::vector<POINTL> advances;
    if (!RealizeFont(t, &font) || !Advances(font.fo, s, n, false, &advances)) return false;
    // The sum stays in sixteenths to the end, where adding 8 rounds to the nearest pixel: 3 * 166
    // = 498 gives 506 >> 4 = 31.
    LONG sum = 0;
    for (const POINTL& a : advances) sum += a.x;
    Layout L = LayoutOf(font.fo);
    *out = {(sum + 8) >> 4, static_cast<LONG>(std::lround(L.dy - L.ay))};
    return true;
}

bool DdiTextMetrics(Dc& dc, TEXTMETRICW* out) {
    Target t = TextTarget(dc);
    FontHolder font;
    if (!RealizeFont(t, &font)) return false;
    const IFIMETRICS* ifi = objects::FindFont(font.fo)->pifi;
    double s = LayoutOf(font.fo).scale;
    auto px = [s](double v) { return static_cast<LONG>(std::lround(v * s)); };
    *out = TEXTMETRICW{};
    out->tmAscent = px(ifi->fwdWinAscender);
    out->tmHeight = px(ifi->fwdWinAscender + ifi->fwdWinDescender);
    // Taken as a difference so that ascent and descent still add up to the height after rounding:
    // 90.4 and 20.3 give 111 - 90 = 21, where 20.3 alone would round to 20.
    out->tmDescent = out->tmHeight - out->tmAscent;
    out->tmAveCharWidth = px(ifi->fwdAveCharWidth);
    out->tmMaxCharWidth = px(ifi->fwdMaxCharInc);
    out->tmWeight = ifi->usWinWeight;
    out->tmItalic = font.log.lfItalic ? 1 : 0;
    out->tmFirstChar = ifi->wcFirstChar;
    out->tmLastChar = ifi->wcLastChar;
    out->tmDefaultChar = ifi->wcDefaultChar;
    out->tmBreakChar = ifi->wcBreakChar;
    out->tmPitchAndFamily = ifi->jWinPitchAndFamily;
    out->tmCharSet = ifi->jWinCharSet;
    out->tmDigitizedAspectX = static_cast<LONG>(dc.printer->gdiInfo.ulLogPixelsX);
    out->tmDigitizedAspectY = static_cast<LONG>(dc.printer->gdiInfo.ulLogPixelsY);
    return true;
}

}  // namespace winplat::gdi
