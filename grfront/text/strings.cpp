// Strings written once their glyphs are declared: a downloaded font one
// glyph at a time, a resident font in one run when its placement allows,
// else one character at a time, each with its box.
#include "arena.h"
#include "bold.h"
#include "clipcache.h"
#include "dispatch.h"
#include "pdev.h"
#include "textout.h"

namespace {

SHORT Cut16(LONG v) { return static_cast<SHORT>(v); }

// The string's point from a glyph's position: (0, -ascent) turned.
POINTL Offset(const DL_FONTINFO* f, LONG ascent) {
    LONG dx = 0, dy = -ascent;
    RotateTextOffset(f->wEscapement, &dx, &dy);
    return {dx, dy};
}

void ExtendBold(SHORT esc, LONG b, RECTL* box) {
    switch (esc) {
    case 90: box->top -= b; break;
    case 180: box->left -= b; break;
    case 270: box->bottom += b; break;
    default: box->right += b; break;
    }
}

// One character with its codes and box; codes has room for two bytes.
BOOL DeviceChar(TEXTCALL* tc, POINTL off, const GLYPHPOS* pgp, WCHAR c, BYTE* codes) {
    ULONG n = UnicodeToDeviceCodes(codes, &c, sizeof c, tc->font->bCharSet);
    if (n == 0) return TRUE;
    RECTL box;
    GetCharBox(tc->font, pgp->ptl.x, pgp->ptl.y, off.x, off.y, &box);
    return DispatchString(tc->m, tc->dev, Cut16(pgp->ptl.x + off.x), Cut16(pgp->ptl.y + off.y),
                          &box, tc->clip, reinterpret_cast<const WORD*>(codes), WORD(n), tc->font,
                          &tc->attr) == 0;
}

// The whole string in one run at the first glyph, in its background box.
BOOL DeviceRun(TEXTCALL* tc, POINTL off, BYTE* codes) {
    STROBJ* so = tc->pstro;
    ULONG n = UnicodeToDeviceCodes(codes, so->pwszOrg, so->cGlyphs * 2, tc->font->bCharSet);
    RECTL box = so->rclBkGround;
    return DispatchString(tc->m, tc->dev, Cut16(so->pgp[0].ptl.x + off.x),
                          Cut16(so->pgp[0].ptl.y + off.y), &box, tc->clip,
                          reinterpret_cast<const WORD*>(codes), WORD(n), tc->font, &tc->attr) == 0;
}

bool OneRun(const TEXTCALL* tc) {
    const STROBJ* so = tc->pstro;
    return so->pgp && so->cGlyphs > 0 && (so->flAccel & SO_FLAG_DEFAULT_PLACEMENT) &&
           tc->font->wFixedPitch != 0 && !tc->dev->dvLayout && so->cGlyphs <= 0x7FFF;
}

}  // namespace

void RotateTextOffset(LONG lEscapement, LONG* px, LONG* py) {
    LONG x = *px, y = *py;
    switch (lEscapement) {
    case 90: *px = y, *py = x; break;
    case 180: *px = -x, *py = -y; break;
    case 270: *px = -y, *py = x; break;
    default: break;
    }
}

void GetCharBox(const DL_FONTINFO* font, LONG x, LONG y, LONG dx, LONG dy, RECTL* box) {
    LONG a = x + dx, b = y + dy, e = font->wHeight;
    LONG f = font->wWidth + font->wBoldExtra;
    if (font->wItalic) f += f / 2;
    switch (font->wEscapement) {
    case 90: *box = {a, b - f, a + e, b}; break;
    case 180: *box = {a - f, b - e, a, b}; break;
    case 270: *box = {a - e, b, a, b + f}; break;
    default: *box = {a, b, a + f, b + e}; break;
    }
}

// A bitmap that cannot be fetched again leaves the string's background
// rectangle, which holds every glyph of the string.
void GetGlyphBox(STROBJ* pstro, FONTOBJ* pfo, GLYPHPOS* pgp, RECTL* box) {
    *box = pstro->rclBkGround;
    if (!pfo) return;
    HGLYPH hg = pgp->hg;
    GLYPHDATA* gd = nullptr;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) != 1 || !gd ||
        !gd->gdf.pgb)
        return;
    const GLYPHBITS* gb = gd->gdf.pgb;
    box->left = pgp->ptl.x + gb->ptlOrigin.x;
    box->top = pgp->ptl.y + gb->ptlOrigin.y;
    box->right = box->left + gb->sizlBitmap.cx;
    box->bottom = box->top + gb->sizlBitmap.cy;
}

BOOL DrawDownloadString(TEXTCALL* tc) {
    if (tc->clip == CLIPREC_FAILED) return FALSE;
    const DL_FONTINFO* f = tc->font;
    POINTL off = Offset(f, f->wAscent);
    LONG b = f->wWeight >= 700 ? LONG(GetBoldWidth(tc->dev, f->wHeight)) : 0;
    return WalkGlyphs(tc->pstro, [&](GLYPHPOS* pgp, WCHAR c) {
        RECTL box;
        GetGlyphBox(tc->pstro, tc->pfo, pgp, &box);
        ExtendBold(f->wEscapement, b, &box);
        WORD code = c;
        return DispatchString(tc->m, tc->dev, Cut16(pgp->ptl.x + off.x), Cut16(pgp->ptl.y + off.y),
                              &box, tc->clip, &code, 1, tc->font, &tc->attr) == 0;
    });
}

BOOL DrawDeviceString(TEXTCALL* tc) {
    if (tc->clip == CLIPREC_FAILED) return FALSE;
    const DL_FONTINFO* f = tc->font;
    POINTL off = Offset(f, f->bCharSet == 128 ? f->wAscent : LONG(f->wHeight) * 236 / 320);
    STROBJ* so = tc->pstro;
    if (!so->pwszOrg || so->cGlyphs == 0) return TRUE;
    auto* codes = static_cast<BYTE*>(DrvAlloc(SIZE_T(so->cGlyphs) * 2));
    if (!codes) return FALSE;
    BOOL ok = OneRun(tc) ? DeviceRun(tc, off, codes) : WalkGlyphs(so, [&](GLYPHPOS* pgp, WCHAR c) {
        return DeviceChar(tc, off, pgp, c, codes);
    });
    DrvFree(codes);
    return ok;
}
