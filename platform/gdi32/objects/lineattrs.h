// Line attributes from pens: the LINEATTRS a stroking call hands the
// driver.
//
// Style arrays of the standard styles, dash first, in style steps of the
// device for cosmetic pens (LONG entries) and in multiples of the pen width
// for geometric pens (FLOAT entries):
//   PS_DASH        6 2
//   PS_DOT         1 1
//   PS_DASHDOT     3 2 1 2
//   PS_DASHDOTDOT  3 1 1 1 1 1
// PS_ALTERNATE (cosmetic only) sets LA_ALTERNATE with no array; PS_USERSTYLE
// takes the pen's own 1 to 16 entries as they are. Styled pens carry
// LA_STYLED. PS_SOLID and PS_INSIDEFRAME are unstyled. A cosmetic pen is 1
// pixel wide with round joins and ends; a geometric one keeps its width,
// join and end cap.
#pragma once

#include "windows.h"
#include "winddi.h"

namespace winplat::objects {

// A pen as ExtCreatePen describes it.
struct Pen {
    DWORD style = PS_SOLID;  // type | style | end cap | join
    DWORD width = 1;         // geometric pens: world units
    DWORD styleCount = 0;    // PS_USERSTYLE
    const DWORD* userStyle = nullptr;
};

constexpr ULONG kMaxStyles = 16;

// The attributes and the style array they point into.
struct PenAttrs {
    LINEATTRS la;
    FLOAT_LONG styles[kMaxStyles];
};

// Fills out for the pen; false with ERROR_INVALID_PARAMETER for PS_NULL
// (nothing to stroke) and for a style the pen's type cannot have.
bool FillLineAttrs(const Pen& pen, FLOATL miterLimit, PenAttrs* out);

}  // namespace winplat::objects
