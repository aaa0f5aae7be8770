// The font record of a string and the glyph record template: metrics of
// the font in device pixels along the transform's baseline, its escapement
// and style, and its face name in device codes.
#include <cstring>

#include "textout.h"

namespace {

// Fills the font record of a string and, from it, the template that each glyph record starts as.
// FillFontRecord is the entry: a row of zero or more describes a resident font, a negative one a
// font to download. FillSizes measures the font's design units through the transform, and the
// style, pitch and face follow. FillTemplate runs last because it copies the finished record.
LONG Abs(LONG v) { return v == LONG(0x80000000) ? 0x7FFFFFFF : v < 0 ? -v : v; }

// Notional vector (x, y) in device pixels, both parts made positive.
struct Measure {
    XFORMOBJ* pxo;
    // Once false it stays false, so the caller can take all its measures and test a single time
    // afterwards.
    bool ok = true;
    POINTL operator()(LONG x, LONG y) {
        POINTL in = {x, y}, out = {0, 0};
        if (!XFORMOBJ_bApplyXform(pxo, XF_LTOL, 1, &in, &out)) ok = false;
        return {Abs(out.x), Abs(out.y)};
    }
};

bool IsItalic(const TEXTCALL* tc) {
    return (tc->pifi->fsSelection & FM_SEL_ITALIC) || (tc->pfo->flFontType & FO_SIM_ITALIC);
}

bool IsBold(const TEXTCALL* tc) {
    return (tc->pifi->fsSelection & FM_SEL_BOLD) || (tc->pfo->flFontType & FO_SIM_BOLD);
}

// Escapement of a general transform from its first element.
SHORT GeneralEscapement(const XFORML& xf) {
    // With eM11 at 0.5 the result is 45, or 315 when eM12 is negative. At -0.5 it is 45 + 90 =
    // 135, or 225 when eM12 is negative.
    double a = xf.eM11;
    LONG e = a >= 0 ? static_cast<LONG>(90 * a) : static_cast<LONG>(-90 * a) + 90;
    if (xf.eM12 < 0) e += a >= 0 ? 270 : 90;
    return static_cast<SHORT>(e);
}

SHORT Escapement(const XFORML& xf, int cls, bool device) {
    switch (cls) {
    // Both axes must be reversed for 180; a mirror along one axis keeps 0.
    case TEXTXF_AXIS: return xf.eM11 < 0 && xf.eM22 < 0 ? 180 : 0;
    case TEXTXF_QUARTER: return xf.eM12 > 0 && xf.eM21 < 0 ? 270 : 90;
    default: return device ? 0 : GeneralEscapement(xf);
    }
}

// The sizes of the font record for the transform class.
void FillSizes(TEXTCALL* tc, int cls, bool device, Measure& T) {
    const IFIMETRICS* ifi = tc->pifi;
    DL_FONTINFO* f = tc->font;
    // The height a font was asked for means either the em square or the full cell of ascender plus
    // descender, and the measured vectors use the matching one.
    LONG H = device || (tc->pfo->flFontType & FO_EM_HEIGHT)
                 ? ifi->fwdUnitsPerEm
                 : ifi->fwdWinAscender + ifi->fwdWinDescender;
    POINTL height = T(0, H), avg = T(ifi->fwdAveCharWidth, 0), cell = T(H, H);
    POINTL max = T(ifi->fwdMaxCharInc, 0), ascent = T(0, ifi->fwdWinAscender);
    LONG w = cell.x;
    // A quarter turn swaps the axes, so heights are read from x and widths from y. With eM21 at
    // -0.5 and H at 2000, the height vector lands on x = -1000 and gives a wHeight of 1000.
    if (cls == TEXTXF_QUARTER) {
        f->wHeight = WORD(height.x), f->wAvgWidth = WORD(avg.y), f->wMaxWidth = WORD(max.y);
        f->wAscent = WORD(ascent.x), w = cell.y;
    } else if (cls == TEXTXF_AXIS) {
        f->wHeight = WORD(height.y), f->wAvgWidth = WORD(avg.x), f->wMaxWidth = WORD(max.x);
        f->wAscent = WORD(ascent.y);
    } else {
        f->wHeight = WORD(device ? ifi->fwdUnitsPerEm : height.y);
        f->wAvgWidth = WORD(device ? ifi->fwdAveCharWidth : avg.x);
        f->wMaxWidth = WORD(ifi->fwdAveCharWidth);
        f->wAscent = WORD(ifi->fwdWinAscender);
    }
    // A cell without horizontal extent takes the height as its width.
    f->wWidth = cell.x == 0 ? f->wHeight : WORD(w);
    f->wEscapement = Escapement(tc->xf, cls, device);
}

// At most FACE_CHARS characters of the face, cut before a character whose
// codes would leave no room for the NUL.
void FillFace(const IFIMETRICS* ifi, BYTE set, CHAR* out, size_t room) {
    std::memset(out, 0, room);
    PTRDIFF32 dp = ifi->dpwszFaceName;
    // An offset that is not positive, or that leaves no room for one character inside the metrics,
    // keeps the face empty.
    if (dp <= 0 || ULONG(dp) + sizeof(WCHAR) > ifi->cjThis) return;
    const auto* face = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + dp);
    size_t n = 0;
    for (int i = 0; i < FACE_CHARS && face[i]; i++) {
        BYTE codes[2];
        ULONG k = UnicodeToDeviceCodes(codes, &face[i], sizeof(WCHAR), set);
        // One byte is held back for the NUL that the memset has already placed. With room 32 and
        // 30 bytes written, a two-byte character is dropped, while a single byte still fits.
        if (n + k > room - 1) break;
        std::memcpy(out + n, codes, k);
        n += k;
    }
}

void FillTemplate(TEXTCALL* tc) {
    const DL_FONTINFO* f = tc->font;
    DL_GLYPHINFO& g = tc->glyph;
    // Clears the code, origin and bitmap fields, which are set later for each glyph on a copy of
    // this template.
    std::memset(&g, 0, sizeof g);
    g.wKind = f->wKind;
    g.wFontCode = f->wFontCode;
    g.wItalic = SHORT(f->wItalic);
    g.wWeight = SHORT(f->wWeight);
    g.wEscapement = f->wEscapement;
    g.wBoldExtra = f->wBoldExtra;
    g.wHeight = SHORT(f->wHeight);
    g.wWidth = SHORT(f->wWidth);
    g.wAvgWidth = SHORT(f->wAvgWidth);
    g.wAscent = SHORT(f->wAscent);
    g.wCellHeight = SHORT(f->wHeight);
    g.wCharSet = f->bCharSet;
    static_assert(sizeof g.szFace == sizeof f->szFace);
    std::memcpy(g.szFace, f->szFace, sizeof g.szFace);
}

}  // namespace

BOOL FillFontRecord(TEXTCALL* tc, int row) {
    const IFIMETRICS* ifi = tc->pifi;
    DL_FONTINFO* f = tc->font;
    const bool device = row >= 0;
    std::memset(f, 0, sizeof *f);
    f->wKind = device ? DLFONT_DEVICE : DLFONT_DOWNLOAD;
    f->wFontCode = device ? ResidentFont(row)->wCode : 0;
    Measure T{tc->pxo};
    FillSizes(tc, TextXformClass(&tc->xf), device, T);
    // On a failed transform the record is left partly filled and the template untouched.
    if (!T.ok) return FALSE;
    f->wItalic = IsItalic(tc) ? 1 : 0;
    f->wWeight = IsBold(tc) ? 700 : 400;
    f->bUnderline = (ifi->fsSelection & FM_SEL_UNDERSCORE) ? 1 : 0;
    f->bStrikeOut = (ifi->fsSelection & FM_SEL_STRIKEOUT) ? 1 : 0;
    f->bCharSet = ifi->jWinCharSet;
    if (device) {
        f->bPitch = (ResidentFont(row)->fsFlags & RFF_PROPORTIONAL) ? 2 : 1;
    } else {
        f->bPitch = ifi->jWinPitchAndFamily & 3;
        f->wBoldExtra = f->wWeight > 400 ? 1 : 0;
        // The character set must be stored before this call, since it decides how the face name is
        // encoded.
        FillFace(ifi, f->bCharSet, f->szFace, sizeof f->szFace);
    }
    ULONG inc = tc->pstro->ulCharInc;
    // The string's own increment wins over the average width. A proportional font without an
    // increment keeps 0, which the glyph code reads as not fixed.
    if (f->bPitch == 1 || inc) f->wFixedPitch = SHORT(inc ? inc : f->wAvgWidth);
    FillTemplate(tc);
    return TRUE;
}
