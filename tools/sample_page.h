// What the sample job draws on each page, through the writer's table.
#pragma once

#include "dlapi.h"

namespace tqtools {

// Draws the sample page on a started page: a frame; a solid rectangle cut
// by a rectangle clip and a pattern rectangle cut by a polygon clip; a
// polyline, a polygon and a Bezier figure; a disc as a span run; the line
// "DEMO PAGE" in downloaded glyphs and "PRINTER FONT" in a printer-resident
// font; a 24-bit gradient and a 1-bit checker board. cx and cy are the
// driver page's size in pixels. Returns the writer's status.
LONG DrawSamplePage(const DLFUNCTIONS* dl, DLCONTEXT* ctx, LONG cx, LONG cy);

}  // namespace tqtools
