/*
 * Prepares the target of a drawing call and paints regions of surface pixels on it. Begin fills a
 * Target with the DC, its surface and its drawable region, and the painting functions rely on
 * these. On a printer DC they pass the region to DdiPaint; elsewhere they turn the colour or brush
 * into a raster::Pattern, and Run cuts the region to the drawable part and blits it. DrawingCall
 * spans the whole call, holding the printer device and pinning the DC's selected objects.
 */
#include "gdi32/draw/render.h"

#include <algorithm>
#include <new>

#include "gdi32/draw/figures.h"
#include "gdi32/engine/objects.h"
#include "gdi32/printdc/draw_ddi.h"

namespace winplat::gdi {
namespace {

std::vector<RECTL> RectsOf(const geometry::Region& r) { return r.Rects(); }

bool Run(Target& t, const geometry::Region& region, const raster::Pattern& pattern, BYTE rop3) {
    geometry::Region r = region.Intersect(t.drawable);
    // A region wholly outside the drawable part is a success, not an error.
    if (r.Empty()) return true;
    std::vector<RECTL> rects = RectsOf(r);
    raster::Blit b;
    b.dst = t.surface.view;
    b.dstRect = r.Bounds();
    b.pattern = &pattern;
    b.fg = b.bg = rop3;
    // The blit points into rects and at pattern, so both must live until raster::Run returns.
    b.clip = rects.data();
    b.clipCount = static_cast<ULONG>(rects.size());
    return raster::Run(b);
}

// The pixels of the hatch lines of style within bounds, tiled from origin.
geometry::Region HatchRegion(ULONG style, const RECTL& bounds, POINTL origin) {
    std::vector<geometry::Span> spans;
    for (LONG y = bounds.top; y < bounds.bottom; ++y) {
        // The double remainder keeps the row in 0-7 left of or above the origin too: a distance of
        // -3 gives -3, then 5.
        BYTE row = engine::kHatchRows[style][((y - origin.y) % 8 + 8) % 8];
        for (LONG x = bounds.left; x < bounds.right; ++x) {
            // The high bit is the leftmost column, so a pixel 2 to the right of the origin tests
            // bit 5. Neighbouring set pixels are joined into one span, whose x1 is exclusive.
            if (!(row >> (7 - ((x - origin.x) % 8 + 8) % 8) & 1)) continue;
            if (!spans.empty() && spans.back().y == y && spans.back().x1 == x)
                ++spans.back().x1;
            else
                spans.push_back({y, x, x + 1});
        }
    }
    return geometry::Region::FromSpans(spans);
}

}  // namespace

DrawingCall::DrawingCall(HDC hdc) : hdc_(hdc) {
    if (IsPrinterDc(hdc)) printer_.emplace(hdc);
}

void DrawingCall::Pin() {
    if (!printer_) return;
    Dc* dc = FindDc(hdc_);
    // The DC is looked up afresh under the GDI lock, as it may have gone or changed since the
    // constructor ran; then nothing is pinned.
    if (!dc || dc->printer != printer_->get()) return;
    HGDIOBJ objects[] = {dc->pen, dc->brush, dc->font};
    for (size_t i = 0; i < 3; ++i) {
        pinned_[i] = objects[i];
        Retain(objects[i]);
    }
}

DrawingCall::~DrawingCall() {
    if (!pinned_[0] && !pinned_[1] && !pinned_[2]) return;
    // Guarded declares its DrawingCall before its Guard, so the GDI lock has been released by now
    // and is taken again here. It is let go before printer_ is destroyed.
    Guard guard(Lock());
    for (HGDIOBJ h : pinned_) Release(h);
}

bool InItsCall(const Dc& dc) {
    if (!dc.printer || dc.printer == RunningDevice()) return true;
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

bool Begin(HDC hdc, Target* t) {
    t->dc = FindDc(hdc);
    if (!t->dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!InItsCall(*t->dc)) return false;
    if (!SurfaceOf(*t->dc, &t->surface)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    try {
        t->drawable = DrawableRegion(*t->dc, t->surface);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

// While playing, a nullptr pen means none; the DC's own pen is not consulted.
const Pen* PenOf(const Target& t) { return t.playing ? t.pen : Find<Pen>(t.dc->pen, OBJ_PEN); }

const Brush* BrushOf(const Target& t) {
    return t.playing ? t.brush : Find<Brush>(t.dc->brush, OBJ_BRUSH);
}

const LOGFONTW* FontOf(const Target& t) {
    if (t.playing) return t.font;
    const Font* f = Find<Font>(t.dc->font, OBJ_FONT);
    return f ? &f->log : nullptr;
}

BYTE Rop3OfRop2(int rop2) {
    // A ROP2 less 1 is a truth table over pen and destination. A ROP3 has a bit for each of
    // pattern, source and destination as i's bits 2, 1 and 0; the source is ignored. R2_COPYPEN is
    // 13, so the table is 1100 in binary, bits 4-7 are set and the result is 0xF0, PATCOPY.
    ULONG table = static_cast<ULONG>(rop2 - 1) & 0xF;  // bit P * 2 + D
    BYTE rop3 = 0;
    for (int i = 0; i < 8; ++i) {
        int p = i >> 2 & 1, d = i & 1;
        if (table >> (p * 2 + d) & 1) rop3 |= BYTE(1 << i);
    }
    return rop3;
}

std::vector<COLORREF> PatternColors(const BrushPattern& p, const Dc& dc) {
    Surface s;
    // Wraps the tile as a Surface so that ReadRow and ColorOf can read it, the latter with the
    // tile's own colour table.
    s.view = p.View();
    s.colors = p.colors.data();
    s.colorCount = static_cast<ULONG>(p.colors.size());
    std::vector<ULONG> row(static_cast<size_t>(p.cx));
    std::vector<COLORREF> colors;
    colors.reserve(static_cast<size_t>(p.cx) * static_cast<size_t>(p.cy));
    for (LONG y = 0; y < p.cy; ++y) {
        raster::ReadRow(s.view, 0, y, p.cx, row.data());
        // In a monochrome tile zero pixels take the text colour and the others the background
        // colour.
        for (ULONG v : row)
            colors.push_back(p.monochrome ? (v ? dc.bkColor : dc.textColor) & 0xFFFFFF
                                          : ColorOf(s, v));
    }
    return colors;
}

void PatternOf(const Target& t, const Brush& b, raster::Pattern* out, std::vector<ULONG>* tile) {
    out->color = ValueOf(t.surface, BrushColor(b));
    if (!b.pattern) return;
    // Values are appended, so tile should come in empty. Its address is taken only after the last
    // one, since growing may move it, and tile must outlive out.
    for (COLORREF c : PatternColors(*b.pattern, *t.dc)) tile->push_back(ValueOf(t.surface, c));
    out->pixels = tile->data();
    out->cx = b.pattern->cx;
    out->cy = b.pattern->cy;
    out->origin = ToSurface(*t.dc, t.dc->brushOrg.x, t.dc->brushOrg.y);
}

COLORREF BrushColor(const Brush& b) {
    // A system colour is looked up at each use, so a later change of it shows; otherwise the high
    // byte is masked off.
    return b.sysColor >= 0 ? GetSysColor(b.sysColor) : b.log.lbColor & 0xFFFFFF;
}

bool PaintSolid(Target& t, const geometry::Region& region, COLORREF color, int rop2) {
    if (rop2 == R2_NOP || region.Empty()) return true;
    // A target without a DC is accepted for a solid colour and goes straight to the rasteriser.
    if (t.dc && t.dc->printer) return DdiPaint(t, region, Paint{nullptr, color}, Rop3OfRop2(rop2));
    raster::Pattern p;
    p.color = ValueOf(t.surface, color);
    return Run(t, region, p, Rop3OfRop2(rop2));
}

bool PaintBrush(Target& t, const geometry::Region& region, HBRUSH hbr, BYTE rop3) {
    return PaintWithBrush(t, region, Find<Brush>(hbr, OBJ_BRUSH), rop3);
}

bool PaintWithBrush(Target& t, const geometry::Region& region, const Brush* b, BYTE rop3) {
    if (!b || b->log.lbStyle == BS_NULL || region.Empty()) return true;
    if (t.dc && t.dc->printer) return DdiPaint(t, region, Paint{b, 0}, rop3);
    raster::Pattern p;
    std::vector<ULONG> tile;
    PatternOf(t, *b, &p, &tile);
    // Solid and pattern brushes need one pass. A hatch is split into lines and gaps that do not
    // overlap, so each pixel is painted at most once, which matters for ROPs that invert.
    if (b->log.lbStyle != BS_HATCHED) return Run(t, region, p, rop3);
    const Dc& dc = *t.dc;
    POINTL org = ToSurface(dc, dc.brushOrg.x, dc.brushOrg.y);
    geometry::Region lines = HatchRegion(static_cast<ULONG>(b->log.lbHatch), region.Bounds(), org);
    if (dc.bkMode == OPAQUE) {
        raster::Pattern gap;
        gap.color = ValueOf(t.surface, dc.bkColor);
        if (!Run(t, region.Subtract(lines), gap, rop3)) return false;
    }
    return Run(t, region.Intersect(lines), p, rop3);
}

bool FillWithBrush(Target& t, const geometry::Region& region) {
    return PaintWithBrush(t, region, BrushOf(t), Rop3OfRop2(t.dc->rop2));
}

geometry::Region RegionOfPixels(std::vector<POINTL> pixels) {
    // Sorting by row and then column lets one pass merge neighbours and duplicates. In one row, x
    // of 5, 6, 6, 8 gives spans 5-7 and 8-9, with exclusive ends.
    std::sort(pixels.begin(), pixels.end(),
              [](const POINTL& a, const POINTL& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<geometry::Span> spans;
    for (const POINTL& p : pixels) {
        if (!spans.empty() && spans.back().y == p.y && spans.back().x1 >= p.x) {
            spans.back().x1 = std::max(spans.back().x1, p.x + 1);
            continue;
        }
        spans.push_back({p.y, p.x, p.x + 1});
    }
    return geometry::Region::FromSpans(spans);
}

geometry::Region RectRegion(const Dc& dc, LONG l, LONG t, LONG r, LONG b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    POINTL a = ToSurface(dc, l, t), z = ToSurface(dc, r, b);
    return geometry::Region(RECTL{a.x, a.y, z.x, z.y});
}

bool StrokeLines(Target& t, const POINT* pts, size_t count, bool closed) {
    if (count == 0) return true;
    geometry::Path path;
    path.MoveTo(FixPoint(*t.dc, pts[0]));
    for (size_t i = 1; i < count; ++i) path.LineTo(FixPoint(*t.dc, pts[i]));
    // Marks the figure closed instead of repeating pts[0]; the stroking code adds the last
    // segment.
    if (closed) path.CloseFigure();
    return StrokeFigure(t, path);
}

}  // namespace winplat::gdi
