// Node attributes from the caller's records and the printer-memory costs.
#include "bandemit.h"

namespace {

// A missing brush or one of any other kind fills nothing.
bool IsFill(const DL_BRUSH* b) {
    return b && (b->wKind == DLBR_SOLID || b->wKind == DLBR_MONOPAT || b->wKind == DLBR_COLORPAT);
}

// Solid and two-colour brushes bring their own colours.
void BrushColors(const DL_BRUSH* b, DWORD* crA, DWORD* crB) {
    // For other kinds the outputs are left untouched, so the caller must have set them to its own
    // colours first.
    if (b->wKind == DLBR_SOLID || b->wKind == DLBR_MONOPAT) *crA = b->crColorA;
    if (b->wKind == DLBR_MONOPAT) *crB = b->crColorB;
}

DWORD Round4(DWORD n) { return (n + 3) & ~3u; }

// The three deeper formats share one code; one bit and any unlisted depth give 0.
BYTE DepthCode(WORD wBitsPixel) {
    switch (wBitsPixel) {
    case 4: return 1;
    case 8: return 2;
    case 16:
    case 24:
    case 32: return 3;
    default: return 0;
    }
}

}  // namespace

// R2 codes 1 to 16 are the ternary operations (code - 1) x 0x11 with the pen
// as source; anything else copies.
BYTE Rop2Byte(SHORT wRop2) {
    // Code 13, for example, gives 12 * 0x11 = 0xCC, the same byte as the fallback.
    if (wRop2 < 1 || wRop2 > 16) return 0xCC;
    return static_cast<BYTE>((wRop2 - 1) * 0x11);
}

BYTE ModeByte(WORD wShape, int op) {
    // Also guards the tables below, which have entries only for operations 0 to 2; DLDRAW_SPANS is
    // -1 and would index before them.
    if (op < DLDRAW_OUTLINE || op > DLDRAW_BOTH) return 0;
    static const BYTE kEvenOdd[] = {0, 1, 3};
    static const BYTE kWinding[] = {0, 2, 4};
    switch (wShape) {
    case 3:
    case 5:
    case 21: return kEvenOdd[op];
    case 4:
    case 6:
    case 37:
    case 53:
    case 69: return kWinding[op];
    // Shapes outside both tables send the operation unchanged. For DLDRAW_BOTH that is 2, where
    // shape 3 gives 3 and shape 4 gives 4.
    default: return static_cast<BYTE>(op);
    }
}

int DrawDecision(const DL_BRUSH* brush, const DL_PEN* pen, const DL_ATTR* attr) {
    bool outline = pen && pen->wKind != DLPEN_NULL;
    bool fill = IsFill(brush);
    if (!outline) return fill ? DLDRAW_FILL : DLDRAW_NOTHING;
    if (!fill) return DLDRAW_OUTLINE;
    // A colour pattern has no colour of its own to compare, so the attribute's first colour stands
    // in. The top byte is masked out of the comparison; only equal colours allow one combined
    // operation.
    DWORD crFill = brush->wKind == DLBR_COLORPAT ? attr->crColorA : brush->crColorA;
    return ((pen->crColor ^ crFill) & 0x00FFFFFFu) == 0 ? DLDRAW_BOTH : DLDRAW_BOTHAPART;
}

// Starts from the caller's colours, then lets the pen and after it the brush override them. That
// order matters: when both apply, a solid or two-colour brush has the last word on crColorA.
// DLDRAW_SPANS matches neither exclusion below, so spans take whichever of the two is given.
void AttrFromCall(DL_DRAWATTR* a, const DL_ATTR* attr, const DL_PEN* pen, const DL_BRUSH* brush,
                  WORD wShape, SHORT sCount, int op, BYTE bClosed) {
    *a = DL_DRAWATTR{};
    a->fill.crColorA = attr->crColorA;
    a->fill.crColorB = attr->crColorB;
    a->fill.bBkMode = LOBYTE(attr->wBkMode);
    a->fill.bRop = Rop2Byte(attr->wRop2);
    if (pen && op != DLDRAW_FILL) {
        a->fill.fwFlags |= DLA_OUTLINE;
        a->fill.crColorA = pen->crColor;
        a->dwDashMask = pen->dwStyleMask;
        a->wPenWidth = pen->wWidth;
        a->dwMiterLimit = pen->lMiterLimit;
        a->bEndCap = LOBYTE(pen->wEndCap);
        a->bJoin = LOBYTE(pen->wJoin);
        a->bPenExtra = LOBYTE(pen->wReserved8);
    }
    if (brush && op != DLDRAW_OUTLINE) {
        a->fill.fwFlags |= DLA_PATTERN;
        BrushColors(brush, &a->fill.crColorA, &a->fill.crColorB);
        // Replaces the caller's background mode, whatever it was.
        if (brush->wKind == DLBR_COLORPAT) a->fill.bBkMode = 2;
        a->bPatternX = LOBYTE(brush->xOrigin);
        a->bPatternY = LOBYTE(brush->yOrigin);
    }
    a->wShape = wShape;
    a->sCount = sCount;
    a->bMode = ModeByte(wShape, op);
    a->bClosed = bClosed;
}

void TextAttrFromCall(const DL_PAGELIST* pl, WORD wRotation, DL_TEXTATTR* a, const DL_ATTR* attr,
                      LONG x, LONG y) {
    *a = DL_TEXTATTR{};
    a->fill.bBkMode = LOBYTE(attr->wBkMode);
    a->fill.bRop = Rop2Byte(attr->wRop2);
    a->fill.crColorA = attr->crColorA;
    a->fill.crColorB = attr->crColorB;
    // Only the position is turned; the colours and modes do not depend on the rotation.
    POINTS p = RotatePointAs(pl, wRotation, x, y);
    a->x = p.x;
    a->y = p.y;
}

void ImageAttrBuild(const DL_PAGELIST* pl, WORD wRotation, IMAGEATTR* ia, const DL_ATTR* attr,
                    const DL_BRUSH* brush, DWORD dwRop, WORD wBitsPixel, LONG cxSrc, LONG cySrc,
                    const RECTL* dst) {
    *ia = IMAGEATTR{};
    ia->bFlags = static_cast<BYTE>(DepthCode(wBitsPixel) | (attr->fsImage == 1 ? IA_FLAG80 : 0));
    ia->bBkMode = LOBYTE(attr->wBkMode);
    ia->crColorA = attr->crColorA;
    ia->crColorB = attr->crColorB;
    // The ternary operation is in bits 16 to 23 of a Windows raster operation: SRCCOPY,
    // 0x00CC0020, gives 0xCC.
    ia->bRop3 = static_cast<BYTE>(dwRop >> 16);
    // A plain source copy does not involve the brush, so its colours and origin are left out even
    // when one is passed.
    if (ia->bRop3 != 0xCC && brush) {
        BrushColors(brush, &ia->crColorA, &ia->crColorB);
        ia->bBrushX = LOBYTE(brush->xOrigin);
        ia->bBrushY = LOBYTE(brush->yOrigin);
        ia->wBrushFlag = 2;
    }
    // Quarter turns exchange the width and height of the source.
    bool across = wRotation == 1 || wRotation == 3;
    ia->wSrcCx = static_cast<WORD>(across ? cySrc : cxSrc);
    ia->wSrcCy = static_cast<WORD>(across ? cxSrc : cySrc);
    // The rectangle is turned by its outermost pixels, so the exclusive edges go in by one and the
    // sizes get the 1 back. Without a turn, left 100 and right 300 become 100 to 299, a width of
    // 200.
    RECTL inclusive = {dst->left, dst->top, dst->right - 1, dst->bottom - 1};
    DL_RECT16 r = RotateRectAs(pl, wRotation, &inclusive);
    ia->wDstX = static_cast<WORD>(r.left);
    ia->wDstY = static_cast<WORD>(r.top);
    ia->wDstCx = static_cast<WORD>(r.right - r.left + 1);
    ia->wDstCy = static_cast<WORD>(r.bottom - r.top + 1);
}

// Store bytes for one item; n and s mean what the DLCOST_ list says for it, and items that need
// neither ignore them. An unknown item or shape costs 0. A shape 2 object of 10 points costs 4 *
// 10 + 124 = 164.
DWORD ObjectCost(int item, DWORD n, DWORD s) {
    switch (item) {
    case DLCOST_SHAPE:
        switch (s) {
        case 1:
        case 17: return 132;
        case 2:
        case 3:
        case 4: return 4 * n + 124;
        case 5:
        case 6:
        case 21:
        case 37:
        case 53:
        case 69: return 8 * n + 132;
        default: return 0;
        }
    case DLCOST_RECTCLIP: return 132;
    case DLCOST_POLYCLIP: return 4 * n + 124;
    case DLCOST_FIGURECLIP: return 8 * n + 132;
    // The base cost covers the first code. From two on, all codes are charged at two bytes each: 3
    // codes are 96 + 8 = 104.
    case DLCOST_TEXT: return n < 2 ? 96 : 96 + Round4(2 * n);
    case DLCOST_FONT: return DL_FONTHEADERCOST;
    // The bitmap is rounded up before the fixed part is added: 50 bytes cost 52 + 36 = 88.
    case DLCOST_GLYPH: return Round4(n) + 36;
    case DLCOST_PATTERN: return s ? 4112 : 144;
    // Four bytes a pixel: 100 pixels by 8 lines cost 3,200 + 32 = 3,232.
    case DLCOST_STRIP: return 4 * n * s + 32;
    default: return 0;
    }
}
