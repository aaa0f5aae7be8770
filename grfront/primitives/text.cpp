// Primitive writers of text: font queries and downloads, glyph bitmaps
// resampled into the cell, and strings.
#include <utility>

#include "frame.h"
#include "nuplayout.h"
#include "pdev.h"

namespace {

// Sends font queries, font records, glyph bitmaps and strings to the device writer, scaled into
// the cell when there is a layout. Records are copied before their fields are mapped, so the
// caller's structures keep their values. The font and glyph calls open the frame with fSkip false
// and go out even while a page is skipped, whereas strings are dropped there.
template <typename T>
void MapLength(const DRAWFRAME& f, T* v) {
    LONG out = 0;
    // A length that cannot be mapped keeps its old value.
    if (MapCellLength(f.layout, f.cell, *v, &out) == 0) *v = static_cast<T>(out);
}

// Takes one pointer off the list per call, so fields of different types can be mapped together.
template <typename T, typename... More>
void MapLength(const DRAWFRAME& f, T* v, More*... more) {
    MapLength(f, v);
    MapLength(f, more...);
}

// The origin is left unmapped, because FontRecord only scales it while a glyph download computes
// it anew from the direction.
DL_GLYPHINFO MappedMetrics(const DRAWFRAME& f, const DL_GLYPHINFO& gi) {
    DL_GLYPHINFO c = gi;
    MapLength(f, &c.wHeight, &c.wWidth, &c.wAvgWidth, &c.wAscent, &c.wAdvance, &c.wCellHeight,
              &c.cxBitmap, &c.cyBitmap);
    return c;
}

LONG FontRecord(DRVMODULES* m, PDEV* dev, DL_GLYPHINFO* gi, bool query) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, false, &f, &r)) return r;
    PFN_DlFontCache send = query ? f.dl->pfnDlFontQuery : f.dl->pfnDlFontCache;
    if (!f.layout || !gi) return send(f.ctx, gi);
    DL_GLYPHINFO c = MappedMetrics(f, *gi);
    MapLength(f, &c.xOrigin, &c.yOrigin);
    return send(f.ctx, &c);
}

// The origin of the resampled glyph for its direction; W is its width in
// whole bytes, H its height.
void TurnOrigin(const DRAWFRAME& f, DL_GLYPHINFO* c, POINTL origin, LONG W, LONG H) {
    LONG mx = 0, my = 0;
    MapCellLength(f.layout, f.cell, origin.x, &mx);
    MapCellLength(f.layout, f.cell, origin.y, &my);
    LONG x = mx, y = -my;
    // With mx = 2, my = -10, W = 16 and H = 12 the origin is (2, 10) unturned, (-2, -2) at 90,
    // (-18, 2) at 180 and (-10, 18) at 270.
    switch (c->wEscapement) {
    case 90: x = -(H + my), y = -mx; break;
    case 180: x = -(W + mx), y = H + my; break;
    case 270: x = my, y = W + mx; break;
    default: break;
    }
    c->xOrigin = static_cast<SHORT>(x);
    c->yOrigin = static_cast<SHORT>(y);
}

}  // namespace

LONG EmitFontQuery(DRVMODULES* m, PDEV* dev, DL_GLYPHINFO* glyph) {
    return FontRecord(m, dev, glyph, true);
}

LONG EmitFontCache(DRVMODULES* m, PDEV* dev, DL_GLYPHINFO* glyph) {
    return FontRecord(m, dev, glyph, false);
}

// At 90 and 270 degrees the record carries the bitmap's sizes exchanged:
// the source is cyBitmap wide and cxBitmap high. A glyph that maps to no
// pixels, or has none, goes out empty rather than with mapped sizes over
// bits that were never resampled.
LONG EmitGlyphDownload(DRVMODULES* m, PDEV* dev, FONTOBJ*, STROBJ*, GLYPHPOS* pgp,
                       DL_GLYPHINFO* glyph) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, false, &f, &r)) return r;
    if (!f.layout || !glyph) return f.dl->pfnDlFontCache(f.ctx, glyph);
    DL_GLYPHINFO c = MappedMetrics(f, *glyph);
    bool turned = c.wEscapement == 90 || c.wEscapement == 270;
    LONG srcW = turned ? glyph->cyBitmap : glyph->cxBitmap;
    LONG srcH = turned ? glyph->cxBitmap : glyph->cyBitmap;
    // Puts the mapped sizes in the order of the source bitmap for resampling; they are exchanged
    // back before the record is sent.
    if (turned) std::swap(c.cxBitmap, c.cyBitmap);
    LONG w = c.cxBitmap, h = c.cyBitmap;
    BYTE* bits = nullptr;
    if (w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0 || !glyph->pjBits) {
        w = h = 0;
        c.cxBitmap = c.cyBitmap = 0;
    } else if (ResampleCellGlyph(f.layout, f.cell, glyph->pjBits, 1, 0, 0, srcH, srcW, srcH, srcW,
                                 &bits, h, w) != 0) {
        return -1;
    }
    // Stays null for an empty glyph, so the record never points at the unscaled bits.
    c.pjBits = bits;
    POINTL origin = {0, 0};
    // If any link of this chain is missing, the origin stays at (0, 0).
    if (pgp && pgp->pgdf && pgp->pgdf->pgb) origin = pgp->pgdf->pgb->ptlOrigin;
    // The width is rounded up to whole bytes: 13 pixels take (13 + 7) / 8 = 2 bytes and count as
    // 16.
    TurnOrigin(f, &c, origin, 8 * ((w + 7) / 8), h);
    if (turned) std::swap(c.cxBitmap, c.cyBitmap);
    r = f.dl->pfnDlFontCache(f.ctx, &c);
    // Freed only after the call, since the record that was sent points to these bits.
    if (bits) FreeCellBitmap(f.layout, f.cell, bits);
    return r;
}

LONG EmitStringOut(DRVMODULES* m, PDEV* dev, SHORT x, SHORT y, RECTL* box, HDLCLIP clip,
                   const WORD* codes, WORD cCodes, DL_FONTINFO* font, DL_ATTR* attr, LONG_PTR,
                   LONG_PTR) {
    DRAWFRAME f;
    LONG r;
    if (!OpenFrame(m, dev, true, &f, &r)) return r;
    if (!f.layout) return f.dl->pfnDlStringOut(f.ctx, x, y, box, clip, codes, cCodes, font, attr);
    RECTL rc;
    // With fWiden set a collapsed box is widened and FrameRect returns true, so its result needs
    // no test.
    if (box) FrameRect(m, dev, box, true, &rc);
    clip = FrameClip(m, dev, f, clip);
    POINTL at = {x, y};
    MapCellPoints(f.layout, f.cell, NUP_MAP_PLAIN, 1, &at, &at);
    // Filled only when a font was given; otherwise the call below passes null instead.
    DL_FONTINFO fi;
    if (font) {
        fi = *font;
        MapLength(f, &fi.wHeight, &fi.wWidth, &fi.wAvgWidth, &fi.wMaxWidth, &fi.wLeading,
                  &fi.wReserved20);
    }
    return f.dl->pfnDlStringOut(f.ctx, static_cast<SHORT>(at.x), static_cast<SHORT>(at.y),
                                box ? &rc : nullptr, clip, codes, cCodes, font ? &fi : nullptr,
                                attr);
}
