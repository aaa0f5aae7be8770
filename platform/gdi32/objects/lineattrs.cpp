/*
 * Turns a pen into the line attributes of a stroke, with its dash pattern stored beside them in
 * the same output. The pen's type and style are checked first, then width, joins and caps are set
 * by type, and only dashed styles go on to the pattern step. The pen's type also decides whether
 * widths and pattern entries are written as floats or integers, and a reader must use the same
 * member of the union. The output is cleared before the pen is checked, so its earlier contents
 * are lost even on failure.
 */
#include "gdi32/objects/lineattrs.h"

#include <algorithm>
#include <iterator>

namespace winplat::objects {
namespace {

// Only the first count entries of steps are used; the rest are zero.
struct StandardStyle {
    DWORD style;
    ULONG count;
    LONG steps[6];
};

const StandardStyle kStandardStyles[] = {
    {PS_DASH, 2, {6, 2}},
    {PS_DOT, 2, {1, 1}},
    {PS_DASHDOT, 4, {3, 2, 1, 2}},
    {PS_DASHDOTDOT, 6, {3, 1, 1, 1, 1, 1}},
};

bool Invalid() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// A join value that is neither bevel nor miter falls back to round, so this cannot fail.
ULONG JoinOf(DWORD style) {
    switch (style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return JOIN_BEVEL;
    case PS_JOIN_MITER: return JOIN_MITER;
    default: return JOIN_ROUND;
    }
}

ULONG EndCapOf(DWORD style) {
    switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return ENDCAP_SQUARE;
    case PS_ENDCAP_FLAT: return ENDCAP_BUTT;
    default: return ENDCAP_ROUND;
    }
}

// The style array of a styled pen; false when the pen has none it can take.
bool FillStyles(const Pen& pen, bool geometric, PenAttrs* out) {
    LINEATTRS& la = out->la;
    DWORD kind = pen.style & PS_STYLE_MASK;
    if (kind == PS_USERSTYLE) {
        // The bound protects the fixed array in PenAttrs, which has room for kMaxStyles entries.
        if (!pen.userStyle || pen.styleCount == 0 || pen.styleCount > kMaxStyles) return false;
        for (ULONG i = 0; i < pen.styleCount; ++i) {
            if (geometric)
                out->styles[i].e = static_cast<FLOATL>(pen.userStyle[i]);
            else
                out->styles[i].l = static_cast<LONG>(pen.userStyle[i]);
        }
        la.cstyle = pen.styleCount;
    } else {
        const StandardStyle* s =
            std::find_if(std::begin(kStandardStyles), std::end(kStandardStyles),
                         [kind](const StandardStyle& x) { return x.style == kind; });
        if (s == std::end(kStandardStyles)) return false;
        for (ULONG i = 0; i < s->count; ++i) {
            // A geometric PS_DASH pen of width 5 gets 30 and 10; a cosmetic one gets 6 and 2.
            if (geometric)
                out->styles[i].e =
                    static_cast<FLOATL>(s->steps[i]) * static_cast<FLOATL>(pen.width);
            else
                out->styles[i].l = s->steps[i];
        }
        la.cstyle = s->count;
    }
    // This points into out itself, so a copied PenAttrs would still refer to the array of the
    // original.
    la.pstyle = out->styles;
    la.fl |= LA_STYLED;
    return true;
}

}  // namespace

bool FillLineAttrs(const Pen& pen, FLOATL miterLimit, PenAttrs* out) {
    if (!out) return Invalid();
    *out = PenAttrs{};
    LINEATTRS& la = out->la;
    const bool geometric = (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC;
    const DWORD kind = pen.style & PS_STYLE_MASK;
    // The masks can yield values past the last known type or style, hence the upper bounds.
    if ((pen.style & PS_TYPE_MASK) > PS_GEOMETRIC || kind > PS_ALTERNATE || kind == PS_NULL)
        return Invalid();
    la.eMiterLimit = miterLimit;
    if (geometric) {
        if (kind == PS_ALTERNATE) return Invalid();
        la.fl = LA_GEOMETRIC;
        la.iJoin = JoinOf(pen.style);
        la.iEndCap = EndCapOf(pen.style);
        la.elWidth.e = static_cast<FLOATL>(pen.width);
    } else {
        la.iJoin = JOIN_ROUND;
        la.iEndCap = ENDCAP_ROUND;
        la.elWidth.l = 1;
    }
    if (kind == PS_ALTERNATE) {
        la.fl |= LA_ALTERNATE;
        return true;
    }
    if (kind == PS_SOLID || kind == PS_INSIDEFRAME) return true;
    // FillStyles sets no error itself; Invalid runs only when it fails.
    return FillStyles(pen, geometric, out) || Invalid();
}

}  // namespace winplat::objects
