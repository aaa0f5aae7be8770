// Glyphs declared before a string is drawn: each is queried first, and
// only one the printer does not store yet is sent, as a resident-font
// code or as the bitmap the engine rasterised (thickened for bold).
#include "bold.h"
#include "dispatch.h"
#include "pdev.h"
#include "textout.h"

namespace {

// 0: not stored, 1: stored; any other answer is the writer's failure.
constexpr LONG kStored = 1;

// The glyph record's placement of the engine's bitmap for the escapement.
// The writer counts a turned glyph's placed offsets from its last pixel,
// so at 90 and 270 degrees the origin across the baseline moves by one
// pixel to land the bitmap where the engine put it.
void PlaceBitmap(DL_GLYPHINFO* g, const GLYPHBITS* gb) {
    LONG ox = gb->ptlOrigin.x, oy = gb->ptlOrigin.y;
    LONG cx8 = (gb->sizlBitmap.cx + 7) / 8 * 8, cy = gb->sizlBitmap.cy;
    LONG x = ox, y = -oy, w = cx8, h = cy;
    switch (g->wEscapement) {
    case 90: x = 1 - (cy + oy), y = -ox, w = cy, h = cx8; break;
    case 180: x = -(cx8 + ox), y = cy + oy; break;
    case 270: x = oy, y = cx8 + ox - 1, w = cy, h = cx8; break;
    default: break;
    }
    g->xOrigin = SHORT(x), g->yOrigin = SHORT(y);
    g->cxBitmap = SHORT(w), g->cyBitmap = SHORT(h);
    g->pjBits = gb->aj;
}

SHORT DownloadAdvance(const DL_FONTINFO* f, WCHAR c) {
    if (f->wFixedPitch != 0 && (f->bCharSet == 0 || f->bCharSet == 128)) {
        CHAR bytes[2];
        ULONG n = 0;
        EngUnicodeToMultiByteN(bytes, sizeof bytes, &n, &c, sizeof c);
        return SHORT((n <= 1 ? f->wAvgWidth : f->wMaxWidth) + f->wBoldExtra);
    }
    return SHORT(f->wMaxWidth + f->wBoldExtra);
}

// Sends the glyph, thickened when the font is bold and the device
// emboldens; the thickened copy is freed whatever the writer answers.
BOOL SendGlyph(TEXTCALL* tc, GLYPHPOS* pgp, DL_GLYPHINFO* g, const GLYPHBITS* gb) {
    BYTE* bold = nullptr;
    if (tc->font->wWeight >= 700) {
        ULONG w = ULONG((gb->sizlBitmap.cx + 7) / 8 * 8), h = ULONG(gb->sizlBitmap.cy);
        LONG shift = 0;
        bold = EmboldenGlyph(tc->dev, g->wEscapement, gb->aj, &w, &h, &shift);
        if (bold) {
            g->pjBits = bold;
            g->cxBitmap = SHORT(w), g->cyBitmap = SHORT(h);
            g->xOrigin = SHORT(g->xOrigin + shift);
        }
    }
    LONG r = ForwardDownloadCache(tc->m, tc->dev, tc->pfo, tc->pstro, pgp, g);
    FreeBoldGlyph(tc->dev, bold);
    return r == 0;
}

BOOL DownloadGlyph(TEXTCALL* tc, GLYPHPOS* pgp, WCHAR c) {
    DL_GLYPHINFO g = tc->glyph;
    g.wCode = c;
    LONG q = ForwardDownloadQuery(tc->m, tc->dev, tc->pfo, &g);
    if (q == kStored) return TRUE;
    if (q != 0) return FALSE;
    HGLYPH hg = pgp->hg;
    GLYPHDATA* gd = nullptr;
    if (FONTOBJ_cGetGlyphs(tc->pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) != 1 ||
        !gd || !gd->gdf.pgb)
        return FALSE;
    pgp->pgdf = &gd->gdf;
    PlaceBitmap(&g, gd->gdf.pgb);
    g.wAdvance = DownloadAdvance(tc->font, c);
    return SendGlyph(tc, pgp, &g, gd->gdf.pgb);
}

BOOL DeclareGlyph(TEXTCALL* tc, WCHAR c) {
    DL_GLYPHINFO g = tc->glyph;
    BYTE codes[2];
    ULONG n = UnicodeToDeviceCodes(codes, &c, sizeof c, tc->font->bCharSet);
    if (n == 0) return TRUE;
    g.wCode = n == 1 ? codes[0] : WORD(codes[0] << 8 | codes[1]);
    LONG q = ForwardDeviceQuery(tc->m, tc->dev, &g);
    if (q == kStored) return TRUE;
    if (q != 0) return FALSE;
    const DL_FONTINFO* f = tc->font;
    g.wAdvance = SHORT(f->wFixedPitch == 0 || g.wCode > 0xFF ? f->wMaxWidth : f->wAvgWidth);
    return ForwardDeviceCache(tc->m, tc->dev, &g) == 0;
}

}  // namespace

BOOL DownloadGlyphs(TEXTCALL* tc) {
    return WalkGlyphs(tc->pstro,
                      [tc](GLYPHPOS* pgp, WCHAR c) { return DownloadGlyph(tc, pgp, c); });
}

BOOL DeclareDeviceGlyphs(TEXTCALL* tc) {
    return WalkGlyphs(tc->pstro, [tc](GLYPHPOS*, WCHAR c) { return DeclareGlyph(tc, c); });
}

BOOL BuildDeviceFont(TEXTCALL* tc, int row) {
    return FillFontRecord(tc, row) && DeclareDeviceGlyphs(tc);
}

BOOL BuildDownloadFont(TEXTCALL* tc) { return FillFontRecord(tc, -1) && DownloadGlyphs(tc); }
